// Tests of the microag program's command line, read in-process: the
// configuration that the options build and the refusals in the options' own
// terms.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <microag/engine/study_preset.hpp>
#include "app/option_table.hpp"
#include "support/engine_fixture.hpp"

using namespace microag;

namespace {

// Builds the argument vector a main function would receive and hands it to the parser. The strings
// are owned by the by-value parameter, so the borrowed pointers stay valid for the whole call and
// no longer than that. Refusals are not caught here: an InvalidOption passes through to the
// caller.
CommandLine read(std::vector<std::string> arguments) {
  // The program name has to be in place before the loop below takes pointers, because inserting at
  // the front moves the strings and may reallocate them, which would leave earlier c_str() results
  // dangling.
  arguments.insert(arguments.begin(), "microag");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) {
    argv.push_back(a.c_str());
  }
  // The count includes the program name, so read({"--help"}) passes 2. No null pointer is appended
  // after the last argument, so the end of the array is known from the count alone.
  return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Adds the output file as the last argument, so callers list options only. It suits command lines
// that lead to a run; tests of --help, --version, --list-problems or the warnings call read()
// directly, since they need the other fields of CommandLine.
Options run(std::vector<std::string> arguments) {
  arguments.push_back("out.txt");
  CommandLine line = read(arguments);
  // A command line that only prints text leaves the optional empty, and dereferencing it would be
  // undefined behaviour. Throwing makes the test fail with a reason instead.
  if (!line.options) {
    throw std::logic_error("the command line asks for no run");
  }
  return *line.options;
}

// The options over the engine's built-in configuration: the classic preset.
Options classic(std::vector<std::string> arguments) {
  // The pair goes in front so that the options under test follow it: classic({"--cycles", "12"})
  // reads "microag --preset classic --cycles 12 out.txt".
  arguments.insert(arguments.begin(), {"--preset", "classic"});
  return run(arguments);
}

// The message of the refusal, or "" when the command line is accepted; the
// options go over the built-in configuration unless they name another preset
// (the last --preset counts).
std::string refusal(std::vector<std::string> arguments) {
  // Starting from classic keeps the study preset's values from causing a refusal of their own.
  // With --base 3, for example, the study preset's per-variable Gray code would be refused,
  // whatever else the row meant to test.
  arguments.insert(arguments.begin(), {"--preset", "classic"});
  arguments.push_back("out.txt");
  // Only InvalidOption counts as a refusal; another exception type escapes and fails the test. The
  // result of read() is dropped, since acceptance is reported by the empty string, which cannot
  // equal a message that a test expects.
  try {
    read(arguments);
  } catch (const InvalidOption& error) {
    return error.what();
  }
  return "";
}

// Picks the first catalogue entry whose number of objectives can be chosen, so the tests that need
// such a problem do not depend on its name. The reference points into the catalogue, which
// therefore has to outlive its use.
const Problem& scalable() {
  const auto& problems = catalogue();
  const auto p = std::find_if(problems.begin(), problems.end(),
                              [](const Problem& q) { return q.scalableObjectives; });
  // Without this check an empty search would dereference the end iterator; the exception says what
  // the catalogue lacks.
  if (p == problems.end()) {
    throw std::logic_error("the catalogue has no problem with scalable objectives");
  }
  return *p;
}

// Pins what a user gets without options. The expected value applies the study preset straight to
// the built-in configuration, with no problem variables set first, because that configuration
// already describes truss2, the default problem. An absent --seed must stay an empty optional, so
// that it can be told from a given seed of 0.
TEST(Options, NoOptionsGiveTheStudyPresetOnTruss2AndClassicTheBuiltInRun) {
  const Options o = run({});
  EXPECT_EQ(o.problem->name, "truss2");
  EXPECT_EQ(o.preset, "study");
  Configuration study = builtInConfiguration();
  applyStudyPreset(study);
  expectIguales(o.configuration, study);
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_FALSE(o.silent);
  EXPECT_EQ(o.outputFileName, "out.txt");

  const Options built = classic({});
  EXPECT_EQ(built.preset, "classic");
  expectIguales(built.configuration, builtInConfiguration());
}

// Compares the whole configuration with the built-in one changed by hand, so a row fails both when
// its option has no effect and when it also touches another parameter. A new engine option needs a
// row here.
TEST(Options, EachEngineOptionSetsItsOwnParameterOnly) {
  const struct {
    std::vector<std::string> arguments;
    // States only the difference from the built-in configuration. An empty body means that the
    // option names the value already built in, as "--gray chromosome" does.
    std::function<void(Configuration&)> effect;
  } testCases[] = {
      {{"--cycles", "12"}, [](Configuration& c) { c.nCiclos = 12; }},
      {{"--micro-generations", "7"}, [](Configuration& c) { c.nGenMicro = 7; }},
      {{"--population", "6"}, [](Configuration& c) { c.tamPob = 6; }},
      {{"--crossover", "0.25"}, [](Configuration& c) { c.pCruza = 0.25; }},
      {{"--mutation", "0.125"}, [](Configuration& c) { c.pMuta = 0.125; }},
      {{"--archive", "40"}, [](Configuration& c) { c.tamPareto = 40; }},
      {{"--memory", "60"}, [](Configuration& c) { c.tamMemoria = 60; }},
      {{"--divisions", "9"}, [](Configuration& c) { c.nDivisiones = 9; }},
      {{"--base", "3"}, [](Configuration& c) { c.base = 3; }},
      {{"--elitism-period", "11"}, [](Configuration& c) { c.periodoElitismo = 11; }},
      {{"--non-replaceable", "0.5"}, [](Configuration& c) { c.pNoReemplazable = 0.5; }},
      {{"--same-variables"}, [](Configuration& c) { c.iguales = 1; }},
      {{"--variable", "-1:2.5:3", "--variable", "0:1:2", "--variable", "0:1:1"},
       [](Configuration& c) {
         // Repeated --variable options accumulate in the order given and replace the built-in
         // variables instead of extending them: "-1:2.5:3" becomes the bounds -1.0 and 2.5 with
         // precision 3. An option with a single value behaves otherwise: in the next row the
         // second --cycles wins and leaves 8.
         c.variables = {{-1.0, 2.5, 3}, {0.0, 1.0, 2}, {0.0, 1.0, 1}};
       }},
      {{"--cycles", "5", "--cycles", "8"}, [](Configuration& c) { c.nCiclos = 8; }},
      {{"--gray", "per-variable"}, [](Configuration& c) { c.modoGray = GrayMode::perVariable; }},
      {{"--gray", "chromosome"}, [](Configuration&) {}},
      {{"--crossover-type", "per-variable"},
       [](Configuration& c) { c.cruce = Crossover::perVariable; }},
      {{"--mutation", "1/L"}, [](Configuration& c) { c.mutacionesPorCromosoma = 1.0; }},
      {{"--mutation", "2.5/L"}, [](Configuration& c) { c.mutacionesPorCromosoma = 2.5; }},
      {{"--variable-resets", "0.3"}, [](Configuration& c) { c.nReinicios = 0.3; }},
      {{"--displacement", "nearest-neighbour"},
       [](Configuration& c) { c.displacement = Displacement::nearestNeighbour; }},
      {{"--flip-duplicates", "on"}, [](Configuration& c) { c.flipDuplicates = true; }},
      {{"--sbx-share", "0.5"}, [](Configuration& c) { c.sbxShare = 0.5; }},
      {{"--sbx-index", "15"}, [](Configuration& c) { c.sbxEta = 15.0; }},
      {{"--polynomial-mutations", "1"}, [](Configuration& c) { c.polynomialMutations = 1.0; }},
      {{"--polynomial-index", "30"}, [](Configuration& c) { c.polynomialEta = 30.0; }},
      {{"--micro-populations", "4"}, [](Configuration& c) { c.microPopulations = 4; }},
      {{"--screening", "30"}, [](Configuration& c) { c.screening = 30; }},
      {{"--screening-history", "5"}, [](Configuration& c) { c.screeningHistory = 5; }},
  };
  for (const auto& testCase : testCases) {
    // Labels a failure with the row's first argument, so each row needs at least one; front() on
    // an empty vector is undefined.
    SCOPED_TRACE(testCase.arguments.front());
    // A fresh copy for each row keeps one row's effect out of the next row's expected value.
    Configuration expectedValue = builtInConfiguration();
    testCase.effect(expectedValue);
    expectIguales(classic(testCase.arguments).configuration, expectedValue);
  }
}

// The preset goes first, over the problem's configuration; every option given
// overrides it, wherever it stands on the line.
TEST(Options, APresetSetsItsConfigurationAndTheOptionsGivenOverrideIt) {
  // Rebuilds the expected configuration in the order that matters: objectives, then the variables
  // that depend on them, then the preset. The preset reads the problem's shape, as the --help test
  // shows with 60 divisions for 2 objectives and 4 for dtlz2 with 4, so applying it earlier would
  // give other values. The name must be in the catalogue, because the pointer found is
  // dereferenced unchecked.
  const auto ofStudy = [](const char* problem, int nObj) {
    const Problem& p = *findProblem(problem);
    Configuration c = builtInConfiguration();
    c.nObj = nObj;
    c.variables = p.variables(nObj);
    applyStudyPreset(c);
    return c;
  };
  expectIguales(run({"--problem", "zdt1", "--preset", "study"}).configuration, ofStudy("zdt1", 2));
  expectIguales(run({"--problem", "dtlz2", "--preset", "study"}).configuration,
                ofStudy("dtlz2", 3));
  Configuration expectedValue = ofStudy("zdt1", 2);
  expectedValue.nCiclos = 100;
  // A plain probability such as 0.01 has to clear the K/L rate that the study preset sets (0.5/L),
  // not just fill pMuta beside it. The command line below puts --cycles before --preset and the
  // other overrides after it, to show that position does not matter.
  expectedValue.mutacionesPorCromosoma.reset();
  expectedValue.pMuta = 0.01;
  expectedValue.modoGray = GrayMode::cromosoma;
  expectIguales(run({"--cycles", "100", "--problem", "zdt1", "--preset", "study", "--mutation",
                     "0.01", "--gray", "chromosome"})
                    .configuration,
                expectedValue);
}

// The expensive preset is the study preset with its own values over it and
// a budget of 300 evaluations unless one is given; applied again over its
// own configuration (as a resumed run checks) it changes nothing.
TEST(Options, TheExpensivePresetScreensChildrenWithinASmallBudget) {
  const Configuration alone = run({"--problem", "zdt1", "--preset", "expensive"}).configuration;
  Configuration expectedValue = builtInConfiguration();
  expectedValue.variables = findProblem("zdt1")->variables(2);
  applyStudyPreset(expectedValue);
  expectedValue.screening = 20;
  expectedValue.screeningHistory = 10;
  expectedValue.tamMemoria = 20;
  expectedValue.extremeShare = 0.0;
  // The number of cycles is derived from the evaluation budget, so it is copied from the result
  // here and judged separately by the count of evaluations below. That count must hit the default
  // budget exactly.
  expectedValue.nCiclos = alone.nCiclos;
  expectIguales(alone, expectedValue);
  EXPECT_EQ(runEvaluations(alone), kExpensiveEvaluations);
  // A run consists of whole cycles, so a given budget is rounded up: the evaluations reach it and
  // exceed it by less than one cycle. If a cycle cost 7 evaluations, a budget of 100 would allow
  // from 100 to 106.
  for (const char* budget : {"100", "1000", "10000"}) {
    SCOPED_TRACE(budget);
    const Configuration given =
        run({"--problem", "zdt1", "--preset", "expensive", "--evaluations", budget}).configuration;
    const std::int64_t evaluations = runEvaluations(given);
    EXPECT_GE(evaluations, std::stoll(budget));
    EXPECT_LT(evaluations, std::stoll(budget) + evaluationsPerCycle(given));
    // Works on a copy so that the configuration before and after the second application can be
    // compared in full. The number of cycles obtained from the given budget must survive too, not
    // fall back to the one for the default budget.
    Configuration again = given;
    findPreset("expensive")->apply(again);
    expectIguales(again, given);
  }
  // Screening stays off under the default preset: it has to come from the expensive preset or from
  // its own option.
  EXPECT_EQ(run({"--problem", "zdt1"}).configuration.screening, 0);
}

TEST(Options, AProblemBringsItsOwnObjectivesAndVariables) {
  const Options zdt1 = classic({"--problem", "zdt1"});
  // Compares addresses, not contents: the options must point at the catalogue's own entry, the one
  // findProblem returns.
  EXPECT_EQ(zdt1.problem, findProblem("zdt1"));
  Configuration expectedValue = builtInConfiguration();
  // The number of objectives is set before the variables are asked for, since variables() takes it
  // as its argument.
  expectedValue.nObj = zdt1.problem->nObj;
  expectedValue.variables = zdt1.problem->variables(expectedValue.nObj);
  expectIguales(zdt1.configuration, expectedValue);

  const Problem& p = scalable();
  const Options five = run({"--problem", p.name, "--objectives", "5"});
  EXPECT_EQ(five.configuration.nObj, 5);
  EXPECT_EQ(five.configuration.variables.size(), p.variables(5).size());
  // A fixed number of objectives may still be named.
  EXPECT_EQ(classic({"--objectives", "2"}).configuration.nObj, 2);
}

// Checks the problem sizes through their published shapes. For zdt4 the first variable runs from 0
// to 1 and the others start at -5, and dtlz7 with 5 objectives has 5 - 1 + 20 = 24 variables. A
// problem outside the WFG suite leaves the position count empty.
TEST(Options, VariableAndPositionCountsShapeTheSuitesProblems) {
  const Options zdt4 = run({"--problem", "zdt4", "--variable-count", "3"});
  // ASSERT, not EXPECT, because the lines below index the vector and would read past its end if it
  // were shorter.
  ASSERT_EQ(zdt4.configuration.variables.size(), 3u);
  EXPECT_EQ(zdt4.configuration.variables[0].lsup, 1.0);
  EXPECT_EQ(zdt4.configuration.variables[2].linf, -5.0);
  EXPECT_FALSE(zdt4.positionCount);
  EXPECT_EQ(run({"--problem", "dtlz7", "--objectives", "5"}).configuration.variables.size(), 24u);
  // WFG: k defaults to 4 (2 (M - 1) past 3 objectives) and the variables to k + 20.
  const Options wfg = run({"--problem", "wfg1", "--objectives", "5"});
  // With 5 objectives k is 2 * (5 - 1) = 8, which gives 8 + 20 = 28 variables. Giving k = 6 below
  // replaces the default and the variables follow it: 6 + 20 = 26.
  EXPECT_EQ(wfg.positionCount, 8);
  EXPECT_EQ(wfg.configuration.variables.size(), 28u);
  const Options given = run({"--problem", "wfg2", "--position-count", "6"});
  EXPECT_EQ(given.positionCount, 6);
  ASSERT_EQ(given.configuration.variables.size(), 26u);
  // The upper bound of the i-th WFG variable is 2i, so the last of 26, at index 25, ends at 52.
  EXPECT_EQ(given.configuration.variables[25].lsup, 52.0);
}

TEST(Options, VariableAndPositionCountsRefuseWhatTheProblemCannotTake) {
  // Each message is compared whole and opens with the option to change and the text given. The WFG
  // rows break one rule each: k = 4 is no multiple of 4 - 1 = 3; n = 4 leaves nothing beyond k =
  // 4; n = 9 leaves l = 9 - 4 = 5, which is odd. The wfg8 row shows that variables given one by
  // one are also counted, against k + 1 = 5.
  const std::vector<std::pair<std::vector<std::string>, std::string>> testCases = {
      {{"--problem", "zdt1", "--variable-count", "1"},
       "--variable-count 1: zdt1 with 2 objectives needs at least 2 variables"},
      {{"--problem", "dtlz3", "--objectives", "6", "--variable-count", "5"},
       "--variable-count 5: dtlz3 with 6 objectives needs at least 6 variables"},
      {{"--problem", "kursawe", "--variable-count", "4"},
       "--variable-count 4: kursawe has a fixed set of variables: give others with --variable "
       "LO:HI:PREC"},
      {{"--problem", "zdt1", "--variable-count", "3", "--variable", "0:1:3", "--variable", "0:1:3"},
       "--variable-count 3: give --variable or --variable-count, not both"},
      {{"--problem", "zdt1", "--variable-count", "100001"},
       "--variable-count 100001: must be an integer from 1 to 100000"},
      {{"--problem", "dtlz2", "--position-count", "2"},
       "--position-count 2: dtlz2 has no position-related variables: only the WFG problems take "
       "it"},
      {{"--problem", "wfg5", "--objectives", "4", "--position-count", "4"},
       "--position-count 4: wfg5's position-related variables, k = 4, must be a positive multiple "
       "of M - 1 = 3"},
      {{"--problem", "wfg6", "--variable-count", "4"},
       "--variable-count 4: wfg6's position-related variables, k = 4, must be fewer than its 4 "
       "variables: the others are distance-related"},
      {{"--problem", "wfg3", "--variable-count", "9"},
       "--variable-count 9: wfg3's distance-related variables, l = n - k = 5, must be even"},
      {{"--problem", "wfg7", "--objectives", "1"},
       "--objectives 1: wfg7 needs at least 2 objectives"},
      {{"--problem", "wfg8", "--variable", "0:2:3", "--variable", "0:4:3"},
       "--variable (2 given): wfg8 needs at least 5 variables"},
  };
  for (const auto& [arguments, message] : testCases) {
    EXPECT_EQ(refusal(arguments), message);
  }
  // Looks only for the option and its value, leaving the rest of the wording free. An accepted
  // command line also fails here, since the empty string contains no match.
  EXPECT_NE(refusal({"--problem", "wfg4", "--position-count", "0"}).find("--position-count 0"),
            std::string::npos);
}

TEST(Options, SeedQuietAndOutputFileAreTheRunsOwn) {
  // Both ends of the unsigned 32-bit range are accepted, and 0 is a seed like any other. The first
  // value past the end, 4294967296, must be refused and not wrap round to 0.
  EXPECT_EQ(run({"--seed", "0"}).seed, 0u);
  EXPECT_EQ(run({"--seed", "4294967295"}).seed, 4294967295u);
  EXPECT_TRUE(run({"--quiet"}).silent);
  EXPECT_EQ(refusal({"--seed", "4294967296"}),
            "--seed 4294967296: must be an integer from 0 to 4294967295");
}

// --help shows the defaults of the preset that will run and names it: the
// study preset's for the problem's objectives, the engine's with classic.
TEST(Options, HelpShowsTheDefaultsOfThePresetThatRuns) {
  const struct {
    std::vector<std::string> arguments;
    // Fragments looked for anywhere in the help text. The space after a number is part of the
    // check: without it "N=4" would also match "N=40".
    std::vector<std::string> shown;
  } testCases[] = {
      {{"--help"},
       {"--divisions N=60 ", "--micro-generations N=1 ", "--memory N=100 ", "--mutation P=0.5/L ",
        "--cycles N=11988 ", "--gray NAME=per-variable ",
        "Defaults are those of the preset study "
        "(the default"}},
      {{"--preset", "classic", "--help"},
       {"--divisions N=25 ", "--micro-generations N=4 ", "--memory N=50 ", "--cycles N=3000 ",
        "--gray NAME=chromosome ",
        "Defaults are those of the preset classic, for --problem "
        "truss2 with 2 objectives"}},
      {{"--problem", "dtlz2", "--objectives", "4", "--help"},
       {"--divisions N=4 ", "for --problem dtlz2 with 4 objectives"}},
  };
  for (const auto& testCase : testCases) {
    // No output file is added: a request for help is complete without one. The last row keeps the
    // default preset and changes only the problem, which shows that the defaults are worked out
    // for the objectives in effect.
    const std::string help = read(testCase.arguments).text;
    for (const std::string& shown : testCase.shown) {
      EXPECT_NE(help.find(shown), std::string::npos) << shown;
    }
  }
}

// An engine option given another value than the preset's that cannot change
// the run under the rest of the configuration gets one warning line naming
// it, why, and what to give instead; one that counts gets none.
TEST(Options, AnOptionThatChangesNothingIsWarnedOf) {
  // Expected where the study preset stays in force, because it has polynomial mutation on. The
  // same --mutation draws no warning once --polynomial-mutations 0 turns that off, or under
  // classic, where the digits are mutated.
  const std::string polynomial =
      "--mutation: changes nothing while --polynomial-mutations is above 0 (polynomial mutation "
      "replaces the mutation of digits); give --polynomial-mutations 0 for it to count";
  const struct {
    std::vector<std::string> arguments;
    // The complete list expected, so a superfluous warning fails the row as well as a missing one.
    // In the first row --cycles takes effect and must add nothing to it.
    std::vector<std::string> warnings;
  } testCases[] = {
      {{"--problem", "zdt1", "--mutation", "0.005", "--cycles", "50"}, {polynomial}},
      {{"--mutation", "0.005", "--polynomial-mutations", "0"}, {}},
      {{"--mutation", "0.5/L"}, {}},  // the preset's own value
      {{"--preset", "classic", "--mutation", "0.005"}, {}},
      {{"--preset", "classic", "--sbx-index", "15"},
       {"--sbx-index: changes nothing while --sbx-share is 0 (no pair is crossed by SBX); give "
        "--sbx-share above 0 for it to count"}},
      {{"--polynomial-mutations", "0", "--polynomial-index", "5"},
       {"--polynomial-index: changes nothing while --polynomial-mutations is 0 (the digits are "
        "mutated instead); give --polynomial-mutations above 0 for it to count"}},
      {{"--sbx-share", "1", "--crossover-type", "two-point"},
       {"--crossover-type: changes nothing while --sbx-share is 1 (every crossed pair is "
        "crossed by SBX); give --sbx-share below 1 for it to count"}},
  };
  for (const auto& testCase : testCases) {
    // The table is const, so the output file is added to a copy. read() is called directly because
    // the warnings belong to CommandLine, not to the Options that run() returns.
    std::vector<std::string> arguments = testCase.arguments;
    arguments.push_back("out.txt");
    EXPECT_EQ(read(arguments).warnings, testCase.warnings) << arguments.front();
  }
}

// A misspelt option names the nearest; a retired one says what replaced it.
TEST(Options, AnUnknownOptionNamesTheNearestAndARetiredOneItsReplacement) {
  // Ends the message for an unknown option, with or without a suggestion. The retired options
  // below do not carry it, since their message already says what to know.
  const std::string help = "; run 'microag --help' for the options";
  EXPECT_EQ(refusal({"--seeed", "1"}), "--seeed: unknown option (did you mean --seed?)" + help);
  EXPECT_EQ(refusal({"--Divisions", "3"}),
            "--Divisions: unknown option (did you mean --divisions?)" + help);
  // In the --name=value form an unknown option is quoted whole, value included, but the suggestion
  // is the bare name. A retired option, by contrast, is named without its value, as
  // --mutation-skips=on shows below.
  EXPECT_EQ(refusal({"--sbx-indx=3"}),
            "--sbx-indx=3: unknown option (did you mean --sbx-index?)" + help);
  // Nothing in the table is close enough to this name, so no suggestion is made instead of a
  // misleading one.
  EXPECT_EQ(refusal({"--zzzzzzzz"}), "--zzzzzzzz: unknown option" + help);
  EXPECT_EQ(refusal({"--offer-every-child", "on"}),
            "--offer-every-child: retired option: the archive is offered only the "
            "micro-population left at the end of each cycle");
  EXPECT_EQ(refusal({"--mutation-skips=on"}),
            "--mutation-skips: retired option: the mutation of digits makes one trial per digit");
}

// docs/command-line.md's table of the engine's parameters is the registry's.
TEST(Options, TheManualsTableOfParametersIsTheRegistrys) {
  // GOLDEN_DIRECTORY is a string macro supplied by the build, and the manual is found relative to
  // it, so moving either directory breaks this path.
  std::ifstream page(std::string(GOLDEN_DIRECTORY) + "/../../docs/command-line.md");
  // Stops here if the page cannot be opened; otherwise the text would be empty and the failure
  // would wrongly blame a missing marker.
  ASSERT_TRUE(page) << "docs/command-line.md";
  // The extra parentheses round the first iterator are needed: without them the line would declare
  // a function named text instead of reading the file.
  const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  // The marker includes its newline, so the table starts on the very next character. Rewording
  // this comment in the manual means changing it here as well.
  const std::string start = "<!-- the registry's table: microag's parameterTable() -->\n";
  const std::size_t from = text.find(start);
  ASSERT_NE(from, std::string::npos) << "no table marked " << start;
  // Searching from the start marker ignores an earlier end marker and keeps the end after the
  // start, so the unsigned subtraction below cannot wrap round.
  const std::size_t to = text.find("<!-- end of the registry's table -->", from);
  ASSERT_NE(to, std::string::npos);
  // Cuts out exactly what lies between the markers. The start marker is 58 characters long, so
  // with from = 100 and to = 400 the table is the 242 characters from 158 on. The comparison is
  // exact, spaces and newlines included, and a failure prints the registry's table ready to be put
  // into the manual.
  EXPECT_EQ(text.substr(from + start.size(), to - from - start.size()), parameterTable())
      << "docs/command-line.md's table, as the registry makes it:\n"
      << parameterTable();
}

// Requests that only print leave the options empty and put their answer in the text, which is how
// a caller knows that there is nothing to run.
TEST(Options, HelpListsEveryProblemAndVersionNamesTheProgram) {
  const CommandLine help = read({"--help"});
  EXPECT_FALSE(help.options.has_value());
  for (const Problem& p : catalogue()) {
    EXPECT_NE(help.text.find(p.name), std::string::npos) << p.name;
    EXPECT_NE(help.text.find(p.description), std::string::npos) << p.name;
  }
  // --list-problems needs no output file and prints the same catalogue.
  const CommandLine list = read({"--list-problems"});
  EXPECT_FALSE(list.options.has_value());
  EXPECT_EQ(list.text, catalogueList());
  // The list must stand in the help as one unbroken piece, so the two outputs cannot drift apart.
  EXPECT_NE(help.text.find(list.text), std::string::npos);
  const CommandLine version = read({"--version"});
  EXPECT_FALSE(version.options.has_value());
  // rfind with position 0 can match only at the beginning, so a result of 0 means that the text
  // starts with the program's name.
  EXPECT_EQ(version.text.rfind("microag ", 0), 0u) << version.text;
  EXPECT_EQ(version.text.back(), '\n');
}

// A refusal of the engine comes out in the command line's terms: the option
// and the text given for it (or the value in effect), and no engine name.
TEST(Options, EngineRefusalsNameTheOptionAndTheTextGiven) {
  const struct {
    std::vector<std::string> arguments;
    // Only the beginning of the message is fixed. The value is quoted as typed, 1.50 and not 1.5.
    // When the clash involves a value that was not given, the one in effect is named: --memory 1
    // is refused through the built-in --non-replaceable 0.3, and --base 3 through the study
    // preset's --gray per-variable.
    std::string start;
  } testCases[] = {
      {{"--population", "3"}, "--population 3: must be an even number"},
      {{"--crossover", "1.50"}, "--crossover 1.50: must be a probability"},
      {{"--cycles", "-1"}, "--cycles -1: must be an integer from 0 to 2147483647"},
      {{"--memory", "1"}, "--non-replaceable 0.3: must leave at least one replaceable slot"},
      {{"--base", "16"}, "--variable (a chromosome of 3 genes): "},
      {{"--variable", "0:1:2", "--variable", "0:1:2", "--variable", "0:inf:2"},
       "--variable 0:inf:2: bounds must be finite"},
      {{"--problem", scalable().name, "--objectives", "7", "--divisions", "1000"},
       "--divisions 1000: "},
      {{"--gray", "per-variable", "--base", "3"},
       "--gray per-variable: a Gray code needs binary digits: --base must be 2 (here 3)"},
      {{"--preset", "study", "--base", "3"}, "--gray per-variable: "},
      {{"--mutation", "11/L"},
       "--mutation 11/L: K of K/L must be from 0 to the chromosome's length L (10 genes)"},
      {{"--variable-resets", "5.5"},
       "--variable-resets 5.5: must be from 0 to the number of variables (5)"},
      {{"--sbx-share", "1.5"}, "--sbx-share 1.5: must be a share from 0 to 1"},
      {{"--polynomial-mutations", "6"},
       "--polynomial-mutations 6: must be from 0 to the number of variables (5)"},
      {{"--polynomial-index", "-1"}, "--polynomial-index -1: must be a distribution index"},
      {{"--micro-populations", "0"}, "--micro-populations 0: must be an integer from 1 to"},
      {{"--micro-populations", "300000000"},
       "--micro-populations 300000000: must be at most 268435455 with --population = 4: the "
       "micro-populations' individuals must be fewer than an int counts"},
  };
  // Internal parameter names that must not reach the user. The list is kept by hand, so a
  // parameter added to the engine is checked only once its name is put here.
  const char* engineNames[] = {"tamPob",
                               "pCruza",
                               "nCiclos",
                               "tamMemoria",
                               "nBits",
                               "nDivisiones",
                               "nObj",
                               "pNoReemplazable",
                               "modoGray",
                               "mutacionesPorCromosoma",
                               "nReinicios",
                               "sbxShare",
                               "polynomialMutations",
                               "polynomialEta"};
  for (const auto& testCase : testCases) {
    const std::string message = refusal(testCase.arguments);
    EXPECT_EQ(message.rfind(testCase.start, 0), 0u) << message;
    // Searches the whole message, since a leaked name could also stand in the part after the fixed
    // beginning.
    for (const char* name : engineNames) {
      EXPECT_EQ(message.find(name), std::string::npos) << message;
    }
  }
}

// Each value is read, and its form checked, as its source is read: the
// command line's in the order of --help, before any file is opened; then how
// the values go together.
TEST(Options, EachValueIsCheckedAsItIsReadBeforeHowTheyGoTogether) {
  // Most rows hold two problems, and the message shows which check comes first. --cycles y stands
  // before --seed x, yet the seed is refused, so position on the line does not decide. --jobs 0 is
  // reported rather than the missing configuration file. In the last row each value is well
  // formed, so the refusal comes from the fixed number of objectives of truss2.
  const std::pair<std::vector<std::string>, std::string> testCases[] = {
      {{"--cycles", "y", "--seed", "x"}, "--seed x: must be an integer from 0 to 4294967295"},
      {{"--evaluations", "x", "--cycles", "3"},
       "--evaluations x: must be an integer from 1 to 9223372036854775807"},
      {{"--runs", "2", "--array-index", "x"},
       "--array-index x: must be an integer from 0 to 4294967295"},
      {{"--objectives", "3", "--cycles", "y"},
       "--cycles y: must be an integer from 0 to 2147483647"},
      {{"--config", "no-such-file.json", "--jobs", "0"},
       "--jobs 0: must be an integer from 1 to 2147483647"},
      {{"--resume", "no-such-file.ckpt", "--format", "yaml"},
       "--format yaml: must be one of text, csv, json"},
      {{"--objectives", "3", "--runs", "2", "--array-index", "1"},
       "--objectives 3: truss2 has a fixed number of objectives: must be 2"},
  };
  for (const auto& [arguments, message] : testCases) {
    EXPECT_EQ(refusal(arguments), message);
  }
}

TEST(Options, VariationChoicesAndRelativeMutationRefuseWhatTheyCannotRead) {
  // Words outside a fixed set are refused with the accepted ones listed, while the retired
  // displacement value gets a message naming its replacement. For --mutation, "1/n" has the wrong
  // letter after the slash and "/L" has no K, so neither reads as a probability or as K/L.
  const std::pair<std::vector<std::string>, std::string> testCases[] = {
      {{"--gray", "diagonal"}, "--gray diagonal: must be chromosome or per-variable"},
      {{"--crossover-type", "uniform"},
       "--crossover-type uniform: must be two-point or per-variable"},
      {{"--preset", "fast"}, "--preset fast: must be study, classic, expensive"},
      {{"--displacement", "random"},
       "--displacement random: must be lowest-cell, nearest-neighbour or nearly-dominated"},
      {{"--displacement", "keep-extremes"},
       "--displacement keep-extremes: retired value: nearest-neighbour, which also keeps the "
       "best member in each objective, replaced it"},
      {{"--mutation", "1/n"},
       "--mutation 1/n: must be a probability, or K/L for K over the chromosome's length (1/L)"},
      {{"--mutation", "/L"},
       "--mutation /L: must be a probability, or K/L for K over the chromosome's length (1/L)"},
  };
  for (const auto& [arguments, message] : testCases) {
    EXPECT_EQ(refusal(arguments), message);
  }
}

}  // namespace
