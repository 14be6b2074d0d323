#include "app/ask_tell_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/seed_time.hpp>
#include "app/option_table.hpp"
#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "app/seeds.hpp"
#include "app/tell_results.hpp"
#include "engine/batch_name.hpp"
#include "engine/checkpoint.hpp"
#include "engine/result_lines.hpp"
#include "problem/standard_output.hpp"

namespace microag {

namespace {

// A refusal of what the user gave: exit status 2.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Json = nlohmann::ordered_json;

// The key of the run document that holds the state's identity.
constexpr const char* kStateKey = "state";

// The run of a state: its options, its engine restored, and the identity
// saved with it (the run's document, with the state's own identity under
// "state").
struct StateRun {
  Options options;
  std::string identity;
  std::string state;  // empty for a state of an older microag, or of a run
  std::unique_ptr<MicroAG> engine;
};

// An exclusive lock (flock) on the state file from the start of an ask or
// tell to the save that ends it, so that two at once cannot both take the
// batch waiting: the second is refused. Saving replaces the file, so a lock
// that was taken on a file replaced since is refused as well.
class StateLock {
 public:
  // The lock of an existing state.
  StateLock(const std::string& command, const std::string& state)
      : fd_(::open(state.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (fd_ < 0) {
      throw Refusal(command + " " + state + ": cannot be read: " + std::strerror(errno));
    }
    struct stat locked {};
    if (::fstat(fd_, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      release();
      throw Refusal(command + " " + state +
                    ": not a regular file, which a state is (ask writes it whole each time)");
    }
    take(command, state);
    struct stat named {};
    if (::stat(state.c_str(), &named) != 0 || locked.st_dev != named.st_dev ||
        locked.st_ino != named.st_ino) {
      release();
      throw Refusal(command + " " + state + ": " + kBusy);
    }
  }
  // The lock of the new state of an ask, which it creates empty (the state
  // saved takes its place, and an ask that fails before removes it).
  explicit StateLock(const std::string& state)
      : fd_(::open(state.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {
    if (fd_ < 0 && errno == EEXIST) {
      throw Refusal("ask " + state + ": " + kBusy);
    }
    if (fd_ < 0) {
      throw Refusal("ask " + state + ": cannot be created: " + std::strerror(errno));
    }
    created_ = state;
    take("ask", state);
  }
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
  ~StateLock() { release(); }
  // The state has been saved: a file created stays.
  void saved() { created_.clear(); }

 private:
  static constexpr const char* kBusy =
      "another ask or tell of this state is running; run this one again once it ends";

  // Takes the lock, or refuses at once when another holds it.
  void take(const std::string& command, const std::string& state) {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      release();
      throw Refusal(command + " " + state + ": " +
                    (error == EWOULDBLOCK
                         ? std::string(kBusy)
                         : std::string("cannot be locked: ") + std::strerror(error)));
    }
  }

  // Removes a file created in which nothing was saved, and lets the lock go.
  void release() {
    if (!created_.empty()) {
      ::unlink(created_.c_str());
      created_.clear();
    }
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  int fd_;
  std::string created_;
};

// The identity of a new state: the run's document, which --resume reads,
// with the state's own identity.
std::string identityOf(const Options& o, std::uint32_t seed, const std::string& state) {
  const Result r{
      o.problem->name, seed, o.configuration, o.evaluations, 0, 0, 0.0, {}, {}, o.positionCount,
      o.preset,        {},   o.names,         o.constraints};
  Json document = Json::parse(runDocument(r, o.format, o.silent, o.indicators));
  document[kStateKey] = state;
  return document.dump();
}

// The state's own identity in a saved identity; empty when it holds none.
std::string stateOf(const std::string& identity) {
  const Json document = Json::parse(identity, nullptr, false);
  if (!document.is_object()) {
    return "";
  }
  const auto state = document.find(kStateKey);
  return state != document.end() && state->is_string() && isStateIdentity(*state) ? *state : "";
}

// The seed is set before the problem is created, so creation already runs under it. The quiet
// destination ends with this function, while the engine lives on, hence its own report pointer is
// cleared too.
std::unique_ptr<MicroAG> engineFor(const Options& o, std::uint32_t seed) {
  setSeedTime(seed);
  const ReportDestination quiet(nullptr);
  std::unique_ptr<MicroAG> engine = createProblem(*o.problem, o.configuration, nullptr);
  engine->report = nullptr;
  return engine;
}

CommandLine commandLineOf(std::vector<std::string> words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) {
    argv.push_back(w.c_str());
  }
  try {
    // The points of an ask are evaluated outside: the options may declare
    // the problem.
    CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data(), true);
    if (!line.options) {
      throw Refusal(line.text.empty() ? "no run was asked for" : line.text);
    }
    return line;
  } catch (const InvalidOption& refusal) {
    throw Refusal(refusal.what());
  }
}

// The options that an ask would ignore, and why: it prints the points and
// writes no result, and its state is the checkpoint of one run.
struct Ignored {
  const char* option;
  const char* reason;
};
constexpr const char* kEvaluatedOutside =
    "ask prints the points to evaluate outside, and tell takes their results";
constexpr const char* kNoResult =
    "ask writes no result: once the run is over, --resume STATE OUTPUT_FILE writes its archive";
constexpr const char* kOneRun = "the state is the checkpoint of one run";
constexpr Ignored kIgnoredByAsk[] = {
    {kEvaluator, kEvaluatedOutside},
    {kEvaluatorStart, kEvaluatedOutside},
    {kEvaluatorTimeout, kEvaluatedOutside},
    {kThreads, kEvaluatedOutside},
    {kFormat, kNoResult},
    {kSilent, kNoResult},
    {kIndicators, kNoResult},
    {kTrace, kNoResult},
    {kCompletionLog, kEvaluatedOutside},
    {kReplay, kEvaluatedOutside},
    {kTraceEvery, kNoResult},
    {kRuns, kOneRun},
    {kJobs, kOneRun},
    {kResumeStudy, kOneRun},
    {kCheckpoint, kOneRun},
    {kCyclesBetweenCheckpoints, kOneRun},
    {kResume, kOneRun},
};

void refuseIgnored(const std::string& state, const GivenOptions& given) {
  for (const Ignored& ignored : kIgnoredByAsk) {
    // A problem file's command is for a run's --evaluator; ask prints the
    // points in its place.
    const bool ofProblemFile =
        given.given(ignored.option) && given.given(kProblemFile) &&
        given.at(ignored.option).origin == given.value<std::string>(kProblemFile);
    if (given.given(ignored.option) && !ofProblemFile) {
      throw Refusal("ask " + state + ": " + given.name(ignored.option) +
                    " does not go with ask: " + ignored.reason);
    }
  }
}

// The run saved in the state, restored.
StateRun restored(const std::string& program, const std::string& state) {
  StateRun run;
  // --resume reads and checks the checkpoint and rebuilds its run's options.
  run.options = *commandLineOf({program, "--resume", state, "-"}).options;
  run.identity = run.options.resumption->identity;
  run.state = stateOf(run.identity);
  run.engine = engineFor(run.options, *run.options.seed);
  std::istringstream saved(run.options.resumption->content);
  try {
    restoreState(*run.engine, run.identity, saved);
  } catch (const InvalidState& refusal) {
    throw Refusal("state '" + state + "': " + refusal.what());
  }
  return run;
}

std::string overNotice(const std::string& program, const std::string& state) {
  return "the run of " + state + " is over: '" + program + " --resume " + state +
         " OUTPUT_FILE' writes its archive";
}

int ask(const std::string& program, const std::string& state,
        const std::vector<std::string>& options) {
  StateRun run;
  std::unique_ptr<StateLock> lock;
  if (std::filesystem::exists(state)) {
    if (!options.empty()) {
      throw Refusal("ask " + state + ": the state holds its run already; '" + options.front() +
                    "' and the other options go only with the ask that starts it");
    }
    lock = std::make_unique<StateLock>("ask", state);
    run = restored(program, state);
    if (run.state.empty()) {
      // A state of an older microag, or of a run: it takes an identity now,
      // and results for batches printed before it are refused.
      Json document = Json::parse(run.identity);
      run.state = drawStateIdentity();
      document[kStateKey] = run.state;
      run.identity = document.dump();
    }
  } else {
    std::vector<std::string> words{program};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back("-");
    const CommandLine line = commandLineOf(words);
    refuseIgnored(state, line.given);
    run.options = *line.options;
    lock = std::make_unique<StateLock>(state);
    const std::uint32_t seed = run.options.seed ? *run.options.seed : randomSeed();
    run.state = drawStateIdentity();
    run.identity = identityOf(run.options, seed, run.state);
    run.engine = engineFor(run.options, seed);
  }
  AskTell driver(*run.engine);
  const std::vector<std::vector<double>> points = driver.ask();
  // Saved before it is printed: a batch printed is always the state's.
  saveStateToFile(*run.engine, run.identity, state);
  lock->saved();
  if (points.empty()) {
    std::cerr << program << ": " << overNotice(program, state) << "\n";
    return 0;
  }
  std::cout << batchName(driver.batchNumber(), run.state) << ": " << points.size() << " points of "
            << run.engine->ngenes << " variables; answer each with " << run.engine->nObj
            << " objectives"
            << (run.options.constraints
                    ? " and then " + std::to_string(*run.options.constraints) +
                          " constraint values g (satisfied when at most 0)"
                    : std::string(" and, for a constrained problem, its constraint measure"))
            << (run.engine->onFailure != OnFailure::stop ? ", or fail" : "") << "\n";
  std::string lines;
  for (const std::vector<double>& x : points) {
    appendPointLine(lines, x.data(), static_cast<int>(x.size()));
  }
  std::cout << lines;
  finishStandardOutput();
  return 0;
}

int tell(const std::string& program, const std::string& state, const std::string& file) {
  if (!std::filesystem::exists(state)) {
    throw Refusal("tell " + state + ": no such state; '" + program + " ask " + state +
                  " OPTIONS' starts a run");
  }
  const StateLock lock("tell", state);
  StateRun run = restored(program, state);
  AskTell driver(*run.engine);
  const std::vector<std::vector<double>> points = driver.ask();
  if (points.empty()) {
    throw Refusal("tell " + state + ": " + overNotice(program, state));
  }
  if (run.state.empty()) {
    throw Refusal("tell " + state +
                  ": the state names no batch (it was written by an older microag, or by a "
                  "run): '" +
                  program + " ask " + state + "' prints the batch waiting, to be told");
  }
  TellResults told;
  try {
    told = readTellResults(file, run.engine->nObj, points.size(),
                           run.options.constraints.value_or(-1));
  } catch (const ResultsRefusal& refusal) {
    throw Refusal("tell " + state + ": " + refusal.what());
  }
  const std::string mismatch = batchMismatch(told.batch, driver.batchNumber(), run.state);
  if (!mismatch.empty()) {
    throw Refusal("tell " + state + ": results '" + file + "': " + mismatch);
  }
  try {
    driver.tell(told.objectives, told.constraints, told.failed);
  } catch (const AskTellError& refusal) {
    throw Refusal("tell " + state + ": results '" + file + "': " + refusal.what());
  }
  saveStateToFile(*run.engine, run.identity, state);
  if (driver.finished()) {
    std::cerr << program << ": " << overNotice(program, state) << "\n";
  }
  return 0;
}

}  // namespace

bool isAskOrTell(int argc, const char* const* argv) {
  return argc >= 2 && (std::strcmp(argv[1], "ask") == 0 || std::strcmp(argv[1], "tell") == 0);
}

// Call it only when isAskOrTell holds: argv[1] is read without a test, and a command other than
// "ask" is taken for tell.
int askOrTell(int argc, const char* const* argv) {
  const std::string program = argv[0];
  const std::string command = argv[1];
  const std::vector<std::string> rest(argv + 2, argv + argc);
  try {
    if (command == "ask") {
      if (rest.empty()) {
        throw Refusal("ask needs the state's file: ask STATE [OPTIONS]");
      }
      return ask(program, rest.front(), {rest.begin() + 1, rest.end()});
    }
    if (rest.size() != 2) {
      throw Refusal("tell needs the state's file and the results' file: tell STATE FILE");
    }
    // Exactly two words remain here, the state and then the results.
    return tell(program, rest[0], rest[1]);
  } catch (const Refusal& refusal) {
    // This handler must stand before the general one, which would also catch a Refusal and return
    // 1.
    std::cerr << program << ": " << refusal.what() << "\n";
    return kInvalidInputStatus;
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return 1;
  }
}

}  // namespace microag
