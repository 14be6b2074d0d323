/*
 * Makes the runs of one configuration as forked child processes that report back through pipes.
 * runStudy picks the seeds, makes missing output and trace folders, tests the first run's paths
 * and prints the seeds before handing the work to Study. Study::execute then repeats three steps:
 * launch fills the free job slots, wait polls the pipes and reaps ended children, and
 * reportOutcomes prints results in run order. Runs are counted from 0 inside Study but from 1 in
 * messages and file names.
 */
#include "app/study.hpp"

#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "app/interrupts.hpp"
#include "app/output_file.hpp"
#include "app/progress.hpp"
#include "app/seeds.hpp"
#include "app/single_run.hpp"
#include "problem/run_frame.hpp"

namespace microag {

namespace {

// One run of the study in its process.
struct Child {
  int run;  // from 0
  pid_t pid;
  int readEnd;          // the read end of its pipe
  std::string pending;  // a line not yet complete
  long cycle = 0;       // the cycle it reported last
  std::string summary;  // its result, once it said "done"
};

// What became of a run, kept until the runs before it have been reported.
struct Outcome {
  bool finished = false;
  std::string summary;  // "" when it failed
};

// How many skipped seeds a study names, one line each.
constexpr std::size_t kSkippedSeedsNamed = 10;

// Counts the processors this process may be scheduled on, which can be fewer than the machine has,
// as under taskset. The number online is the fallback, for instance when the machine has more
// processors than a cpu_set_t can hold. The result is at least 1, so a study can always start a
// run.
int processors() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return std::max(1, CPU_COUNT(&cpus));
  }
  const long atLine = sysconf(_SC_NPROCESSORS_ONLN);
  return atLine > 0 ? static_cast<int>(atLine) : 1;
}

bool isDirectory(const std::string& path) {
  struct stat state {};
  return ::stat(path.c_str(), &state) == 0 && S_ISDIR(state.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat state {};
  return ::stat(path.c_str(), &state) == 0 && S_ISREG(state.st_mode);
}

// Expects a state filled in by waitpid. A run killed by a signal has no exit status, so that case
// is told apart first.
std::string endText(int state) {
  if (WIFSIGNALED(state)) {
    return std::string("ended by signal ") + strsignal(WTERMSIG(state));
  }
  return "exited with status " + std::to_string(WEXITSTATUS(state));
}

bool success(int state) {
  return WIFEXITED(state) && WEXITSTATUS(state) == 0;
}

// A run goes from execute's `next` to running_ and then to outcomes_, where it keeps the index of
// its seed and files. One that cannot be started goes straight to outcomes_ as failed.
class Study {
 public:
  // outcomes_ is sized from the member seeds_, because the parameter has been moved from by then;
  // seeds_ must therefore stay declared before outcomes_.
  Study(std::string program, const Options& o, std::vector<std::uint32_t> seeds,
        std::vector<std::string> files, std::vector<std::string> checkpoints)
      : program_(std::move(program)),
        o_(o),
        seeds_(std::move(seeds)),
        files_(std::move(files)),
        checkpoints_(std::move(checkpoints)),
        outcomes_(seeds_.size()),
        withProgress_(isatty(STDERR_FILENO) == 1),
        progress_(std::cerr, o.configuration.nCiclos) {}

  // A run that an earlier study made in full: reported, not made again.
  void madeBefore(int run) { outcomes_[static_cast<std::size_t>(run)] = {true, "made before"}; }

  // With 5 runs and 2 jobs, runs 0 and 1 start at once, and run 2 starts when wait has reaped one
  // of them. `next` is the first run neither started nor made before.
  int execute(int jobs) {
    const int total = static_cast<int>(seeds_.size());
    int next = 0;
    const auto skipMadeOnes = [&] {
      while (next < total && outcomes_[static_cast<std::size_t>(next)].finished) {
        ++next;
      }
    };
    skipMadeOnes();
    // After a signal no further run starts, but the loop goes on until running_ is empty, so that
    // the stopped runs are still reaped and their results printed.
    while ((next < total && interruption() == 0) || !running_.empty()) {
      while (next < total && static_cast<int>(running_.size()) < jobs && launch(next)) {
        ++next;
        skipMadeOnes();
      }
      wait();
      reportOutcomes();
    }
    progress_.clear();
    // An interruption decides the exit status even when some runs have failed. Without --seed the
    // first seed was drawn at random, so the message spells it out: the command would otherwise
    // draw other seeds.
    if (interruption() != 0) {
      // The runs stopped have said what they wrote.
      const std::string finish =
          "; the same command with --resume-study" +
          (o_.seed ? std::string() : " --seed " + std::to_string(seeds_[0])) +
          " makes the runs not made in full";
      if (next + 1 == total) {
        std::cerr << program_ + ": interrupted: run " + std::to_string(total) + " was not started" +
                         finish + "\n";
      } else if (next < total) {
        std::cerr << program_ + ": interrupted: runs " + std::to_string(next + 1) + " to " +
                         std::to_string(total) + " were not started" + finish + "\n";
      } else {
        std::cerr << program_ + ": interrupted" + finish + "\n";
      }
      return interruptionState(interruption());
    }
    return failed_ == 0 ? 0 : kOutputFailureStatus;
  }

 private:
  // Starts the run, unless a signal came first: false then.
  bool launch(int run) {
    flushStandardOutput();  // nothing buffered is copied into the child
    // Held back until the child is on the list of those signals are passed to.
    const HeldSignals retained;
    // Checked with signals already held: an earlier signal is seen here, and a later one waits
    // until the child can receive it. Testing before holding would leave a gap in which a child
    // could start and miss the signal.
    if (interruption() != 0) {
      return false;
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      // A run that cannot be started counts as failed and the study goes on; true tells execute to
      // move to the next run.
      fail(run, std::string("cannot start it: ") + std::strerror(errno));
      return true;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      // Saved at once, since the calls to close may change errno before the message is built.
      const int error = errno;
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      fail(run, std::string("cannot start it: ") + std::strerror(error));
      return true;
    }
    if (pid == 0) {
      handleHandovers();
      ::close(pipeEnds[0]);
      // The child inherits the read ends of the runs already going and has no use for them.
      for (const Child& h : running_) {
        ::close(h.readEnd);
      }
      const RunDestination destination{pipeEnds[1], withProgress_};
      const std::size_t k = static_cast<std::size_t>(run);
      Options own = o_;
      // The child's own copy of the options gets the run's trace path, numbered from 1 like its
      // output file; without this the runs would share one trace file.
      if (o_.trace) {
        own.trace = traceOfRun(*o_.trace, std::to_string(run + 1));
      }
      ::_exit(studyRun(program_, own, seeds_[k], files_[k], checkpoints_[k], destination));
    }
    ::close(pipeEnds[1]);
    // Must come before `retained` goes out of scope, when held signals are delivered. The parent's
    // write end is closed just above, as a pipe reports its end only when no process has it open
    // for writing.
    passInterruptsTo(pid);
    running_.push_back(Child{run, pid, pipeEnds[0], "", 0, ""});
    return true;
  }

  // Reads what the running runs say until one ends or it is time to redraw
  // the progress line.
  void wait() {
    std::vector<pollfd> watched;
    for (const Child& h : running_) {
      watched.push_back({h.readEnd, POLLIN, 0});
    }
    // In milliseconds: the progress line is redrawn about four times a second. Without one, poll
    // waits until a run writes or ends, or a signal comes.
    const int wait = withProgress_ ? 250 : -1;
    // An interrupted poll leaves each revents at its initial 0, so the loop below keeps the runs
    // as they are and execute gets to look at the signal.
    if (::poll(watched.data(), watched.size(), wait) < 0 && errno != EINTR) {
      return;
    }
    std::vector<Child> follow;
    for (std::size_t i = 0; i < running_.size(); ++i) {
      Child& h = running_[i];
      // The order matters: read is called only on a pipe with something to tell, as it would
      // otherwise block on a quiet run and hold up the others. watched[i] matches running_[i]
      // because running_ is replaced only after the loop.
      if (watched[i].revents == 0 || read(h)) {
        follow.push_back(std::move(h));
        continue;
      }
      ::close(h.readEnd);
      int state = 0;
      // Waits again when a signal cuts the call short, so that `state` is filled in and no zombie
      // is left.
      while (::waitpid(h.pid, &state, 0) < 0 && errno == EINTR) {
      }
      {
        const HeldSignals retained;
        stopPassingTo(h.pid);
      }
      // Both are needed: a run that exits with 0 but sent no "done" line is counted as failed.
      if (success(state) && !h.summary.empty()) {
        finish(h.run, h.summary);
      } else {
        fail(h.run, endText(state));
      }
    }
    running_ = std::move(follow);
    if (withProgress_) {
      progress_.show(progressLine());
    }
  }

  // Takes in what the run wrote; false once its pipe is closed.
  bool read(Child& h) {
    char block[512];
    const ssize_t bytesRead = ::read(h.readEnd, block, sizeof block);
    if (bytesRead < 0) {
      return errno == EINTR || errno == EAGAIN;
    }
    if (bytesRead == 0) {
      return false;
    }
    h.pending.append(block, static_cast<std::size_t>(bytesRead));
    // A read may end in the middle of a line. From "cycle 4\ncyc" the cycle becomes 4 and "cyc"
    // stays in pending until the next block completes it.
    for (std::size_t end = h.pending.find('\n'); end != std::string::npos;
         end = h.pending.find('\n')) {
      std::istringstream line(h.pending.substr(0, end));
      h.pending.erase(0, end + 1);
      std::string word;
      line >> word;
      if (word == kCycleLine) {
        line >> h.cycle;
      } else if (word == kEndLine) {
        long members = 0;
        long long evaluations = 0;
        long cycles = 0;
        line >> members >> evaluations >> cycles;
        // With 500 cycles configured, "done 40 9000 300" gives "40 members, 9000 evaluations,
        // stopped after cycle 300 of 500".
        h.summary =
            std::to_string(members) + " members, " + std::to_string(evaluations) + " evaluations";
        if (cycles < o_.configuration.nCiclos) {
          h.summary += ", stopped after cycle " + std::to_string(cycles) + " of " +
                       std::to_string(o_.configuration.nCiclos);
        }
      }
    }
    return true;
  }

  void finish(int run, const std::string& summary) {
    outcomes_[static_cast<std::size_t>(run)] = {true, summary};
  }

  // The run is marked finished with an empty summary, so reportOutcomes steps over it without a
  // line instead of waiting for it. The message goes out at once, not in run order.
  void fail(int run, const std::string& reason) {
    ++failed_;
    outcomes_[static_cast<std::size_t>(run)] = {true, ""};
    progress_.clear();
    std::cerr << program_ + ": run " + std::to_string(run + 1) + " (seed " +
                     std::to_string(seeds_[static_cast<std::size_t>(run)]) + ") failed: " + reason +
                     "; the other runs go on\n";
  }

  // The results of the finished runs that follow every run reported so far.
  void reportOutcomes() {
    // If runs 1 and 3 have ended and run 2 has not, only run 1 is printed; run 3 follows once run
    // 2 ends.
    while (reported_ < outcomes_.size() && outcomes_[reported_].finished) {
      const Outcome& d = outcomes_[reported_];
      if (!d.summary.empty()) {
        progress_.clear();
        std::cout << "run " << reported_ + 1 << " seed " << seeds_[reported_] << " "
                  << files_[reported_] << ": " << d.summary << "\n";
        flushStandardOutput();
      }
      ++reported_;
    }
  }

  // Gives, for example, "3 of 8 runs finished; running at cycle 120, 95 of 500". Failed runs and
  // those made before count as finished.
  std::string progressLine() const {
    std::size_t finishedCount = 0;
    for (const Outcome& d : outcomes_) {
      finishedCount += d.finished ? 1 : 0;
    }
    std::string line = std::to_string(finishedCount) + " of " + std::to_string(outcomes_.size()) +
                       " runs finished";
    if (!running_.empty()) {
      line += "; running at cycle";
      for (std::size_t i = 0; i < running_.size(); ++i) {
        line += (i == 0 ? " " : ", ") + std::to_string(running_[i].cycle);
      }
      line += " of " + std::to_string(o_.configuration.nCiclos);
    }
    return line;
  }

  std::string program_;
  // A reference, so the options must outlive the Study.
  const Options& o_;
  std::vector<std::uint32_t> seeds_;
  std::vector<std::string> files_;
  std::vector<std::string> checkpoints_;  // "" for none
  std::vector<Outcome> outcomes_;
  bool withProgress_;
  ProgressLine progress_;
  std::vector<Child> running_;
  // Index of the first outcome not yet reported; it only grows, so no run is printed twice.
  std::size_t reported_ = 0;
  int failed_ = 0;
};

}  // namespace

std::string stoppedRunMark(const std::string& file) {
  return file + ".stopped";
}

bool namesFolder(const std::string& path) {
  return isDirectory(path) || (!path.empty() && path.back() == '/');
}

std::string checkpointOfRun(const std::string& path, const std::string& k) {
  if (!namesFolder(path)) {
    return numberedFile(path, k);
  }
  return path + (path.back() == '/' ? "" : "/") + "run-" + k + ".ckpt";
}

std::string traceOfRun(const std::string& path, const std::string& k) {
  if (!namesFolder(path)) {
    return numberedFile(path, k);
  }
  return path + (path.back() == '/' ? "" : "/") + "run-" + k + ".trace.csv";
}

std::string runFile(const std::string& salida, bool isDirectory_, const std::string& number,
                    Format format) {
  if (isDirectory_) {
    const bool bar = !salida.empty() && salida.back() == '/';
    return salida + (bar ? "" : "/") + "run-" + number + "." + formatExtension(format);
  }
  return numberedFile(salida, number);
}

std::string numberedFile(const std::string& file, const std::string& number) {
  const std::string::size_type bar = file.rfind('/');
  const std::string::size_type name = bar == std::string::npos ? 0 : bar + 1;
  const std::string::size_type point = file.rfind('.');
  // A dot that starts the name (".front") is not an extension's.
  if (point == std::string::npos || point <= name) {
    return file + "-" + number;
  }
  return file.substr(0, point) + "-" + number + file.substr(point);
}

int runStudy(const std::string& program, const Options& o) {
  const int runs = *o.runs;
  const std::uint32_t first = o.seed ? *o.seed : randomSeed();
  // Computed in 64 bits, since from seed 0 the count is 4294967296, one more than 32 bits hold.
  // From 4294967290 there are 6 seeds left.
  const std::uint64_t seedsLeft =
      std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - first + 1;
  if (static_cast<std::uint64_t>(runs) > seedsLeft) {
    std::cerr << program << ": --runs " << runs << ": there are only " << seedsLeft
              << " seeds from " << first << " up to the largest, 4294967295\n";
    return kInvalidInputStatus;
  }
  const StudySeedsTest seeds = chooseSeeds(first, runs, [] { return interruption() != 0; });
  if (interruption() != 0) {
    std::cerr << program << ": interrupted while choosing the seeds: no run was started\n";
    return interruptionState(interruption());
  }
  // The range can be long enough and still fall short here, because skipped seeds use it up
  // without giving a run.
  if (seeds.used.size() < static_cast<std::size_t>(runs)) {
    std::cerr << program << ": --runs " << runs << ": the seeds from " << first
              << " up to the largest, 4294967295, give only " << seeds.used.size()
              << " distinct generator streams\n";
    return kInvalidInputStatus;
  }
  // The first few skipped seeds are named; the rest only counted.
  const std::size_t named = std::min<std::size_t>(seeds.skipped.size(), kSkippedSeedsNamed);
  for (std::size_t i = 0; i < named; ++i) {
    const StudySeedsTest::Skipped& s = seeds.skipped[i];
    std::cerr << program << ": seed " << s.seed << " skipped: it gives the generator stream of "
              << "seed " << s.equalTo << " (the generators take a single-precision seed)\n";
  }
  if (seeds.skipped.size() > named) {
    std::cerr << program << ": " << seeds.skipped.size() - named
              << " more seeds skipped, each giving the stream of an earlier one; the seeds used "
                 "are on the line \"seeds\"\n";
  }

  const std::string& salida = o.outputFileName;
  const bool directory = namesFolder(salida);
  // The folders asked for are made; what the runs would write is checked in
  // the first run's names (every run writes into the same folders), so that
  // a path that cannot be used is refused before any run starts.
  for (const std::string& folder : {salida, o.trace.value_or("")}) {
    // Without --trace the text is empty, which does not name a folder. mkdir makes one level only,
    // so a missing parent folder is refused here.
    if (namesFolder(folder) && !isDirectory(folder) && ::mkdir(folder.c_str(), 0775) != 0) {
      std::cerr << program + ": cannot create directory '" + folder + "': " + std::strerror(errno) +
                       "\n";
      return kInvalidInputStatus;
    }
  }
  std::vector<std::string> files;
  std::vector<std::string> checkpoints;
  for (int k = 1; k <= runs; ++k) {
    files.push_back(runFile(salida, directory, std::to_string(k), o.format));
    checkpoints.push_back(o.checkpoint ? checkpointOfRun(*o.checkpoint, std::to_string(k)) : "");
  }
  try {
    const std::pair<std::string, const char*> written[] = {
        {files.front(), "output file"},
        {checkpoints.front(), "checkpoint"},
        {o.trace ? traceOfRun(*o.trace, "1") : "", "trace file"}};
    for (const auto& [file, what] : written) {
      // An empty path means that the checkpoint or trace was not asked for.
      if (!file.empty()) {
        ResultFile(what).prepare(file);
      }
    }
  } catch (const std::runtime_error& refusal) {
    std::cerr << program + ": " + refusal.what() + "; no run was started\n";
    return kInvalidInputStatus;
  }

  std::cout << "seeds";
  for (const std::uint32_t s : seeds.used) {
    std::cout << " " << s;
  }
  std::cout << "\n";
  std::cout << "preset " << o.preset << "\n";
  // More jobs than runs would be of no use, so the number of runs is the upper limit.
  const int jobs = std::min(o.jobs ? *o.jobs : processors(), runs);
  Study study(program, o, seeds.used, files, checkpoints);
  if (o.resumeStudy) {
    for (int k = 0; k < runs; ++k) {
      const std::string& file = files[static_cast<std::size_t>(k)];
      // The output file alone does not prove a full run, as a stopped run writes one too; the mark
      // beside it tells them apart.
      if (isRegularFile(file) && !isRegularFile(stoppedRunMark(file))) {
        study.madeBefore(k);
      }
    }
  }
  const int state = study.execute(jobs);
  // Results that could not be written to standard output make the study fail, whatever status
  // execute returned.
  try {
    finishStandardOutput();
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return kOutputFailureStatus;
  }
  return state;
}

}  // namespace microag
