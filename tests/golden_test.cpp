// Seeded runs of both programs against the results recorded in tests/data
// (its README says how they were made): the output file and the standard
// output, byte for byte, but for the line of the run's wall-clock time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

struct GoldenCase {
  std::string name;                    // the files tests/data/<name>.txt and .stdout
  std::string program;                 // the path of the built program
  std::vector<std::string> arguments;  // those before the output file
  std::string second;                  // truss2: the calendar second it seeds from
};

void PrintTo(const GoldenCase& testCase, std::ostream* os) {
  *os << testCase.name << ":";
  for (const std::string& argument : testCase.arguments) {
    *os << " " << argument;
  }
}

// microag's runs recorded before the recommended configuration became its
// default: the engine's built-in configuration, named, with the report lines
// of truss2 (--verbose) that were then microag's default.
GoldenCase microagCase(const std::string& name, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--preset", "classic", "--verbose"});
  return {name, MICROAG_PROGRAM, arguments, ""};
}

GoldenCase truss2Case(const std::string& name, const std::string& second) {
  return {name, TRUSS2_PROGRAM, {}, second};
}

// truss2 over three variables in [-5, 5] at precision 2, with an archive of
// 10 on 5 divisions and a memory of 20, for the given cycles, micro-generations
// per cycle and refill period.
GoldenCase steps(const std::string& name, const std::string& cycles, const std::string& generations,
                 const std::string& period) {
  std::vector<std::string> arguments;
  for (int i = 0; i < 3; ++i) {
    arguments.insert(arguments.end(), {"--variable", "-5:5:2"});
  }
  arguments.insert(arguments.end(), {"--archive", "10", "--memory", "20", "--divisions", "5",
                                     "--cycles", cycles, "--micro-generations", generations,
                                     "--elitism-period", period, "--seed", "2024"});
  return microagCase(name, arguments);
}

const std::vector<GoldenCase> testCases = {
    // The truss2 program: full runs of the built-in configuration. At second 1
    // it writes the file of microag --seed 1.
    truss2Case("truss2_t1", "1"),
    truss2Case("truss2_t1700000000", "1700000000"),
    // microag's default run is truss2's; Kursawe's full run.
    microagCase("truss2_s1", {"--seed", "1"}),
    microagCase("truss2_s42", {"--seed", "42"}),
    microagCase("kursawe_s7", {"--problem", "kursawe", "--seed", "7"}),
    // The catalogue, in shorter runs; dtlz2 with its default 3 objectives and
    // with 4 on 8 divisions; the last four are constrained.
    microagCase("zdt1_s3", {"--problem", "zdt1", "--seed", "3", "--cycles", "1000"}),
    microagCase("zdt2_s5", {"--problem", "zdt2", "--seed", "5", "--cycles", "800"}),
    microagCase("zdt3_s9", {"--problem", "zdt3", "--seed", "9", "--cycles", "800"}),
    microagCase("zdt4_s2", {"--problem", "zdt4", "--seed", "2", "--cycles", "800"}),
    microagCase("zdt6_s4", {"--problem", "zdt6", "--seed", "4", "--cycles", "800"}),
    microagCase("dtlz2_s6", {"--problem", "dtlz2", "--seed", "6", "--cycles", "600"}),
    microagCase("dtlz2m4_s6", {"--problem", "dtlz2", "--objectives", "4", "--divisions", "8",
                               "--seed", "6", "--cycles", "300"}),
    microagCase("binh_s8", {"--problem", "binh-korn", "--seed", "8", "--cycles", "800"}),
    microagCase("osy_s8", {"--problem", "osyczka-kundu", "--seed", "8", "--cycles", "800"}),
    microagCase("srin_s8", {"--problem", "srinivas", "--seed", "8", "--cycles", "800"}),
    microagCase("tanaka_s8", {"--problem", "tanaka", "--seed", "8", "--cycles", "800"}),
    // Other configurations: a small archive on a coarse grid, which fills up,
    // so that crowding decides admissions and the refills share the memory
    // out among the cells; base 3; a micro-population of 6 with other
    // probabilities; one range for every variable; no cycle at all.
    microagCase("kur_small",
                {"--problem", "kursawe", "--seed", "11", "--archive", "10", "--divisions", "5",
                 "--memory", "20", "--elitism-period", "7", "--cycles", "500"}),
    microagCase("kur_base3",
                {"--problem", "kursawe", "--seed", "12", "--base", "3", "--cycles", "500"}),
    microagCase("kur_pop6",
                {"--problem", "kursawe", "--seed", "13", "--population", "6", "--micro-generations",
                 "2", "--mutation", "0.1", "--crossover", "1", "--cycles", "500"}),
    microagCase("kur_same",
                {"--problem", "kursawe", "--seed", "14", "--same-variables", "--variable", "-3:4:3",
                 "--variable", "0:1:1", "--variable", "0:1:1", "--cycles", "500"}),
    microagCase("kur_c0", {"--problem", "kursawe", "--seed", "15", "--cycles", "0"}),
    // The steps of the main cycle: cycles without micro-generations; elitism
    // in cycles 0 to 3 only, with refills after cycles 2, 4, 6 and 8; a
    // longer horizon whose archive fills up.
    steps("steps_c7_g0_p2", "7", "0", "2"),
    steps("steps_c9_g3_p2", "9", "3", "2"),
    steps("steps_c120_g4_p50", "120", "4", "50"),
};

std::string datum(const std::string& name) {
  return readFile(std::string(GOLDEN_DIRECTORY) + "/" + name);
}

// The text without its lines that start with "tiempo=", and their number.
std::string withoutTimeLines(const std::string& text, int& timeLines) {
  std::string rest;
  timeLines = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t jump = text.find('\n', start);
    const std::size_t end = jump == std::string::npos ? text.size() : jump + 1;
    const std::string line = text.substr(start, end - start);
    if (line.rfind("tiempo=", 0) == 0) {
      ++timeLines;
    } else {
      rest += line;
    }
    start = end;
  }
  return rest;
}

// The variables under which truss2 repeats the run started at the given
// second, with a date command that prints "(date)", written into the
// directory.
std::vector<std::string> truss2Environment(const TemporaryDirectory& dir,
                                           const std::string& second) {
  const std::string date = dir.file("date");
  std::ofstream(date) << "#!/bin/sh\necho '(date)'\n";
  ::chmod(date.c_str(), 0755);
  const char* path = std::getenv("PATH");
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {
      "LD_PRELOAD=" FIXED_TIME_LIBRARY,
      "MICROAG_FIXED_TIME=" + second,
      "PATH=" + dir.path() + (path != nullptr ? ":" + std::string(path) : ""),
      // The sanitizer build's runtime refuses to run after a preloaded library.
      "ASAN_OPTIONS=" + (asan != nullptr ? std::string(asan) + ":" : "") +
          "verify_asan_link_order=0",
  };
}

class GoldenRun : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRun, GivesTheRecordedFileAndStandardOutput) {
  const GoldenCase& testCase = GetParam();
  TemporaryDirectory dir;
  std::vector<std::string> arguments = testCase.arguments;
  arguments.push_back(dir.file("salida.txt"));
  const ProcessResult r =
      testCase.second.empty()
          ? runProgram(testCase.program, arguments)
          : runProgram(testCase.program, arguments, "", truss2Environment(dir, testCase.second));
  ASSERT_EQ(r.state, 0) << r.errors;
  // Nothing on standard error but microag's note that --same-variables lets
  // the later --variable values only count.
  const std::string note = std::string(MICROAG_PROGRAM) + ": --same-variables: ";
  EXPECT_TRUE(r.errors.empty() ||
              (r.errors.rfind(note, 0) == 0 && r.errors.find('\n') == r.errors.size() - 1))
      << r.errors;
  const std::string recordedOutput = datum(testCase.name + ".stdout");
  ASSERT_FALSE(recordedOutput.empty()) << "nothing recorded for " << testCase.name;
  // microag adds its preset and the evaluation count as lines of their own
  // after the recorded lines (the count's value is checked where the count
  // is).
  std::string salida = r.salida;
  if (testCase.program == std::string(MICROAG_PROGRAM)) {
    const std::size_t preset = salida.rfind("preset classic\nevaluations ");
    ASSERT_NE(preset, std::string::npos) << salida;
    salida.erase(preset, std::string("preset classic\n").size());
    const std::size_t last = salida.rfind("evaluations ");
    ASSERT_NE(last, std::string::npos) << salida;
    EXPECT_EQ(salida.find('\n', last), salida.size() - 1) << "not the last line:\n" << salida;
    salida.erase(last);
  }
  int timeLines = 0;
  EXPECT_EQ(withoutTimeLines(salida, timeLines), recordedOutput);
  EXPECT_EQ(timeLines, 1);
  EXPECT_EQ(readFile(dir.file("salida.txt")), datum(testCase.name + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRun, testing::ValuesIn(testCases),
                         [](const testing::TestParamInfo<GoldenCase>& testCase) {
                           return testCase.param.name;
                         });

}  // namespace
