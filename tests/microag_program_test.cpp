// Tests of the microag program as a process: repeatable runs, the match with
// truss2, what it writes to standard output, and the refusal of bad input.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/truss2.hpp>
#include "support/fixtures.hpp"
#include "support/process.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

// Starts the program named by the MICROAG_PROGRAM macro and returns its exit state, its standard
// output as salida and its standard error as errors. Tests that give a directory name their files
// relative to it; the others pass full paths from dir.file.
ProcessResult microag(const std::vector<std::string>& arguments,
                      const std::string& directory = "") {
  return runProgram(MICROAG_PROGRAM, arguments, directory);
}

// Text without a newline comes back whole, because find then gives npos and substr stops at the
// end.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Searching backwards from position 0 can match at index 0 alone, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// Seed 7 runs twice and seed 8 once. The third file must differ, or a program that ignored --seed
// would pass.
TEST(MicroagProgram, TheSameSeedAndOptionsGiveTheSameFile) {
  TemporaryDirectory dir;
  const std::vector<std::string> options = {"--problem", "zdt1", "--cycles", "50"};
  std::vector<std::string> files;
  for (const char* seed : {"7", "7", "8"}) {
    // The name uses the size before the push, giving zdt1-0, zdt1-1 and zdt1-2, so no run
    // overwrites an earlier one's file.
    files.push_back(dir.file("zdt1-" + std::to_string(files.size())));
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--seed", seed, files.back()});
    const ProcessResult r = microag(arguments);
    ASSERT_EQ(r.state, 0) << r.errors;
    // No progress line when standard error is not a terminal.
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(firstLine(r.salida), std::string("seed ") + seed);
  }
  const std::string first = readFile(files[0]);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(readFile(files[1]), first);
  EXPECT_NE(readFile(files[2]), first);
}

TEST(MicroagProgram, WithoutASeedThePrintedOneRepeatsTheRun) {
  TemporaryDirectory dir;
  const ProcessResult r = microag({"--problem", "zdt1", "--cycles", "50", dir.file("a")});
  ASSERT_EQ(r.state, 0) << r.errors;
  const std::string line = firstLine(r.salida);
  // This must hold before substr(5) below cuts off the five characters of "seed "; on a shorter
  // line substr would throw.
  ASSERT_TRUE(startsWith(line, "seed ")) << line;
  const ProcessResult other =
      microag({"--problem", "zdt1", "--cycles", "50", "--seed", line.substr(5), dir.file("b")});
  ASSERT_EQ(other.state, 0) << other.errors;
  EXPECT_EQ(readFile(dir.file("b")), readFile(dir.file("a")));
}

// With the default configuration, --seed N is truss2 started at calendar
// second N: the same output file and the same standard output but for the
// seed line and the time.
TEST(MicroagProgram, ASeedGivesTheRunOfTruss2StartedAtThatSecond) {
  constexpr std::time_t kSecond = 1234567890;
  TemporaryDirectory dir;
  setSeedTime(kSecond);
  const std::string truss2Output = outputOf([&] {
    auto engine = buildProblem<truss2>(builtInConfiguration(), dir.file("t").c_str());
    engine->Alg();
    engine->terminaSalida();
  });
  useRealTime();

  const ProcessResult r = microag(
      {"--preset", "classic", "--verbose", "--seed", std::to_string(kSecond), dir.file("m")});
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_EQ(readFile(dir.file("m")), readFile(dir.file("t")));
  const std::vector<std::string> m = lines(r.salida);
  const std::vector<std::string> t = lines(truss2Output);
  // microag adds the seed line first, the preset and the evaluation count
  // last.
  ASSERT_EQ(m.size(), t.size() + 3) << r.salida;
  EXPECT_EQ(m.front(), "seed " + std::to_string(kSecond));
  EXPECT_EQ(std::vector<std::string>(m.begin() + 1, m.end() - 3),
            std::vector<std::string>(t.begin(), t.end() - 1));
  EXPECT_TRUE(startsWith(m[m.size() - 3], "tiempo= ")) << m[m.size() - 3];
  EXPECT_EQ(m[m.size() - 2], "preset classic");
  EXPECT_EQ(m.back(), "evaluations " + std::to_string(runEvaluations(builtInConfiguration())));
}

TEST(MicroagProgram, ReportsAShortSummaryOrWithQuietAndVerboseTheLinesOfTruss2) {
  TemporaryDirectory dir;
  const auto runWith = [&](const std::vector<std::string>& more, const std::string& file) {
    std::vector<std::string> arguments = {"--seed", "5", "--cycles", "50"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(dir.file(file));
    const ProcessResult r = microag(arguments);
    EXPECT_EQ(r.state, 0) << r.errors;
    EXPECT_EQ(readFile(dir.file(file)), readFile(dir.file("short")));
    return lines(r.salida);
  };
  const std::vector<std::string> brief = runWith({}, "short");
  const std::vector<std::string> q = runWith({"--quiet"}, "quiet");
  const std::vector<std::string> v = runWith({"--verbose"}, "verbose");
  // By default: the seed, the preset, the evaluations and the members.
  ASSERT_EQ(brief.size(), 4u);
  EXPECT_EQ(brief[0], "seed 5");
  EXPECT_EQ(brief[1], "preset study");
  EXPECT_TRUE(startsWith(brief[2], "evaluations ")) << brief[2];
  // Quiet: the seed line, the count line, the time line, the preset and the
  // evaluation count.
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[0], brief[0]);
  EXPECT_EQ(brief[3], "members " + q[1]);
  EXPECT_TRUE(startsWith(q[2], "tiempo= ")) << q[2];
  EXPECT_EQ(q[3], brief[1]);
  EXPECT_EQ(q[4], brief[2]);
  // Verbose: the same with the encoding summary after the seed line.
  ASSERT_GT(v.size(), 5u);
  EXPECT_EQ(v.front(), q[0]);
  EXPECT_EQ(v[v.size() - 4], q[1]);
  EXPECT_TRUE(startsWith(v[v.size() - 3], "tiempo= ")) << v[v.size() - 3];
  EXPECT_EQ(std::vector<std::string>(v.end() - 2, v.end()),
            std::vector<std::string>(q.end() - 2, q.end()));
  const ProcessResult both = microag({"--quiet", "--verbose", dir.file("both")});
  EXPECT_EQ(both.state, 2);
  EXPECT_NE(both.errors.find("--quiet and --verbose"), std::string::npos) << both.errors;
  // A quiet run's checkpoint resumed with --verbose: the quiet run it
  // records goes on, with the encoding summary.
  const ProcessResult saved = microag({"--seed", "5", "--cycles", "50", "--quiet", "--checkpoint",
                                       dir.file("quiet.ckpt"), dir.file("saved")});
  ASSERT_EQ(saved.state, 0) << saved.errors;
  const ProcessResult resumed =
      microag({"--resume", dir.file("quiet.ckpt"), "--verbose", dir.file("resumed")});
  ASSERT_EQ(resumed.state, 0) << resumed.errors;
  EXPECT_EQ(lines(resumed.salida).size(), v.size()) << resumed.salida;
  EXPECT_EQ(readFile(dir.file("resumed")), readFile(dir.file("short")));
}

TEST(MicroagProgram, ProblemNamesAreReadAsAUserMeansThem) {
  TemporaryDirectory dir;
  // Case aside, a name is the problem's: the same run as its own name's.
  const ProcessResult upper =
      microag({"--problem", "ZDT1", "--seed", "3", "--cycles", "5", dir.file("upper")});
  const ProcessResult lower =
      microag({"--problem", "zdt1", "--seed", "3", "--cycles", "5", dir.file("lower")});
  ASSERT_EQ(upper.state, 0) << upper.errors;
  EXPECT_EQ(readFile(dir.file("upper")), readFile(dir.file("lower")));
  EXPECT_EQ(upper.salida, lower.salida);
  // A misspelt name is refused with the nearest ones.
  const ProcessResult misspelt = microag({"--problem", "dtlz22", dir.file("x")});
  EXPECT_EQ(misspelt.state, 2);
  EXPECT_NE(misspelt.errors.find("--problem dtlz22: did you mean dtlz2? (must be one of"),
            std::string::npos)
      << misspelt.errors;
  // A lone argument that names a problem is the output file, with a warning
  // of one line; given with --problem it is just a file's name.
  const ProcessResult alone = microag({"--cycles", "2", "--seed", "1", "Zdt1"}, dir.path());
  EXPECT_EQ(alone.state, 0) << alone.errors;
  EXPECT_EQ(alone.errors,
            std::string(MICROAG_PROGRAM) +
                ": 'Zdt1' is taken as the output file, the problem truss2; did you mean "
                "--problem zdt1?\n");
  const ProcessResult named =
      microag({"--problem", "zdt2", "--cycles", "2", "--seed", "1", "zdt1"}, dir.path());
  EXPECT_EQ(named.state, 0) << named.errors;
  EXPECT_EQ(named.errors, "");
}

// At a terminal: a run interrupted while its progress line shows erases the
// line before its report lines and the interruption's warning.
TEST(MicroagProgram, TheProgressLineIsErasedBeforeAnythingElseIsPrinted) {
  TemporaryDirectory dir;
  const std::string file = dir.file("out.txt");
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(MICROAG_PROGRAM, MICROAG_PROGRAM, "--problem", "zdt1", "--seed", "1", "--cycles",
          "100000000", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  // What the terminal shows within `wait`; false once the program is gone.
  const auto read = [&](std::chrono::milliseconds wait) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
      return true;
    }
    char buffer[4096];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) {
      return false;
    }
    seen.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  const auto start = std::chrono::steady_clock::now();
  while (seen.find(", archive ") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30) &&
         read(std::chrono::milliseconds(100))) {
  }
  kill(child, SIGINT);
  while (read(std::chrono::seconds(30))) {
  }
  close(terminal);
  int state = 0;
  waitpid(child, &state, 0);
  ASSERT_TRUE(WIFEXITED(state)) << seen;
  EXPECT_EQ(WEXITSTATUS(state), 130) << seen;
  ASSERT_NE(seen.find("\rcycle "), std::string::npos) << seen;
  EXPECT_NE(seen.find("members "), std::string::npos) << seen;
  // Each drawing of the line ends with the next one or with its erasure.
  for (std::size_t at = seen.find("\rcycle "); at != std::string::npos;
       at = seen.find("\rcycle ", at + 1)) {
    const std::size_t next = seen.find('\r', at + 1);
    ASSERT_NE(next, std::string::npos) << seen;
    EXPECT_TRUE(seen.compare(next, 7, "\rcycle ") == 0 || seen.compare(next, 4, "\r\033[K") == 0)
        << seen.substr(at, 200);
  }
}

TEST(MicroagProgram, HelpAndVersionExitWithZero) {
  for (const char* option : {"--help", "--version"}) {
    const ProcessResult r = microag({option});
    EXPECT_EQ(r.state, 0) << option;
    EXPECT_NE(r.salida.find("microag"), std::string::npos) << option;
    EXPECT_EQ(r.errors, "") << option;
  }
}

TEST(MicroagProgram, AnOutputFileThatCannotBeOpenedIsReportedAsTruss2ReportsIt) {
  TemporaryDirectory dir;
  // The directory "missing" is never created, so opening the file fails in both programs.
  const std::string file = dir.file("missing/out.txt");
  const ProcessResult m = microag({"--quiet", file});
  const ProcessResult t = runProgram(TRUSS2_PROGRAM, {file});
  EXPECT_NE(m.state, 0);
  EXPECT_EQ(m.state, t.state);
  // Compared from the first ": " on, because the text before it may differ between the two
  // programs.
  EXPECT_EQ(m.errors.substr(m.errors.find(": ")), t.errors.substr(t.errors.find(": ")));
}

// Bad input: one line on standard error naming the option and the value, exit
// status 2, and the output file neither created nor touched.
TEST(MicroagProgram, BadInputIsRefusedBeforeTheOutputFileIsTouched) {
  // The option and value are what the message must contain, not always what was typed: two
  // --variable options are reported as "2 given", and classic with --memory 1 is reported as
  // --non-replaceable 0.3.
  const struct {
    std::vector<std::string> arguments;
    std::string option;
    std::string value;
  } testCases[] = {
      {{"--frobnicate"}, "--frobnicate", ""},
      {{"--cycles"}, "--cycles", ""},
      {{"--cycles", "12x"}, "--cycles", "12x"},
      {{"--crossover", "1.5"}, "--crossover", "1.5"},
      {{"--population", "3"}, "--population", "3"},
      {{"--problem", "nosuch"}, "--problem", "nosuch"},
      {{"--objectives", "3"}, "--objectives", "3"},
      {{"--variable", "0:1"}, "--variable", "0:1"},
      {{"--variable", "0:1:2", "--variable", "0:1:2"}, "--variable", "2 given"},
      {{"--problem", "zdt1", "--variable", "0:1:2", "--variable", "1:0:2"}, "--variable", "1:0:2"},
      {{"--seed", "-1"}, "--seed", "-1"},
      {{"--preset", "classic", "--memory", "1"}, "--non-replaceable", "0.3"},
      {{"extra"}, "extra", ""},
  };
  for (const auto& testCase : testCases) {
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(testCase.arguments.front() + (exists ? ", existing file" : ", no file"));
      TemporaryDirectory dir;
      if (exists) {
        std::ofstream(dir.file("out.txt")) << "kept\n";
      }
      // The output file goes first so that an option lacking its value, such as a lone --cycles,
      // ends the command line instead of taking out.txt as its value.
      std::vector<std::string> arguments = {"out.txt"};
      arguments.insert(arguments.end(), testCase.arguments.begin(), testCase.arguments.end());
      const ProcessResult r = microag(arguments, dir.path());
      EXPECT_EQ(r.state, 2);
      EXPECT_EQ(r.salida, "");
      // Needed before the next check: with no text, find gives npos and size() - 1 wraps to the
      // same number, so that check would pass.
      ASSERT_FALSE(r.errors.empty());
      // The first newline is also the last character, so the message is one complete line.
      EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
      EXPECT_NE(r.errors.find(testCase.option), std::string::npos) << r.errors;
      EXPECT_NE(r.errors.find(testCase.value), std::string::npos) << r.errors;
      if (exists) {
        EXPECT_EQ(readFile(dir.file("out.txt")), "kept\n");
      } else {
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
      }
    }
  }
}

}  // namespace
