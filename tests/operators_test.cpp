// Pareto dominance and the micro-population operators: the codes of Domina,
// how each operator acts on each code, and the exact random draws of
// selection, crossover and mutation, checked by replaying the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/dominance.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

using namespace microag;

namespace {

using microag::kDomina;
using microag::kEqual;
using microag::kIncomparable;
using microag::kIsDominated;

const double notANumber = std::numeric_limits<double>::quiet_NaN();

using Four = std::array<std::array<double, 2>, 4>;

// p must point to at least four individuals. Tests that tell individuals apart by loc set it
// themselves after this call.
void setPopulation(Individuo* p, const Four& objetivos) {
  for (int i = 0; i < 4; ++i) {
    setObjectives(p[i], {objetivos[i][0], objetivos[i][1]});
  }
}

class Operators : public testing::Test {
 protected:
  // Declared before engine on purpose: the engine's initializer asks dir for a file name, and
  // members are destroyed in reverse order, so the engine goes before its directory.
  TemporaryDirectory dir;
  std::unique_ptr<TestProblem> engine =
      populatedEngine(testConfiguration(), dir.file("salida.txt"));
};

// One comparison: the objectives and constraint measures of a and b, and the code expected from
// Domina(&a, &b), seen from a. kDomina therefore means that a wins.
struct DominaCase {
  const char* name;
  std::array<double, 2> a;
  std::array<double, 2> b;
  int constraintA;
  int constraintB;
  int code;
};

// The measures are those carried by the individuals: Domina calls no
// restricciones.
TEST_F(Operators, DominaCodesWithConstraintMeasuresFirst) {
  const DominaCase testCases[] = {
      {"a better in one, equal in the other", {1, 5}, {2, 5}, 0, 0, kDomina},
      {"b better in one, equal in the other", {2, 5}, {1, 5}, 0, 0, kIsDominated},
      {"a better first, worse second", {1, 6}, {2, 5}, 0, 0, kIncomparable},
      {"a worse first, better second", {2, 5}, {1, 6}, 0, 0, kIncomparable},
      {"equal", {1, 5}, {1, 5}, 0, 0, kEqual},
      {"equal measures above 0 leave it to the objectives", {1, 5}, {2, 5}, 2, 2, kDomina},
      {"smaller measure wins although worse everywhere", {9, 9}, {1, 1}, 0, 3, kDomina},
      {"larger measure loses although better everywhere", {1, 1}, {9, 9}, 3, 0, kIsDominated},
      {"measures compare as signed", {9, 9}, {1, 1}, -1, 0, kDomina},
      {"NaN against a number is equal", {notANumber, 5}, {0, 5}, 0, 0, kEqual},
      {"NaN beside a strict difference", {notANumber, 1}, {0, 2}, 0, 0, kDomina},
      {"NaN after a strict difference keeps it", {1, notANumber}, {2, 0}, 0, 0, kDomina},
      {"NaN on both sides", {notANumber, notANumber}, {1, 2}, 0, 0, kEqual},
  };
  Individuo& a = engine->pob[0];
  Individuo& b = engine->pob[1];
  for (const DominaCase& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    setObjectives(a, {testCase.a[0], testCase.a[1]});
    setObjectives(b, {testCase.b[0], testCase.b[1]});
    a.violacion = testCase.constraintA;
    b.violacion = testCase.constraintB;
    int queries = 0;
    // The counter belongs to this turn of the loop and is captured by reference, so the function
    // is set anew for each case. The count must stay at 0, since the measures are already in
    // violacion.
    engine->constraint = [&](int*) { return ++queries; };
    // A NaN is neither less nor greater than a number, so its objective counts for neither side.
    // For (NaN, 1) against (0, 2) the first objective says nothing and 1 < 2 decides: kDomina.
    EXPECT_EQ(engine->Domina(&a, &b), testCase.code);
    EXPECT_EQ(queries, 0);
  }
}

// The same pointer is passed twice. The second set of objectives holds a NaN, which isn't equal to
// itself, yet the code must still be kEqual because neither side is strictly less.
TEST_F(Operators, DominaOfAnIndividualWithItselfIsZero) {
  for (const std::array<double, 2> objetivos :
       {std::array<double, 2>{1, 5}, std::array<double, 2>{notANumber, -2}}) {
    setObjectives(engine->pob[2], {objetivos[0], objetivos[1]});
    EXPECT_EQ(engine->Domina(&engine->pob[2], &engine->pob[2]), kEqual);
  }
}

TEST(Dominance, StopsAtTheFirstObjectiveThatContradictsAnEarlierOne) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  // Set before the engine is built, so that the engine compares three objectives while the arrays
  // below hold two.
  c.nObj = 3;
  const auto engine = populatedEngine(c, dir.file("salida.txt"));
  // Two-value arrays in a three-objective engine: reading the third value
  // would be a heap overflow, which the sanitizer build reports.
  std::vector<double> objectivesA = {1, 3};
  std::vector<double> objectivesB = {2, 1};
  // Both individuals borrow their memory: the objectives belong to the vectors above and the
  // chromosomes to the engine's population. In the first objective a is better (1 < 2), in the
  // second worse (3 > 1), which settles the code without a third value.
  Individuo a{objectivesA.data(), engine->pob[0].cromosoma, 0, 0};
  Individuo b{objectivesB.data(), engine->pob[1].cromosoma, 0, 0};
  EXPECT_EQ(engine->Domina(&a, &b), kIncomparable);
  EXPECT_EQ(engine->Domina(&b, &a), kIncomparable);
}

// Codes of Domina(pob[i], pob[j]) for the population of the replay tests:
// (1, 1), (2, 2), (0, 3) and (1, 1).
const Four tournamentPopulation = {{{1, 1}, {2, 2}, {0, 3}, {1, 1}}};
// The row is the first contender and the column the second. Row 2, column 0 sets (0, 3) against
// (1, 1): better in the first objective, worse in the second, so incomparable. Row 1, column 3
// sets (2, 2) against (1, 1) and is dominated.
const int tournamentCodes[4][4] = {{kEqual, kDomina, kIncomparable, kEqual},
                                   {kIsDominated, kEqual, kIncomparable, kIsDominated},
                                   {kIncomparable, kIncomparable, kEqual, kIncomparable},
                                   {kEqual, kDomina, kIncomparable, kEqual}};

TEST_F(Operators, SeleccionDrawsEveryIndexFirstThenFlipsOnlyForIncomparablePairs) {
  setPopulation(engine->pob, tournamentPopulation);
  for (int i = 0; i < 4; ++i) {
    // Individuals 0 and 3 have the same objectives, so these would not show which of the two won.
    // The loc carried over with the copy does.
    engine->pob[i].loc = i;
  }
  // These two sets record which codes and which flip results the random rounds met. The checks
  // after the loop make sure that no branch went untested.
  std::set<int> codesSeen;
  std::set<bool> blown;
  for (int round = 0; round < 200; ++round) {
    const GeneratorState before = saveGenerator();
    int indices[8];
    // All eight indices are drawn before the first flip. Drawing two and flipping at once would
    // use the same random numbers for other purposes and give other winners.
    for (int& index : indices) {
      index = rnd(0, 3);
    }
    int winners[4];
    for (int k = 0; k < 4; ++k) {
      const int first = indices[2 * k];
      const int second = indices[2 * k + 1];
      const int code = tournamentCodes[first][second];
      codesSeen.insert(code);
      // On kDomina and kEqual the first contender wins without a draw, and on kIsDominated the
      // second does. A flip for these codes would shift the draws of the tournaments that follow.
      bool firstWins = code != kIsDominated;
      if (code == kIncomparable) {
        firstWins = flip(0.5f) == 1;
        blown.insert(firstWins);
      }
      winners[k] = firstWins ? first : second;
    }
    const GeneratorState after = saveGenerator();

    // The generator goes back to where the hand replay began, so seleccion meets the same numbers.
    // Ending in the same state shows that it drew neither more nor less.
    restoreGenerator(before);
    engine->seleccion();
    ASSERT_TRUE(saveGenerator() == after) << "other draws in round " << round;
    for (int k = 0; k < 4; ++k) {
      const Individuo& winner = engine->pob[winners[k]];
      ASSERT_EQ(engine->nuevaPob[k].loc, winners[k]) << "round " << round << ", tournament " << k;
      EXPECT_EQ(genesOf(*engine, engine->nuevaPob[k]), genesOf(*engine, winner));
      EXPECT_EQ(engine->nuevaPob[k].objetivos[1], winner.objetivos[1]);
    }
  }
  EXPECT_EQ(codesSeen, (std::set<int>{kIsDominated, kEqual, kDomina, kIncomparable}));
  EXPECT_EQ(blown, (std::set<bool>{false, true}));
}

// An evaluation that records which chromosomes it sees, and writes the
// chromosome's genes as a number and the evaluation's sequence number.
void recordedEvaluation(TestProblem& engine, std::vector<int*>& evaluated) {
  engine.evaluation = [&engine, &evaluated](int* cromosoma, double* objetivos) {
    evaluated.push_back(cromosoma);
    double number = 0;
    for (int i = 0; i < engine.nBits; ++i) {
      number = number * 2 + cromosoma[i];
    }
    objetivos[0] = number;
    objetivos[1] = static_cast<double>(evaluated.size());
  };
}

TEST_F(Operators, CruzaYMutacionDrawsCutsOnlyAfterASuccessfulFlipAndReevaluatesBothChildren) {
  // The three settings separate the steps: crossover at each pair without mutation, mutation
  // without crossover, then both together, where a flip may go either way.
  const std::pair<double, double> probabilities[] = {{1.0, 0.0}, {0.0, 0.3}, {0.7, 0.05}};
  std::vector<int*> evaluated;
  recordedEvaluation(*engine, evaluated);
  // Each child's constraints are measured once, right after its evaluation:
  // the measure is the number of evaluations so far plus its first gene.
  std::vector<int*> measured;
  engine->constraint = [&](int* cromosoma) {
    measured.push_back(cromosoma);
    return static_cast<int>(evaluated.size()) + cromosoma[0];
  };
  for (const auto& [pCruza, pMuta] : probabilities) {
    SCOPED_TRACE("pCruza " + std::to_string(pCruza) + ", pMuta " + std::to_string(pMuta));
    engine->pCruza = pCruza;
    engine->pMuta = pMuta;
    for (int round = 0; round < 30; ++round) {
      const GeneratorState before = saveGenerator();
      // Before the call nuevaPob holds the parents. Their genes are copied so that the replay can
      // work on the copies and leave the engine's own chromosomes as they are.
      std::vector<std::vector<int>> children;
      for (int i = 0; i < 4; ++i) {
        children.push_back(genesOf(*engine, engine->nuevaPob[i]));
      }
      int crossovers = 0;
      int mutations = 0;
      // The pairs are (0, 1) and (2, 3). A pair is crossed and both of its children mutated before
      // the next pair's flip, and the replay must keep that order for the draws to match.
      for (int i = 0; i < 4; i += 2) {
        if (flip(static_cast<float>(pCruza)) == 1) {
          ++crossovers;
          const int cut1 = rnd(1, engine->nBits - 2);
          int cut2 = rnd(1, engine->nBits - 2);
          // Only the second cut is drawn again when the two coincide; the first stands.
          while (cut2 == cut1) {
            cut2 = rnd(1, engine->nBits - 2);
          }
          // Both cuts belong to the swapped segment and may come in either order: cuts 7 and 3
          // swap genes 3 to 7, five in all.
          for (int g = std::min(cut1, cut2); g <= std::max(cut1, cut2); ++g) {
            std::swap(children[i][g], children[i + 1][g]);
          }
        }
        mutations += engine->muta(children[i].data(), static_cast<float>(pMuta));
        mutations += engine->muta(children[i + 1].data(), static_cast<float>(pMuta));
      }
      const GeneratorState after = saveGenerator();

      restoreGenerator(before);
      // Read after the replay, which itself called the engine's muta. The differences below then
      // cover cruzaYMutacion alone.
      const std::int64_t nCruzas = engine->nCruzas;
      const std::int64_t nMutaciones = engine->nMutaciones;
      // The evaluation number is the length of this list, so it must be emptied in each round for
      // the children to be numbered 1 to 4.
      evaluated.clear();
      measured.clear();
      engine->cruzaYMutacion();
      ASSERT_TRUE(saveGenerator() == after) << "other draws in round " << round;
      EXPECT_EQ(engine->nCruzas - nCruzas, crossovers);
      EXPECT_EQ(engine->nMutaciones - nMutaciones, mutations);
      ASSERT_EQ(evaluated.size(), 4u);
      ASSERT_EQ(measured.size(), 4u);
      for (int i = 0; i < 4; ++i) {
        const Individuo& child = engine->nuevaPob[i];
        EXPECT_EQ(genesOf(*engine, child), children[i]) << "child " << i;
        EXPECT_EQ(evaluated[i], child.cromosoma) << "evaluation " << i;
        EXPECT_EQ(child.objetivos[1], i + 1);
        EXPECT_EQ(measured[i], child.cromosoma) << "measure " << i;
        // Shows the order of the calls. For child 2 with a first gene of 1 the measure is 3 + 1 =
        // 4; had all four been evaluated before the first measure, it would be 5.
        EXPECT_EQ(child.violacion, i + 1 + child.cromosoma[0]) << "child " << i;
      }
    }
  }
}

TEST_F(Operators, CrossoverCutsAreDistinctInnerGenesAndCoverEveryPair) {
  engine->pCruza = 1.0;
  engine->pMuta = 0.0;
  const int nBits = engine->nBits;
  std::set<std::pair<int, int>> cuts;
  for (int round = 0; round < 2000; ++round) {
    // Zeros against ones make the crossover visible: the ones found in child 0 are the genes that
    // came from its partner. The pair must be filled again in each round because the children
    // overwrite it.
    std::fill(engine->nuevaPob[0].cromosoma, engine->nuevaPob[0].cromosoma + nBits, 0);
    std::fill(engine->nuevaPob[1].cromosoma, engine->nuevaPob[1].cromosoma + nBits, 1);
    engine->cruzaYMutacion();
    const std::vector<int> child = genesOf(*engine, engine->nuevaPob[0]);
    const auto first = std::find(child.begin(), child.end(), 1);
    const auto last = std::find(child.rbegin(), child.rend(), 1);
    ASSERT_NE(first, child.end()) << "round " << round;
    const int from = static_cast<int>(first - child.begin());
    // The distance from the back is turned into an index. With 10 genes and ones at 3 to 6, the
    // reverse search stops after 3 steps and until is 10 - 1 - 3 = 6.
    const int until = nBits - 1 - static_cast<int>(last - child.rbegin());
    ASSERT_GE(from, 1);
    ASSERT_LT(from, until);
    ASSERT_LE(until, nBits - 2);
    // As many ones as places between the ends means that there are no holes, so the two children
    // exchanged one unbroken segment.
    ASSERT_EQ(std::count(child.begin(), child.end(), 1), until - from + 1) << "not one segment";
    const std::vector<int> other = genesOf(*engine, engine->nuevaPob[1]);
    for (int g = 0; g < nBits; ++g) {
      ASSERT_EQ(other[g], 1 - child[g]);
    }
    cuts.insert({from, until});
  }
  // The cuts are unordered pairs from nBits - 2 inner genes. With 10 genes that makes 8 * 7 / 2 =
  // 28 pairs, all of which the 2000 rounds must have met.
  EXPECT_EQ(cuts.size(), static_cast<std::size_t>((nBits - 2) * (nBits - 3) / 2));
}

TEST_F(Operators, MejorIReturnsTheFirstIndividualThatDominatesTheFirst) {
  const struct {
    const char* name;
    Four p;
    int index;
  } testCases[] = {
      {"nothing dominates p[0], though p[2] dominates p[1]", {{{1, 1}, {3, 3}, {2, 2}, {0, 9}}}, 0},
      {"p[1] and p[3] dominate p[0]", {{{5, 5}, {4, 4}, {6, 0}, {1, 1}}}, 1},
      {"passes over incomparable and equal ones", {{{5, 5}, {6, 0}, {5, 5}, {5, 4}}}, 3},
      {"the choice need not be non-dominated", {{{5, 5}, {4, 4}, {0, 0}, {9, 9}}}, 1},
      {"all equal", {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, 0},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    setPopulation(engine->pob, testCase.p);
    // The search compares with p[0] and stops at the first dominator. In the fourth case (4, 4) at
    // index 1 is returned although (0, 0) at index 2 dominates it too; with no dominator the
    // answer is 0.
    EXPECT_EQ(engine->mejorI(engine->pob), testCase.index);
  }
}

TEST_F(Operators, MejoresTakesTheFirstDominatorOrIncomparableOfTheFirstChoice) {
  const struct {
    const char* name;
    Four p;
    int first;
    int second;
  } testCases[] = {
      {"all equal", {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, 0, -1},
      {"p[1] dominated, p[2] incomparable", {{{1, 1}, {2, 2}, {0, 3}, {2, 2}}}, 0, 2},
      {"only dominated and equal ones", {{{1, 1}, {1, 1}, {2, 2}, {1, 3}}}, 0, -1},
      {"a later dominator of the first choice", {{{5, 5}, {4, 4}, {3, 3}, {9, 9}}}, 1, 2},
      {"an earlier individual that the first choice dominates",
       {{{5, 5}, {4, 4}, {4, 4}, {6, 1}}},
       1,
       3},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    setPopulation(engine->pob, testCase.p);
    // A value that is no valid answer, so that an output left unwritten shows up, also where -1 is
    // expected for a missing second.
    int first = -7;
    int second = -7;
    // The first choice is the one mejorI makes. In the last case it is 1; p[0] is dominated by it
    // and p[2] equals it, so both are passed over, and (6, 1), incomparable with (4, 4), gives 3.
    engine->Mejores(&first, &second);
    EXPECT_EQ(first, testCase.first);
    EXPECT_EQ(second, testCase.second);
  }
}

TEST_F(Operators, ElitismoCopiesTheLeaderOverTheFirstDominatedUnlessAnEqualComesFirst) {
  const struct {
    const char* name;
    Four pob;
    Four fresh;
    int replaced;  // -1: nothing copied
    int leader;
  } testCases[] = {
      {"an equal entry comes before a dominated one",
       {{{1, 1}, {9, 9}, {9, 9}, {9, 9}}},
       {{{1, 1}, {3, 3}, {3, 3}, {3, 3}}},
       -1,
       0},
      {"incomparable, then dominated",
       {{{1, 1}, {9, 9}, {9, 9}, {9, 9}}},
       {{{0, 5}, {3, 3}, {3, 3}, {3, 3}}},
       1,
       0},
      {"none dominated or equal",
       {{{1, 1}, {9, 9}, {9, 9}, {9, 9}}},
       {{{0, 5}, {0, 0}, {5, 0}, {1, 0}}},
       -1,
       0},
      {"the leader is mejorI's choice",
       {{{5, 5}, {1, 1}, {9, 9}, {0, 0}}},
       {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
       0,
       1},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    setPopulation(engine->pob, testCase.pob);
    setPopulation(engine->nuevaPob, testCase.fresh);
    for (int i = 0; i < 4; ++i) {
      // The two ranges of loc don't overlap, so an entry's loc tells whether it is still its own
      // or was copied from pob.
      engine->pob[i].loc = 100 + i;
      engine->nuevaPob[i].loc = i;
    }
    std::vector<std::vector<int>> before;
    for (int i = 0; i < 4; ++i) {
      before.push_back(genesOf(*engine, engine->nuevaPob[i]));
    }
    // In the second case the leader is (1, 1): (0, 5) is incomparable and passed over, then (3, 3)
    // is dominated and replaced. In the first case the equal entry at index 0 ends the search,
    // although dominated ones follow.
    engine->elitismo();
    // All four entries are checked, so a second copy, or one in the wrong place, fails as well.
    for (int i = 0; i < 4; ++i) {
      const Individuo& input = engine->nuevaPob[i];
      if (i == testCase.replaced) {
        const Individuo& leader = engine->pob[testCase.leader];
        EXPECT_EQ(input.loc, leader.loc);
        EXPECT_EQ(genesOf(*engine, input), genesOf(*engine, leader));
        EXPECT_EQ(input.objetivos[0], leader.objetivos[0]);
      } else {
        EXPECT_EQ(input.loc, i) << "entry " << i;
        EXPECT_EQ(genesOf(*engine, input), before[i]) << "entry " << i;
        EXPECT_EQ(input.objetivos[0], testCase.fresh[i][0]) << "entry " << i;
      }
    }
  }
}

TEST_F(Operators, PobUniformeComparesOnlyTheMembersOfEachPair) {
  const struct {
    const char* name;
    Four p;
    int uniform;
  } testCases[] = {
      {"pairs equal within, different between", {{{1, 1}, {1, 1}, {2, 2}, {2, 2}}}, 1},
      {"p[0] dominates p[1]", {{{1, 1}, {2, 2}, {3, 3}, {3, 3}}}, 0},
      {"p[1] dominates p[0]", {{{2, 2}, {1, 1}, {3, 3}, {3, 3}}}, 0},
      {"second pair incomparable", {{{1, 1}, {1, 1}, {0, 5}, {5, 0}}}, 0},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    setPopulation(engine->pob, testCase.p);
    // The pairs are (0, 1) and (2, 3). (1, 1), (1, 1), (2, 2), (2, 2) counts as uniform although
    // the pairs differ from each other; one pair that isn't equal within itself is enough for 0.
    EXPECT_EQ(engine->pobUniforme(), testCase.uniform);
  }
}

}  // namespace
