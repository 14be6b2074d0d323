// The engine on function objects: how often it evaluates, and a run ended by
// an exception from the caller's functions, which reaches the caller as it was
// thrown and leaves nothing allocated (the Python module relies on both).
#include <gtest/gtest.h>

#include <memory>

#include "encoding/report_stream.hpp"
#include "engine/function_problem.hpp"
#include "engine/seed_time.hpp"
#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"

using namespace microag;

namespace {

// What the caller's function throws, with a mark to recognise it by.
struct Lanzada {
  long llamada;
};

double suma(const double* x, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    s += x[i];
  }
  return s;
}

// A run of the test configuration whose objective function throws at its
// call number `lanzaObjetivos`, or whose constraint function throws at its
// call number `lanzaRestricciones` (0: never). Returns the call number that
// the caught exception carries, or 0 when the run completed.
long corridaQueLanza(long lanzaObjetivos, long lanzaRestricciones) {
  const Configuracion c = configuracionDePrueba();
  const int n = static_cast<int>(c.variables.size());
  long objetivos = 0;
  long restricciones = 0;
  fijaTiempoSemilla(2024);
  const DestinoInforme callado(nullptr);
  try {
    ProblemaDeFunciones motor(
        c,
        [&](const double* x, double* f) {
          if (++objetivos == lanzaObjetivos) {
            throw Lanzada{objetivos};
          }
          f[0] = suma(x, n);
          f[1] = 1.0 - x[0];
        },
        [&](const double* x) {
          if (++restricciones == lanzaRestricciones) {
            throw Lanzada{restricciones};
          }
          return x[1] > 0.1 ? 1 : 0;
        });
    motor.Alg();
  } catch (const Lanzada& lanzada) {
    return lanzada.llamada;
  }
  return 0;
}

TEST(FunctionProblem, EvaluatesThePopulationTheMemoryAndEachMicroGeneration) {
  Configuracion c = configuracionDePrueba();
  long evaluaciones = 0;
  const DestinoInforme callado(nullptr);
  ProblemaDeFunciones motor(c, [&](const double*, double* f) {
    ++evaluaciones;
    f[0] = 0.0;
    f[1] = 0.0;
  });
  motor.Alg();
  EXPECT_EQ(evaluaciones,
            c.tamPob + c.tamMemoria + static_cast<long>(c.nCiclos) * c.nGenMicro * c.tamPob);
}

// The evaluations of the test configuration: 4 of the first micro-population,
// 10 of the memory, then 8 in each of 3 cycles (38 in all).
TEST(FunctionProblem, AnExceptionFromTheFunctionsEndsTheRunAndReleasesEverything) {
  corridaQueLanza(0, 0);  // a first run makes the process-wide streams and buffers
  const struct {
    const char* cuando;
    long objetivos;
    long restricciones;
  } casos[] = {
      {"first evaluation", 1, 0},
      {"evaluation of the first memory individual", 5, 0},
      {"first evaluation of the cycles", 15, 0},
      {"last evaluation", 38, 0},
      {"first constraint measure", 0, 1},
      {"a constraint measure in the cycles", 0, 200},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cuando);
    long capturada = 0;
    EXPECT_EQ(asignacionesSinLiberar(
                  [&] { capturada = corridaQueLanza(caso.objetivos, caso.restricciones); }),
              0);
    EXPECT_EQ(capturada, caso.objetivos + caso.restricciones);
  }
}

}  // namespace
