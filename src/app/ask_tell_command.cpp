/*
 * Carries a run from one process to the next through its state file: each command rebuilds the
 * engine, moves it on and saves it back. ask starts a run when the state does not exist and
 * restores it otherwise, while tell needs an existing one. Both call the driver's ask first, which
 * gives the waiting batch, and tell then matches that batch's number with the one in the results
 * file. What the user got wrong travels as a Refusal up to askOrTell, which turns it into the exit
 * status.
 */
#include "app/ask_tell_command.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/seed_time.hpp>
#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "app/seeds.hpp"
#include "engine/checkpoint.hpp"
#include "engine/result_lines.hpp"
#include "problem/standard_output.hpp"

namespace microag {

namespace {

// Written by ask and looked for by readResults, so one constant serves both. The number follows
// its last space directly.
constexpr const char* kBatchLine = "# microag batch ";

// A refusal of what the user gave: exit status 2.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run of a state: its options, its engine restored, and its identity.
struct StateRun {
  Options options;
  // Saved with the engine and checked again by restoreState. A restored run keeps the text of its
  // checkpoint instead of building it anew.
  std::string identity;
  std::unique_ptr<MicroAG> engine;
};

// The seed comes as an argument because the options hold none when ask drew it at random.
std::string identityOf(const Options& o, std::uint32_t seed) {
  const Result r{
      o.problem->name, seed, o.configuration, o.evaluations, 0, 0, 0.0, {}, {}, o.positionCount,
      o.preset,        {}};
  return runDocument(r, o.format, o.silent, o.indicators);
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

// Reads the words as a whole command line, the program's name first. The pointers in argv point
// into words, which must stay unchanged until the options are read.
Options optionsOf(std::vector<std::string> words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) {
    argv.push_back(w.c_str());
  }
  try {
    CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
    // A line that is valid but asks for no run leaves only a text; here that is a refusal as well.
    if (!line.options) {
      throw Refusal(line.text.empty() ? "no run was asked for" : line.text);
    }
    return *line.options;
  } catch (const InvalidOption& refusal) {
    // Turned into a Refusal so that askOrTell returns the status for invalid input and not 1.
    throw Refusal(refusal.what());
  }
}

// The run saved in the state, restored.
StateRun restored(const std::string& program, const std::string& state) {
  StateRun run;
  // --resume reads and checks the checkpoint and rebuilds its run's options.
  run.options = optionsOf({program, "--resume", state, "-"});
  // Reading --resume must have set both the resumption and the seed, for they are dereferenced
  // here without a test.
  run.identity = run.options.resumption->identity;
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
  // The file's existence alone decides between going on with a run and starting one.
  if (std::filesystem::exists(state)) {
    if (!options.empty()) {
      throw Refusal("ask " + state + ": the state holds its run already; '" + options.front() +
                    "' and the other options go only with the ask that starts it");
    }
    run = restored(program, state);
  } else {
    // The closing "-" takes the place of OUTPUT_FILE. For example, "ask run.ckpt --seed 7" is read
    // as "microag --seed 7 -".
    std::vector<std::string> words{program};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back("-");
    run.options = optionsOf(words);
    if (run.options.runs || run.options.resumption || run.options.checkpoint) {
      throw Refusal("ask " + state +
                    ": the state is the run's checkpoint; --runs, --resume and --checkpoint do "
                    "not go with ask");
    }
    // A seed drawn here goes into the identity, so that later commands restore the run with the
    // same one.
    const std::uint32_t seed = run.options.seed ? *run.options.seed : randomSeed();
    run.identity = identityOf(run.options, seed);
    run.engine = engineFor(run.options, seed);
  }
  AskTell driver(*run.engine);
  const std::vector<std::vector<double>> points = driver.ask();
  // Saved before it is printed: a batch printed is always the state's.
  saveStateToFile(*run.engine, run.identity, state);
  // No points means that the run is over. The notice goes to standard error and standard output
  // stays empty, with status 0.
  if (points.empty()) {
    std::cerr << program << ": " << overNotice(program, state) << "\n";
    return 0;
  }
  std::cout << kBatchLine << driver.batchNumber() << ": " << points.size() << " points of "
            << run.engine->ngenes << " variables; answer each with " << run.engine->nObj
            << " objectives and, for a constrained problem, its constraint measure\n";
  std::string lines;
  for (const std::vector<double>& x : points) {
    appendPointLine(lines, x.data(), static_cast<int>(x.size()));
  }
  std::cout << lines;
  finishStandardOutput();
  return 0;
}

// The results of FILE: the batch it names, then nObj objectives and an
// optional constraint measure per line.
struct Told {
  // -1 until the batch line is read; readResults refuses a file that leaves it so.
  std::int64_t batch = -1;
  std::vector<std::vector<double>> objectives;
  // Parallel to objectives, or empty when no line gave a measure.
  std::vector<int> constraints;
};

Told readResults(const std::string& file, int nObj) {
  std::ifstream in(file);
  if (!in) {
    throw Refusal("results '" + file + "': cannot be read: " + std::strerror(errno));
  }
  Told told;
  bool anyMeasure = false;
  ResultLine read;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "results '" + file + "' line " + std::to_string(number) + ": ";
    // Tested before isSkippedLine, so that the heading is read and not passed over.
    if (line.rfind(kBatchLine, 0) == 0) {
      if (told.batch != -1 || !told.objectives.empty()) {
        throw Refusal(where + "a second batch line; one file answers one batch");
      }
      char* end = nullptr;
      // The number ends at the first character that is not a digit, so the heading can be handed
      // back just as ask printed it: "# microag batch 3: 40 points of ..." gives 3.
      told.batch = std::strtoll(line.c_str() + std::strlen(kBatchLine), &end, 10);
      continue;
    }
    if (isSkippedLine(line)) {
      continue;
    }
    if (told.batch == -1) {
      throw Refusal("results '" + file + "': they do not begin with the line '" + kBatchLine +
                    "N' of the ask they answer");
    }
    const std::string error = readResultLine(line, nObj, read);
    if (!error.empty()) {
      throw Refusal(where + error);
    }
    // One measured line is enough to keep the whole list, with an entry for each result line, so
    // it stays aligned with objectives.
    anyMeasure = anyMeasure || read.measured;
    told.objectives.push_back(read.objectives);
    told.constraints.push_back(read.measure);
  }
  // Reached by a file with no result line at all, such as an empty one; the test in the loop
  // catches results that come before the heading.
  if (told.batch == -1) {
    throw Refusal("results '" + file + "': they do not begin with the line '" + kBatchLine +
                  "N' of the ask they answer");
  }
  if (!anyMeasure) {
    told.constraints.clear();
  }
  return told;
}

int tell(const std::string& program, const std::string& state, const std::string& file) {
  if (!std::filesystem::exists(state)) {
    throw Refusal("tell " + state + ": no such state; '" + program + " ask " + state +
                  " OPTIONS' starts a run");
  }
  StateRun run = restored(program, state);
  AskTell driver(*run.engine);
  // Needed before the results are read: it sets the batch number compared below and shows whether
  // the run still waits for anything.
  if (driver.ask().empty()) {
    throw Refusal("tell " + state + ": " + overNotice(program, state));
  }
  const Told told = readResults(file, run.engine->nObj);
  const std::int64_t waiting = driver.batchNumber();
  // With the state waiting for batch 4, a file headed 3 is refused here and one headed 5 just
  // below; only 4 goes on.
  if (told.batch < waiting) {
    throw Refusal("tell " + state + ": the state has moved on: batch " +
                  std::to_string(told.batch) + " was told already, the state waits for batch " +
                  std::to_string(waiting));
  }
  if (told.batch > waiting) {
    throw Refusal("tell " + state + ": no ask gave batch " + std::to_string(told.batch) +
                  "; the state waits for batch " + std::to_string(waiting));
  }
  try {
    // A refusal here leaves before the save, so the state file still waits for the same batch and
    // a corrected file can be told.
    driver.tell(told.objectives, told.constraints);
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
