// The engine as a library: a problem given as function objects, a run without
// an output file whose archive stays in memory, decoded, the stream the engine
// prints its reports to, how often it evaluates, and a run ended by an
// exception from the caller's functions, which reaches the caller as it was
// thrown and leaves nothing allocated (the Python module relies on both).
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/result_file.hpp>
#include <microag/engine/seed_time.hpp>
#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;


namespace {

void schaffer(const double* x, double* f) {
  f[0] = x[0] * x[0];
  f[1] = (x[0] - 2) * (x[0] - 2);
}

// The same problem as a derived class, the way the README shows it.
class Schaffer : public MicroAG {
 public:
  using MicroAG::MicroAG;
  void evalua(int* cromosoma, double* objetivos) override {
    const double x = decodifica(0, cromosoma);
    schaffer(&x, objetivos);
  }
  void salida(Individuo* archivo) override { escribeObjetivosPorLinea(*this, archivo); }
};

Configuracion configuracion(int nVariables = 1) {
  Configuracion c = configuracionIncorporada();
  c.nCiclos = 200;
  c.variables.assign(static_cast<std::size_t>(nVariables), Variable{-10.0, 10.0, 3});
  return c;
}

}  // namespace

TEST(FunctionProblem, GivesTheArchiveOfTheEquivalentDerivedClass) {
  DirectorioTemporal dir;
  const DestinoInforme silencio(nullptr);
  fijaTiempoSemilla(77);
  Schaffer clase(configuracion(), dir.archivo("clase.txt").c_str());
  clase.Alg();
  clase.terminaSalida();
  fijaTiempoSemilla(77);
  ProblemaDeFunciones funciones(configuracion(), schaffer, nullptr,
                                dir.archivo("funciones.txt").c_str());
  funciones.Alg();
  funciones.terminaSalida();
  ASSERT_GT(clase.nPareto, 1);
  EXPECT_EQ(leeArchivo(dir.archivo("funciones.txt")), leeArchivo(dir.archivo("clase.txt")));
}

TEST(FunctionProblem, KeepsInfeasibleSolutionsOutOfTheArchive) {
  const DestinoInforme silencio(nullptr);
  fijaTiempoSemilla(5);
  ProblemaDeFunciones motor(configuracion(), schaffer,
                            [](const double* x) { return x[0] < 1.0 ? 1 : 0; });
  motor.Alg();
  ASSERT_GT(motor.nPareto, 0);
  for (const Solucion& s : motor.soluciones()) {
    EXPECT_GE(s.variables[0], 1.0);
    EXPECT_EQ(s.restriccion, 0);
  }
}

TEST(FunctionProblem, RefusesAnEmptyObjectiveFunctionAndABadConfiguration) {
  EXPECT_THROW(ProblemaDeFunciones(configuracion(), nullptr), std::invalid_argument);
  Configuracion impar = configuracion();
  impar.tamPob = 3;
  EXPECT_THROW(ProblemaDeFunciones(impar, schaffer), ConfiguracionInvalida);
}

TEST(ResultsInMemory, WithoutAnOutputFileTheArchiveComesBackDecoded) {
  DirectorioTemporal dir;
  const DestinoInforme silencio(nullptr);
  fijaTiempoSemilla(9);
  ProblemaDeFunciones motor(configuracion(2), [](const double* x, double* f) {
    f[0] = x[0] * x[0] + x[1];
    f[1] = (x[0] - 2) * (x[0] - 2) - x[1];
  });
  motor.Alg();
  motor.terminaSalida();  // nothing to complete
  const std::vector<Solucion> archivo = motor.soluciones();
  ASSERT_EQ(archivo.size(), static_cast<std::size_t>(motor.nPareto));
  for (int i = 0; i < motor.nPareto; ++i) {
    const Solucion& s = archivo[static_cast<std::size_t>(i)];
    ASSERT_EQ(s.variables.size(), 2u);
    EXPECT_EQ(s.variables[0], motor.decodifica(0, motor.pareto[i].cromosoma));
    EXPECT_EQ(s.variables[1], motor.decodifica(1, motor.pareto[i].cromosoma));
    ASSERT_EQ(s.objetivos.size(), 2u);
    EXPECT_EQ(s.objetivos[0], motor.pareto[i].objetivos[0]);
    EXPECT_EQ(s.objetivos[1], motor.pareto[i].objetivos[1]);
    EXPECT_EQ(s.objetivos[0], s.variables[0] * s.variables[0] + s.variables[1]);
  }
}

TEST(ReportStream, TheCallerChoosesWhereTheEngineReports) {
  std::ostringstream informe;
  std::ostringstream salidaEstandar;
  std::streambuf* const original = std::cout.rdbuf(salidaEstandar.rdbuf());
  {
    const DestinoInforme destino(&informe);
    fijaTiempoSemilla(3);
    ProblemaDeFunciones motor(configuracion(), schaffer);
    motor.Alg();
  }
  {
    const DestinoInforme destino(nullptr);
    ProblemaDeFunciones motor(configuracion(), schaffer);
    EXPECT_EQ(motor.informe, nullptr);
    motor.Alg();
  }
  std::cout.rdbuf(original);
  EXPECT_EQ(salidaEstandar.str(), "");
  const std::vector<std::string> texto = lineas(informe.str());
  ASSERT_GE(texto.size(), 3u);
  EXPECT_EQ(texto.front(), "b 2 ngenes 1 iguales 0");  // the encoding summary first
  EXPECT_EQ(texto[texto.size() - 3], "15bits");
  EXPECT_EQ(texto.back().rfind("tiempo= ", 0), 0u);  // the count, then the time line
  EXPECT_EQ(&destinoInforme(), &std::cout);          // restored
}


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
      {"a constraint measure in the cycles", 0, 20},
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
