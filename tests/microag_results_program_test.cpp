// Tests of the microag program's results as a process: the JSON result as a
// configuration, budgets in evaluations, studies of many runs in processes of
// their own, seeds from the entropy source, and the refusal of bad values of
// the options that shape them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

// POSIX leaves the declaration of environ to the program that uses it. It stands outside the
// unnamed namespace so that it names the C library's variable; withClosedPipe hands it to
// posix_spawn so that the child inherits the test's environment.
extern char** environ;

namespace {

// Tests that pass bare file names such as a.json also pass their temporary directory here, so that
// the program's files land there; the others pass full paths from dir.file and leave directory
// empty.
ProcessResult microag(const std::vector<std::string>& arguments,
                      const std::string& directory = "") {
  return runProgram(MICROAG_PROGRAM, arguments, directory);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The part of a JSON result from its members on.
std::string members(const std::string& document) {
  // The text runs to the end of the document, so whatever follows the members is compared as well.
  // What stands before them, such as the recorded configuration, is left out, which lets two runs
  // be compared although their options were written differently.
  const std::string::size_type start = document.find("\"members\"");
  // A document without the key gives an empty string, and two such results would compare equal. A
  // test that relies on equality therefore first checks that one side is not empty.
  return start == std::string::npos ? "" : document.substr(start);
}

// Lists the direct entries by name without descending into subdirectories. A set makes two
// listings comparable, because directory_iterator promises no order.
std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& input : std::filesystem::directory_iterator(directory)) {
    names.insert(input.path().filename().string());
  }
  return names;
}

// Shared by many tests as the start of their command line. It names no seed, preset or output
// file: each test appends what it needs through joined.
const std::vector<std::string> kShortZdt1 = {"--problem", "zdt1", "--cycles", "40"};

// The first list is taken by value, so the appending works on a copy and kShortZdt1 stays the same
// for the next test.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The first run draws its own seed, so the reruns can only match if the result file carries the
// seed together with the problem, the cycles and the mutation; the second command line names
// nothing but the file and the output.
TEST(MicroagResults, AJsonResultRerunThroughConfigGivesTheSameArchive) {
  TemporaryDirectory dir;
  // Without --seed: the seed drawn is recorded in the result.
  const ProcessResult first =
      microag(joined(kShortZdt1, {"--format", "json", "--mutation", "0.05", "a.json"}), dir.path());
  ASSERT_EQ(first.state, 0) << first.errors;
  const std::string a = readFile(dir.file("a.json"));
  // Without this check a result lacking the members would make the comparisons below hold between
  // two empty strings.
  ASSERT_FALSE(members(a).empty()) << a;

  const ProcessResult other =
      microag({"--config", "a.json", "--format", "json", "b.json"}, dir.path());
  ASSERT_EQ(other.state, 0) << other.errors;
  // The first line of standard output is "seed N", so this compares the drawn seed with the one
  // read back from a.json.
  EXPECT_EQ(lines(other.salida).front(), lines(first.salida).front());
  EXPECT_EQ(members(readFile(dir.file("b.json"))), members(a));

  // A seed given on the command line overrides the file's.
  const std::string seed = lines(first.salida).front().substr(5);
  const ProcessResult withSeed =
      microag({"--config", "a.json", "--seed", seed, "--format", "json", "c.json"}, dir.path());
  ASSERT_EQ(withSeed.state, 0) << withSeed.errors;
  EXPECT_EQ(members(readFile(dir.file("c.json"))), members(a));
}

TEST(MicroagResults, TheOutputFilesExtensionNamesItsFormatUnlessFormatIsGiven) {
  TemporaryDirectory dir;
  // The same seed and options for the three names mean that the files differ by format only, which
  // is what allows b.csv to be compared with a.txt below.
  for (const char* name : {"a.csv", "a.json", "a.txt"}) {
    ASSERT_EQ(microag(joined(kShortZdt1, {"--seed", "3", name}), dir.path()).state, 0) << name;
  }
  ASSERT_EQ(
      microag(joined(kShortZdt1, {"--seed", "3", "--format", "text", "b.csv"}), dir.path()).state,
      0);
  // Six characters are exactly "f1,f2,": the header starts with the two objectives, and the
  // columns after them are not checked here.
  EXPECT_EQ(lines(readFile(dir.file("a.csv"))).front().substr(0, 6), "f1,f2,");
  EXPECT_EQ(readFile(dir.file("a.json")).front(), '{');
  // Equal to the text file although its name ends in .csv: an explicit --format wins over the
  // extension.
  EXPECT_EQ(readFile(dir.file("b.csv")), readFile(dir.file("a.txt")));
}

// The variations (the study preset's Gray code, crossover and resets, and a
// mutation relative to the chromosome's length) are recorded in a JSON result
// and repeat through --config.
TEST(MicroagResults, AJsonResultKeepsTheVariationsOfItsRun) {
  TemporaryDirectory dir;
  const ProcessResult first =
      microag(joined(kShortZdt1, {"--preset", "study", "--mutation", "2/L", "--seed", "8",
                                  "--format", "json", "a.json"}),
              dir.path());
  ASSERT_EQ(first.state, 0) << first.errors;
  const std::string a = readFile(dir.file("a.json"));
  // The search is literal, so it also fixes the space after each colon. The mutation must be kept
  // as the given "2/L" and not as the probability worked out from it; the resets of 0.3 were not
  // on the command line and come from the preset.
  for (const char* key : {"\"gray\": \"per-variable\"", "\"crossover-type\": \"per-variable\"",
                          "\"mutation\": \"2/L\"", "\"variable-resets\": 0.3"}) {
    EXPECT_TRUE(contains(a, key)) << key << "\n" << a;
  }
  // Neither the preset nor the mutation is repeated here, so an equal archive shows that both were
  // taken from a.json.
  const ProcessResult other =
      microag({"--config", "a.json", "--format", "json", "b.json"}, dir.path());
  ASSERT_EQ(other.state, 0) << other.errors;
  EXPECT_EQ(members(readFile(dir.file("b.json"))), members(a));
}

// A budget is met in whole cycles, so a run may go past it but never stops short. Classic has 54 +
// 16 * 59 = 998 after 59 cycles, still too few, and 54 + 16 * 60 = 1014 after 60. Study lands
// exactly on it: 104 + 4 * 224 = 1000.
TEST(MicroagResults, AnEvaluationBudgetIsTheRunOfTheFewestCyclesThatReachIt) {
  TemporaryDirectory dir;
  // zdt1, classic: 54 evaluations before the first cycle, 16 per cycle; 1000
  // needs 60. The study preset: 104 before, 4 per cycle; 1000 needs 224.
  const struct {
    std::string preset;
    std::string cycles;
    std::string evaluations;
  } testCases[] = {{"classic", "60", "1014"}, {"study", "224", "1000"}};
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.preset);
    const ProcessResult budget = microag({"--problem", "zdt1", "--preset", testCase.preset,
                                          "--seed", "4", "--evaluations", "1000", "e.txt"},
                                         dir.path());
    const ProcessResult cycles = microag({"--problem", "zdt1", "--preset", testCase.preset,
                                          "--seed", "4", "--cycles", testCase.cycles, "c.txt"},
                                         dir.path());
    ASSERT_EQ(budget.state, 0) << budget.errors;
    ASSERT_EQ(cycles.state, 0) << cycles.errors;
    EXPECT_EQ(readFile(dir.file("e.txt")), readFile(dir.file("c.txt")));
    // Both runs must report the evaluations really made, so the classic run with a budget of 1000
    // prints 1014.
    for (const ProcessResult* r : {&budget, &cycles}) {
      const std::vector<std::string> report = lines(r->salida);
      // The whole line is matched, since a search for part of it would also accept a longer number
      // that begins with the same digits.
      EXPECT_NE(std::find(report.begin(), report.end(), "evaluations " + testCase.evaluations),
                report.end())
          << r->salida;
    }
  }
}

// A study of three runs, all allowed to go on at once, must leave the same files as three separate
// runs with the seeds 21, 22 and 23. This breaks if a run takes over generator state or options
// from another.
TEST(MicroagResults, RunsInProcessesOfTheirOwnEqualTheSingleRuns) {
  TemporaryDirectory dir;
  const ProcessResult study = microag(joined(kShortZdt1, {"--format", "csv", "--seed", "21",
                                                          "--runs", "3", "--jobs", "3", "f.csv"}),
                                      dir.path());
  ASSERT_EQ(study.state, 0) << study.errors;
  EXPECT_EQ(study.errors, "");
  const std::vector<std::string> salida = lines(study.salida);
  // Five lines are the seeds, the preset and one line per run.
  ASSERT_EQ(salida.size(), 5u) << study.salida;
  EXPECT_EQ(salida[0], "seeds 21 22 23");
  EXPECT_EQ(salida[1], "preset study");
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string seed = std::to_string(20 + k);
    // The run's number goes before the extension: f.csv becomes f-1.csv, f-2.csv and f-3.csv.
    const std::string file = "f-" + std::to_string(k) + ".csv";
    // Two lines precede the runs, so run 1 is at index 2 and run k at k + 1.
    const std::string& line = salida[static_cast<std::size_t>(k) + 1];
    // rfind with position 0 can match only at the start, which makes it a test for a prefix. What
    // the line says after the colon is left open.
    EXPECT_EQ(line.rfind("run " + std::to_string(k) + " seed " + seed + " " + file + ": ", 0), 0u)
        << line;
    const ProcessResult single =
        microag(joined(kShortZdt1, {"--format", "csv", "--seed", seed, "s.csv"}), dir.path());
    ASSERT_EQ(single.state, 0) << single.errors;
    // Keeps the next comparison from being met by two empty texts.
    EXPECT_FALSE(readFile(dir.file("s.csv")).empty());
    EXPECT_EQ(readFile(dir.file(file)), readFile(dir.file("s.csv")));
  }
  // In a study the given name serves only to form the numbered ones; no file of that name itself
  // may appear.
  EXPECT_FALSE(std::filesystem::exists(dir.file("f.csv")));
}

// 8405762 gives the generator stream of 8405755.
TEST(MicroagResults, AStudySkipsASeedOfAnEarlierRunsStreamAndSaysSo) {
  TemporaryDirectory dir;
  // Nine consecutive seeds would end at 8405763. With 8405762 left out the study goes one further,
  // to 8405764, so that it still makes nine runs.
  const ProcessResult r = microag(
      {"--problem", "kursawe", "--cycles", "5", "--seed", "8405755", "--runs", "9", "k.txt"},
      dir.path());
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_TRUE(contains(r.errors, "seed 8405762 skipped")) << r.errors;
  EXPECT_TRUE(contains(r.errors, "seed 8405755")) << r.errors;
  EXPECT_EQ(lines(r.salida).front(),
            "seeds 8405755 8405756 8405757 8405758 8405759 8405760 8405761 8405763 8405764");
  // Files are numbered by run and not by distance from the first seed, so the skipped seed leaves
  // no gap and the last file is k-9.txt.
  EXPECT_TRUE(std::filesystem::exists(dir.file("k-9.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("k-10.txt")));
}

// One failing run makes the whole study end with status 1, but it does not stop the others. The
// output "out" is a directory here, so the runs write run-1.json, run-2.json and run-3.json inside
// it.
TEST(MicroagResults, AFailedRunIsReportedWithItsSeedAndTheOthersFinish) {
  TemporaryDirectory dir;
  // Run 2's file cannot be opened: a directory has its name.
  std::filesystem::create_directories(dir.file("out/run-2.json"));
  const ProcessResult r = microag(
      joined(kShortZdt1, {"--format", "json", "--seed", "31", "--runs", "3", "--jobs", "2", "out"}),
      dir.path());
  EXPECT_EQ(r.state, 1);
  EXPECT_TRUE(contains(r.errors, "run 2 (seed 32) failed")) << r.errors;
  EXPECT_TRUE(contains(r.errors, "out/run-2.json")) << r.errors;
  const std::vector<std::string> salida = lines(r.salida);
  // The seeds, the preset and the two runs that succeeded. Run 2 is still listed among the seeds
  // but has no line of its own; its failure appears on standard error alone.
  ASSERT_EQ(salida.size(), 4u) << r.salida;
  EXPECT_EQ(salida[0], "seeds 31 32 33");
  EXPECT_EQ(salida[2].rfind("run 1 seed 31 out/run-1.json: ", 0), 0u) << salida[2];
  EXPECT_EQ(salida[3].rfind("run 3 seed 33 out/run-3.json: ", 0), 0u) << salida[3];
  // Run 3 comes after the failed one, so its members show that the study carried on to the end.
  EXPECT_FALSE(members(readFile(dir.file("out/run-3.json"))).empty());
}

// A study's output, checkpoint or trace that cannot be written is refused
// before anything runs or is printed, in one whole line.
TEST(MicroagResults, AStudysUnusablePathIsRefusedBeforeAnyRun) {
  TemporaryDirectory dir;
  // The first entry of each list is the output and the rest, if present, an option with its path.
  // In the last two lists the output itself could be written, so the refusal must come from the
  // checkpoint or the trace.
  for (const std::vector<std::string>& paths :
       std::vector<std::vector<std::string>>{{"missing/f.txt"},
                                             {"missing/deeper/"},
                                             {"f.txt", "--checkpoint", "missing/c.ckpt"},
                                             {"f.txt", "--trace", "missing/t.csv"}}) {
    SCOPED_TRACE(paths.front() + " " + paths.back());
    const ProcessResult r =
        microag(joined(kShortZdt1, joined({"--seed", "3", "--runs", "4", "--jobs", "4"}, paths)),
                dir.path());
    // Status 2 marks a refusal before any run. A run that fails once the study has started gives
    // 1, as in the test above.
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.salida, "");
    // With four jobs asked for, a check made inside each run could print the message several
    // times; a single line shows that it is made once.
    EXPECT_EQ(lines(r.errors).size(), 1u) << r.errors;
    EXPECT_EQ(r.errors.rfind(std::string(MICROAG_PROGRAM) + ": cannot ", 0), 0u) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("f-1.txt")));
  }
}

TEST(MicroagResults, WithoutASeedTheEntropySourceGivesEachRunItsOwn) {
  TemporaryDirectory dir;
  std::set<std::string> seeds;
  for (const char* file : {"a.txt", "b.txt", "c.txt"}) {
    const ProcessResult r = microag(joined(kShortZdt1, {"--quiet", file}), dir.path());
    ASSERT_EQ(r.state, 0) << r.errors;
    // The seed line comes first under --quiet too. Putting it in a set makes a repeated seed show
    // as a smaller count: three different seeds leave three entries, a repeated one at most two.
    seeds.insert(lines(r.salida).front());
  }
  EXPECT_EQ(seeds.size(), 3u);
}

TEST(MicroagResults, AnEmptyArchiveIsSaidOnStandardErrorAndIsStillAResult) {
  TemporaryDirectory dir;
  // Every point of these bounds breaks binh-korn's first constraint.
  const ProcessResult r =
      microag({"--problem", "binh-korn", "--variable", "20:21:2", "--variable", "20:21:2",
               "--cycles", "5", "--seed", "3", "--format", "csv", "e.csv"},
              dir.path());
  // Finding no feasible point is a valid outcome and not an error: the status is 0, and the
  // message on standard error is only a warning.
  EXPECT_EQ(r.state, 0);
  EXPECT_TRUE(contains(r.errors, "seed 3: the final archive is empty")) << r.errors;
  // The file is still written, with the CSV header and no records after it.
  EXPECT_EQ(readFile(dir.file("e.csv")), "f1,f2,x1,x2,constraint\n");
}

// With --same-variables only the first variable's bounds are used: the later
// ones only count, are not checked, and a note says so.
TEST(MicroagResults, SameVariablesSaysTheLaterOnesOnlyCount) {
  TemporaryDirectory dir;
  const ProcessResult r =
      microag({"--problem", "kursawe", "--same-variables", "--variable", "-3:4:3", "--variable",
               "1:0:4", "--variable", "0:1:-3", "--cycles", "5", "--seed", "2", "s.txt"},
              dir.path());
  // The second value has its bounds reversed and the third a negative precision. Without
  // --same-variables, values of these kinds are refused, as the table of bad values below shows;
  // here they pass because their contents are not used.
  EXPECT_EQ(r.state, 0) << r.errors;
  EXPECT_TRUE(contains(r.errors, "--same-variables: every variable takes the first one's"))
      << r.errors;
  // Three values were given and the first is the one in use, which leaves two that merely count.
  EXPECT_TRUE(contains(r.errors, "the other 2 --variable values only set the number")) << r.errors;
}

// The program's exit status and standard error when its standard output is
// the write end of a pipe whose read end is already closed.
ProcessResult withClosedPipe(const std::string& program,
                             const std::vector<std::string>& arguments) {
  // Holds the child's standard error and must live until the return statement has read it back.
  TemporaryDirectory captures;
  int pipeEnds[2];
  // The read end is closed in the line after this check, before the child starts. Were it still
  // open anywhere, the child's writes would go into the pipe's buffer and succeed.
  if (::pipe(pipeEnds) != 0) {
    throw std::runtime_error("pipe");
  }
  ::close(pipeEnds[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 of the child becomes the write end; the actions take effect in the child, before
  // the program starts.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, captures.file("stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // argv needs writable character arrays, so the strings are copied. The list must be complete
  // before a pointer is taken from it, because growth may move the strings and leave the pointers
  // dangling.
  std::vector<std::string> copies = {program};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : copies) {
    argv.push_back(a.data());
  }
  // The array has no length of its own; the null pointer marks its end.
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns the error number instead of setting errno, and takes the program as a path
  // without searching PATH.
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // Thrown only now so that the file actions and the write end are released on the failing path
  // too.
  if (error != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  int state = 0;
  waitpid(child, &state, 0);
  // Death by a signal is given as 128 plus its number, as shells do: a child killed by SIGPIPE,
  // signal 13, would give 141 and not the 1 the test expects. The standard output is left empty
  // because it went into the closed pipe.
  return {WIFEXITED(state) ? WEXITSTATUS(state) : 128 + WTERMSIG(state), "",
          readFile(captures.file("stderr"))};
}

// Covers a single run, a study and truss2, each with two kinds of failing output: a full device
// and a broken pipe. The message and the status 1 must be the same for all of them.
TEST(MicroagResults, AFailureToWriteStandardOutputIsReportedByBothPrograms) {
  TemporaryDirectory dir;
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } testCases[] = {
      {MICROAG_PROGRAM, {"--cycles", "5", "--seed", "1", dir.file("m.txt")}},
      {MICROAG_PROGRAM, {"--cycles", "5", "--runs", "2", dir.file("r.txt")}},
      {TRUSS2_PROGRAM, {dir.file("t.txt")}},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.program);
    // Builds a shell command such as "program --cycles 5 --seed 1 file >/dev/full". The arguments
    // are not quoted, so a case added here must hold no spaces or characters special to the shell.
    const std::string order = std::string(testCase.program) + " " + [&] {
      std::string text;
      for (const std::string& a : testCase.arguments) {
        text += a + " ";
      }
      return text;
    }() + ">/dev/full";
    // A write to /dev/full fails with ENOSPC, while opening it succeeds. The shell is needed for
    // the redirection, and its status is that of the program, the last command it runs.
    const ProcessResult full = runProgram("/bin/sh", {"-c", order});
    EXPECT_EQ(full.state, 1);
    EXPECT_TRUE(contains(full.errors, "cannot write standard output: No space left on device"))
        << full.errors;
    const ProcessResult closed = withClosedPipe(testCase.program, testCase.arguments);
    // Status 1 also shows that the program outlives the broken pipe: the default action of SIGPIPE
    // would end it before it could report anything.
    EXPECT_EQ(closed.state, 1);
    EXPECT_TRUE(contains(closed.errors, "cannot write standard output: Broken pipe"))
        << closed.errors;
  }
}

TEST(MicroagResults, AnOutputFileThatCannotBeCreatedIsReportedBeforeAnythingIsPrinted) {
  TemporaryDirectory dir;
  const ProcessResult r = microag({"--seed", "1", dir.file("missing/out.txt")});
  // A single run gives 1 for a missing directory, where a study refuses the same mistake with 2.
  EXPECT_EQ(r.state, 1);
  EXPECT_EQ(r.salida, "");
  EXPECT_TRUE(contains(r.errors, "cannot open output file")) << r.errors;
}

// Bad input: one line on standard error naming the option (or the key) and
// the value, exit status 2, nothing on standard output, and no output file
// created or touched.
TEST(MicroagResults, BadValuesAreRefusedBeforeAnyFileIsTouched) {
  // Some limits in the messages can be worked out. 308 decimals take 308 * 3.3219 = 1023.2 binary
  // digits, so 1024, and 2^1024 is beyond a double. In base 1000000000 each digit holds nine
  // decimals, so 307 take 35 digits. With --runs 2 after seed 4294967295 the second seed would be
  // 4294967296, one past the greatest. A budget of 99999999999999 at 4 evaluations per cycle needs
  // about 2.5 * 10^13 cycles, above 2147483647.
  const struct {
    // Must not be empty, since the trace label reads the first argument.
    std::vector<std::string> arguments;
    std::vector<std::string> parts;  // what the message must name
  } testCases[] = {
      {{"--format", "xml"}, {"--format xml", "text, csv, json"}},
      {{"--format"}, {"--format", "missing"}},
      {{"--evaluations", "0"}, {"--evaluations 0", "from 1 to 9223372036854775807"}},
      {{"--evaluations", "many"}, {"--evaluations many", "integer"}},
      {{"--evaluations", "500", "--cycles", "9"}, {"--evaluations 500", "not both"}},
      {{"--evaluations", "500", "--micro-generations", "0"}, {"--evaluations 500", "104"}},
      {{"--evaluations", "99999999999999"}, {"--evaluations 99999999999999", "2147483647"}},
      {{"--runs", "0"}, {"--runs 0", "from 1 to 2147483647"}},
      {{"--runs", "3x"}, {"--runs 3x", "integer"}},
      {{"--runs", "2", "--seed", "4294967295"}, {"--runs 2", "4294967295"}},
      {{"--jobs", "0", "--runs", "2"}, {"--jobs 0", "from 1"}},
      {{"--jobs", "2"}, {"--jobs 2", "--runs"}},
      {{"--config", "missing.json"}, {"--config missing.json", "No such file"}},
      {{"--config", "bad.json"}, {"bad.json", "not valid JSON"}},
      {{"--config", "unknown.json"}, {"unknown.json", "configuration.cycels"}},
      {{"--config", "type.json"}, {"type.json", "configuration.cycles", "integer"}},
      {{"--config", "range.json"}, {"range.json", "configuration.archive 1"}},
      {{"--quiet=false"}, {"--quiet=false", "takes no value"}},
      {{"--same-variables=2"}, {"--same-variables=2", "takes no value"}},
      {{"--quiet", "--", "--cycles", "5"}, {"--cycles: unexpected", "after --", "out.txt"}},
      {{"--variable", "--cycles", "5"}, {"--variable", "missing", "--cycles"}},
      {{"--cycles", "abc"}, {"--cycles abc", "from 0 to 2147483647"}},
      {{"--archive", "1"}, {"--archive 1", "from 2 to 2147483647"}},
      {{"--problem", "zdt1", "--variable", "1:0:4", "--variable", "0:1:4"},
       {"--variable 1:0:4", "reversed"}},
      {{"--problem", "zdt1", "--variable", "0:1:-3", "--variable", "0:1:4"},
       {"--variable 0:1:-3", "PREC", "0 or more"}},
      {{"--problem", "zdt1", "--variable", "0:1:308", "--variable", "0:1:4"},
       {"--variable 0:1:308", "1024 digits", "beyond a double"}},
      {{"--base", "1000000000", "--variable", "0:1:307", "--variable", "0:1:2", "--variable",
        "0:1:2"},
       {"--variable 0:1:307", "35 digits", "--base 1000000000"}},
      {{"--preset", "classic", "--problem", "dtlz2", "--objectives", "14"},
       {"--objectives 14", "25 divisions", "14"}},
      {{"--memory", "2000000000"}, {"--memory 2000000000", "population memory", "GB"}},
      {{"--trace-every", "10"}, {"--trace-every 10", "needs --trace"}},
      {{"--trace", "t.csv", "--trace-every", "0"}, {"--trace-every 0", "from 1"}},
      {{"--trace", "-"}, {"--trace -", "must name a file"}},
      {{"--trace", "out.txt"}, {"--trace out.txt", "is the output file"}},
  };
  for (const auto& testCase : testCases) {
    // Each case runs twice, because creating a file and overwriting one are separate mistakes: the
    // first shows in the directory listing, the second in the file's content.
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(testCase.arguments.front() + " " +
                   (testCase.arguments.size() > 1 ? testCase.arguments[1] : "") +
                   (exists ? ", existing file" : ", no file"));
      TemporaryDirectory dir;
      // One file for each way a configuration can be wrong: cut off in the middle, an unknown key,
      // a string in place of an integer, and a value below the least allowed. missing.json is left
      // uncreated on purpose for its own case.
      std::ofstream(dir.file("bad.json")) << "{\"configuration\": ";
      std::ofstream(dir.file("unknown.json")) << R"({"configuration": {"cycels": 5}})";
      std::ofstream(dir.file("type.json")) << R"({"configuration": {"cycles": "5"}})";
      std::ofstream(dir.file("range.json")) << R"({"configuration": {"archive": 1}})";
      if (exists) {
        std::ofstream(dir.file("out.txt")) << "kept\n";
      }
      // Taken after the configuration files and out.txt are in place, so that a difference later
      // can only come from the program.
      const std::set<std::string> before = namesIn(dir.path());
      // The output file goes first, so that an option at the end of the line, as in the case of a
      // bare --format, really has no value after it; placed last, out.txt would be taken as that
      // value.
      std::vector<std::string> arguments = {"out.txt"};
      arguments.insert(arguments.end(), testCase.arguments.begin(), testCase.arguments.end());
      const ProcessResult r = microag(arguments, dir.path());
      EXPECT_EQ(r.state, 2);
      EXPECT_EQ(r.salida, "");
      // Must come before the newline check: for an empty text size() - 1 wraps around to npos,
      // which is also what find returns, and the check would pass.
      ASSERT_FALSE(r.errors.empty());
      // The first newline is also the last character, so there is exactly one line and it is
      // complete.
      EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
      for (const std::string& part : testCase.parts) {
        EXPECT_TRUE(contains(r.errors, part)) << part << " in " << r.errors;
      }
      // Comparing all the names also catches a trace or another side file, not just out.txt.
      EXPECT_EQ(namesIn(dir.path()), before);
      if (exists) {
        EXPECT_EQ(readFile(dir.file("out.txt")), "kept\n");
      }
    }
  }
}

}  // namespace

namespace {

// --indicators: a line per indicator after the evaluation count, the same
// values in the JSON result, kept by a rerun through --config, and the
// hypervolume that microag-assess finds for the same file.
TEST(MicroagResults, IndicatorsFollowTheRunsLinesAndGoIntoTheJsonResult) {
  TemporaryDirectory dir;
  const ProcessResult r = microag({"--problem", "kursawe", "--cycles", "300", "--seed", "5",
                                   "--indicators", "--format", "json", "--quiet", "k.json"},
                                  dir.path());
  ASSERT_EQ(r.state, 0) << r.errors;
  const std::vector<std::string> text = lines(r.salida);
  ASSERT_GE(text.size(), 6u);
  const std::vector<std::string> names = {"hypervolume", "igd", "igd+", "epsilon+", "spacing"};
  // Counted from the end: the last line is the reference, with the five indicators before it.
  // Eleven lines in all give 11 - 5 - 1 = 5, so the evaluation count is at index 4.
  const std::size_t first = text.size() - names.size() - 1;
  EXPECT_EQ(text[first - 1].rfind("evaluations ", 0), 0u);
  EXPECT_EQ(text.back(),
            "reference point (-13.880091650292242, 1.162728006072209); reference front kursawe, 2 "
            "objectives, 958 points");
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The space after the name keeps "igd" from matching the line of "igd+".
    EXPECT_EQ(text[first + i].rfind(names[i] + " ", 0), 0u) << text[first + i];
  }
  const std::string document = readFile(dir.file("k.json"));
  EXPECT_TRUE(contains(document, "\"indicators\": {\n    \"hypervolume\": ")) << document;

  // Runs without --indicators, so the reference line can only appear if the result's configuration
  // recorded the option.
  const ProcessResult again = microag({"--config", dir.file("k.json"), dir.file("k2.json")});
  ASSERT_EQ(again.state, 0) << again.errors;
  EXPECT_EQ(lines(again.salida).back(), text.back());

  const ProcessResult evaluation = runProgram(
      MICROAG_ASSESS_PROGRAM, {"--problem", "kursawe", "--format", "csv", dir.file("k.json")});
  ASSERT_EQ(evaluation.state, 0) << evaluation.errors;
  const std::string hypervolume = text[first].substr(std::string("hypervolume ").size());
  // Only the first five characters of the value are looked for, so the two programs need not print
  // the same number of digits.
  EXPECT_TRUE(contains(evaluation.salida, hypervolume.substr(0, 5))) << evaluation.salida;
}

// --trace: the run's archive is that of the run untraced (the trace draws no
// random number); the CSV names its reference and has a record after the
// first cycle, after each multiple of --trace-every evaluations and at the
// end, the same records as the JSON result's; a study numbers a trace per run.
TEST(MicroagResults, ATraceRecordsTheArchivesQualityWithoutChangingTheRun) {
  TemporaryDirectory dir;
  // The classic preset has 54 evaluations before the first cycle and 16 per cycle on zdt1, which
  // fixes the record positions checked below.
  const std::vector<std::string> run = {"--problem", "zdt1",          "--preset",
                                        "classic",   "--seed",        "7",
                                        "--quiet",   "--evaluations", "2500"};
  const ProcessResult plain = microag(joined(run, {"plain.json"}), dir.path());
  const ProcessResult traced = microag(
      joined(run, {"--trace", "t.csv", "--trace-every", "1000", "traced.json"}), dir.path());
  ASSERT_EQ(plain.state, 0) << plain.errors;
  ASSERT_EQ(traced.state, 0) << traced.errors;
  // Parsed instead of cut out with members(), whose text runs to the end of the document and would
  // take in anything written after the members.
  const nlohmann::json document = nlohmann::json::parse(readFile(dir.file("traced.json")));
  EXPECT_TRUE(document["members"] ==
              nlohmann::json::parse(readFile(dir.file("plain.json")))["members"]);

  const std::vector<std::string> csv = lines(readFile(dir.file("t.csv")));
  // Two comment lines, the header and four records.
  ASSERT_EQ(csv.size(), 7u) << readFile(dir.file("t.csv"));
  EXPECT_EQ(csv[0], "# reference point: 1.1,1.1");
  EXPECT_EQ(csv[1], "# reference front: zdt1, 2 objectives, 993 points");
  EXPECT_EQ(csv[2], "evaluations,cycles,members,hypervolume,igd+");
  // Records fall at the end of a cycle: 54 + 16 = 70 after the first, 54 + 16 * 60 = 1014 as the
  // first count to reach 1000, 54 + 16 * 122 = 2006 for 2000, and 54 + 16 * 153 = 2502 where the
  // budget of 2500 ends the run.
  const std::vector<std::string> evaluations = {"70", "1014", "2006", "2502"};
  for (std::size_t i = 0; i < evaluations.size(); ++i) {
    // The comma closes the number, so that 70 does not match a count such as 700.
    EXPECT_EQ(csv[3 + i].rfind(evaluations[i] + ",", 0), 0u) << csv[3 + i];
  }

  EXPECT_EQ(document["reference"]["point"], nlohmann::json::array({1.1, 1.1}));
  EXPECT_EQ(document["reference"]["front"]["problem"], "zdt1");
  const nlohmann::json& records = document["trace"]["records"];
  ASSERT_EQ(records.size(), evaluations.size());
  // A record is an array in the order of the CSV columns: index 0 is the evaluations and index 2
  // the members. The last one must agree with the totals of the finished run.
  EXPECT_EQ(records.back()[0], document["evaluations"]);
  EXPECT_EQ(records.back()[2], document["members"].size());
  // The JSON result with its trace is still a configuration.
  const ProcessResult again =
      microag({"--config", dir.file("traced.json"), dir.file("again.json")});
  EXPECT_EQ(again.state, 0) << again.errors;

  const ProcessResult study = microag({"--problem", "zdt1", "--cycles", "20", "--seed", "3",
                                       "--runs", "2", "--trace", "tr.csv", "s.txt"},
                                      dir.path());
  ASSERT_EQ(study.state, 0) << study.errors;
  // The trace's name is numbered like the output's, so two runs do not write to the same file.
  EXPECT_TRUE(std::filesystem::exists(dir.file("tr-1.csv")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("tr-2.csv")));
}

}  // namespace
