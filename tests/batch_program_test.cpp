// The microag program's batches: --threads gives the output file of the run
// on one thread, byte for byte.
#include <gtest/gtest.h>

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
  const ProcessResult refused = microag({"--threads", "0", dir.file("x")});
  EXPECT_EQ(refused.state, 2);
  EXPECT_NE(refused.errors.find("--threads 0: must be an integer from 1"), std::string::npos)
      << refused.errors;
}

}  // namespace
