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

std::unique_ptr<ProblemaDePrueba> motorConRejilla(const DirectorioTemporal& dir, int nDivisiones) {
  Configuracion c = configuracionDePrueba();
  c.nDivisiones = nDivisiones;
  return motorPoblado(c, dir.archivo("salida.txt"));
}

// The cell of an arbitrary point, held in an individual of the micro-population.
long long celdaDe(MicroAG& motor, std::initializer_list<double> punto) {
  fijaObjetivos(motor.pob[0], punto);
  return motor.cualLoc(&motor.pob[0]);
}

std::vector<long long> locsDelArchivo(const MicroAG& motor) {
  std::vector<long long> locs;
  for (int j = 0; j < motor.nPareto; ++j) {
    locs.push_back(motor.pareto[j].loc);
  }
  return locs;
}

int sumaDeCuentas(const MicroAG& motor) {
  int suma = 0;
  for (int k = 0; k < motor.cuentaLoc.guardadas(); ++k) {
    suma += motor.cuentaLoc.cuentaGuardada(k);
  }
  return suma;
}

// Counts left over from earlier use, which a rebuild must clear.
void ensuciaCuentas(MicroAG& motor) {
  for (long long c = 0; c < motor.nLocalidades; ++c) {
    motor.cuentaLoc[c] = 7;
  }
}

// The built-in geometry (two objectives, 25 divisions) over members spanning
// [10, 58] x [0, 12]: widths 2 and 0.5, origin (9, -0.25).
class BuiltInGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    motor = motorConRejilla(dir, 25);
    llenaArchivo(*motor, {{10, 0}, {58, 0}, {58, 12}, {30, 5}});
    ensuciaCuentas(*motor);
    motor->actualizaLoc();
  }
  DirectorioTemporal dir;
  std::unique_ptr<ProblemaDePrueba> motor;
};

TEST_F(BuiltInGrid, RebuildCentresExtremesInCornerCellsAndRecounts) {
  EXPECT_EQ(motor->nLocalidades, 625);
  EXPECT_DOUBLE_EQ(motor->anchoDiv[0], 2.0);
  EXPECT_DOUBLE_EQ(motor->anchoDiv[1], 0.5);
  EXPECT_DOUBLE_EQ(motor->inicioDiv[0], 9.0);
  EXPECT_DOUBLE_EQ(motor->inicioDiv[1], -0.25);
  EXPECT_EQ(locsDelArchivo(*motor), (std::vector<long long>{0, 600, 624, 260}));
  EXPECT_EQ(sumaDeCuentas(*motor), 4);
  for (const int celda : {0, 600, 624, 260}) {
    EXPECT_EQ(motor->cuentaLoc[celda], 1) << "cell " << celda;
  }
}

struct CasoCelda {
  const char* caso;
  double v0;
  double v1;
  int celda;
};

TEST_F(BuiltInGrid, CellOfAPointFollowsTheHalfOpenIntervals) {
  const CasoCelda casos[] = {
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
  for (const CasoCelda& c : casos) {
    EXPECT_EQ(celdaDe(*motor, {c.v0, c.v1}), c.celda) << c.caso;
  }
}

TEST(Grid, RebuildStartValuesBoundTheMinimumAndTheMaximum) {
  DirectorioTemporal dir;
  auto motor = motorConRejilla(dir, 5);
  // Objective 0 lies above 2e9 and objective 1 below -2e9 for every member.
  llenaArchivo(*motor, {{3e9, -4e9}, {4e9, -3e9}});
  motor->actualizaLoc();
  EXPECT_DOUBLE_EQ(motor->anchoDiv[0], 5e8);  // (4e9 - 2e9) / 4
  EXPECT_DOUBLE_EQ(motor->inicioDiv[0], 1.75e9);
  EXPECT_DOUBLE_EQ(motor->anchoDiv[1], 5e8);  // (-2e9 + 4e9) / 4
  EXPECT_DOUBLE_EQ(motor->inicioDiv[1], -4.25e9);
  EXPECT_EQ(locsDelArchivo(*motor), (std::vector<long long>{10, 22}));
  EXPECT_EQ(sumaDeCuentas(*motor), 2);
}

TEST(Grid, AxisOfZeroWidthHoldsOnlyItsOrigin) {
  DirectorioTemporal dir;
  auto motor = motorConRejilla(dir, 5);
  llenaArchivo(*motor, {{1, 5}, {3, 5}});
  motor->actualizaLoc();
  EXPECT_EQ(motor->anchoDiv[1], 0.0);
  EXPECT_EQ(locsDelArchivo(*motor), (std::vector<long long>{0, 20}));
  EXPECT_EQ(sumaDeCuentas(*motor), 2);
  EXPECT_EQ(celdaDe(*motor, {2, 5}), 10);
  EXPECT_EQ(celdaDe(*motor, {2, std::nextafter(5.0, kInf)}), -1);
  EXPECT_EQ(celdaDe(*motor, {2, 4}), -1);
}

struct CasoLimite {
  const char* caso;
  double menor;
  double mayor;
  std::vector<long long> locs;
};

// Members (menor, mayor) and (mayor, menor) leave the grid built over them
// because of rounding; each must still be counted in a cell near it.
TEST(Grid, RebuildAtTheLimitsOfADoubleCountsEveryMemberInACell) {
  const CasoLimite casos[] = {
      {"span overflows to infinity", -1.7e308, 1.7e308, {4, 20}},
      {"width underflows to 0", 0.0, std::numeric_limits<double>::denorm_min(), {4, 20}},
      // Four units in the last place apart: the origin rounds down a whole
      // width, so the minimum has coordinate 1 and the maximum quotient 5.
      {"values a few units in the last place apart",
       0.52044769551261083,
       0.52044769551261127,
       {9, 21}},
  };
  for (const CasoLimite& c : casos) {
    SCOPED_TRACE(c.caso);
    DirectorioTemporal dir;
    auto motor = motorConRejilla(dir, 5);
    llenaArchivo(*motor, {{c.menor, c.mayor}, {c.mayor, c.menor}});
    ensuciaCuentas(*motor);
    motor->actualizaLoc();
    EXPECT_EQ(locsDelArchivo(*motor), c.locs);
    EXPECT_EQ(sumaDeCuentas(*motor), 2);
    for (const long long loc : c.locs) {
      EXPECT_GE(motor->cuentaLoc[loc], 1);
    }
  }
}

class GridQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    motor = motorConRejilla(dir, 5);
    ensuciaCuentas(*motor);
    motor->inicializaDivisiones();
  }
  DirectorioTemporal dir;
  std::unique_ptr<ProblemaDePrueba> motor;
};

TEST_F(GridQueries, SameCellIsMoreCrowdedButAnEqualCountIsNot) {
  EXPECT_EQ(motor->masPoblado(3, 3), 1);  // empty, yet compared with itself
  motor->cuentaLoc[3] = 2;
  motor->cuentaLoc[7] = 2;
  motor->cuentaLoc[20] = 1;
  EXPECT_EQ(motor->masPoblado(7, 3), 0);
  EXPECT_EQ(motor->masPoblado(3, 7), 0);
  EXPECT_EQ(motor->masPoblado(7, 20), 1);
  EXPECT_EQ(motor->masPoblado(20, 7), 0);
}

TEST_F(GridQueries, MostCrowdedCellIsTheLowestOfTheLargestCount) {
  EXPECT_EQ(motor->nLocalidades, 25);
  EXPECT_EQ(motor->buscaMasPoblado(), 0);  // every count 0
  motor->cuentaLoc[7] = 2;
  motor->cuentaLoc[3] = 2;
  motor->cuentaLoc[20] = 1;
  EXPECT_EQ(motor->buscaMasPoblado(), 3);
  motor->cuentaLoc[24] = 3;
  EXPECT_EQ(motor->buscaMasPoblado(), 24);
}

TEST_F(GridQueries, FirstMemberOfACellIsTheLowestIndexAmongTheMembers) {
  llenaArchivo(*motor, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}});
  const int locs[] = {4, 2, 7, 2, 9};
  for (int j = 0; j < 5; ++j) {
    motor->pareto[j].loc = locs[j];
  }
  motor->nPareto = 4;  // the slot holding cell 9 is no longer a member
  EXPECT_EQ(motor->buscaIndConLoc(4), 0);
  EXPECT_EQ(motor->buscaIndConLoc(2), 1);
  EXPECT_EQ(motor->buscaIndConLoc(7), 2);
  EXPECT_EQ(motor->buscaIndConLoc(5), -1);
  EXPECT_EQ(motor->buscaIndConLoc(9), -1);
}

}  // namespace
