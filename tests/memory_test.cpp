// Tests of the populations and the population memory: the creation of the
// micro-populations and the memory, the draw of the micro-population, the
// offer of the chosen individuals to the replaceable slots, and the refill of
// the replaceable part from the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <microag/engine/seed_time.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

using namespace microag;

namespace {

// A memory of 50 (35 replaceable), an archive of 100 and 100 grid cells.
Configuration shareConfiguration() {
  Configuration c = testConfiguration();
  c.tamPareto = 100;
  c.tamMemoria = 50;
  c.pNoReemplazable = 0.3;
  c.nDivisiones = 10;
  c.periodoElitismo = 50;
  return c;
}

// The chromosome that tells individual `id` apart: its binary digits.
std::vector<int> chromosomeOf(int id, int nBits) {
  std::vector<int> genes;
  for (int g = 0; g < nBits; ++g) {
    genes.push_back((id >> g) & 1);
  }
  return genes;
}

void mark(MicroAG& engine, Individuo& ind, int id, int loc) {
  setObjectives(ind, {static_cast<double>(id), static_cast<double>(-id)});
  const std::vector<int> genes = chromosomeOf(id, engine.nBits);
  std::copy(genes.begin(), genes.end(), ind.cromosoma);
  ind.loc = loc;
  ind.violacion = engine.restricciones(ind.cromosoma);
}

// The id of a marked individual (-1 when it is not marked as one).
int idOf(const MicroAG& engine, const Individuo& ind) {
  const int id = static_cast<int>(ind.objetivos[0]);
  const bool marked = ind.objetivos[0] == id && ind.objetivos[1] == -id &&
                      genesOf(engine, ind) == chromosomeOf(id, engine.nBits);
  return marked ? id : -1;
}

// Memory slot i holds individual 1000 + i, in cell -7 (no archive cell).
void markMemory(MicroAG& engine) {
  for (int i = 0; i < engine.tamMemoria; ++i) {
    mark(engine, engine.memoria[i], 1000 + i, -7);
  }
}

std::vector<int> memoryIds(const MicroAG& engine) {
  std::vector<int> ids;
  for (int i = 0; i < engine.tamMemoria; ++i) {
    ids.push_back(idOf(engine, engine.memoria[i]));
  }
  return ids;
}

// Archive member m is individual m in cell cells[m]; the grid counts agree
// with the cells, as they do whenever the archive is full.
void fillWithCells(MicroAG& engine, const std::vector<int>& cells) {
  engine.cuentaLoc.clear();
  engine.nPareto = static_cast<int>(cells.size());
  for (int m = 0; m < engine.nPareto; ++m) {
    mark(engine, engine.pareto[m], m, cells[m]);
    ++engine.cuentaLoc[cells[m]];
  }
}

std::vector<int> from(int first, int howMany) {
  std::vector<int> ids;
  for (int i = 0; i < howMany; ++i) {
    ids.push_back(first + i);
  }
  return ids;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> everything;
  for (const std::vector<int>& part : parts) {
    everything.insert(everything.end(), part.begin(), part.end());
  }
  return everything;
}

std::vector<int> times(int id, int n) {
  return std::vector<int>(static_cast<std::size_t>(n), id);
}

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = populatedEngine(shareConfiguration(), dir.file("salida"));
    markMemory(*engine);
  }
  TemporaryDirectory dir;
  std::unique_ptr<TestProblem> engine;
};

struct ShareCase {
  std::string name;
  std::vector<int> cells;           // the cell of each archive member
  std::vector<int> expectedValues;  // the member each replaceable slot receives
};

void PrintTo(const ShareCase& testCase, std::ostream* os) {
  *os << testCase.name;
}

std::vector<ShareCase> shareCases() {
  // 10 cells of 10 members, in blocks, the cell numbers falling as the
  // archive order rises.
  std::vector<int> tenOfTen;
  for (int m = 0; m < 100; ++m) {
    tenOfTen.push_back(10 * (9 - m / 10) + 3);
  }
  std::vector<int> firstThree;
  for (int block = 0; block < 10; ++block) {
    firstThree = join({firstThree, from(10 * block, 3)});
  }
  // Cells 5, 0, 60, 99 and 42 with 2, 40, 1, 10 and 47 members.
  const std::vector<int> fiveCells =
      join({{5, 0, 60, 5}, times(99, 10), times(0, 39), times(42, 47)});
  // 28 cells of 3 members and 8 of 2: 36 occupied cells.
  std::vector<int> thirtySix;
  for (int m = 0; m < 100; ++m) {
    thirtySix.push_back(m < 84 ? m / 3 : 28 + (m - 84) / 2);
  }
  std::vector<int> cyclic;
  for (int k = 0; k < 35; ++k) {
    cyclic.push_back(k % 3);
  }
  return {
      {"PartialArchiveOf3CyclesFromMember0", times(0, 3), cyclic},
      {"PartialArchiveOf80TakesTheFirst35", times(0, 80), from(0, 35)},
      {"TenCellsOfTenCopyTheFirstThreeOfEachThenRestartAtMember0", tenOfTen,
       join({firstThree, from(0, 5)})},
      {"FiveUnevenCellsShareOutSevenEach", fiveCells,
       join({times(0, 3),
             {1},
             times(2, 7),
             times(3, 3),
             from(4, 7),
             from(14, 6),
             from(53, 7),
             {0}})},
      {"ThirtySixCellsGetNoShare", thirtySix, from(0, 35)},
  };
}

class ShareTest : public MemoryTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareTest, RefillWritesTheReplaceablePartOnly) {
  ASSERT_EQ(engine->nReemplazable, 35);
  fillWithCells(*engine, GetParam().cells);
  engine->posMemoria = 17;
  const std::vector<int> before = memoryIds(*engine);

  engine->sdoElitismo(50);

  const std::vector<int> after = memoryIds(*engine);
  EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 35), GetParam().expectedValues);
  EXPECT_EQ(std::vector<int>(after.begin() + 35, after.end()),
            std::vector<int>(before.begin() + 35, before.end()));
  for (int s = 0; s < 35; ++s) {
    EXPECT_EQ(engine->memoria[s].loc, GetParam().cells[GetParam().expectedValues[s]])
        << "slot " << s;
  }
  EXPECT_EQ(engine->posMemoria, 17);
  EXPECT_EQ(engine->nPareto, static_cast<int>(GetParam().cells.size()));
}

INSTANTIATE_TEST_SUITE_P(Memory, ShareTest, ::testing::ValuesIn(shareCases()),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(MemoryTest, RefillActsOnlyOnMultiplesOfThePeriodAndNeverOnAnEmptyArchive) {
  struct Case {
    int members;
    long cycles;
    bool refill;
  };
  const std::vector<Case> testCases = {{0, 50, false}, {0, 100, false}, {3, 49, false},
                                       {3, 51, false}, {3, 50, true},   {3, 100, true}};
  for (const Case& testCase : testCases) {
    markMemory(*engine);
    fillWithCells(*engine, times(0, testCase.members));
    const std::vector<int> before = memoryIds(*engine);
    engine->sdoElitismo(testCase.cycles);
    const std::vector<int> after = memoryIds(*engine);
    if (testCase.refill) {
      EXPECT_EQ(after[34], 1) << testCase.members << " members after " << testCase.cycles;
    } else {
      EXPECT_EQ(after, before) << testCase.members << " members after " << testCase.cycles;
    }
  }
}

TEST_F(MemoryTest, MemorizaReplacesOnlyAnEqualOccupant) {
  // The constraint measure is the chromosome's first digit.
  engine->constraint = [](int* cromosoma) { return cromosoma[0]; };
  struct Case {
    const char* name;
    double f0;  // the candidate's objectives
    double f1;
    int id;  // odd ids have first digit 1: a worse constraint measure
    bool replace;
  };
  // The occupant is individual 1006: objectives (1006, -1006), first digit 0.
  const std::vector<Case> testCases = {
      {"equal", 1006, -1006, 2, true},
      {"dominating", 1005, -1006, 2, false},
      {"dominated", 1006, -1005, 2, false},
      {"incomparable", 1005, -1005, 2, false},
      {"equal but less feasible", 1006, -1006, 3, false},
  };
  for (const Case& testCase : testCases) {
    markMemory(*engine);
    mark(*engine, engine->pob[0], testCase.id, 9);
    setObjectives(engine->pob[0], {testCase.f0, testCase.f1});
    engine->posMemoria = 6;
    engine->memoriza(&engine->pob[0]);
    const Individuo& occupant = engine->memoria[6];
    EXPECT_EQ(genesOf(*engine, occupant) == chromosomeOf(testCase.id, engine->nBits),
              testCase.replace)
        << testCase.name;
    EXPECT_EQ(occupant.loc, testCase.replace ? 9 : -7) << testCase.name;
    EXPECT_EQ(engine->posMemoria, 7) << testCase.name;
  }
}

TEST_F(MemoryTest, MemorizaCyclesThroughTheReplaceableSlotsOnly) {
  // Every slot holds the same objectives as the candidate, so each offer
  // replaces its occupant.
  for (int i = 0; i < engine->tamMemoria; ++i) {
    setObjectives(engine->memoria[i], {1, 1});
  }
  mark(*engine, engine->pob[0], 77, 0);
  setObjectives(engine->pob[0], {1, 1});
  for (int offer = 0; offer < 34; ++offer) {
    engine->memoriza(&engine->pob[0]);
  }
  EXPECT_EQ(engine->posMemoria, 34);
  engine->memoriza(&engine->pob[0]);
  EXPECT_EQ(engine->posMemoria, 0);
  for (int i = 0; i < engine->tamMemoria; ++i) {
    EXPECT_EQ(genesOf(*engine, engine->memoria[i]) == chromosomeOf(77, engine->nBits), i < 35)
        << "slot " << i;
  }
}

TEST_F(MemoryTest, MemorizarMejoresOffersTheFirstThenTheSecondChoice) {
  for (int i : {1, 3}) {
    mark(*engine, engine->pob[i], 50 + i, 0);
  }
  // Equal to the occupants of slots 4 and 5, so both offers are taken.
  setObjectives(engine->pob[3], {1004, -1004});
  setObjectives(engine->pob[1], {1005, -1005});
  engine->posMemoria = 4;
  engine->memorizarMejores(3, 1);
  EXPECT_EQ(engine->posMemoria, 6);
  EXPECT_EQ(genesOf(*engine, engine->memoria[4]), chromosomeOf(53, engine->nBits));
  EXPECT_EQ(genesOf(*engine, engine->memoria[5]), chromosomeOf(51, engine->nBits));

  // Without a second choice only the first is offered.
  setObjectives(engine->pob[1], {1006, -1006});
  engine->memorizarMejores(1, -1);
  EXPECT_EQ(engine->posMemoria, 7);
  EXPECT_EQ(genesOf(*engine, engine->memoria[6]), chromosomeOf(51, engine->nBits));
  EXPECT_EQ(idOf(*engine, engine->memoria[7]), 1007);
}

TEST_F(MemoryTest, ObtPoblacionCopiesTheMemoryIndividualsItDraws) {
  // The draws that obtPoblacion will make.
  const std::vector<int> expectedValues = nextDraws([&] {
    std::vector<int> ids;
    for (int i = 0; i < engine->tamPob; ++i) {
      ids.push_back(1000 + rnd(0, engine->tamMemoria - 1));
    }
    return ids;
  });

  engine->obtPoblacion();
  std::vector<int> obtainedOnes;
  for (int i = 0; i < engine->tamPob; ++i) {
    obtainedOnes.push_back(idOf(*engine, engine->pob[i]));
    EXPECT_EQ(engine->pob[i].loc, -7);
  }
  EXPECT_EQ(obtainedOnes, expectedValues);
}

TEST_F(MemoryTest, ObtPoblacionDrawsFromTheWholeMemoryAndMayRepeat) {
  const std::vector<int> memoria = memoryIds(*engine);
  bool repeated = false;
  bool nonReplaceable = false;
  for (int call = 0; call < 50; ++call) {
    engine->obtPoblacion();
    std::set<int> distinct;
    for (int i = 0; i < engine->tamPob; ++i) {
      const int id = idOf(*engine, engine->pob[i]);
      ASSERT_TRUE(id >= 1000 && id < 1050) << id;
      distinct.insert(id);
      nonReplaceable = nonReplaceable || id >= 1035;
    }
    repeated = repeated || static_cast<int>(distinct.size()) < engine->tamPob;
  }
  EXPECT_TRUE(repeated);
  EXPECT_TRUE(nonReplaceable);
  EXPECT_EQ(memoryIds(*engine), memoria);
}

TEST(GeneraPoblacion, DrawsPobAndNuevaPobInTurnThenEvaluatesAndOffersEachMemberInTurn) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  c.tamPareto = 20;  // room left over, so some archive slots stay unused
  const int tamPob = c.tamPob;
  const int tamMemoria = c.tamMemoria;

  // The chromosomes that the seeded stream yields, in order.
  setSeedTime(777);
  std::vector<std::vector<int>> draws;
  {
    const auto reference = buildProblem<TestProblem>(c, dir.file("r").c_str());
    for (int k = 0; k < 2 * tamPob + tamMemoria; ++k) {
      const std::unique_ptr<int[]> draw(reference->genera());
      draws.emplace_back(draw.get(), draw.get() + reference->nBits);
    }
  }

  setSeedTime(777);
  const std::unique_ptr<MicroAG> base = buildProblem<TestProblem>(c, dir.file("s").c_str());
  auto& engine = static_cast<TestProblem&>(*base);
  std::vector<const int*> evaluated;
  std::vector<int> archiveAtEvaluation;
  // Every individual evaluated is measured right after, once; an equal
  // measure for all keeps every memory individual admitted.
  std::vector<const int*> measured;
  engine.constraint = [&](int* cromosoma) {
    measured.push_back(cromosoma);
    return -2;
  };
  engine.evaluation = [&](int* cromosoma, double* objetivos) {
    // Mutually non-dominated values: every memory individual is admitted.
    const double k = static_cast<double>(evaluated.size());
    objetivos[0] = k;
    objetivos[1] = -k;
    evaluated.push_back(cromosoma);
    archiveAtEvaluation.push_back(engine.nPareto);
  };
  engine.generaPoblacion();

  ASSERT_EQ(evaluated.size(), static_cast<std::size_t>(tamPob + tamMemoria));
  EXPECT_EQ(measured, evaluated);
  for (int i = 0; i < tamPob; ++i) {
    EXPECT_EQ(genesOf(engine, engine.pob[i]), draws[2 * i]) << "pob " << i;
    EXPECT_EQ(genesOf(engine, engine.nuevaPob[i]), draws[2 * i + 1]) << "nuevaPob " << i;
    EXPECT_EQ(evaluated[i], engine.pob[i].cromosoma);
    EXPECT_EQ(engine.pob[i].violacion, -2);
    EXPECT_EQ(archiveAtEvaluation[i], 0);
    EXPECT_EQ(engine.pob[i].loc, 0);
    EXPECT_EQ(engine.nuevaPob[i].loc, 0);
  }
  for (int i = 0; i < tamMemoria; ++i) {
    EXPECT_EQ(genesOf(engine, engine.memoria[i]), draws[2 * tamPob + i]) << "memoria " << i;
    EXPECT_EQ(evaluated[tamPob + i], engine.memoria[i].cromosoma);
    EXPECT_EQ(engine.memoria[i].violacion, -2);
    // Each individual is offered to the archive before the next is evaluated.
    EXPECT_EQ(archiveAtEvaluation[tamPob + i], i);
    EXPECT_EQ(engine.memoria[i].loc, 0);
  }
  ASSERT_EQ(engine.nPareto, tamMemoria);
  for (int s = engine.nPareto; s < engine.tamPareto; ++s) {
    EXPECT_EQ(genesOf(engine, engine.pareto[s]), std::vector<int>(engine.nBits, 0))
        << "archive slot " << s;
    EXPECT_EQ(engine.pareto[s].loc, 0);
  }
}

}  // namespace
