// The microag program's batches: --threads gives the output file of the run
// on one thread, byte for byte; microag ask and tell, driven by a shell loop
// with a simulator of their own, end in the archive of the run made inside,
// and refuse results that do not answer the batch waiting.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

using Arguments = std::vector<std::string>;

ProcessResult microag(const Arguments& arguments) {
  return runProgram(MICROAG_PROGRAM, arguments);
}

TEST(BatchProgram, ThreadsGiveTheOutputOfTheRunOnOneThread) {
  TemporaryDirectory dir;
  const Arguments runs[] = {
      {"--problem", "zdt1", "--seed", "3", "--evaluations", "20000"},
      {"--problem", "osyczka-kundu", "--seed", "8", "--preset", "study", "--evaluations", "20000"},
      {"--problem", "dtlz2", "--seed", "6", "--cycles", "300", "--format", "csv"},
      // A WFG problem of its own k evaluates with that k on every thread.
      {"--problem", "wfg4", "--objectives", "3", "--position-count", "6", "--seed", "2", "--cycles",
       "300"},
  };
  for (const Arguments& run : runs) {
    Arguments one = run;
    one.push_back(dir.file("one"));
    const ProcessResult serial = microag(one);
    ASSERT_EQ(serial.state, 0) << serial.errors;
    for (const char* threads : {"1", "4", "15"}) {
      Arguments many = run;
      many.insert(many.end(), {"--threads", threads, dir.file("many")});
      const ProcessResult pooled = microag(many);
      ASSERT_EQ(pooled.state, 0) << pooled.errors;
      EXPECT_EQ(readFile(dir.file("many")), readFile(dir.file("one"))) << run[1] << " " << threads;
    }
  }
  // Refused before any thread is started, past the pool's bound too.
  for (const std::string threads : {"0", "1025", "100000", "2147483647"}) {
    const ProcessResult refused = microag({"--threads", threads, dir.file("x")});
    EXPECT_EQ(refused.state, 2);
    EXPECT_NE(refused.errors.find("--threads " + threads + ": must be an integer from 1 to 1024"),
              std::string::npos)
        << refused.errors;
  }
}

// ZDT1 as the engine computes it, for the points of an ask.
constexpr const char* kSimulator = R"(import math, sys
for line in sys.stdin:
    if line.startswith("#"):
        print(line, end="")
        continue
    x = [float(v) for v in line.split()]
    total = 0.0
    for v in x[1:]:
        total += v
    g = 1.0 + 9.0 * (total / (len(x) - 1))
    print(repr(x[0]), repr(g * (1.0 - math.sqrt(x[0] / g))))
)";

void write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST(BatchProgram, AskAndTellInAShellLoopEndInTheArchiveOfTheRunInside) {
  TemporaryDirectory dir;
  write(dir.file("simulator.py"), kSimulator);
  const std::string run = "--problem zdt1 --seed 5 --cycles 6";
  write(dir.file("loop.sh"), std::string("set -e\nM=") + MICROAG_PROGRAM +
                                 "\n"
                                 "$M ask state " +
                                 run +
                                 " > points\n"
                                 "while grep -q . points; do\n"
                                 "  python3 simulator.py < points > results\n"
                                 "  $M tell state results\n"
                                 "  $M ask state > points\n"
                                 "done\n"
                                 "$M --resume state told.txt > /dev/null\n"
                                 "$M " +
                                 run + " inside.txt > /dev/null\n");
  const ProcessResult loop = runProgram("/bin/bash", {"loop.sh"}, dir.path());
  ASSERT_EQ(loop.state, 0) << loop.errors;
  EXPECT_NE(loop.errors.find("the run of state is over"), std::string::npos) << loop.errors;
  EXPECT_FALSE(readFile(dir.file("inside.txt")).empty());
  EXPECT_EQ(readFile(dir.file("told.txt")), readFile(dir.file("inside.txt")));
}

TEST(BatchProgram, TellRefusesResultsThatDoNotAnswerTheBatchWaiting) {
  TemporaryDirectory dir;
  const auto inDir = [&](const Arguments& a) { return runProgram(MICROAG_PROGRAM, a, dir.path()); };
  write(dir.file("simulator.py"), kSimulator);
  const ProcessResult none = inDir({"tell", "state", "results"});
  EXPECT_EQ(none.state, 2);
  EXPECT_NE(none.errors.find("tell state: no such state"), std::string::npos) << none.errors;
  ASSERT_EQ(inDir({"ask", "state", "--problem", "zdt1", "--preset", "classic", "--seed", "2",
                   "--cycles", "3"})
                .state,
            0);
  const ProcessResult points = inDir({"ask", "state"});
  ASSERT_EQ(points.state, 0) << points.errors;
  write(dir.file("points"), points.salida);
  const ProcessResult simulated =
      runProgram("/bin/bash", {"-c", "python3 simulator.py < points > results"}, dir.path());
  ASSERT_EQ(simulated.state, 0) << simulated.errors;
  const std::string results = readFile(dir.file("results"));
  const std::string header = results.substr(0, results.find('\n') + 1);
  struct Case {
    const char* what;
    std::string results;
    const char* message;
  };
  const Case cases[] = {
      {"no batch line", results.substr(header.size()), "they do not begin with the line"},
      {"a point short", results.substr(0, results.rfind('\n', results.size() - 2) + 1),
       "53 results for the 54 points asked"},
      {"three values", header + "1 2 3 4\n", "4 values; a point is answered with 2 objectives"},
      {"not a number", header + "1 x\n", "'x' is not a number"},
      {"a later batch", "# microag batch 60\n", "no ask gave batch 60"},
  };
  for (const Case& c : cases) {
    write(dir.file("bad"), c.results);
    const ProcessResult refused = inDir({"tell", "state", "bad"});
    EXPECT_EQ(refused.state, 2) << c.what;
    EXPECT_NE(refused.errors.find(c.message), std::string::npos)
        << c.what << ": " << refused.errors;
  }
  ASSERT_EQ(inDir({"tell", "state", "results"}).state, 0);
  const ProcessResult again = inDir({"tell", "state", "results"});
  EXPECT_EQ(again.state, 2);
  EXPECT_NE(again.errors.find("the state has moved on: batch 0 was told already, the state "
                              "waits for batch 54"),
            std::string::npos)
      << again.errors;
  const ProcessResult options = inDir({"ask", "state", "--seed", "3"});
  EXPECT_EQ(options.state, 2);
  EXPECT_NE(options.errors.find("the state holds its run already"), std::string::npos)
      << options.errors;
}

// ZDT1 in awk, a line of results per line of variables.
constexpr const char* kAwkSimulator =
    R"(awk '{ total = 0; for (i = 2; i <= NF; ++i) total += $i; g = 1 + 9 * (total / (NF - 1));)"
    R"( printf "%.17g %.17g\n", $1, g * (1 - sqrt($1 / g)); fflush() }')";

TEST(BatchProgram, AnOutsideEvaluatorGivesTheArchiveOfTheRunInside) {
  TemporaryDirectory dir;
  write(dir.file("simulator.py"), kSimulator);
  const Arguments run{"--problem", "zdt1",     "--preset", "classic", "--seed",
                      "5",         "--cycles", "60",       "--quiet"};
  const auto microagIn = [&](Arguments a) {
    a.insert(a.begin(), run.begin(), run.end());
    return runProgram(MICROAG_PROGRAM, a, dir.path());
  };
  ASSERT_EQ(microagIn({"inside.txt"}).state, 0);
  const std::string inside = readFile(dir.file("inside.txt"));
  struct Case {
    const char* command;
    const char* start;
  };
  // (awk reads its input in blocks: it answers a batch only once it ends.)
  for (const Case c : {Case{"python3 -u simulator.py", "once"}, Case{kAwkSimulator, "batch"}}) {
    const ProcessResult r =
        microagIn({"--evaluator", c.command, "--evaluator-start", c.start, "outside.txt"});
    ASSERT_EQ(r.state, 0) << c.command << ": " << r.errors;
    EXPECT_EQ(readFile(dir.file("outside.txt")), inside) << c.command << " " << c.start;
  }
  // Failing at the third batch: the checkpoint holds the state before it,
  // and a resumed run with a sound evaluator ends as the run inside.
  write(dir.file("failing.sh"),
        std::string("n=$(cat count 2>/dev/null || echo 0)\n"
                    "echo $((n + 1)) > count\n"
                    "[ \"$n\" -lt 2 ] || { echo 'licence lost' >&2; exit 4; }\n") +
            kAwkSimulator + "\n");
  const ProcessResult failed = microagIn({"--evaluator", "sh failing.sh", "--evaluator-start",
                                          "batch", "--checkpoint", "state", "failed.txt"});
  EXPECT_EQ(failed.state, 1);
  EXPECT_NE(failed.errors.find("licence lost"), std::string::npos) << failed.errors;
  EXPECT_NE(failed.errors.find("evaluator 'sh failing.sh' ended after 0 of the 4 points of a "
                               "batch (exit status 4); state holds the run's state before that "
                               "batch; to go on:"),
            std::string::npos)
      << failed.errors;
  EXPECT_FALSE(std::ifstream(dir.file("failed.txt")).good()) << "no half-written result";
  const ProcessResult resumed = runProgram(MICROAG_PROGRAM,
                                           {"--resume", "state", "--evaluator", kAwkSimulator,
                                            "--evaluator-start", "batch", "resumed.txt"},
                                           dir.path());
  ASSERT_EQ(resumed.state, 0) << resumed.errors;
  EXPECT_EQ(readFile(dir.file("resumed.txt")), inside);

  struct Failure {
    Arguments options;
    int state;
    const char* message;
  };
  const Failure failures[] = {
      {{"--evaluator", "sleep 10", "--evaluator-timeout", "0.2"},
       1,
       "evaluator 'sleep 10' did not answer the 54 points of a batch within 0.2 seconds"},
      {{"--evaluator", "echo 1 2 x"}, 1, "the answer to point 1 of a batch of 54: 'x' is not"},
      {{"--evaluator", "echo 1"}, 1, "1 values; a point is answered with 2 objectives"},
      {{"--evaluator", "echo 1 2"}, 1, "ended after 1 of the 54 points of a batch"},
      {{"--evaluator", "cat", "--evaluator-start", "sometimes"}, 2, "must be once or batch"},
      {{"--evaluator", "cat", "--threads", "2"}, 2, "cannot go with --evaluator"},
      {{"--evaluator-timeout", "3"}, 2, "needs --evaluator COMMAND or --threads N"},
  };
  for (const Failure& f : failures) {
    Arguments a = f.options;
    a.push_back("x.txt");
    const ProcessResult r = microagIn(a);
    EXPECT_EQ(r.state, f.state) << f.message;
    EXPECT_NE(r.errors.find(f.message), std::string::npos) << r.errors;
  }
}

// An evaluation on --threads past --evaluator-timeout ends the run,
// its checkpoint the state before the batch; resumed, the run ends as the
// run inside. (5,000 variables make an evaluation of ZDT1 far slower than a
// microsecond.)
TEST(BatchProgram, ALateEvaluationOnThreadsEndsTheRunWithItsCheckpoint) {
  TemporaryDirectory dir;
  const Arguments run{"--problem", "zdt1", "--variable-count", "5000", "--preset", "classic",
                      "--seed",    "5",    "--cycles",         "3",    "--quiet"};
  const auto microagIn = [&](Arguments a) {
    a.insert(a.begin(), run.begin(), run.end());
    return runProgram(MICROAG_PROGRAM, a, dir.path());
  };
  ASSERT_EQ(microagIn({"inside.txt"}).state, 0);
  const ProcessResult late = microagIn(
      {"--threads", "2", "--evaluator-timeout", "0.000001", "--checkpoint", "state", "late.txt"});
  EXPECT_EQ(late.state, 1);
  // Its thread is left running when the late evaluation had not returned
  // when the run saw it.
  EXPECT_NE(late.errors.find(" of a batch of 54 did not finish within 1e-06 seconds"),
            std::string::npos)
      << late.errors;
  EXPECT_NE(late.errors.find("state holds the run's state before that batch"), std::string::npos)
      << late.errors;
  EXPECT_FALSE(std::ifstream(dir.file("late.txt")).good()) << "no half-written result";
  const ProcessResult resumed = runProgram(
      MICROAG_PROGRAM, {"--resume", "state", "--threads", "2", "resumed.txt"}, dir.path());
  ASSERT_EQ(resumed.state, 0) << resumed.errors;
  EXPECT_EQ(readFile(dir.file("resumed.txt")), readFile(dir.file("inside.txt")));
}

}  // namespace
