// --config: a JSON file of options, read in-process. A JSON result is a
// configuration that repeats its run; the command line overrides the file;
// unknown keys and wrong types are refused naming the key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <microag/engine/study_preset.hpp>
#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// Builds an argv with the program's name first and the output file last. The pointers are taken
// only after both insertions, since growing the vector moves its strings and could leave earlier
// c_str() pointers dangling.
CommandLine read(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "microag");
  arguments.push_back("out.txt");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) {
    argv.push_back(a.c_str());
  }
  return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Needs arguments that yield options, since the result is dereferenced unchecked. A refused
// command line throws InvalidOption out of here and fails the test.
Options run(const std::vector<std::string>& arguments) {
  return *read(arguments).options;
}

// An accepted command line gives an empty string, which matches no expected message, so the
// caller's comparison fails. Exceptions of unrelated types pass through.
std::string refusal(const std::vector<std::string>& arguments) {
  try {
    read(arguments);
  } catch (const InvalidOption& error) {
    return error.what();
  }
  return "";
}

class ConfigFile : public ::testing::Test {
 protected:
  // A file of that content in the test's directory; its path.
  std::string file(const std::string& content, const std::string& name = "c.json") {
    // A second call with the same name overwrites the first file, so a test that needs two files
    // at once must name one of them. The temporary stream closes at the end of its statement, so
    // the content is written out before the path is returned.
    const std::string path = dir_.file(name);
    std::ofstream(path) << content;
    return path;
  }

  TemporaryDirectory dir_;
};

TEST_F(ConfigFile, AJsonResultGivesBackTheRunThatWroteIt) {
  // The seeds 4294967295 and 0 are the ends of the accepted range, and 0.1234567890123 must keep
  // its digits through the JSON text. The first run names no preset; the second names one, lists
  // its variables and gives its budget in evaluations.
  const std::vector<std::vector<std::string>> runs = {
      {"--problem", "dtlz2", "--objectives", "4", "--divisions", "7", "--seed", "4294967295",
       "--cycles", "77", "--mutation", "0.1234567890123", "--crossover", "1", "--non-replaceable",
       "0.1", "--same-variables"},
      {"--problem",
       "kursawe",
       "--seed",
       "0",
       "--preset",
       "classic",
       "--variable",
       "-3.3:4.7:3",
       "--variable",
       "0:1e-3:9",
       "--variable",
       "1:2:0",
       "--base",
       "3",
       "--population",
       "6",
       "--archive",
       "17",
       "--memory",
       "23",
       "--micro-generations",
       "2",
       "--elitism-period",
       "9",
       "--evaluations",
       "5000"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(arguments[1]);
    const Options original = run(arguments);
    // The search is not run: the fields that do not come from the original options are zero or
    // empty, since only the stored options matter here.
    const Result r{original.problem->name,
                   *original.seed,
                   original.configuration,
                   original.evaluations,
                   0,
                   0,
                   0.0,
                   {},
                   {},
                   original.positionCount,
                   original.preset,
                   {}};
    const Options wasRead = run({"--config", file(resultText(Format::json, r))});
    EXPECT_EQ(wasRead.preset, original.preset);
    EXPECT_EQ(wasRead.problem, original.problem);
    EXPECT_EQ(wasRead.seed, original.seed);
    EXPECT_EQ(wasRead.evaluations, original.evaluations);
    expectIguales(wasRead.configuration, original.configuration);
  }
}

// A result that names no preset was written before results named theirs:
// its options went over the built-in configuration. A file written by hand
// gets the default preset.
TEST_F(ConfigFile, AResultWithoutAPresetIsOfTheClassicOne) {
  // The program key is what tells the two kinds of file apart: this one has it and gets classic,
  // the one written by hand below lacks it and gets study.
  const std::string result = file(
      R"({"program": "microag", "problem": "zdt1", "seed": 1, "configuration": {"cycles": 5}})",
      "result.json");
  EXPECT_EQ(run({"--config", result}).preset, "classic");
  EXPECT_EQ(run({"--config", result}).configuration.tamMemoria, builtInConfiguration().tamMemoria);
  EXPECT_EQ(run({"--config", result, "--preset", "study"}).preset, "study");
  const std::string byHand = file(R"({"problem": "zdt1", "configuration": {"cycles": 5}})");
  EXPECT_EQ(run({"--config", byHand}).preset, "study");
}

TEST_F(ConfigFile, AWfgResultKeepsItsPositionCountAndVariableCountsYieldToTheCommandLine) {
  // With 3 objectives the position count must be a multiple of M - 1 = 2, so 6 is accepted, and it
  // leaves 10 - 6 = 4 other variables.
  const Options original = run({"--problem", "wfg4", "--objectives", "3", "--position-count", "6",
                                "--variable-count", "10", "--seed", "3"});
  const Result r{original.problem->name,
                 *original.seed,
                 original.configuration,
                 std::nullopt,
                 0,
                 0,
                 0.0,
                 {},
                 {},
                 original.positionCount,
                 original.preset};
  const std::string path = file(resultText(Format::json, r));
  const Options wasRead = run({"--config", path});
  EXPECT_EQ(wasRead.positionCount, 6);
  EXPECT_EQ(wasRead.configuration.variables.size(), 10u);
  // The command line's --variable-count replaces the file's variables.
  EXPECT_EQ(run({"--config", path, "--variable-count", "12"}).configuration.variables.size(), 12u);
  // Dividing 5 by 2 leaves 1, so it is refused. The 3 objectives come from the file, so the check
  // has to follow the merging of file and command line.
  EXPECT_EQ(refusal({"--config", path, "--position-count", "5"}),
            "--position-count 5: wfg4's position-related variables, k = 5, must be a positive "
            "multiple of M - 1 = 2");
  // A run without position-related variables writes no key for them.
  const Result zdt{"zdt1", 1, builtInConfiguration(), std::nullopt, 0, 0, 0.0, {}, {}, {}, {}};
  EXPECT_EQ(resultText(Format::json, zdt).find("position-count"), std::string::npos);
}

TEST_F(ConfigFile, TheCommandLineOverridesTheFile) {
  // There is no program key, so this is a file written by hand. quiet and format go inside
  // configuration beside the engine's options, while problem and seed stay outside it.
  const std::string path = file(R"({"problem": "zdt1", "seed": 5, "configuration": {
      "cycles": 40, "mutation": 0.25, "quiet": true, "format": "csv",
      "variables": [{"low": 0, "high": 1, "precision": 2}, {"low": 0, "high": 1, "precision": 3}]}})");
  const Options only = run({"--config", path});
  EXPECT_EQ(only.problem->name, "zdt1");
  EXPECT_EQ(only.seed, 5u);
  EXPECT_EQ(only.configuration.nCiclos, 40);
  EXPECT_EQ(only.configuration.pMuta, 0.25);
  EXPECT_TRUE(only.silent);
  EXPECT_EQ(only.format, Format::csv);
  EXPECT_EQ(only.configuration.variables.size(), 2u);

  // The three variables replace the file's two and are not added to them: the count is 3, not 5.
  // cycles, absent from this command line, keeps the file's 40.
  const Options above =
      run({"--config", path, "--seed", "6", "--mutation", "0.5", "--format", "json", "--variable",
           "0:2:1", "--variable", "0:2:1", "--variable", "0:2:1"});
  EXPECT_EQ(above.seed, 6u);
  EXPECT_EQ(above.configuration.pMuta, 0.5);
  EXPECT_EQ(above.configuration.nCiclos, 40);
  EXPECT_EQ(above.format, Format::json);
  EXPECT_EQ(above.configuration.variables.size(), 3u);
}

// A value that the command line overrides must still be of its type, but
// its range is the command line's value's to meet.
TEST_F(ConfigFile, AnOverriddenValueIsCheckedForItsTypeOnly) {
  // 4294967296 is 2^32, one more than 32 bits can hold, but it is still an integer and so passes
  // the type check, as -1 and -5 do.
  const std::string outOfRange = file(R"({"seed": -1, "configuration": {"population": 3,
      "cycles": -5, "variables": [{"low": 0, "high": 1, "precision": 4294967296}]}})");
  const Options o = run({"--config", outOfRange, "--seed", "2", "--population", "4", "--cycles",
                         "7", "--variable", "0:1:2", "--variable", "0:1:2", "--variable", "0:1:2"});
  EXPECT_EQ(o.seed, 2u);
  EXPECT_EQ(o.configuration.tamPob, 4);
  EXPECT_EQ(o.configuration.nCiclos, 7);
  EXPECT_EQ(o.configuration.variables.size(), 3u);
  // The string "4" is refused even though --population 4 would replace it.
  const std::string wrongType = file(R"({"configuration": {"population": "4"}})", "type.json");
  EXPECT_EQ(refusal({"--config", wrongType, "--population", "4"}),
            wrongType + ": configuration.population: must be an integer, not \"4\"");
}

// cycles and evaluations are one budget: the command line's replaces the
// file's, and within the file the evaluations decide.
TEST_F(ConfigFile, OneBudgetWins) {
  const std::string both =
      file(R"({"configuration": {"cycles": 40, "evaluations": 1000}})", "ambos.json");
  // Under the default preset, over the built-in configuration.
  Configuration c = builtInConfiguration();
  // How many cycles 1000 evaluations allow depends on the configuration, so the expected value
  // needs the same preset over the same base that the reader uses by default.
  applyStudyPreset(c);
  const int thousandsOfCycles = static_cast<int>(cyclesForEvaluations(c, 1000));
  EXPECT_EQ(run({"--config", both}).configuration.nCiclos, thousandsOfCycles);
  EXPECT_EQ(run({"--config", both, "--cycles", "3"}).configuration.nCiclos, 3);
  // The file's evaluations must be dropped, not merely outvoted: left set, they would stand beside
  // the 3 cycles as a second budget.
  EXPECT_FALSE(run({"--config", both, "--cycles", "3"}).evaluations.has_value());
  const std::string cycles = file(R"({"configuration": {"cycles": 40}})", "ciclos.json");
  EXPECT_EQ(run({"--config", cycles, "--evaluations", "1000"}).configuration.nCiclos,
            thousandsOfCycles);
}

TEST_F(ConfigFile, BadFilesAreRefusedNamingTheKey) {
  // The messages for keys and values come in two main shapes. A wrong type puts the colon right
  // after the key, as in "configuration.cycles: must be an integer". A value of the right type but
  // out of range stands between key and colon, as in "configuration.cycles -5: must be an integer
  // from 0". Entries of variables carry an index from 0. A top-level cycles is an unknown key, but
  // beside a program other than microag it is the program that gets named.
  const struct {
    const char* content;
    std::string message;  // after "<file>: "
  } testCases[] = {
      {R"({"configuration": {"cycels": 5}})", "configuration.cycels: unknown option"},
      {R"({"configuration": {"cycles": "5"}})", "configuration.cycles: must be an integer"},
      {R"({"configuration": {"cycles": 5.5}})", "configuration.cycles: must be an integer"},
      {R"({"configuration": {"mutation": "high"}})", "configuration.mutation: must be a number"},
      {R"({"configuration": {"quiet": 1}})", "configuration.quiet: must be true or false"},
      {R"({"configuration": {"format": 3}})", "configuration.format: must be a string"},
      {R"({"configuration": {"variables": []}})", "configuration.variables: must be a list"},
      {R"({"configuration": {"variables": [{"low": 0, "high": 1}]}})",
       "configuration.variables[0]: the key \"precision\" is missing"},
      {R"({"configuration": {"variables": [{"low": 0, "high": 1, "precision": 2, "step": 1}]}})",
       "configuration.variables[0].step: unknown key"},
      {R"({"configuration": {"variables": [{"low": 0, "high": "1", "precision": 2}]}})",
       "configuration.variables[0].high: must be a number"},
      {R"({"configuration": {"config": "other.json"}})", "configuration.config: unknown option"},
      {R"({"configuration": {"offer-every-child": "on"}})",
       "configuration.offer-every-child: \"on\": retired option: the archive is offered only "
       "the micro-population"},
      {R"({"configuration": {"mutation-skips": true}})",
       "configuration.mutation-skips: true: retired option: the mutation of digits makes one "
       "trial per digit"},
      {R"({"configuration": 5})", "configuration: must be an object"},
      {R"({"cycles": 5})", "cycles: unknown key"},
      {R"({"program": "other", "cycles": 5})", "program: must be \"microag\""},
      {R"({"seed": -1})", "seed -1: must be an integer from 0 to 4294967295"},
      {R"({"seed": "7"})", "seed: must be an integer"},
      {R"({"problem": "nosuch"})", "problem nosuch: must be one of"},
      {R"({"configuration": {"cycles": -5}})",
       "configuration.cycles -5: must be an integer from 0 to 2147483647"},
      {R"({"configuration": {"crossover": 1.5}})",
       "configuration.crossover 1.5: must be a probability"},
      {R"({"configuration": {"population": 18446744073709551615}})",
       "configuration.population 18446744073709551615: must be an integer from 2 to 2147483647"},
      {R"({"configuration": {"evaluations": 0}})",
       "configuration.evaluations 0: must be an integer from 1 to 9223372036854775807"},
      {R"({"configuration": {"mutation": "2/M"}})",
       "configuration.mutation: must be a number or \"K/L\", not \"2/M\""},
      {R"({"configuration": {"variables": [{"low": 0, "high": 1, "precision": 4294967296}]}})",
       "configuration.variables 0:1:4294967296: must be LO:HI:PREC"},
      {R"({"configuration": {"threads": 1025}})",
       "configuration.threads 1025: must be an integer from 1 to 1024"},
      // A file is data: it never names a program to run, even with the command line's
      // other evaluator options.
      {R"({"configuration": {"evaluator": "touch ran", "evaluator-start": "batch"}})",
       "configuration.evaluator: a configuration file cannot name a program to run"},
      {R"([1, 2])", "the document: must be an object"},
      {R"({"configuration": )", "not valid JSON: "},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.content);
    const std::string path = file(testCase.content);
    const std::string message = refusal({"--config", path});
    // rfind from position 0 matches only at the start, so the expected text is a prefix and the
    // rest of the message, such as the offending value, is left open. An accepted file gives an
    // empty message and fails as well.
    EXPECT_EQ(message.rfind(path + ": " + testCase.message, 0), 0u) << message;
  }
  // A file that cannot be opened is reported under the option's name, with no key, and the message
  // ends with the system's own text for a missing file.
  EXPECT_EQ(
      refusal({"--config", dir_.file("missing.json")}),
      "--config " + dir_.file("missing.json") + ": cannot be read: No such file or directory");
}

// A retired option at the value that is today's behaviour is read past (an
// older result or checkpoint names it so); a retired value is refused.
TEST_F(ConfigFile, RetiredOptionsAtTheirHarmlessValueAreReadPast) {
  // The 7 cycles show that the rest of the file is still applied when retired keys are read past.
  const std::string old = file(R"({"configuration": {"offer-every-child": "off",
      "mutation-skips": "off", "aim-objective": 0, "aim-at-most": 0.0, "cycles": 7}})");
  EXPECT_EQ(run({"--config", old}).configuration.nCiclos, 7);
  // The message joins the two old keys into the new form: objective 1 with at most 0.2 becomes
  // f1<=0.2.
  const std::string aimed = file(R"({"configuration": {"aim-objective": 1, "aim-at-most": 0.2}})");
  EXPECT_EQ(refusal({"--config", aimed}),
            aimed +
                ": configuration.aim-at-most: 0.2: retired option: aim, with bounds such as "
                "'f1<=0.2', replaced it");
  // Here the option still exists and only its value is retired. The message begins with the
  // option's command-line name, with no file or key before it.
  const std::string retired = file(R"({"configuration": {"displacement": "keep-extremes"}})");
  EXPECT_EQ(refusal({"--config", retired}),
            "--displacement keep-extremes: retired value: nearest-neighbour, which also keeps "
            "the best member in each objective, replaced it");
}

// A result's own keys are read past, in a result.
TEST_F(ConfigFile, AResultsOwnKeysAreReadPast) {
  // The top-level cycles is accepted only because program is microag; without that key it would be
  // refused as unknown. The budget comes from the 10 cycles in configuration, not from the 214
  // evaluations that the result reports.
  const std::string path = file(R"({"program": "microag", "version": "0.9", "seed": 3,
      "cycles": 10, "evaluations": 214, "wall_time": 0.1, "members": [],
      "configuration": {"cycles": 10}})");
  EXPECT_EQ(run({"--config", path}).configuration.nCiclos, 10);
}

}  // namespace
