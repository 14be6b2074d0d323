// Tests of admission to the bounded Pareto archive: rejected candidates, the
// dominance scan and its compaction, the full archive's crowding rules, the
// grid built by the filling append, the diagnostic stops, and that admission
// allocates nothing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Objetivos = std::vector<std::vector<double>>;

std::unique_ptr<ProblemaDePrueba> motorConArchivo(const DirectorioTemporal& dir, int nObj,
                                                  int tamPareto, int nDivisiones) {
  Configuracion c = configuracionDePrueba();
  c.nObj = nObj;
  c.tamPareto = tamPareto;
  c.nDivisiones = nDivisiones;
  return motorPoblado(c, dir.archivo("salida.txt"));
}

// Members whose first gene, which the constraint measure of these tests
// reads, is 0 (feasible).
void llenaArchivoFactible(MicroAG& motor,
                          std::initializer_list<std::initializer_list<double>> miembros) {
  llenaArchivo(motor, miembros);
  for (int j = 0; j < motor.nPareto; ++j) {
    motor.pareto[j].cromosoma[0] = 0;
  }
}

// A candidate held in the micro-population; its first gene carries a marker
// (the constraint measure where a test reads it), measured as an evaluation
// would.
Individuo* candidato(MicroAG& motor, std::initializer_list<double> objetivos, int gen0 = 0) {
  Individuo& ind = motor.pob[0];
  fijaObjetivos(ind, objetivos);
  ind.cromosoma[0] = gen0;
  ind.violacion = motor.restricciones(ind.cromosoma);
  return &ind;
}

Objetivos objetivosDelArchivo(const MicroAG& motor) {
  Objetivos miembros;
  for (int j = 0; j < motor.nPareto; ++j) {
    miembros.emplace_back(motor.pareto[j].objetivos, motor.pareto[j].objetivos + motor.nObj);
  }
  return miembros;
}

TEST(Archive, EmptyArchiveAdmitsTheFirstFeasibleCandidate) {
  DirectorioTemporal dir;
  auto motor = motorConArchivo(dir, 2, 10, 5);
  motor->restriccion = [](int* cromosoma) { return cromosoma[0]; };
  motor->FunPARETO(candidato(*motor, {1, 1}, 2));
  motor->FunPARETO(candidato(*motor, {kInf, 0}));
  EXPECT_EQ(motor->nPareto, 0);
  motor->FunPARETO(candidato(*motor, {1, 1}));
  EXPECT_EQ(objetivosDelArchivo(*motor), (Objetivos{{1, 1}}));
  // A negative measure also passes, and beats the member on constraints alone.
  motor->FunPARETO(candidato(*motor, {2, 2}, -1));
  EXPECT_EQ(objetivosDelArchivo(*motor), (Objetivos{{2, 2}}));
}

struct CasoRechazo {
  const char* caso;
  std::vector<double> objetivos;
  int violacion;
};

TEST(Archive, RejectedCandidatesLeaveTheArchiveUnchanged) {
  const CasoRechazo casos[] = {
      {"violates the constraints", {4, 2}, 1},     {"equal to a member", {3, 3}, 0},
      {"dominated by a member", {4, 4}, 0},        {"objective not a number", {0, kNaN}, 0},
      {"objective minus infinity", {-kInf, 0}, 0}, {"objective plus infinity", {0, kInf}, 0},
  };
  for (const CasoRechazo& c : casos) {
    SCOPED_TRACE(c.caso);
    DirectorioTemporal dir;
    auto motor = motorConArchivo(dir, 2, 10, 5);
    motor->restriccion = [](int* cromosoma) { return cromosoma[0]; };
    llenaArchivoFactible(*motor, {{1, 5}, {3, 3}, {5, 1}});
    motor->FunPARETO(candidato(*motor, {c.objetivos[0], c.objetivos[1]}, c.violacion));
    EXPECT_EQ(objetivosDelArchivo(*motor), (Objetivos{{1, 5}, {3, 3}, {5, 1}}));
  }
}

// Ten mutually non-dominated members on the plane a + b + c = 10; (1, 1, 1)
// dominates exactly members 2, 5 and 7.
TEST(Archive, CandidateDominatingSeveralMembersTakesTheFirstAndTheRestCloseUp) {
  for (const int capacidad : {10, 12}) {
    SCOPED_TRACE(capacidad == 10 ? "full archive" : "archive below capacity");
    DirectorioTemporal dir;
    auto motor = motorConArchivo(dir, 3, capacidad, 5);
    llenaArchivo(*motor, {{0, 0, 10},
                          {10, 0, 0},
                          {2, 3, 5},
                          {0, 10, 0},
                          {5, 5, 0},
                          {4, 4, 2},
                          {0, 5, 5},
                          {1, 1, 8},
                          {5, 0, 5},
                          {3, 7, 0}});
    for (int j = 0; j < 10; ++j) {
      motor->pareto[j].cromosoma[0] = 100 + j;
    }
    if (capacidad == 10) {
      motor->actualizaLoc();
    }
    motor->FunPARETO(candidato(*motor, {1, 1, 1}, 99));
    EXPECT_EQ(objetivosDelArchivo(*motor), (Objetivos{{0, 0, 10},
                                                      {10, 0, 0},
                                                      {1, 1, 1},
                                                      {0, 10, 0},
                                                      {5, 5, 0},
                                                      {0, 5, 5},
                                                      {5, 0, 5},
                                                      {3, 7, 0}}));
    const int genes[] = {100, 101, 99, 103, 104, 106, 108, 109};
    for (int j = 0; j < motor->nPareto; ++j) {
      EXPECT_EQ(motor->pareto[j].cromosoma[0], genes[j]) << "member " << j;
      EXPECT_EQ(motor->pareto[j].loc, 0) << "member " << j;
    }
  }
}

// A full archive of five over [0, 8] x [0, 8] with 5 divisions: widths 2,
// origin (-1, -1); cells 4, 4, 16, 16, 20.
void llenaArchivoCompleto(MicroAG& motor) {
  llenaArchivo(motor, {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}});
  motor.actualizaLoc();
}

struct CasoLleno {
  const char* caso;
  std::vector<double> candidato;
  Objetivos miembros;
  double ancho[2];
  double inicio[2];
};

TEST(Archive, FullArchiveAdmitsByCrowdingAndKeepsItsGridConsistent) {
  const CasoLleno casos[] = {
      {"in the most crowded cell: displaces its first member",
       {0.25, 7.9},
       {{0.25, 7.9}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"in an empty cell: displaces the most crowded cell's first member",
       {3, 4},
       {{3, 4}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"in another cell as crowded as the most crowded: dropped",
       {6.2, 1.8},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"outside the grid: enters and the rebuilt grid spans it",
       {-2, 9.5},
       {{-2, 9.5}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2.5, 2.375},
       {-3.25, -1.1875}},
      {"dominates one member: takes its slot, one count moves",
       {4.5, 1.9},
       {{0, 8}, {0.5, 7.5}, {4.5, 1.9}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"dominates one member from outside the grid: the grid is rebuilt",
       {8, -1.5},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, -1.5}},
       {2, 2.375},
       {-1, -2.6875}},
  };
  for (const CasoLleno& c : casos) {
    SCOPED_TRACE(c.caso);
    DirectorioTemporal dir;
    auto motor = motorConArchivo(dir, 2, 5, 5);
    llenaArchivoCompleto(*motor);
    motor->FunPARETO(candidato(*motor, {c.candidato[0], c.candidato[1]}));
    EXPECT_EQ(objetivosDelArchivo(*motor), c.miembros);
    for (int i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(motor->anchoDiv[i], c.ancho[i]) << "objective " << i;
      EXPECT_DOUBLE_EQ(motor->inicioDiv[i], c.inicio[i]) << "objective " << i;
    }
    EXPECT_TRUE(rejillaConsistente(*motor));
  }
}

TEST(Archive, AppendFillingTheLastSlotBuildsTheGrid) {
  // The built-in geometry: capacity 100, two objectives, 25 divisions.
  DirectorioTemporal dir;
  auto motor = motorConArchivo(dir, 2, 100, 25);
  for (int i = 0; i < 99; ++i) {
    motor->FunPARETO(candidato(*motor, {static_cast<double>(i), 99.0 - i}));
  }
  ASSERT_EQ(motor->nPareto, 99);
  for (int c = 0; c < motor->nLocalidades; ++c) {
    motor->cuentaLoc[c] = 7;
  }
  motor->FunPARETO(candidato(*motor, {99, 0}));
  ASSERT_EQ(motor->nPareto, 100);
  EXPECT_DOUBLE_EQ(motor->anchoDiv[0], 99.0 / 24);
  EXPECT_EQ(motor->pareto[0].loc, 24);
  EXPECT_EQ(motor->pareto[99].loc, 600);
  EXPECT_TRUE(rejillaConsistente(*motor));
}

TEST(Archive, MicroPopulationIsOfferedInIndexOrder) {
  DirectorioTemporal dir;
  auto motor = motorConArchivo(dir, 2, 10, 5);
  const double objetivos[4][2] = {{3, 1}, {1, 3}, {1, 3}, {2, 2}};
  for (int i = 0; i < 4; ++i) {
    fijaObjetivos(motor->pob[i], {objetivos[i][0], objetivos[i][1]});
  }
  motor->guardaPobEnPareto(3, 2);
  EXPECT_EQ(objetivosDelArchivo(*motor), (Objetivos{{3, 1}, {1, 3}, {2, 2}}));
}

TEST(Archive, CountsThatDisagreeWithTheMembersThrowADiagnosticStop) {
  DirectorioTemporal dir;
  auto motor = motorConArchivo(dir, 2, 5, 5);
  llenaArchivoCompleto(*motor);
  motor->cuentaLoc[0] = 9;  // the most crowded cell now, though no member is in it
  const Objetivos before = objetivosDelArchivo(*motor);
  const struct {
    std::initializer_list<double> objectives;
    const char* output;  // what the programs print for the stop
    const char* cause;   // part of the message
  } cases[] = {
      {{-2, 9.5}, "aqui se sale\n", "cell 0, the most crowded, and the candidate is outside"},
      {{3, 4}, "0 -1 9\naqui se sale2\n", "grid cell 0 counts 9 archive members but holds none"},
  };
  for (const auto& c : cases) {
    std::optional<DiagnosticStop> stop;
    const std::string printed = salidaDe([&] {
      try {
        motor->FunPARETO(candidato(*motor, c.objectives));
      } catch (const DiagnosticStop& thrown) {
        stop = thrown;
      }
    });
    ASSERT_TRUE(stop.has_value()) << c.output;
    EXPECT_EQ(stop->output(), c.output);
    EXPECT_NE(std::string(stop->what()).find(c.cause), std::string::npos) << stop->what();
    EXPECT_EQ(printed, "") << "the engine prints nothing itself";
    EXPECT_EQ(objetivosDelArchivo(*motor), before);
    EXPECT_EQ(motor->cuentaLoc[0], 9);
  }
}

TEST(Archive, AdmissionAllocatesNothing) {
  DirectorioTemporal dir;
  auto motor = motorConArchivo(dir, 2, 5, 5);
  llenaArchivoCompleto(*motor);
  const double ofertas[][2] = {
      {0.25, 7.9},             // crowding replacement
      {-2, 9.5},               // outside the grid: rebuild
      {0, 0},                  // dominates four members: compaction
      {-1, 5},                 // appends
      {-1.5, 7},   {-1.8, 8},  // fills the archive: rebuild
      {-1.9, 9},               // as crowded as the most crowded cell: dropped
  };
  EXPECT_EQ(cuentaAsignaciones([&] {
              for (const auto& o : ofertas) {
                motor->FunPARETO(candidato(*motor, {o[0], o[1]}));
              }
            }),
            0);
  EXPECT_EQ(objetivosDelArchivo(*motor),
            (Objetivos{{-2, 9.5}, {0, 0}, {-1, 5}, {-1.5, 7}, {-1.8, 8}}));
}

}  // namespace
