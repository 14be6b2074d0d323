// What a run costs and what it can hold: the engine's evaluation count against
// the budget arithmetic, the seeds that share a generator stream, the
// variables a double cannot decode, and configurations beyond the machine's
// memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/random/random.hpp>
#include "engine/run_memory.hpp"
#include "support/engine_fixture.hpp"

using namespace microag;

// A long run's mutations pass an int.
static_assert(sizeof(MicroAG::nCruzas) == 8 && sizeof(MicroAG::nMutaciones) == 8 &&
              sizeof(MicroAG::evaluationCount) == 8);

namespace {

// The refusal's parameter and message, or two empty texts.
std::pair<std::string, std::string> refusalOf(const Configuration& c) {
  // Any exception other than InvalidConfiguration escapes and fails the calling test. The texts
  // are copied into strings because the exception ends with the handler.
  try {
    validateConfiguration(c);
  } catch (const InvalidConfiguration& error) {
    return {error.parameter(), error.what()};
  }
  return {"", ""};
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// With no cycles or no micro-generations only the evaluations before the first cycle remain, so
// the first two rows check the formula's fixed part and the third adds the cycles' share.
TEST(EvaluationCount, IsEveryCallOfEvaluaAndTheBudgetFormula) {
  const struct {
    const char* name;
    int nCiclos;
    int nGenMicro;
    int tamPob;
  } testCases[] = {
      {"no cycle", 0, 2, 4}, {"no micro-generation", 5, 0, 4}, {"a few cycles", 7, 3, 6}};
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    Configuration c = testConfiguration();
    c.nCiclos = testCase.nCiclos;
    c.nGenMicro = testCase.nGenMicro;
    c.tamPob = testCase.tamPob;
    setSeedTime(99);
    const auto engine = buildProblem<TestProblem>(c, nullptr);
    // Construction evaluates nothing: the initial evaluations happen inside Alg, so the counts
    // below cover the whole run.
    EXPECT_EQ(engine->evaluationCount, 0);
    engine->report = nullptr;
    engine->Alg();
    EXPECT_EQ(engine->evaluationCount, engine->evaluations);
    EXPECT_EQ(engine->evaluationCount, runEvaluations(c));
  }
  // The seed time set above outlives the test, so it is undone for the tests that follow.
  useRealTime();
}

TEST(EvaluationCount, TheBudgetGivesTheFewestWholeCyclesThatReachIt) {
  Configuration c = testConfiguration();  // 14 before the first cycle, 8 per cycle
  // The table below holds only for these two costs, hence ASSERT: a changed testConfiguration
  // stops here instead of failing row by row.
  ASSERT_EQ(initialEvaluations(c), 14);
  ASSERT_EQ(evaluationsPerCycle(c), 8);
  const struct {
    std::int64_t evaluations;
    std::int64_t cycles;
  } testCases[] = {{1, 0},
                   {14, 0},
                   {15, 1},
                   {22, 1},
                   {23, 2},
                   {14 + 8 * 1000, 1000},
                   {std::numeric_limits<std::int64_t>::max(), 1152921504606846975}};
  // The answer is the excess over 14 divided by 8, rounded up: 22 leaves 8, one cycle, and 23
  // leaves 9, two. The largest 64-bit budget leaves 9223372036854775793, which is
  // 1152921504606846974 cycles and one evaluation, so one cycle more; adding 7 to round up before
  // taking away the 14 would overflow.
  for (const auto& testCase : testCases) {
    EXPECT_EQ(cyclesForEvaluations(c, testCase.evaluations), testCase.cycles)
        << testCase.evaluations;
  }
  c.nGenMicro = 0;
  // Cycles now cost nothing, so no number of them gets past the initial 14, and -1 marks a budget
  // out of reach.
  EXPECT_EQ(cyclesForEvaluations(c, 14), 0);
  EXPECT_EQ(cyclesForEvaluations(c, 15), -1);
}

TEST(SeedStreams, TheGeneratorSeedIsTheOneTheEngineDerives) {
  for (const std::time_t t :
       {std::time_t{0}, std::time_t{7}, std::time_t{1700001030}, std::time_t{4294967295}}) {
    SCOPED_TRACE(t);
    const float expected = generatorSeed(t);
    setSeedTime(t);
    // The engine is dropped at once: Rseed is set during construction and outlives it, so no run
    // is needed.
    buildProblem<TestProblem>(testConfiguration(), nullptr);
    EXPECT_EQ(Rseed, expected);
  }
  useRealTime();
}

// Two seeds with one generator seed give the same archive: a study must not
// count them as two runs.
TEST(SeedStreams, SeedsWithOneGeneratorSeedGiveTheSameArchive) {
  ASSERT_EQ(generatorSeed(1700001030), generatorSeed(1700003053));
  ASSERT_NE(generatorSeed(1700001030), generatorSeed(1700001031));
  const Problem& kursawe = *findProblem("kursawe");
  Configuration c = builtInConfiguration();
  c.nCiclos = 100;
  c.variables = kursawe.variables(2);
  std::vector<std::vector<double>> files;
  for (const std::time_t t : {1700001030, 1700003053, 1700001031}) {
    setSeedTime(t);
    const auto engine = createProblem(kursawe, c, nullptr);
    engine->report = nullptr;
    engine->Alg();
    std::vector<double> objetivos;
    for (const Solution& s : engine->solutions()) {
      objetivos.insert(objetivos.end(), s.objetivos.begin(), s.objetivos.end());
    }
    files.push_back(objetivos);
  }
  useRealTime();
  EXPECT_EQ(files[0], files[1]);
  // The third seed guards against a run that ignores its seed, for which the comparison above
  // would also hold.
  EXPECT_NE(files[0], files[2]);
}

// base to the power of a variable's digits must be a finite double, or every
// value decodes to the lower bound.
TEST(VariableLimits, APowerBeyondADoubleIsRefusedNamingTheVariable) {
  const struct {
    const char* name;
    int base;
    Variable variable;
    const char* parameter;
  } testCases[] = {
      {"1024 binary digits", 2, {0.0, 1.0, 308}, "variable 1"},
      {"1020 binary digits", 2, {0.0, 1.0, 307}, ""},
      {"35 digits of base 10^9", 1000000000, {0.0, 1.0, 307}, "variable 1"},
      {"34 digits of base 10^9", 1000000000, {0.0, 1.0, 300}, ""},
  };
  // The third field counts decimal places: over a range of 1, 308 places need 1024 binary digits,
  // and 2^1024 overflows, while 307 need 1020. In base 10^9, 307 places take 35 digits, or 10^315,
  // and 300 take 34, or 10^306, which is still finite.
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    Configuration c = testConfiguration();
    c.base = testCase.base;
    c.variables[1] = testCase.variable;
    const auto [parameter, message] = refusalOf(c);
    EXPECT_EQ(parameter, testCase.parameter) << message;
    if (!parameter.empty()) {
      EXPECT_TRUE(contains(message, "beyond a double")) << message;
    }
  }
}

TEST(VariableLimits, TooManyGridCellsNameTheDivisionsAndTheObjectives) {
  Configuration c = testConfiguration();
  // 25^13 cells still have 64-bit numbers; 25^14 do not.
  c.nObj = 14;
  c.nDivisiones = 25;
  const auto [parameter, message] = refusalOf(c);
  EXPECT_EQ(parameter, "nDivisiones");
  EXPECT_TRUE(contains(message, "25 divisions in each of 14 objectives")) << message;
}

TEST(RunMemory, APartBeyondTheMachineIsRefusedNamingItsParameterAndSize) {
  const std::vector<MemoryPart> parts = runMemory(4, 2, 10, 100000000, 50);
  ASSERT_EQ(parts.size(), 3u);
  double total = 0.0;
  for (const MemoryPart& p : parts) {
    EXPECT_GT(p.bytes, 0.0) << p.name;
    total += p.bytes;
  }
  // Each member: the record, an objective vector and a chromosome, each with
  // the allocator's header; then its removal mark.
  EXPECT_GE(parts[2].bytes, 100000000.0 * (sizeof(Individuo) + 16 + 40 + 4));
  // The limit is inclusive: memory equal to the total is accepted and one byte less is refused. At
  // this size a double still resolves a single byte.
  EXPECT_NO_THROW(requireMemory(parts, total));
  // A try block rather than EXPECT_THROW, because the exception's parameter, value and accepted
  // text are checked too.
  try {
    requireMemory(parts, total - 1.0);
    ADD_FAILURE() << "accepted";
  } catch (const InvalidConfiguration& error) {
    EXPECT_EQ(error.parameter(), "tamPareto");
    EXPECT_EQ(error.value(), "100000000");
    EXPECT_TRUE(contains(error.accepted(), "the archive of 100000000 members would need "))
        << error.what();
  }
}

TEST(RunMemory, AConfigurationBeyondTheMachineIsRefusedAtTheDoor) {
  EXPECT_GT(machineMemory(), 0.0);
  Configuration c = testConfiguration();
  c.tamMemoria = 2000000000;
  EXPECT_EQ(refusalOf(c).first, "tamMemoria") << refusalOf(c).second;
  c = testConfiguration();
  // The largest count whose product with 2 * tamPob still fits an int, so the refusal does not
  // depend on that product overflowing. The configuration is rebuilt first, or tamMemoria would
  // still be too large.
  c.microPopulations = std::numeric_limits<int>::max() / (2 * c.tamPob);
  EXPECT_EQ(refusalOf(c).first, "microPopulations") << refusalOf(c).second;
}

TEST(RunMemory, ByteCountsReadInThreeDigits) {
  EXPECT_EQ(bytesText(512), "512 bytes");
  EXPECT_EQ(bytesText(9.64e9), "9.64 GB");
  EXPECT_EQ(bytesText(2.24e11), "224 GB");
}

}  // namespace
