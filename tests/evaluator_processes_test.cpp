// The outside program of --evaluator and the processes it starts end with the
// run, whatever ends it: its end, a failure, a time-out, a first or a second
// signal; a program started per batch is held to --evaluator-timeout until
// it exits; an answer line is no longer than a point's results need.
//
// Each program leaves a `sleep` in the background (or is one) of a length
// that names this test process, looked for among the processes once microag
// is done.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <dirent.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

using Arguments = std::vector<std::string>;

// A sleep's length in seconds that no other test process uses at once.
const std::string kMarker = std::to_string(5000000 + static_cast<long>(getpid()));

// Whether a process other than microag runs with the marker in its command
// line, given a few seconds for the killed ones to be reaped.
bool markedProcessLeft() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool found = false;
    DIR* proc = opendir("/proc");
    for (dirent* entry = readdir(proc); entry != nullptr && !found; entry = readdir(proc)) {
      std::string line;
      std::getline(std::ifstream(std::string("/proc/") + entry->d_name + "/cmdline"), line, '\1');
      found = line.find(kMarker) != std::string::npos && line.find("microag") == std::string::npos;
    }
    closedir(proc);
    if (!found) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void waitForFile(const std::string& path) {
  for (int attempt = 0; attempt < 1000 && !std::ifstream(path).good(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Kursawe's first two variables as two objectives, a line per line read.
constexpr const char* kSimulator = R"(import sys
for line in sys.stdin:
    x = line.split()
    print(x[0], x[1], flush=True)
)";

const Arguments kRun{"--problem", "kursawe", "--preset", "classic", "--seed", "3", "--quiet"};

// Under `timeout`, so that a run that waited for its program's background
// would fail instead of holding the test up.
ProcessResult microagIn(const TemporaryDirectory& dir, Arguments a) {
  a.insert(a.begin(), kRun.begin(), kRun.end());
  a.insert(a.begin(), {"120", MICROAG_PROGRAM});
  return runProgram("/usr/bin/timeout", a, dir.path());
}

TEST(EvaluatorProcesses, EndWithTheRunAndABatchProgramWithinItsLimit) {
  TemporaryDirectory dir;
  std::ofstream(dir.file("simulator.py")) << kSimulator;
  const std::string background = "(sleep " + kMarker + " &); ";
  const std::string awk = "awk '{ print $1, $2 }'; ";
  struct Case {
    const char* what;
    Arguments options;
    int state;
    std::string message;
  };
  const Case cases[] = {
      {"a kept program's end",
       {"--evaluator", background + "exec python3 -u simulator.py", "--cycles", "20"},
       0,
       ""},
      {"a batch program's end, its background holding the output open",
       {"--evaluator", awk + background, "--evaluator-start", "batch", "--cycles", "20"},
       0,
       ""},
      {"a kept program's failure",
       {"--evaluator", background + "echo 1 x"},
       1,
       "the answer to point 1 of a batch of 54: 'x' is not a number"},
      {"a kept program gone before it answered, its background holding the output open",
       {"--evaluator", background + "exit 3"},
       1,
       "ended after 0 of the 54 points of a batch (exit status 3)"},
      {"a kept program's time-out",
       {"--evaluator", "exec sleep " + kMarker, "--evaluator-timeout", "0.2"},
       1,
       "did not answer the 54 points of a batch within 0.2 seconds (0 answered)"},
      {"a batch program that answers but does not exit",
       {"--evaluator", awk + "exec sleep " + kMarker, "--evaluator-start", "batch",
        "--evaluator-timeout", "0.5"},
       1,
       "answered the 54 points of a batch but did not exit within 0.5 seconds of its start"},
      {"a batch program that answers, then writes more",
       {"--evaluator", awk + "echo 1 2", "--evaluator-start", "batch"},
       1,
       "answered more lines than the batch's points"},
      {"a line without an end",
       {"--evaluator", background + "exec cat /dev/zero"},
       1,
       "the answer to point 1 of a batch of 54: a line longer than 65536 bytes, more than a "
       "point's results need"},
      {"a line too long after the answers",
       {"--evaluator", awk + "head -c 70000 /dev/zero | tr '\\0' '#'; echo", "--evaluator-start",
        "batch"},
       1,
       "a line after the batch's answers: a line longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    Arguments a = c.options;
    a.push_back("out.txt");
    const ProcessResult r = microagIn(dir, a);
    EXPECT_EQ(r.state, c.state) << c.what << ": " << r.errors;
    if (!c.message.empty()) {
      EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
      EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << c.what << ": one line";
    }
    EXPECT_FALSE(markedProcessLeft()) << c.what;
  }
}

// The first signal stops the run after its cycle and the program goes with
// the run's end; a second ends microag at once, and the program that it
// waited on is killed first.
TEST(EvaluatorProcesses, EndWithARunEndedByASignal) {
  TemporaryDirectory dir;
  std::ofstream(dir.file("simulator.py")) << kSimulator;
  struct Case {
    const char* what;
    std::string program;
    int signals;
  };
  const Case cases[] = {
      {"one signal", "touch started; (sleep " + kMarker + " &); exec python3 -u simulator.py", 1},
      {"two signals", "touch started; exec sleep " + kMarker, 2},
  };
  for (const Case& c : cases) {
    std::remove(dir.file("started").c_str());
    Arguments a = kRun;
    a.insert(a.end(), {"--cycles", "100000000", "--evaluator", c.program, "out.txt"});
    Startup startup;
    startup.directory = dir.path();
    RunningProcess run(MICROAG_PROGRAM, a, startup);
    waitForFile(dir.file("started"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int s = 0; s < c.signals; ++s) {
      run.send(SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const ProcessResult r = run.wait();
    EXPECT_EQ(r.state, 128 + SIGTERM) << c.what << ": " << r.errors;
    EXPECT_FALSE(markedProcessLeft()) << c.what;
  }
}

}  // namespace
