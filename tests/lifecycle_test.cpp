// The engine object: which configurations it refuses and how, the sizes it
// derives, seeding from the time source, the output file, copies between
// individuals and destruction.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/engine/file_error.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/truss2.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"
#include "support/standard_output.hpp"

using namespace microag;

// Checked at compile time: an engine can be neither copied nor assigned, and its destructor is
// virtual. The tests below delete problems through std::unique_ptr<MicroAG>, which would be
// undefined behaviour without that destructor.
static_assert(!std::is_copy_constructible_v<MicroAG>);
static_assert(!std::is_copy_assignable_v<MicroAG>);
static_assert(std::has_virtual_destructor_v<MicroAG>);
// A caller that catches std::invalid_argument therefore catches a refused configuration too.
static_assert(std::is_base_of_v<std::invalid_argument, InvalidConfiguration>);

namespace {

// F_OK asks only whether the path resolves to something, not whether it can be read or written;
// access() returns 0 when it does.
bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One fault per row. The change is applied to a fresh test configuration, and the refusal must
// then name this parameter and this value, written exactly as in the text here ("nan",
// "1.0000001").
struct InvalidCase {
  const char* name;
  std::function<void(Configuration&)> change;
  const char* parameter;
  const char* value;
};

TEST(Configuration, RefusesWhatTheEngineCannotRunBeforePrintingOrCreating) {
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const double infinite = std::numeric_limits<double>::infinity();
  const std::vector<InvalidCase> testCases = {
      {"odd tamPob", [](Configuration& c) { c.tamPob = 3; }, "tamPob", "3"},
      {"tamPob 0", [](Configuration& c) { c.tamPob = 0; }, "tamPob", "0"},
      {"negative tamPob", [](Configuration& c) { c.tamPob = -2; }, "tamPob", "-2"},
      {"3-gene chromosome",
       [](Configuration& c) {
         // The range 0.07 in steps of 10^-2 is 7 steps, which take 3 digits in base 2 (2^2 = 4 is
         // too few, 2^3 = 8 is enough). The accepted counterpart below has 15 steps and so 4
         // digits.
         c.variables = {{0.0, 0.07, 2}};
       },
       "nBits", "3"},
      {"a variable needing more digits than an int",
       [](Configuration& c) {
         // 0.15 * 10^400 is beyond the largest double, about 1.8 * 10^308, so the digit count has
         // no usable value; the refusal is expected to report the largest 32-bit int in its place.
         c.variables = {{0.0, 0.15, 400}};
       },
       "nBits", "2147483647"},
      {"no variable", [](Configuration& c) { c.variables = {}; }, "ngenes", "0"},
      {"infinite bound", [infinite](Configuration& c) { c.variables[1].lsup = infinite; },
       "variable 1", "[0, inf]"},
      {"tamPareto 1", [](Configuration& c) { c.tamPareto = 1; }, "tamPareto", "1"},
      {"whole memory fixed", [](Configuration& c) { c.pNoReemplazable = 1.0; }, "pNoReemplazable",
       "1"},
      {"memory too small for a replaceable slot", [](Configuration& c) { c.tamMemoria = 1; },
       "pNoReemplazable", "0.3"},
      {"tamMemoria 0", [](Configuration& c) { c.tamMemoria = 0; }, "tamMemoria", "0"},
      {"periodoElitismo 0", [](Configuration& c) { c.periodoElitismo = 0; }, "periodoElitismo",
       "0"},
      {"nDivisiones 1", [](Configuration& c) { c.nDivisiones = 1; }, "nDivisiones", "1"},
      {"2^63 grid cells",
       [](Configuration& c) {
         // The grid has nDivisiones to the power nObj cells. 2^63 is one more than the largest
         // signed 64-bit integer, so this is the first power of two that must be refused; 2^62 is
         // accepted below.
         c.nDivisiones = 2;
         c.nObj = 63;
       },
       "nDivisiones", "2"},
      {"(2^21)^3 grid cells",
       [](Configuration& c) {
         // The same 2^63 cells, reached by many divisions of few objectives rather than the
         // reverse. One division less is accepted below.
         c.nDivisiones = 2097152;
         c.nObj = 3;
       },
       "nDivisiones", "2097152"},
      {"25 divisions of 14 objectives",
       [](Configuration& c) {
         // 25^14 is about 3.7 * 10^19, more than twice 2^64. Wrapped to 64 bits it would come out
         // as a positive number again, so a check that only looked for a negative product would
         // miss this case.
         c.nDivisiones = 25;
         c.nObj = 14;
       },
       "nDivisiones", "25"},
      {"base 1", [](Configuration& c) { c.base = 1; }, "base", "1"},
      {"nObj 0", [](Configuration& c) { c.nObj = 0; }, "nObj", "0"},
      {"negative nCiclos", [](Configuration& c) { c.nCiclos = -1; }, "nCiclos", "-1"},
      {"negative nGenMicro", [](Configuration& c) { c.nGenMicro = -1; }, "nGenMicro", "-1"},
      {"pCruza below 0", [](Configuration& c) { c.pCruza = -0.5; }, "pCruza", "-0.5"},
      {"pCruza NaN", [notANumber](Configuration& c) { c.pCruza = notANumber; }, "pCruza", "nan"},
      {"pMuta just above 1", [](Configuration& c) { c.pMuta = 1.0000001; }, "pMuta", "1.0000001"},
      {"pNoReemplazable below 0", [](Configuration& c) { c.pNoReemplazable = -0.25; },
       "pNoReemplazable", "-0.25"},
      {"pNoReemplazable NaN", [notANumber](Configuration& c) { c.pNoReemplazable = notANumber; },
       "pNoReemplazable", "nan"},
  };
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  for (const InvalidCase& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    // Each case starts from a new configuration, so that no earlier change can be the cause of a
    // later refusal.
    Configuration c = testConfiguration();
    testCase.change(c);
    if (const auto refusal = refusalOf<TestProblem>(c, file)) {
      EXPECT_EQ(refusal->parameter(), testCase.parameter);
      // For the first case the message has to begin with "tamPob = 3: ". The comparison of sizes
      // further down then requires some text after that prefix, since a message that stopped at
      // the colon would pass the comparison of the prefix alone.
      const std::string prefix = std::string(testCase.parameter) + " = " + testCase.value + ": ";
      const std::string message = refusal->what();
      EXPECT_EQ(message.substr(0, prefix.size()), prefix);
      EXPECT_GT(message.size(), prefix.size()) << "says nothing of what is accepted";
    }
  }
}

// A refusal carries its fields, and names other parameters so that a caller
// can give them in its own terms; a variable that gets no digit is refused
// only when every variable is decoded, and says why.
TEST(Configuration, ARefusalCarriesTheVariableTheFaultAndTheRange) {
  // The optional fields are compared as optionals: one left empty here demands that the refusal
  // carries no such value, rather than leaving it unchecked. A limit on one side only, as for
  // tamPareto, thus expects a lowest value and no highest.
  const struct {
    const char* name;
    std::function<void(Configuration&)> change;
    VariableDigits digits;
    std::optional<int> variable;
    std::optional<VariableFault> fault;
    std::optional<double> lowest;
    std::optional<double> highest;
    std::string acceptedInOtherTerms;
  } cases[] = {
      {"reversed bounds",
       [](Configuration& c) {
         c.variables[2] = {1.0, 0.0, 4};
       },
       VariableDigits::required,
       2,
       VariableFault::reversedBounds,
       {},
       {},
       "the bounds are reversed: linf must be below lsup"},
      {"equal bounds",
       [](Configuration& c) {
         c.variables[0] = {1.0, 1.0, 4};
       },
       VariableDigits::required,
       0,
       VariableFault::equalBounds,
       {},
       {},
       "the bounds are equal: lsup must be above linf"},
      {"a range below the precision",
       [](Configuration& c) {
         // With precision 1 a step is 0.1, and the range 0.01 is smaller than one step, so there
         // is nothing for a digit to tell apart.
         c.variables[1] = {0.0, 0.01, 1};
       },
       VariableDigits::required,
       1,
       VariableFault::tooNarrow,
       {},
       {},
       "must give at least one digit: lsup - linf must be at least 10^-precision"},
      {"an infinite bound",
       [](Configuration& c) { c.variables[1].lsup = std::numeric_limits<double>::infinity(); },
       VariableDigits::unchecked,
       1,
       {},
       {},
       {},
       "bounds must be finite numbers"},
      {"too many digits for a double",
       [](Configuration& c) {
         // 10^308 steps lie between 2^1023 and 2^1024, hence 1024 binary digits. The largest
         // double is just below 2^1024, so that power cannot be represented even though 10^308
         // itself can.
         c.variables[0] = {0.0, 1.0, 308};
       },
       VariableDigits::unchecked,
       0,
       {},
       {},
       {},
       "needs 1024 digits in <base> 2, and 2 to the power 1024 is beyond a double: lower the "
       "precision or the <base>"},
      {"tamPareto",
       [](Configuration& c) { c.tamPareto = 1; },
       VariableDigits::unchecked,
       {},
       {},
       2.0,
       {},
       "must be at least 2"},
      {"pCruza",
       [](Configuration& c) { c.pCruza = 2.0; },
       VariableDigits::unchecked,
       {},
       {},
       0.0,
       1.0,
       "must be a probability from 0 to 1"},
      {"a memory without a replaceable slot",
       [](Configuration& c) { c.tamMemoria = 1; },
       VariableDigits::unchecked,
       {},
       {},
       {},
       {},
       "must leave at least one replaceable slot: (1 - <pNoReemplazable>) * <tamMemoria> (1) "
       "must be at least 1"},
  };
  // The angle brackets show which words of a message went through the renaming function. In the
  // expected texts <base> and <tamMemoria> did, while linf, lsup and precision are plain words of
  // the message.
  const auto inOtherTerms = [](const std::string& parameter) { return "<" + parameter + ">"; };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Configuration c = testConfiguration();
    // Three variables of 100 steps each, all valid, so that the index 2 exists and the fault found
    // is the one that the case puts in.
    c.variables = {{0.0, 1.0, 2}, {0.0, 1.0, 2}, {0.0, 1.0, 2}};
    testCase.change(c);
    try {
      validateConfiguration(c, testCase.digits);
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << "accepted";
    } catch (const InvalidConfiguration& refusal) {
      EXPECT_EQ(refusal.variableIndex(), testCase.variable);
      EXPECT_EQ(refusal.variableFault(), testCase.fault);
      EXPECT_EQ(refusal.lowest(), testCase.lowest);
      EXPECT_EQ(refusal.highest(), testCase.highest);
      EXPECT_EQ(refusal.accepted(inOtherTerms), testCase.acceptedInOtherTerms);
      // A fault in one variable is named by its index, such as "variable 2"; for the other cases
      // the parameter's name is not checked here.
      if (testCase.variable) {
        EXPECT_EQ(refusal.parameter(), "variable " + std::to_string(*testCase.variable));
      }
    }
    // Unless asked for, a variable without digits is the problem's business.
    if (testCase.fault) {
      EXPECT_NO_THROW(validateConfiguration(c));
    }
  }
  // With iguales only the first variable's bounds are used.
  Configuration sameVariables = testConfiguration();
  // Variable 1 gets the reversed bounds that were refused above for variable 2. Even with digits
  // required they must pass here, because they are not used.
  sameVariables.iguales = 1;
  sameVariables.variables[1] = {1.0, 0.0, 4};
  EXPECT_NO_THROW(validateConfiguration(sameVariables, VariableDigits::required));
}

// Rows that must be accepted, with the two sizes the engine derives from them. Many stand right
// next to a refused case above, so that the pair fixes the limit from both sides.
struct AcceptedCase {
  const char* name;
  std::function<void(Configuration&)> change;
  // Wider than an int because the cell count may go up to 2^63 - 1. The test configuration's 25
  // cells are 5 divisions of 2 objectives.
  long long nLocalidades;
  // The memory slots left after the fixed fraction: (1 - pNoReemplazable) * tamMemoria, rounded
  // down.
  int nReemplazable;
};

TEST(Configuration, AcceptsTheLimitsAndDerivesGridAndMemorySizes) {
  const std::vector<AcceptedCase> testCases = {
      {"built-in", [](Configuration& c) { c = builtInConfiguration(); }, 625, 35},
      {"test configuration", [](Configuration&) {}, 25, 7},
      {"tamPob 2, tamPareto 2, periodoElitismo 1",
       [](Configuration& c) {
         // The smallest values allowed: tamPob 0 and 3, tamPareto 1 and periodoElitismo 0 are
         // refused above.
         c.tamPob = 2;
         c.tamPareto = 2;
         c.periodoElitismo = 1;
       },
       25, 7},
      {"probabilities at 0 and 1",
       [](Configuration& c) {
         // Both ends of the range of a probability belong to it; -0.5 and 1.0000001 do not.
         c.pCruza = 0.0;
         c.pMuta = 1.0;
       },
       25, 7},
      {"no cycle, no micro-generation",
       [](Configuration& c) {
         c.nCiclos = 0;
         c.nGenMicro = 0;
       },
       25, 7},
      {"4-gene chromosome, 2 divisions",
       [](Configuration& c) {
         // 0.15 in steps of 0.01 is 15 steps, which fit in 4 binary digits. Two divisions of two
         // objectives give 2^2 = 4 cells.
         c.variables = {{0.0, 0.15, 2}};
         c.nDivisiones = 2;
       },
       4, 7},
      {"base 3", [](Configuration& c) { c.base = 3; }, 25, 7},
      {"grid cells beyond an int", [](Configuration& c) { c.nDivisiones = 46341; }, 46341LL * 46341,
       7},
      {"25 divisions of 10 objectives",
       [](Configuration& c) {
         c.nDivisiones = 25;
         c.nObj = 10;
       },
       95367431640625, 7},
      {"(2^21 - 1)^3 grid cells, just below 2^63",
       [](Configuration& c) {
         // The cube of 2097151 is about 1.3 * 10^13 below 2^63, so it fits a signed 64-bit
         // integer, whereas the cube of 2097152 is 2^63 exactly.
         c.nDivisiones = 2097151;
         c.nObj = 3;
       },
       9223358842721533951, 7},
      {"2^62 grid cells",
       [](Configuration& c) {
         c.nDivisiones = 2;
         c.nObj = 62;
       },
       4611686018427387904, 7},
      {"25 divisions of 13 objectives, the most below 2^63",
       [](Configuration& c) {
         // 25^13 is odd and far above 2^53, so a double cannot hold it exactly. The expected count
         // is met only by a product computed in integers.
         c.nDivisiones = 25;
         c.nObj = 13;
       },
       1490116119384765625, 7},
      {"whole memory replaceable",
       [](Configuration& c) {
         c.pNoReemplazable = 0.0;
         c.tamMemoria = 50;
       },
       25, 50},
      {"fraction rounded down",
       [](Configuration& c) {
         // 0.75 * 50 = 37.5, and half a slot cannot be replaced, so 37 remain.
         c.pNoReemplazable = 0.25;
         c.tamMemoria = 50;
       },
       25, 37},
  };
  TemporaryDirectory dir;
  for (const AcceptedCase& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    Configuration c = testConfiguration();
    testCase.change(c);
    const auto engine = buildProblem<TestProblem>(c, dir.file("salida.txt").c_str());
    EXPECT_EQ(engine->nLocalidades, testCase.nLocalidades);
    EXPECT_EQ(engine->nReemplazable, testCase.nReemplazable);
  }
}

TEST(Seeding, RseedIsTheFirstRandOfTheTimeOverLargestRand) {
  TemporaryDirectory dir;
  for (const std::time_t t : {std::time_t{1}, std::time_t{12345}, std::time_t{1700000000}}) {
    SCOPED_TRACE(t);
    // The expected numbers are drawn before the engine exists. Building it must then seed rand()
    // again with the same time and draw once, which leaves the sequence just before the second
    // number.
    std::srand(static_cast<unsigned>(t));
    const int first = std::rand();
    const int second = std::rand();
    // The division is done in double and rounded to float once. Rseed is compared exactly, so
    // rounding the dividend to float first could differ in the last bit and fail the test.
    const float expected = static_cast<float>(static_cast<double>(first) / 2147483647.0);

    setSeedTime(t);
    const auto engine = buildProblem<TestProblem>(testConfiguration(), dir.file("a").c_str());
    EXPECT_EQ(Rseed, expected);
    // Without a new seeding in the constructor, rand() would continue after the two draws above
    // and give the third number; with an extra draw in the constructor it would give the third as
    // well.
    EXPECT_EQ(std::rand(), second) << "rand() was seeded with another value or drawn again";
    // The table is the one randomize() warms from that Rseed, untouched since.
    const GeneratorState built = saveGenerator();
    // The built state is saved first because randomize() overwrites the generator. Rseed is set
    // again so that this second warming starts from the expected value and not from whatever the
    // engine left.
    Rseed = expected;
    randomize();
    EXPECT_TRUE(saveGenerator() == built);
  }
}

TEST(Seeding, EnginesWithTheSameTimeDrawTheSameStream) {
  TemporaryDirectory dir;
  // Records what follows construction in both generators: 200 numbers from randomperc() and then
  // one from rand(). A difference in either one makes the vectors differ.
  const auto run = [&dir](std::time_t t) {
    setSeedTime(t);
    const auto engine = buildProblem<TestProblem>(testConfiguration(), dir.file("a").c_str());
    std::vector<double> extractions;
    for (int i = 0; i < 200; ++i) {
      extractions.push_back(randomperc());
    }
    extractions.push_back(std::rand());
    return extractions;
  };
  const std::vector<double> firstRun = run(424242);
  EXPECT_EQ(run(424242), firstRun);
  // One second more is enough to give another stream.
  EXPECT_NE(run(424243), firstRun);
}

// What a complete run of truss2 leaves: its archive and its output file.
struct Result {
  // The objectives of all archive members one after another, nObj for each, in archive order; the
  // genes are laid out the same way.
  std::vector<double> objetivos;
  std::vector<int> genes;
  std::string file;
};

Result completeRun(const Configuration& c, std::time_t t, const std::string& file) {
  // This has to come before the engine is built, since the constructor is what reads the time and
  // seeds the generators.
  setSeedTime(t);
  Result result;
  outputOf([&] {
    const auto engine = buildProblem<truss2>(c, file.c_str());
    engine->Alg();
    // Closes the output file, so that everything written is on disk when readFile() reads it after
    // the lambda.
    engine->terminaSalida();
    // The archive is copied out here because the engine is destroyed when the lambda returns, and
    // its members' arrays with it.
    for (int i = 0; i < engine->nPareto; ++i) {
      const Individuo& member = engine->pareto[i];
      result.objetivos.insert(result.objetivos.end(), member.objetivos,
                              member.objetivos + engine->nObj);
      const std::vector<int> genes = genesOf(*engine, member);
      result.genes.insert(result.genes.end(), genes.begin(), genes.end());
    }
  });
  result.file = readFile(file);
  return result;
}

// Two runs from the same time in one process give the same archive, bit for
// bit, and the same file: nothing of the first run carries over into the
// second. Another time gives another archive.
TEST(Seeding, RunsFromTheSameTimeGiveTheSameArchiveBitForBit) {
  TemporaryDirectory dir;
  Configuration shortRun = testConfiguration();
  shortRun.nCiclos = 40;
  // Kursawe's front over [-5, 5] is long: the small archive fills up and the
  // grid takes part.
  Configuration kursawe = builtInConfiguration();
  kursawe.nCiclos = 300;
  // Ten places in the archive and 5 divisions keep this run small while still filling the archive.
  kursawe.tamPareto = 10;
  kursawe.tamMemoria = 20;
  kursawe.nDivisiones = 5;
  kursawe.variables = {{-5.0, 5.0, 2}, {-5.0, 5.0, 2}, {-5.0, 5.0, 2}};
  for (const Configuration& c : {shortRun, builtInConfiguration(), kursawe}) {
    SCOPED_TRACE(std::to_string(c.nCiclos) + " cycles");
    const Result firstRun = completeRun(c, 424242, dir.file("a"));
    const Result secondOne = completeRun(c, 424242, dir.file("b"));
    // Two empty archives would compare equal and prove nothing.
    ASSERT_FALSE(firstRun.objetivos.empty());
    // An assertion and not an expectation: memcmp below reads the first run's length from both
    // arrays, and would run past the end of a shorter second one.
    ASSERT_EQ(firstRun.objetivos.size(), secondOne.objetivos.size());
    // Comparing bytes is stricter than comparing doubles with ==, which takes 0.0 and -0.0 for
    // equal.
    EXPECT_EQ(std::memcmp(firstRun.objetivos.data(), secondOne.objetivos.data(),
                          firstRun.objetivos.size() * sizeof(double)),
              0);
    EXPECT_EQ(firstRun.genes, secondOne.genes);
    EXPECT_EQ(firstRun.file, secondOne.file);
  }
  // The order in which the two arguments are evaluated does not matter: each call sets its own
  // time, writes to its own file and returns the text it read. File "a" is emptied when the new
  // engine opens it.
  EXPECT_NE(completeRun(kursawe, 424243, dir.file("c")).file,
            completeRun(kursawe, 424242, dir.file("a")).file);
}

TEST(Seeding, RealTimeIsReadWhenNothingIsFixed) {
  // A fixed time is set first so that useRealTime() has something to undo. If 5 were still in
  // force, the loaded time would lie far below the first reading of the clock.
  setSeedTime(5);
  useRealTime();
  const std::time_t before = std::time(nullptr);
  const std::time_t loaded = readSeedTime();
  EXPECT_GE(loaded, before);
  EXPECT_LE(loaded, std::time(nullptr));
}

// Sets the process's umask for the life of the object.
class TemporaryMask {
 public:
  // umask() returns the mask it replaces, which is kept for the destructor to put back.
  explicit TemporaryMask(mode_t mask) : previous_(::umask(mask)) {}
  ~TemporaryMask() { ::umask(previous_); }
  // A copy would restore the mask a second time, possibly after someone else had changed it.
  TemporaryMask(const TemporaryMask&) = delete;
  TemporaryMask& operator=(const TemporaryMask&) = delete;

 private:
  mode_t previous_;
};

TEST(OutputFile, IsCreatedWithMode0664BeforeTheUmask) {
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  {
    // With an empty mask the mode given at creation shows unchanged; under the common mask 022, a
    // file asked for with 0664 would end up as 0644. The block puts the old mask back before the
    // file is inspected.
    const TemporaryMask mask(0);
    buildProblem<TestProblem>(testConfiguration(), file.c_str());
  }
  struct stat data {};
  ASSERT_EQ(::stat(file.c_str(), &data), 0);
  // st_mode also holds the type of the file; 07777 keeps only the permission, set-id and sticky
  // bits.
  EXPECT_EQ(data.st_mode & 07777, 0664u);
}

TEST(OutputFile, ExistingFileIsEmptiedAtConstruction) {
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  std::ofstream(file) << "an earlier archive\n";
  const auto engine = buildProblem<TestProblem>(testConfiguration(), file.c_str());
  // Read while the engine is alive and before anything is stored, so it is the opening that
  // emptied the file.
  EXPECT_EQ(readFile(file), "");
  EXPECT_TRUE(exists(file));
}

TEST(OutputFile, OneThatCannotBeOpenedIsRefusedWithItsNameAndReason) {
  TemporaryDirectory dir;
  const struct {
    std::string path;
    // The errno expected from opening: ENOENT because the parent folder does not exist, EISDIR
    // because a directory cannot be opened for writing.
    int error;
  } testCases[] = {{dir.file("missing/salida.txt"), ENOENT}, {dir.path(), EISDIR}};
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.path);
    try {
      buildProblem<TestProblem>(testConfiguration(), testCase.path.c_str());
      ADD_FAILURE() << "constructed";
    } catch (const FileError& error) {
      EXPECT_TRUE(contains(error.what(), testCase.path)) << error.what();
      EXPECT_TRUE(contains(error.what(), std::strerror(testCase.error))) << error.what();
      EXPECT_EQ(error.file(), testCase.path);
      EXPECT_EQ(error.code(), testCase.error);
    }
  }
}

TEST(OutputFile, TerminaSalidaWritesEverythingAndCloses) {
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  const auto engine = buildProblem<TestProblem>(testConfiguration(), file.c_str());
  const double values[] = {1.5, 2.0, 7.0};
  engine->almacena(values, 0);
  // A count of zero or below stores nothing. Only the last call leaves text, its first two values
  // each followed by a space; the third, 7, is outside the count.
  engine->almacena(values, -1);
  engine->almacena(values, 2);
  engine->terminaSalida();
  EXPECT_FALSE(engine->archSalida.is_open());
  EXPECT_EQ(readFile(file), "1.5 2 ");
}

TEST(OutputFile, TerminaSalidaReportsALostWriteWithNameAndReason) {
  if (!exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  // This device can be opened, but every write to it fails with ENOSPC. The two short numbers can
  // wait in the stream's buffer, so the loss may not show until terminaSalida() flushes and
  // closes.
  const auto engine = buildProblem<TestProblem>(testConfiguration(), "/dev/full");
  const double values[] = {1.0, 2.0};
  engine->almacena(values, 2);
  try {
    engine->terminaSalida();
    ADD_FAILURE() << "no error reported";
  } catch (const FileError& error) {
    EXPECT_TRUE(contains(error.what(), "/dev/full")) << error.what();
    EXPECT_TRUE(contains(error.what(), std::strerror(ENOSPC))) << error.what();
    EXPECT_EQ(error.file(), "/dev/full");
    EXPECT_EQ(error.code(), ENOSPC);
  }
}

TEST(Engine, ProblemsAreDeletedThroughEnginePointersPopulatedOrNot) {
  TemporaryDirectory dir;
  std::unique_ptr<MicroAG> fresh =
      buildProblem<TestProblem>(testConfiguration(), dir.file("a").c_str());
  std::unique_ptr<MicroAG> populated = populatedEngine(testConfiguration(), dir.file("b"));
  // An engine that was only constructed has no population yet, so its destructor meets a null pob,
  // while the other one has arrays to release. The explicit resets run both destructors inside the
  // test.
  EXPECT_EQ(fresh->pob, nullptr);
  EXPECT_NE(populated->pob, nullptr);
  fresh.reset();
  populated.reset();
}

TEST(Engine, CopiaxxxCopiesIntoTheDestinationsOwnArrays) {
  TemporaryDirectory dir;
  const auto engine = populatedEngine(testConfiguration(), dir.file("a"));
  Individuo& origin = engine->pob[0];
  Individuo& destination = engine->pob[1];
  // The addresses are noted before the copy. If copiaxxx took over the origin's pointers instead
  // of copying values, the contents would look right but these addresses would change.
  int* const destinationGenes = destination.cromosoma;
  double* const destinationObjectives = destination.objetivos;
  setObjectives(origin, {1.25, -3.0});
  origin.loc = 17;
  const std::vector<int> originGenes = genesOf(*engine, origin);

  engine->copiaxxx(&destination, &origin);
  EXPECT_EQ(destination.cromosoma, destinationGenes);
  EXPECT_EQ(destination.objetivos, destinationObjectives);
  EXPECT_EQ(genesOf(*engine, destination), originGenes);
  EXPECT_EQ(destination.objetivos[0], 1.25);
  EXPECT_EQ(destination.objetivos[1], -3.0);
  EXPECT_EQ(destination.loc, 17);

  // In base 2 this turns a 0 into a 1 and back, so the origin's gene surely differs now. The
  // destination must keep the old values, which shows that the two share no storage.
  origin.cromosoma[0] = 1 - origin.cromosoma[0];
  origin.objetivos[0] = 9.0;
  EXPECT_EQ(destination.cromosoma[0], originGenes[0]);
  EXPECT_EQ(destination.objetivos[0], 1.25);

  // Copying an individual onto itself must leave it as it was.
  engine->copiaxxx(&destination, &destination);
  EXPECT_EQ(genesOf(*engine, destination), originGenes);
  EXPECT_EQ(destination.objetivos[1], -3.0);
  EXPECT_EQ(destination.loc, 17);
}

TEST(Engine, NuevaGeneracionExchangesThePopulationsWithoutCopying) {
  TemporaryDirectory dir;
  const auto engine = populatedEngine(testConfiguration(), dir.file("a"));
  Individuo* const pob = engine->pob;
  Individuo* const nuevaPob = engine->nuevaPob;
  // The two pointers are swapped, so what was nuevaPob becomes the current population and the old
  // arrays are kept for reuse. Pointers saved to either population stay valid but change role, and
  // a second call restores the first arrangement.
  engine->nuevaGeneracion();
  EXPECT_EQ(engine->pob, nuevaPob);
  EXPECT_EQ(engine->nuevaPob, pob);
  engine->nuevaGeneracion();
  EXPECT_EQ(engine->pob, pob);
  EXPECT_EQ(engine->nuevaPob, nuevaPob);
}

}  // namespace
