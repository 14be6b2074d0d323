// Tests of --array-index, one run of an array of runs such as a Slurm job
// array: the seed and the output file that the index picks, and its refusals.
#include "app/array_index.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/study.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

// The run that `microag ARGUMENTS out.txt` asks for, or the refusal's message.
struct Reading {
  std::optional<Options> options;
  std::string refusal;
};

Reading read(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "microag");
  arguments.push_back("out.txt");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) {
    argv.push_back(a.c_str());
  }
  try {
    return {readCommandLine(static_cast<int>(argv.size()), argv.data()).options, ""};
  } catch (const InvalidOption& error) {
    return {std::nullopt, error.what()};
  }
}

TEST(ArrayIndex, TheIndexGoesBeforeTheExtensionOfTheFileName) {
  const struct {
    const char* file;
    const char* withIndex;
  } testCases[] = {
      {"front.txt", "front-3.txt"},
      {"front", "front-3"},
      {"runs/zdt1.txt", "runs/zdt1-3.txt"},
      {"runs.d/front", "runs.d/front-3"},
      {".front", ".front-3"},
      {"runs/.front", "runs/.front-3"},
      {"front.tar.gz", "front.tar-3.gz"},
  };
  for (const auto& testCase : testCases) {
    EXPECT_EQ(numberedFile(testCase.file, "3"), testCase.withIndex) << testCase.file;
  }
}

// Run N of --runs: the N-th seed from --seed whose stream no earlier one
// has; 8405762 gives the stream of 8405755.
TEST(ArrayIndex, TheSeedIsThatOfTheStudysRunOfTheIndex) {
  const Reading l = read({"--seed", "1000", "--array-index", "29"});
  ASSERT_TRUE(l.options) << l.refusal;
  EXPECT_EQ(l.options->seed, 1028u);
  EXPECT_EQ(l.options->outputFileName, "out-29.txt");

  const Reading skipping = read({"--seed", "8405755", "--array-index", "8"});
  ASSERT_TRUE(skipping.options) << skipping.refusal;
  EXPECT_EQ(skipping.options->seed, 8405763u);

  const Reading last = read({"--seed", "4294967290", "--array-index", "6"});
  ASSERT_TRUE(last.options) << last.refusal;
  EXPECT_EQ(last.options->seed, 4294967295u);
}

TEST(ArrayIndex, RefusalsNameTheOptionAndWhatIsAccepted) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } testCases[] = {
      {{"--array-index", "3"}, "--array-index 3: needs --seed, the seed of the array's run 1"},
      {{"--seed", "1", "--array-index", "-1"},
       "--array-index -1: must be an integer from 0 to 4294967295"},
      {{"--seed", "1", "--array-index", ""},
       "--array-index \"\": must be an integer from 0 to 4294967295"},
      {{"--seed", "1", "--array-index", "0"},
       "--array-index 0: an array's runs are numbered from 1, as --runs numbers them"},
      {{"--seed", "1", "--array-index", "1000001"},
       "--array-index 1000001: an array makes at most 1000000 runs, as a study does (give more "
       "arrays other --seed values)"},
      {{"--seed", "4294967290", "--array-index", "7"},
       "--array-index 7: the seeds from --seed 4294967290 up to the largest, 4294967295, give "
       "only 6 distinct generator streams"},
  };
  for (const auto& testCase : testCases) {
    EXPECT_EQ(read(testCase.arguments).refusal, testCase.message);
  }
}

// An array's task writes the file that the study's run of its index
// writes, byte for byte.
TEST(ArrayIndex, TheProgramWritesTheFileOfTheStudysRunOfTheIndex) {
  TemporaryDirectory dir;
  const std::vector<std::string> run = {"--problem", "zdt1",   "--cycles", "50",
                                        "--quiet",   "--seed", "5"};
  std::vector<std::string> task = run;
  task.insert(task.end(), {"--array-index", "2", dir.file("front.txt")});
  std::vector<std::string> study = run;
  study.insert(study.end(), {"--runs", "3", dir.file("runs/")});

  const ProcessResult r = runProgram(MICROAG_PROGRAM, task);
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_EQ(lines(r.salida).front(), "seed 6");
  ASSERT_EQ(runProgram(MICROAG_PROGRAM, study).state, 0);
  EXPECT_EQ(readFile(dir.file("front-2.txt")), readFile(dir.file("runs/run-2.txt")));
  EXPECT_FALSE(readFile(dir.file("front-2.txt")).empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("front.txt")));
}

}  // namespace
