// The microag program's batches: --threads gives the output file of the run
// on one thread, byte for byte; microag ask and tell, driven by a shell loop
// with a simulator of their own, end in the archive of the run made inside,
// and refuse results that do not answer the batch waiting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/problem/catalogue.hpp>
#include "app/options.hpp"
#include "engine/checkpoint.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

using Arguments = std::vector<std::string>;

// Takes a by value, so the shared list a test passes in stays as it was; b's arguments come last,
// which keeps a trailing output file at the end of the command line.
Arguments joined(Arguments a, const Arguments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives no working directory, so files are named through dir.file(); tests that use bare names
// such as "state" call runProgram with dir.path() instead.
ProcessResult microag(const Arguments& arguments) {
  return runProgram(MICROAG_PROGRAM, arguments);
}

// Each run is made once without --threads as the reference, then again with 1, 4 and 15 threads. A
// count of 1 is compared too, so giving the option must itself leave the output unchanged.
TEST(BatchProgram, ThreadsGiveTheOutputOfTheRunOnOneThread) {
  TemporaryDirectory dir;
  // The problem's name must stay the second argument of each run: run[1] labels a failed
  // comparison below.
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
      // Each thread count writes the same file "many", so the status asserted just before is what
      // keeps a file left by the previous count from being compared here.
      EXPECT_EQ(readFile(dir.file("many")), readFile(dir.file("one"))) << run[1] << " " << threads;
    }
  }
  // Refused before any thread is started, past the pool's bound too.
  for (const std::string threads : {"0", "1025", "100000", "2147483647"}) {
    // 0 and 1025 lie one step outside the range 1 to 1024 at either end; the last value is the
    // largest a 32-bit int holds. Status 2 is how the program ends when it refuses its arguments.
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

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a child program reads it. An existing file is replaced, which the tests use to put a
// state back.
void write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Asynchronous micro-populations on threads: the completion log, replayed
// serially or on other threads, gives the output file byte for byte; the log
// options refused where they cannot act.
TEST(BatchProgram, AReplayedCompletionLogGivesTheOutputFileByteForByte) {
  TemporaryDirectory dir;
  const Arguments run = {
      "--problem",           "zdt1", "--seed",         "3",  "--evaluations", "20000",
      "--micro-populations", "15",   "--asynchronous", "on", "--format",      "csv"};
  const ProcessResult recorded = microag(
      joined(run, {"--threads", "15", "--completion-log", dir.file("log"), dir.file("recorded")}));
  ASSERT_EQ(recorded.state, 0) << recorded.errors;
  // The empty list adds no option and so replays without --threads. Neither replay has the
  // recording's 15 threads, so equal files show that the result follows from the log and not from
  // the number of threads.
  for (const Arguments& evaluator : {Arguments{}, Arguments{"--threads", "4"}}) {
    const ProcessResult replayed = microag(
        joined(joined(run, evaluator), {"--replay", dir.file("log"), dir.file("replayed")}));
    ASSERT_EQ(replayed.state, 0) << replayed.errors;
    EXPECT_EQ(readFile(dir.file("replayed")), readFile(dir.file("recorded")));
  }
  // The first command replays without asynchronous micro-populations, the second asks for 4 of
  // them where the log was recorded with 15, and the third would have two runs share one
  // completion log.
  const Arguments refused[] = {
      {"--problem", "zdt1", "--replay", dir.file("log"), dir.file("out")},
      {"--problem", "zdt1", "--micro-populations", "4", "--asynchronous", "on", "--replay",
       dir.file("log"), dir.file("out")},
      joined(run, {"--runs", "2", "--completion-log", dir.file("log2"), dir.file("out")}),
  };
  for (const Arguments& arguments : refused) {
    const ProcessResult refusal = microag(arguments);
    EXPECT_EQ(refusal.state, 2) << arguments[3];
    EXPECT_NE(refusal.errors.find("--"), std::string::npos) << refusal.errors;
  }
}

TEST(BatchProgram, AskAndTellInAShellLoopEndInTheArchiveOfTheRunInside) {
  TemporaryDirectory dir;
  write(dir.file("simulator.py"), kSimulator);
  const std::string run = "--problem zdt1 --seed 5 --cycles 6";
  // An ask prints nothing once the run is over, so points is then empty, grep finds no character
  // and the loop ends. set -e stops the script at the first failing command, but a false while
  // condition does not count as one. Bare file names work because the script is run in the
  // temporary directory.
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
                                 "$M --resume state --quiet told.csv > quiet\n"
                                 "$M " +
                                 run +
                                 " inside.txt > /dev/null\n"
                                 "$M " +
                                 run + " inside.csv > /dev/null\n");
  const ProcessResult loop = runProgram("/bin/bash", {"loop.sh"}, dir.path());
  ASSERT_EQ(loop.state, 0) << loop.errors;
  // The notice that the run is over goes to the error stream: on standard output it would land in
  // points, and the loop would take it for another batch.
  EXPECT_NE(loop.errors.find("the run of state is over"), std::string::npos) << loop.errors;
  // Two empty files would also compare equal below, so the reference is first shown to hold
  // something.
  EXPECT_FALSE(readFile(dir.file("inside.txt")).empty());
  EXPECT_EQ(readFile(dir.file("told.txt")), readFile(dir.file("inside.txt")));
  // --resume takes the format from OUTPUT_FILE's extension, and --quiet.
  EXPECT_EQ(readFile(dir.file("told.csv")).rfind("f1,f2,x1,", 0), 0u);
  EXPECT_EQ(readFile(dir.file("told.csv")), readFile(dir.file("inside.csv")));
  EXPECT_EQ(readFile(dir.file("quiet")).find("ngenes"), std::string::npos)
      << "--quiet still prints the encoding summary";
}

// One state and one waiting batch serve the whole table of bad results, which works because a
// refused tell leaves the state as it was. The good results are told after the table; from then on
// batch 0 no longer waits, so checks that need it must come before.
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
  // The first ask made the state from the run's options and its output was not kept; this one,
  // without options, prints the waiting batch again.
  const ProcessResult points = inDir({"ask", "state"});
  ASSERT_EQ(points.state, 0) << points.errors;
  write(dir.file("points"), points.salida);
  const ProcessResult simulated =
      runProgram("/bin/bash", {"-c", "python3 simulator.py < points > results"}, dir.path());
  ASSERT_EQ(simulated.state, 0) << simulated.errors;
  const std::string results = readFile(dir.file("results"));
  // The simulator copies lines that begin with "#" unchanged, so the first line of the results is
  // the batch line ask printed. It is kept with its newline, ready to be put before other bodies.
  const std::string header = results.substr(0, results.find('\n') + 1);
  struct Case {
    const char* what;
    std::string results;
    std::string message;
  };
  // The batch line "# microag batch 0 of state ID: ..."; another state of the
  // same options and seed has another ID.
  const std::string state = header.substr(27, 16);
  // "# microag batch 0 of state " is 27 characters long, so the ID is the 16 characters from index
  // 27; a batch number of two digits would shift it. Rebuilding the line's start from the slice
  // proves that the right characters were cut.
  ASSERT_EQ(header.rfind("# microag batch 0 of state " + state + ": 54 points", 0), 0u) << header;
  const ProcessResult twin = inDir(
      {"ask", "twin", "--problem", "zdt1", "--preset", "classic", "--seed", "2", "--cycles", "3"});
  ASSERT_EQ(twin.state, 0) << twin.errors;
  const std::string twinHeader = twin.salida.substr(0, twin.salida.find('\n') + 1);
  // With equal batch lines, the case of another state's batch below would hand in a correct answer
  // and test nothing.
  ASSERT_NE(twinHeader, header);
  const std::string body = results.substr(header.size());
  // Blanks between values are allowed, so apart from its 70,000 spaces this line is a well-formed
  // answer, and its length is what gets it refused.
  const std::string longLine = header + std::string(70000, ' ') + "1 2\n";
  // To drop one point, rfind starts at size - 2, before the final newline, and so finds the end of
  // the last line but one; cutting after it leaves 53 of 54 results. The NUL case passes the
  // length 5, since a string built from the bare literal would end at the NUL.
  const Case cases[] = {
      {"no batch line", body, "they do not begin with the line '# microag batch N of state ID'"},
      {"a point short", results.substr(0, results.rfind('\n', results.size() - 2) + 1),
       "53 results for the 54 points asked"},
      {"three values", header + "1 2 3 4\n", "4 values; a point is answered with 2 objectives"},
      {"not a number", header + "1 x\n", "'x' is not a number"},
      {"a later batch", "# microag batch 60 of state " + state + "\n", "no ask gave batch 60"},
      {"another state's batch", twinHeader + body,
       "the results are of batch 0 of state " + twinHeader.substr(27, 16) + ", not of this state"},
      {"a batch of letters", "# microag batch abc\n" + body,
       "line 1: the batch line "
       "'# microag batch abc' does not name "
       "a batch"},
      {"a batch with junk", "# microag batch 0junk\n" + body,
       "'# microag batch 0junk' does not "
       "name a batch"},
      {"a state with junk", "# microag batch 0 of state " + state + "x\n" + body,
       "does not name a state"},
      {"an older batch line", "# microag batch 0\n" + body,
       "'# microag batch 0' names no state (a line of an older microag)"},
      {"two batch lines", header + header + body, "line 2: a second batch line"},
      {"a line too long", longLine, "line 2: longer than 65536 bytes"},
      {"a NUL byte", header + std::string("1 2\0\n", 5), "holds a NUL byte: it is not a text file"},
  };
  const std::string saved = readFile(dir.file("state"));
  // A refusal is more than a status: the error must be a single line that holds the expected
  // reason, and the state file must keep its bytes, so that the user can correct the results and
  // tell them again.
  const auto refusedWith = [&](const std::string& file, const std::string& message) {
    const ProcessResult refused = inDir({"tell", "state", file});
    EXPECT_EQ(refused.state, 2);
    EXPECT_EQ(lines(refused.errors).size(), 1u) << refused.errors;
    EXPECT_NE(refused.errors.find(message), std::string::npos) << refused.errors;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole states on a failure.
    EXPECT_TRUE(readFile(dir.file("state")) == saved) << "the state changed";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(dir.file("bad"), c.results);
    refusedWith("bad", c.message);
  }
  // Read no further than the results of 54 points can need.
  refusedWith("/dev/zero", "results '/dev/zero': cannot be read: holds a NUL byte");
  write(dir.file("endless.sh"), "while :; do echo '# a comment'; done\n");
  // The input is nothing but comment lines, which are skipped and never complete the batch, so a
  // bound on the bytes read has to end it. Without pipefail a pipeline's status is that of its
  // last command, here tell.
  const ProcessResult endless = runProgram(
      "/bin/bash",
      {"-c", std::string("bash endless.sh | ") + MICROAG_PROGRAM + " tell state /dev/stdin"},
      dir.path());
  EXPECT_EQ(endless.state, 2);
  // 3604480 is 55 times 65536, the bound on a line's length: one longest line for each of the 54
  // points, and one more.
  EXPECT_NE(endless.errors.find("holds more than 3604480 bytes, more than the results of 54 "
                                "points can"),
            std::string::npos)
      << endless.errors;
  // The same batch is still accepted after every refusal above, so none of them used it up.
  ASSERT_EQ(inDir({"tell", "state", "results"}).state, 0);
  const ProcessResult again = inDir({"tell", "state", "results"});
  EXPECT_EQ(again.state, 2);
  // A batch's number grows by the points told: batch 0 had 54 points, so the next one is batch 54.
  // Telling the first results again is thus recognised as a repeat instead of being taken as the
  // answer to the next batch.
  EXPECT_NE(again.errors.find("the state has moved on: batch 0 was told already, the state "
                              "waits for batch 54"),
            std::string::npos)
      << again.errors;
  // Run options go with the ask that makes the state. On an existing state they are refused rather
  // than ignored, since the run goes on with the seed it was made with.
  const ProcessResult options = inDir({"ask", "state", "--seed", "3"});
  EXPECT_EQ(options.state, 2);
  EXPECT_NE(options.errors.find("the state holds its run already"), std::string::npos)
      << options.errors;
  // A state is a regular file: a device, a directory or a FIFO (which would
  // hold the read) is refused at once.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  for (const std::string& notAState : {std::string("/dev/zero"), dir.path(), dir.file("fifo")}) {
    for (const Arguments& a :
         {Arguments{"tell", notAState, "results"}, Arguments{"ask", notAState}}) {
      const ProcessResult refused = inDir(a);
      EXPECT_EQ(refused.state, 2) << notAState;
      EXPECT_NE(refused.errors.find(a[0] + " " + notAState + ": not a regular file"),
                std::string::npos)
          << refused.errors;
    }
  }
}

// Options that ask would ignore are refused, naming the option, and no state
// is made.
TEST(BatchProgram, AskRefusesTheOptionsItWouldIgnore) {
  TemporaryDirectory dir;
  // The command would create a file named "ran", in this configuration file as in the --evaluator
  // case, so the absence of that file shows that it was not run.
  write(dir.file("evaluator.json"), R"({"configuration": {"evaluator": "touch ran"}})");
  const struct {
    Arguments options;
    const char* message;
  } cases[] = {
      {{"--evaluator", "touch ran"}, "--evaluator does not go with ask: ask prints the points"},
      {{"--config", "evaluator.json"},
       "evaluator.json: configuration.evaluator: a configuration file cannot name a program"},
      {{"--threads", "2"}, "--threads does not go with ask"},
      {{"--format", "csv"}, "--format does not go with ask: ask writes no result"},
      {{"--quiet"}, "--quiet does not go with ask"},
      {{"--indicators"}, "--indicators does not go with ask"},
      {{"--trace", "t.csv"}, "--trace does not go with ask"},
      {{"--checkpoint", "c.ckpt"},
       "--checkpoint does not go with ask: the state is the checkpoint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // These arguments suffice to make a state, so the option appended from the case is what gets
    // the command refused.
    Arguments a{"ask", "state", "--problem", "zdt1", "--cycles", "3"};
    a.insert(a.end(), c.options.begin(), c.options.end());
    const ProcessResult r = runProgram(MICROAG_PROGRAM, a, dir.path());
    EXPECT_EQ(r.state, 2);
    // Nothing may reach standard output, where a script would read it as points.
    EXPECT_EQ(r.salida, "");
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("state")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ran")));
  }
}

// The results for batch 0 of a state, written by the simulator.
std::string resultsOf(const TemporaryDirectory& dir, const std::string& points) {
  // Needs simulator.py already in the directory, and overwrites the file "points" there.
  write(dir.file("points"), points);
  const ProcessResult simulated =
      runProgram("/bin/bash", {"-c", "python3 simulator.py < points"}, dir.path());
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_EQ(simulated.state, 0) << simulated.errors;
  return simulated.salida;
}

// tell holds a lock on the state from reading it to saving the next: a tell
// or an ask while it holds it is refused, and of two tells of the same batch
// started together only one is taken, the state then being that one's.
TEST(BatchProgram, TwoTellsOfOneBatchCannotBothBeTaken) {
  TemporaryDirectory dir;
  const auto inDir = [&](const Arguments& a) { return runProgram(MICROAG_PROGRAM, a, dir.path()); };
  write(dir.file("simulator.py"), kSimulator);
  const ProcessResult asked =
      inDir({"ask", "start", "--problem", "zdt1", "--seed", "9", "--cycles", "3"});
  ASSERT_EQ(asked.state, 0) << asked.errors;
  const std::string results = resultsOf(dir, asked.salida);
  // Other results for the same batch: every point's the same.
  std::string other = results.substr(0, results.find('\n') + 1);
  for (std::size_t i = 1; i < lines(results).size(); ++i) {
    other += "0.5 0.5\n";
  }
  write(dir.file("a"), results);
  write(dir.file("b"), other);
  // The untouched state is kept in memory and written back as "state" before each trial. The copy
  // has the same bytes and thus the same ID, so both result files answer it every time.
  const std::string start = readFile(dir.file("start"));
  std::string told[2];
  // Records the state that each set of results leaves when told alone; the race below must end in
  // one of these two.
  for (int k = 0; k < 2; ++k) {
    write(dir.file("state"), start);
    const ProcessResult r = inDir({"tell", "state", k == 0 ? "a" : "b"});
    ASSERT_EQ(r.state, 0) << r.errors;
    told[k] = readFile(dir.file("state"));
  }
  // If both results led to the same state, the race could not show whose tell was kept.
  ASSERT_FALSE(told[0] == told[1]);

  // A lock held elsewhere.
  write(dir.file("state"), start);
  {
    const int fd = ::open(dir.file("state").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file, so this one stands against the child programs, which
    // open the state for themselves, and it needs no write access. It is held until the descriptor
    // is closed after both commands have been tried.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    for (const Arguments& a : {Arguments{"tell", "state", "a"}, Arguments{"ask", "state"}}) {
      const ProcessResult refused = inDir(a);
      EXPECT_EQ(refused.state, 2) << a[0];
      EXPECT_NE(refused.errors.find(a[0] + " state: another ask or tell of this state is running"),
                std::string::npos)
          << refused.errors;
      EXPECT_EQ(refused.salida, "");
    }
    ::close(fd);
  }
  EXPECT_TRUE(readFile(dir.file("state")) == start) << "the state changed";

  Startup startup;
  startup.directory = dir.path();
  // How the two programs interleave differs between attempts: they may overlap, and one meets the
  // lock, or run one after the other, and the second finds batch 0 already told. Both refusals are
  // therefore accepted below.
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    write(dir.file("state"), start);
    // Both programs are started before either is waited for; waiting for the first here would
    // remove the race.
    RunningProcess one(MICROAG_PROGRAM, {"tell", "state", "a"}, startup);
    RunningProcess two(MICROAG_PROGRAM, {"tell", "state", "b"}, startup);
    const ProcessResult r[2] = {one.wait(), two.wait()};
    // A sum of 2 stands for one success (0) and one refusal (2). Two runs that failed with 1 would
    // add up to the same, which the check of the refused one's status below catches.
    ASSERT_EQ(r[0].state + r[1].state, 2) << r[0].errors << r[1].errors;
    const int taken = r[0].state == 0 ? 0 : 1;
    const ProcessResult& refused = r[1 - taken];
    EXPECT_EQ(refused.state, 2);
    EXPECT_TRUE(refused.errors.find("another ask or tell of this state is running") !=
                    std::string::npos ||
                refused.errors.find("the state has moved on: batch 0 was told already") !=
                    std::string::npos)
        << refused.errors;
    // The file must equal what the accepted results alone produce. A match with the other set
    // would mean that a tell which reported success had been overwritten.
    EXPECT_TRUE(readFile(dir.file("state")) == told[taken]) << "a tell was lost";
  }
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
    // The common options go in front, so the output file a caller gives last stays last.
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
    // With -u Python writes each answer at once, so a single process can serve the whole run in
    // the mode "once"; "batch" starts the command anew for each batch, and the end of its input
    // lets awk answer.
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
  // The script counts its starts in the file "count", one per batch: n is 0 and 1 for the first
  // two, which are answered, and 2 for the third, which exits with status 4 before it reads a
  // point.
  const ProcessResult failed = microagIn({"--evaluator", "sh failing.sh", "--evaluator-start",
                                          "batch", "--checkpoint", "state", "failed.txt"});
  // Status 1 is for a run that began and failed, 2 for a command line that was refused.
  EXPECT_EQ(failed.state, 1);
  EXPECT_NE(failed.errors.find("licence lost"), std::string::npos) << failed.errors;
  // The failed batch has 4 points, not the 54 of the run's first batch, so the checkpoint is of a
  // run already under way.
  EXPECT_NE(failed.errors.find("evaluator 'sh failing.sh' ended after 0 of the 4 points of a "
                               "batch (exit status 4); state holds the run's state before that "
                               "batch; to go on:"),
            std::string::npos)
      << failed.errors;
  EXPECT_FALSE(std::ifstream(dir.file("failed.txt")).good()) << "no half-written result";
  // Called without microagIn, which would put the options of a new run in front: the problem, seed
  // and cycles come from the state. The evaluator is named again, this time one that does not
  // fail.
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
  // "echo 1 2" answers one point correctly and ends, so 53 stay unanswered; with "x" added, the
  // third value is read as the constraint measure and is no number. The cases with status 2 are
  // combinations of options refused before any evaluation.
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
  // Resumed without --evaluator-timeout, so the same slow evaluations may now take the time they
  // need.
  const ProcessResult resumed = runProgram(
      MICROAG_PROGRAM, {"--resume", "state", "--threads", "2", "resumed.txt"}, dir.path());
  ASSERT_EQ(resumed.state, 0) << resumed.errors;
  EXPECT_EQ(readFile(dir.file("resumed.txt")), readFile(dir.file("inside.txt")));
}

// The state at `path` saved again as a microag before states had an
// identity saved it: its run's document without "state".
void forgetIdentity(const std::string& path) {
  // Parsed inside the test process and not by a child, so that the loaded state and its options
  // are at hand as objects.
  const char* argv[] = {"microag", "--resume", path.c_str(), "-"};
  const microag::CommandLine line = microag::readCommandLine(4, argv);
  const microag::Options& o = *line.options;
  std::string identity = o.resumption->identity;
  const std::size_t key = identity.find(",\"state\":");
  // A fatal failure here returns from this function only; the caller wraps the call in
  // ASSERT_NO_FATAL_FAILURE so that its test stops as well.
  ASSERT_NE(key, std::string::npos) << identity;
  // Cuts from the key to the end and closes the object again: {"a":1,"state":"x"} becomes {"a":1}.
  // This needs "state" to be the last key, as any key after it would be lost too.
  identity = identity.substr(0, key) + "}";
  const microag::ReportDestination quiet(nullptr);
  const std::unique_ptr<MicroAG> engine =
      microag::createProblem(*o.problem, o.configuration, nullptr);
  std::istringstream saved(o.resumption->content);
  // Restored under the identity it was loaded with, then saved over the same file under the
  // shortened one, so the run itself does not change.
  microag::restoreState(*engine, o.resumption->identity, saved);
  microag::saveStateToFile(*engine, identity, path);
}

// A state of an earlier microag, whose batch line named no state, is read:
// tell refuses it until an ask gives it an identity and prints the batch
// again, and the loop then ends in the archive of the run inside.
TEST(BatchProgram, AStateOfAnEarlierMicroagIsTakenUpByItsNextAsk) {
  TemporaryDirectory dir;
  const auto inDir = [&](const Arguments& a) { return runProgram(MICROAG_PROGRAM, a, dir.path()); };
  write(dir.file("simulator.py"), kSimulator);
  const Arguments run{"--problem", "zdt1", "--preset", "classic", "--seed", "4", "--cycles", "2"};
  const ProcessResult first = inDir(joined({"ask", "state"}, run));
  ASSERT_EQ(first.state, 0) << first.errors;
  ASSERT_NO_FATAL_FAILURE(forgetIdentity(dir.file("state")));
  const std::string old = readFile(dir.file("state"));
  // The points' results are right and only the batch line is replaced, by one in the old form
  // without a state, so the refusal below is not about the values.
  write(dir.file("results"), "# microag batch 0: 54 points\n" +
                                 resultsOf(dir, first.salida).substr(first.salida.find('\n') + 1));
  const ProcessResult refused = inDir({"tell", "state", "results"});
  EXPECT_EQ(refused.state, 2);
  EXPECT_NE(refused.errors.find("tell state: the state names no batch (it was written by an older "
                                "microag, or by a run): '"),
            std::string::npos)
      << refused.errors;
  EXPECT_TRUE(readFile(dir.file("state")) == old) << "the state changed";
  ProcessResult asked = inDir({"ask", "state"});
  ASSERT_EQ(asked.state, 0) << asked.errors;
  // From the first newline on, both outputs must be the same points. The batch lines before it
  // must differ, because this ask has given the state an ID.
  EXPECT_EQ(asked.salida.substr(asked.salida.find('\n')),
            first.salida.substr(first.salida.find('\n')))
      << "not the same batch again";
  EXPECT_NE(asked.salida.substr(0, asked.salida.find('\n')),
            first.salida.substr(0, first.salida.find('\n')));
  // Goes on from the batch just asked again. An ask after the last batch succeeds with empty
  // output, which ends the loop.
  while (!asked.salida.empty()) {
    write(dir.file("results"), resultsOf(dir, asked.salida));
    const ProcessResult told = inDir({"tell", "state", "results"});
    ASSERT_EQ(told.state, 0) << told.errors;
    asked = inDir({"ask", "state"});
    ASSERT_EQ(asked.state, 0) << asked.errors;
  }
  ASSERT_EQ(inDir({"--resume", "state", "told.csv"}).state, 0);
  ASSERT_EQ(inDir(joined(run, {"inside.csv"})).state, 0);
  EXPECT_EQ(readFile(dir.file("told.csv")), readFile(dir.file("inside.csv")));
}

}  // namespace
