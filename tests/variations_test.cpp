// The variations beyond the engine's own algorithm: the per-variable
// crossover and the variable resets with their exact draws, their place in
// cruzaYMutacion, the engine taking them from a configuration (and refusing
// what it cannot run), the study preset, and runs that keep them across a
// checkpoint.
#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/encoding/variable_operators.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/study_preset.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/random/random.hpp>
#include "engine/checkpoint.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

using namespace microag;

namespace {

// The fixture gives each test a freshly populated engine whose report goes into its own temporary
// directory. Members are destroyed in reverse order, so dir must stay declared before engine: the
// engine then goes while its directory still exists.
class Variations : public testing::Test {
 protected:
  TemporaryDirectory dir;
  // Three variables of 4 genes each.
  std::unique_ptr<TestProblem> engine =
      populatedEngine(testConfiguration(), dir.file("salida.txt"));
};

// A parent of ones against a parent of zeros makes the origin of each gene readable after a
// crossover.
std::vector<int> some(int n) {
  return std::vector<int>(static_cast<std::size_t>(n), 1);
}

}  // namespace

// The expected coins are drawn ahead of time from the same generator, so the check relies on
// nextDraws putting the generator back where it was. Each round then compares the genes with those
// coins and the final generator state with that of three plain flips.
TEST_F(Variations, CrossPerVariableSwapsWholeVariablesOnOneFlipEach) {
  for (int round = 0; round < 50; ++round) {
    std::vector<int> a(12, 0);
    std::vector<int> b = some(12);
    const std::vector<int> coins = nextDraws([] {
      std::vector<int> m;
      for (int v = 0; v < 3; ++v) {
        m.push_back(flip(0.5f));
      }
      return m;
    });
    const GeneratorState before = saveGenerator();
    crossPerVariable(*engine, a.data(), b.data());
    const GeneratorState after = saveGenerator();
    // Rewinding and replaying three flips shows that the crossover consumed exactly those draws.
    // One more or one fewer would shift every later random number of a run, even if the genes came
    // out right. The replay also leaves the generator past this round's coins, so the next round
    // gets new ones.
    restoreGenerator(before);
    for (int v = 0; v < 3; ++v) {
      flip(0.5f);
    }
    ASSERT_TRUE(saveGenerator() == after) << "not three flips, round " << round;
    for (int g = 0; g < 12; ++g) {
      // g / 4 is the variable that owns gene g. As a starts as zeros, its gene equals the coin:
      // coins 1, 0, 1 must give a = 1111 0000 1111 and b the complement.
      const int change = coins[static_cast<std::size_t>(g / 4)];
      EXPECT_EQ(a[static_cast<std::size_t>(g)], change) << "round " << round << ", gene " << g;
      EXPECT_EQ(b[static_cast<std::size_t>(g)], 1 - change) << "round " << round << ", gene " << g;
    }
  }
}

TEST_F(Variations, ResetVariablesRedrawsTheChosenVariablesDigitByDigit) {
  for (const float p : {0.0f, 0.4f, 1.0f}) {
    for (int round = 0; round < 40; ++round) {
      std::vector<int> c = {0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1};
      std::vector<int> expected = c;
      int changed = 0;
      const GeneratorState before = saveGenerator();
      for (int v = 0; v < 3; ++v) {
        // A variable's digits are drawn right after its own flip, before the next variable's flip.
        // Making the three flips first would use the same generator in another order and give
        // other digits.
        if (flip(p) == 1) {
          for (int g = 4 * v; g < 4 * v + 4; ++g) {
            const int d = rnd(0, 1);
            // Only digits that end up different count, not all that are redrawn: 0101 redrawn as
            // 0110 adds 2, and redrawn as 0101 adds nothing.
            changed += d != expected[static_cast<std::size_t>(g)] ? 1 : 0;
            expected[static_cast<std::size_t>(g)] = d;
          }
        }
      }
      const GeneratorState after = saveGenerator();
      restoreGenerator(before);
      EXPECT_EQ(resetVariables(*engine, c.data(), p), changed);
      ASSERT_TRUE(saveGenerator() == after) << "other draws, p " << p << ", round " << round;
      EXPECT_EQ(c, expected) << "p " << p << ", round " << round;
    }
  }
}

// Each round works out the expected children on copies, rewinds the generator and lets the engine
// do the same work from the same state. Genes, counters, evaluation order and final generator
// state must then all agree.
TEST_F(Variations, CruzaYMutacionCrossesPerVariableThenMutatesThenResets) {
  engine->cruce = Crossover::perVariable;
  engine->nReinicios = 1.5;  // each variable with probability 0.5
  engine->pCruza = 0.6;
  engine->pMuta = 0.1;
  int evaluations = 0;
  engine->evaluation = [&](int*, double* objetivos) { objetivos[1] = ++evaluations; };
  for (int round = 0; round < 30; ++round) {
    std::vector<std::vector<int>> children;
    for (int i = 0; i < 4; ++i) {
      children.push_back(genesOf(*engine, engine->nuevaPob[i]));
    }
    const GeneratorState before = saveGenerator();
    int crossovers = 0;
    int mutations = 0;
    // Children are handled in pairs, and both of a pair are mutated before either is reset. The
    // order is part of the expectation, since every step draws from the one generator.
    for (int i = 0; i < 4; i += 2) {
      if (flip(0.6f) == 1) {
        ++crossovers;
        crossPerVariable(*engine, children[i].data(), children[i + 1].data());
      }
      mutations += engine->muta(children[i].data(), 0.1f);
      mutations += engine->muta(children[i + 1].data(), 0.1f);
      mutations += resetVariables(*engine, children[i].data(), 0.5f);
      mutations += resetVariables(*engine, children[i + 1].data(), 0.5f);
    }
    const GeneratorState after = saveGenerator();
    restoreGenerator(before);
    // The engine's counters accumulate over the rounds, so only their growth in this round is
    // compared.
    const std::int64_t nCruzas = engine->nCruzas;
    const std::int64_t nMutaciones = engine->nMutaciones;
    evaluations = 0;
    engine->cruzaYMutacion();
    ASSERT_TRUE(saveGenerator() == after) << "other draws in round " << round;
    EXPECT_EQ(engine->nCruzas - nCruzas, crossovers);
    EXPECT_EQ(engine->nMutaciones - nMutaciones, mutations);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(genesOf(*engine, engine->nuevaPob[i]), children[i]) << "child " << i;
      // Child i must be evaluation number i + 1, so each child is evaluated in index order, with
      // the count restarted at 0 for the round.
      EXPECT_EQ(engine->nuevaPob[i].objetivos[1], i + 1) << "child " << i;
    }
  }
}

TEST(VariationsOfAConfiguration, TheEngineTakesThemFromEitherConstruction) {
  const ReportDestination silence(nullptr);
  Configuration c = testConfiguration();
  c.modoGray = GrayMode::perVariable;
  c.cruce = Crossover::perVariable;
  c.mutacionesPorCromosoma = 3.0;
  c.nReinicios = 0.25;
  const TestProblem direct(c, nullptr);
  const auto built = buildProblem<TestProblem>(c, nullptr);
  for (const MicroAG* m :
       {static_cast<const MicroAG*>(&direct), static_cast<const MicroAG*>(built.get())}) {
    EXPECT_EQ(m->modoGray, GrayMode::perVariable);
    EXPECT_EQ(m->cruce, Crossover::perVariable);
    // The rate is K/L, here 3 mutations over 12 genes. The quotient 0.25 is exact in binary, so
    // comparing doubles with EXPECT_EQ is sound.
    EXPECT_EQ(m->pMuta, 3.0 / 12);
    EXPECT_EQ(m->nReinicios, 0.25);
  }
  const TestProblem defaultOne(testConfiguration(), nullptr);
  EXPECT_EQ(defaultOne.modoGray, GrayMode::cromosoma);
  EXPECT_EQ(defaultOne.cruce, Crossover::twoPoint);
  EXPECT_EQ(defaultOne.pMuta, 0.05);
  EXPECT_EQ(defaultOne.nReinicios, 0.0);
}

TEST(VariationsOfAConfiguration, AreRefusedBeforeAnythingIsPrintedOrCreated) {
  TemporaryDirectory dir;
  // Each row spoils an otherwise accepted configuration in one respect, so the refusal can only
  // concern that parameter. The values lie just outside the range: 12.5 above 12 genes, -0.5 below
  // 0, 3.5 above 3 variables.
  const struct {
    const char* parameter;
    void (*change)(Configuration&);
    const char* accepted;
  } testCases[] = {
      {"modoGray",
       [](Configuration& c) {
         c.modoGray = GrayMode::perVariable;
         c.base = 3;
       },
       "a Gray code needs binary digits: base must be 2 (here 3)"},
      {"mutacionesPorCromosoma", [](Configuration& c) { c.mutacionesPorCromosoma = 12.5; },
       "K of K/L must be from 0 to the chromosome's length L (12 genes)"},
      {"mutacionesPorCromosoma", [](Configuration& c) { c.mutacionesPorCromosoma = -0.5; },
       "K of K/L must be from 0 to the chromosome's length L (12 genes)"},
      {"nReinicios", [](Configuration& c) { c.nReinicios = 3.5; },
       "must be from 0 to the number of variables (3)"},
  };
  for (const auto& testCase : testCases) {
    Configuration c = testConfiguration();
    testCase.change(c);
    const auto refusal = refusalOf<TestProblem>(c, dir.file("salida.txt"));
    ASSERT_TRUE(refusal.has_value()) << testCase.parameter;
    EXPECT_EQ(refusal->parameter(), testCase.parameter);
    EXPECT_EQ(refusal->accepted(), testCase.accepted);
  }
  // The limits themselves are accepted.
  Configuration c = testConfiguration();
  c.mutacionesPorCromosoma = 12.0;
  c.nReinicios = 3.0;
  EXPECT_NO_THROW(validateConfiguration(c));
}

TEST(StudyPreset, SetsItsVariationsAndKeepsTheEvaluationsOfTheConfiguration) {
  const Problem& zdt1 = *findProblem("zdt1");
  Configuration c = builtInConfiguration();
  c.nObj = zdt1.nObj;
  c.variables = zdt1.variables(c.nObj);
  // The budget has to be read before the preset is applied, because the preset rewrites the number
  // of cycles.
  const std::int64_t budget = runEvaluations(c);
  ASSERT_EQ(budget, 48054);
  applyStudyPreset(c);
  EXPECT_EQ(c.modoGray, GrayMode::perVariable);
  EXPECT_EQ(c.cruce, Crossover::perVariable);
  EXPECT_EQ(c.pCruza, 1.0);
  EXPECT_EQ(c.mutacionesPorCromosoma, 0.5);
  EXPECT_EQ(c.nReinicios, 0.3);
  EXPECT_EQ(c.nGenMicro, 1);
  EXPECT_EQ(c.periodoElitismo, 1);
  EXPECT_EQ(c.pNoReemplazable, 0.0);
  EXPECT_EQ(c.tamMemoria, c.tamPareto);
  EXPECT_EQ(c.nDivisiones, 60);
  EXPECT_EQ(c.displacement, Displacement::nearestNeighbour);
  EXPECT_TRUE(c.flipDuplicates);
  EXPECT_EQ(c.polynomialMutations, 1.0);
  EXPECT_EQ(c.sbxShare, 0.5);
  // The fewest cycles that reach the budget: 104 + 4 * 11988.
  EXPECT_EQ(c.nCiclos, 11988);
  EXPECT_EQ(runEvaluations(c), 48056);
  EXPECT_NO_THROW(validateConfiguration(c));
  // Applied again, it changes nothing.
  const Configuration one = c;
  // The second application starts from 48056 evaluations, which 11988 cycles meet exactly, so
  // rounding up adds no further cycle.
  applyStudyPreset(c);
  EXPECT_EQ(c.nCiclos, one.nCiclos);
  EXPECT_EQ(c.nDivisiones, one.nDivisiones);
  EXPECT_EQ(findPreset("study")->apply, &applyStudyPreset);
  EXPECT_EQ(findPreset("fast"), nullptr);
  // The classic preset is the configuration as it is.
  Configuration classic = builtInConfiguration();
  findPreset("classic")->apply(classic);
  expectIguales(classic, builtInConfiguration());
  EXPECT_EQ(std::string(kDefaultPreset), "study");
}

TEST(StudyPreset, DividesTheGridByTheNumberOfObjectives) {
  // One and two objectives share 60 divisions, three get 8, and the rows for four and seven show
  // that the value stays at 4 from there.
  const std::pair<int, int> testCases[] = {{1, 60}, {2, 60}, {3, 8}, {4, 4}, {7, 4}};
  for (const auto& [nObj, divisions] : testCases) {
    Configuration c = builtInConfiguration();
    c.nObj = nObj;
    applyStudyPreset(c);
    EXPECT_EQ(c.nDivisiones, divisions) << nObj << " objectives";
  }
}

TEST(VariationsAndCheckpoints, AResumedStudyRunEndsAsTheWholeRunAndOthersAreRefused) {
  const ReportDestination silence(nullptr);
  TemporaryDirectory dir;
  const Problem& p = *findProblem("kursawe");
  Configuration c = builtInConfiguration();
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  c.tamPareto = 8;
  applyStudyPreset(c);
  // Set after the preset, which would otherwise replace it with a count derived from the
  // evaluations.
  c.nCiclos = 80;
  // With no state given, the run starts from the beginning and can save itself on the way; with
  // one, it restores and continues. Either way the result is the text of the report.
  const auto run = [&](const Configuration& conf, const std::string& path, const std::string* state,
                       std::string* saved) {
    // Fixed before the engine is created in both runs, so that a difference in seed time cannot
    // make the reports differ.
    setSeedTime(4242);
    const auto engine = createProblem(p, conf, path.c_str());
    if (state != nullptr) {
      std::istringstream origin(*state);
      restoreState(*engine, p.name, origin);
      engine->continueAlg();
    } else {
      std::ostringstream destination;
      // The run goes on after saving at cycle 33 of 80, so a single run yields both the state and
      // the whole report. The observer refers to destination, which lives only in this branch: no
      // cycle may run after it.
      engine->cycleObserver = [&](long complete) {
        if (saved != nullptr && complete == 33) {
          saveState(*engine, p.name, destination);
        }
      };
      engine->Alg();
      if (saved != nullptr) {
        *saved = destination.str();
      }
    }
    // The report is finished before the file is read, while the engine still exists.
    engine->terminaSalida();
    return readFile(path);
  };
  std::string state;
  const std::string whole = run(c, dir.file("entera.txt"), nullptr, &state);
  EXPECT_EQ(run(c, dir.file("reanudada.txt"), &state, nullptr), whole);
  // The state names the variations: an engine without one refuses it.
  Configuration withoutGray = c;
  // Everything else matches the saved run, so the refusal must come from the Gray mode, and its
  // message has to name that parameter.
  withoutGray.modoGray = GrayMode::cromosoma;
  const auto other = createProblem(p, withoutGray, nullptr);
  std::istringstream origin(state);
  try {
    restoreState(*other, p.name, origin);
    ADD_FAILURE() << "accepted";
  } catch (const InvalidState& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("modoGray"), std::string::npos) << refusal.what();
  }
}
