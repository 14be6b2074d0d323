// Tests of the adaptive grid: the cell of a point, the rebuild over the
// archive's members (also at the limits of a double) and the crowding queries.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<TestProblem> engineWithGrid(const TemporaryDirectory& dir, int nDivisiones) {
  Configuration c = testConfiguration();
  c.nDivisiones = nDivisiones;
  return populatedEngine(c, dir.file("salida.txt"));
}

// The cell of an arbitrary point, held in an individual of the micro-population.
long long cellOf(MicroAG& engine, std::initializer_list<double> point) {
  setObjectives(engine.pob[0], point);
  return engine.cualLoc(&engine.pob[0]);
}

std::vector<long long> archiveLocs(const MicroAG& engine) {
  std::vector<long long> locs;
  for (int j = 0; j < engine.nPareto; ++j) {
    locs.push_back(engine.pareto[j].loc);
  }
  return locs;
}

int countSum(const MicroAG& engine) {
  int sum = 0;
  for (int k = 0; k < engine.cuentaLoc.saved(); ++k) {
    sum += engine.cuentaLoc.savedCount(k);
  }
  return sum;
}

// Counts left over from earlier use, which a rebuild must clear.
void dirtyCounts(MicroAG& engine) {
  for (long long c = 0; c < engine.nLocalidades; ++c) {
    engine.cuentaLoc[c] = 7;
  }
}

// The built-in geometry (two objectives, 25 divisions) over members spanning
// [10, 58] x [0, 12]: widths 2 and 0.5, origin (9, -0.25).
class BuiltInGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = engineWithGrid(dir, 25);
    fillArchive(*engine, {{10, 0}, {58, 0}, {58, 12}, {30, 5}});
    dirtyCounts(*engine);
    engine->actualizaLoc();
  }
  TemporaryDirectory dir;
  std::unique_ptr<TestProblem> engine;
};

TEST_F(BuiltInGrid, RebuildCentresExtremesInCornerCellsAndRecounts) {
  EXPECT_EQ(engine->nLocalidades, 625);
  EXPECT_DOUBLE_EQ(engine->anchoDiv[0], 2.0);
  EXPECT_DOUBLE_EQ(engine->anchoDiv[1], 0.5);
  EXPECT_DOUBLE_EQ(engine->inicioDiv[0], 9.0);
  EXPECT_DOUBLE_EQ(engine->inicioDiv[1], -0.25);
  EXPECT_EQ(archiveLocs(*engine), (std::vector<long long>{0, 600, 624, 260}));
  EXPECT_EQ(countSum(*engine), 4);
  for (const int cell : {0, 600, 624, 260}) {
    EXPECT_EQ(engine->cuentaLoc[cell], 1) << "cell " << cell;
  }
}

struct CellCase {
  const char* testCase;
  double v0;
  double v1;
  int cell;
};

TEST_F(BuiltInGrid, CellOfAPointFollowsTheHalfOpenIntervals) {
  const CellCase testCases[] = {
      {"origin of both axes", 9.0, -0.25, 0},
      {"just below the origin", std::nextafter(9.0, -kInf), 0.0, -1},
      {"quotient -0.5 is outside, not coordinate 0", 8.0, 0.0, -1},
      {"half a width beyond the maximum", 59.0, 0.0, -1},
      {"just below half a width beyond the maximum", std::nextafter(59.0, -kInf), 0.0, 600},
      {"second axis: just below its upper edge", 30.0, std::nextafter(12.25, -kInf), 274},
      {"second axis: its upper edge", 30.0, 12.25, -1},
      {"second axis: quotient -0.5", 30.0, -0.5, -1},
      {"quotient beyond an int", 1e300, 0.0, -1},
      {"quotient below an int", -1e300, 0.0, -1},
      {"infinite value", kInf, 0.0, -1},
      {"value that is not a number", kNaN, 0.0, -1},
      {"second value not a number", 30.0, kNaN, -1},
  };
  for (const CellCase& c : testCases) {
    EXPECT_EQ(cellOf(*engine, {c.v0, c.v1}), c.cell) << c.testCase;
  }
}

TEST(Grid, RebuildStartValuesBoundTheMinimumAndTheMaximum) {
  TemporaryDirectory dir;
  auto engine = engineWithGrid(dir, 5);
  // Objective 0 lies above 2e9 and objective 1 below -2e9 for every member.
  fillArchive(*engine, {{3e9, -4e9}, {4e9, -3e9}});
  engine->actualizaLoc();
  EXPECT_DOUBLE_EQ(engine->anchoDiv[0], 5e8);  // (4e9 - 2e9) / 4
  EXPECT_DOUBLE_EQ(engine->inicioDiv[0], 1.75e9);
  EXPECT_DOUBLE_EQ(engine->anchoDiv[1], 5e8);  // (-2e9 + 4e9) / 4
  EXPECT_DOUBLE_EQ(engine->inicioDiv[1], -4.25e9);
  EXPECT_EQ(archiveLocs(*engine), (std::vector<long long>{10, 22}));
  EXPECT_EQ(countSum(*engine), 2);
}

TEST(Grid, AxisOfZeroWidthHoldsOnlyItsOrigin) {
  TemporaryDirectory dir;
  auto engine = engineWithGrid(dir, 5);
  fillArchive(*engine, {{1, 5}, {3, 5}});
  engine->actualizaLoc();
  EXPECT_EQ(engine->anchoDiv[1], 0.0);
  EXPECT_EQ(archiveLocs(*engine), (std::vector<long long>{0, 20}));
  EXPECT_EQ(countSum(*engine), 2);
  EXPECT_EQ(cellOf(*engine, {2, 5}), 10);
  EXPECT_EQ(cellOf(*engine, {2, std::nextafter(5.0, kInf)}), -1);
  EXPECT_EQ(cellOf(*engine, {2, 4}), -1);
}

struct LimitCase {
  const char* testCase;
  double smaller;
  double greater;
  std::vector<long long> locs;
};

// Members (smaller, greater) and (greater, smaller) leave the grid built over them
// because of rounding; each must still be counted in a cell near it.
TEST(Grid, RebuildAtTheLimitsOfADoubleCountsEveryMemberInACell) {
  const LimitCase testCases[] = {
      {"span overflows to infinity", -1.7e308, 1.7e308, {4, 20}},
      {"width underflows to 0", 0.0, std::numeric_limits<double>::denorm_min(), {4, 20}},
      // Four units in the last place apart: the origin rounds down a whole
      // width, so the minimum has coordinate 1 and the maximum quotient 5.
      {"values a few units in the last place apart",
       0.52044769551261083,
       0.52044769551261127,
       {9, 21}},
  };
  for (const LimitCase& c : testCases) {
    SCOPED_TRACE(c.testCase);
    TemporaryDirectory dir;
    auto engine = engineWithGrid(dir, 5);
    fillArchive(*engine, {{c.smaller, c.greater}, {c.greater, c.smaller}});
    dirtyCounts(*engine);
    engine->actualizaLoc();
    EXPECT_EQ(archiveLocs(*engine), c.locs);
    EXPECT_EQ(countSum(*engine), 2);
    for (const long long loc : c.locs) {
      EXPECT_GE(engine->cuentaLoc[loc], 1);
    }
  }
}

class GridQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = engineWithGrid(dir, 5);
    dirtyCounts(*engine);
    engine->inicializaDivisiones();
  }
  TemporaryDirectory dir;
  std::unique_ptr<TestProblem> engine;
};

TEST_F(GridQueries, SameCellIsMoreCrowdedButAnEqualCountIsNot) {
  EXPECT_EQ(engine->masPoblado(3, 3), 1);  // empty, yet compared with itself
  engine->cuentaLoc[3] = 2;
  engine->cuentaLoc[7] = 2;
  engine->cuentaLoc[20] = 1;
  EXPECT_EQ(engine->masPoblado(7, 3), 0);
  EXPECT_EQ(engine->masPoblado(3, 7), 0);
  EXPECT_EQ(engine->masPoblado(7, 20), 1);
  EXPECT_EQ(engine->masPoblado(20, 7), 0);
}

TEST_F(GridQueries, MostCrowdedCellIsTheLowestOfTheLargestCount) {
  EXPECT_EQ(engine->nLocalidades, 25);
  EXPECT_EQ(engine->buscaMasPoblado(), 0);  // every count 0
  engine->cuentaLoc[7] = 2;
  engine->cuentaLoc[3] = 2;
  engine->cuentaLoc[20] = 1;
  EXPECT_EQ(engine->buscaMasPoblado(), 3);
  engine->cuentaLoc[24] = 3;
  EXPECT_EQ(engine->buscaMasPoblado(), 24);
}

TEST_F(GridQueries, FirstMemberOfACellIsTheLowestIndexAmongTheMembers) {
  fillArchive(*engine, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}});
  const int locs[] = {4, 2, 7, 2, 9};
  for (int j = 0; j < 5; ++j) {
    engine->pareto[j].loc = locs[j];
  }
  engine->nPareto = 4;  // the slot holding cell 9 is no longer a member
  EXPECT_EQ(engine->buscaIndConLoc(4), 0);
  EXPECT_EQ(engine->buscaIndConLoc(2), 1);
  EXPECT_EQ(engine->buscaIndConLoc(7), 2);
  EXPECT_EQ(engine->buscaIndConLoc(5), -1);
  EXPECT_EQ(engine->buscaIndConLoc(9), -1);
}

}  // namespace
