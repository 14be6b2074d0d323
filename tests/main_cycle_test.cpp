// Tests of the run Alg as its problem and its cycle observer see it: the
// evaluations before and in every cycle, the refills of the memory, the call
// of salida, the two lines it prints, and its single use per engine. The
// order of its steps, which decides every draw, is held by the recorded
// archives of golden_test.cpp (its cases steps_*, on configurations like these).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include "engine/run_clock.hpp"
#include <microag/engine/seed_time.hpp>
#include <microag/problem/truss2.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

// Kursawe's problem over [-5, 5] per variable, where its front is long: a
// small archive fills up and the grid and the refills take part.
Configuracion configuracionKursawe(int nCiclos, int nGenMicro, int periodoElitismo) {
  Configuracion c = configuracionIncorporada();
  c.nCiclos = nCiclos;
  c.nGenMicro = nGenMicro;
  c.periodoElitismo = periodoElitismo;
  c.tamPareto = 10;
  c.tamMemoria = 20;
  c.nDivisiones = 5;
  c.variables = {{-5.0, 5.0, 2}, {-5.0, 5.0, 2}, {-5.0, 5.0, 2}};
  return c;
}

// truss2 that counts its evaluations and marks on standard output the moment
// salida is called.
class Truss2Anotado : public truss2 {
 public:
  using truss2::truss2;
  void evalua(int* cromosoma, double* objetivos) override {
    ++evaluaciones;
    truss2::evalua(cromosoma, objetivos);
  }
  void salida(Individuo* individuos) override {
    ++llamadasSalida;
    recibido = individuos;
    evaluacionesEnSalida = evaluaciones;
    std::cout << "<salida>";
    truss2::salida(individuos);
  }
  long evaluaciones = 0;
  int llamadasSalida = 0;
  Individuo* recibido = nullptr;
  long evaluacionesEnSalida = -1;
};

std::unique_ptr<Truss2Anotado> construye(const Configuracion& c, const std::string& archivo,
                                         std::time_t semilla) {
  fijaTiempoSemilla(semilla);
  std::unique_ptr<MicroAG> motor;
  salidaDe([&] { motor = construyeProblema<Truss2Anotado>(c, archivo.c_str()); });
  return std::unique_ptr<Truss2Anotado>(static_cast<Truss2Anotado*>(motor.release()));
}

// The individuals and counters that a run changes.
struct Estado {
  std::vector<double> objetivos;
  std::vector<int> cromosomas;
  std::vector<long long> locs;
  std::vector<std::int64_t> contadores;
};

void agrega(Estado& estado, const MicroAG& motor, const Individuo* individuos, int cuantos,
            bool conObjetivos = true) {
  for (int i = 0; i < cuantos; ++i) {
    const Individuo& ind = individuos[i];
    if (conObjetivos) {
      estado.objetivos.insert(estado.objetivos.end(), ind.objetivos, ind.objetivos + motor.nObj);
    }
    const std::vector<int> genes = genesDe(motor, ind);
    estado.cromosomas.insert(estado.cromosomas.end(), genes.begin(), genes.end());
    estado.locs.push_back(ind.loc);
  }
}

Estado estadoDe(const MicroAG& motor) {
  Estado estado;
  agrega(estado, motor, motor.pob, motor.tamPob);
  // Until a micro-generation fills it, nuevaPob has no objective values.
  agrega(estado, motor, motor.nuevaPob, motor.tamPob, false);
  agrega(estado, motor, motor.memoria, motor.tamMemoria);
  agrega(estado, motor, motor.pareto, motor.nPareto);
  estado.contadores = {motor.nPareto, motor.posMemoria, motor.nCruzas, motor.nMutaciones};
  return estado;
}

// Whether the individual has the objectives and the chromosome of an archive
// member.
bool copiaDelArchivo(const MicroAG& motor, const Individuo& ind) {
  for (int m = 0; m < motor.nPareto; ++m) {
    const Individuo& miembro = motor.pareto[m];
    if (genesDe(motor, ind) == genesDe(motor, miembro) &&
        std::equal(ind.objetivos, ind.objetivos + motor.nObj, miembro.objetivos)) {
      return true;
    }
  }
  return false;
}

struct CasoCorrida {
  int nCiclos;
  int nGenMicro;
  int periodoElitismo;
};

void PrintTo(const CasoCorrida& caso, std::ostream* os) {
  *os << caso.nCiclos << " cycles of " << caso.nGenMicro << " generations, period "
      << caso.periodoElitismo;
}

class CorridaTest : public ::testing::TestWithParam<CasoCorrida> {};

// Before the first cycle the micro-population and the memory are evaluated,
// once per individual; every micro-generation then evaluates each child once.
// The observer sees every cycle after the offer of its chosen individuals to
// the memory and after its refill, if it is one; then salida gets the
// archive, and no evaluation comes after the last cycle.
TEST_P(CorridaTest, EvaluatesAndRefillsAsTheCyclesGo) {
  const CasoCorrida& caso = GetParam();
  const Configuracion c = configuracionKursawe(caso.nCiclos, caso.nGenMicro, caso.periodoElitismo);
  DirectorioTemporal dir;
  const auto motor = construye(c, dir.archivo("salida.txt"), 2024);
  const long alEmpezar = c.tamPob + c.tamMemoria;
  const long porCiclo = static_cast<long>(c.nGenMicro) * c.tamPob;
  std::vector<long> ciclosVistos;
  int rellenosVistos = 0;
  int posicionAnterior = 0;
  motor->observadorCiclo = [&](long ciclos) {
    ciclosVistos.push_back(ciclos);
    EXPECT_EQ(motor->evaluaciones, alEmpezar + ciclos * porCiclo) << "after cycle " << ciclos;
    EXPECT_EQ(motor->llamadasSalida, 0) << "after cycle " << ciclos;
    // The cycle's pob is still in place and Mejores draws nothing: its choice
    // is the one the memory was offered, one slot per chosen individual.
    int primero = 0;
    int segundo = -1;
    motor->Mejores(&primero, &segundo);
    EXPECT_EQ(motor->posMemoria,
              (posicionAnterior + (segundo == -1 ? 1 : 2)) % motor->nReemplazable)
        << "after cycle " << ciclos;
    posicionAnterior = motor->posMemoria;
    if (ciclos % c.periodoElitismo == 0 && motor->nPareto > 0) {
      ++rellenosVistos;
      for (int slot = 0; slot < motor->nReemplazable; ++slot) {
        EXPECT_TRUE(copiaDelArchivo(*motor, motor->memoria[slot]))
            << "slot " << slot << " after cycle " << ciclos;
      }
    }
  };
  salidaDe([&] { motor->Alg(); });

  std::vector<long> esperados;
  for (long ciclo = 1; ciclo <= c.nCiclos; ++ciclo) {
    esperados.push_back(ciclo);
  }
  EXPECT_EQ(ciclosVistos, esperados);
  EXPECT_EQ(rellenosVistos, c.nCiclos / c.periodoElitismo);
  EXPECT_EQ(motor->llamadasSalida, 1);
  EXPECT_EQ(motor->recibido, motor->pareto);
  EXPECT_EQ(motor->evaluacionesEnSalida, alEmpezar + c.nCiclos * porCiclo);
  EXPECT_EQ(motor->evaluaciones, motor->evaluacionesEnSalida);
  if (c.nGenMicro == 0) {
    EXPECT_EQ(motor->nCruzas, 0);
    EXPECT_EQ(motor->nMutaciones, 0);
  }
}

// No cycle; cycles without micro-generations; elitism that stops after cycle
// 3 with refills after cycles 2, 4, 6 and 8; horizons whose last refill comes
// with the last cycle and before it.
INSTANTIATE_TEST_SUITE_P(MainCycle, CorridaTest,
                         ::testing::Values(CasoCorrida{0, 4, 50}, CasoCorrida{7, 0, 2},
                                           CasoCorrida{9, 3, 2}, CasoCorrida{100, 4, 50},
                                           CasoCorrida{120, 4, 50}),
                         [](const auto& caso) {
                           return "Cycles" + std::to_string(caso.param.nCiclos) + "Generations" +
                                  std::to_string(caso.param.nGenMicro) + "Period" +
                                  std::to_string(caso.param.periodoElitismo);
                         });

TEST(MainCycle, PrintsTheCountAfterSalidaAndThenTheTime) {
  DirectorioTemporal dir;
  const auto motor = construye(configuracionKursawe(30, 4, 5), dir.archivo("salida"), 99);
  const std::string salida = salidaDe([&] { motor->Alg(); });

  std::smatch partes;
  ASSERT_TRUE(std::regex_match(salida, partes,
                               std::regex("<salida>([0-9]+)\ntiempo= ([^ \n]+) segundos\n")))
      << salida;
  EXPECT_EQ(partes[1], std::to_string(motor->nPareto));
  // The stream's default format, whole milliseconds, never negative.
  const double segundos = std::stod(partes[2]);
  std::ostringstream formato;
  formato << segundos;
  EXPECT_EQ(formato.str(), partes[2]);
  EXPECT_NEAR(segundos * 1000, std::round(segundos * 1000), 1e-6);
  EXPECT_GE(segundos, 0.0);
}

TEST(MainCycle, DurationTakesTheMillisecondDifferenceSigned) {
  struct Caso {
    Instante inicio;
    Instante fin;
    const char* texto;
  };
  for (const Caso& c : {Caso{{10, 900}, {12, 100}, "1.2"}, Caso{{10, 100}, {12, 900}, "2.8"},
                        Caso{{7, 250}, {7, 250}, "0"}, Caso{{7, 0}, {8, 999}, "1.999"}}) {
    std::ostringstream linea;
    linea << duracionSegundos(c.inicio, c.fin);
    EXPECT_EQ(linea.str(), c.texto);
  }
}

TEST(MainCycle, TheNonReplaceablePartOfTheMemoryNeverChanges) {
  DirectorioTemporal dir;
  const Configuracion c = configuracionKursawe(60, 4, 5);
  const auto motor = construye(c, dir.archivo("salida"), 7);
  Estado inicial;
  bool inalterado = true;
  motor->observadorCiclo = [&](long ciclos) {
    Estado noReemplazable;
    agrega(noReemplazable, *motor, motor->memoria + motor->nReemplazable,
           motor->tamMemoria - motor->nReemplazable);
    if (ciclos == 1) {
      inicial = noReemplazable;
    }
    inalterado = inalterado && noReemplazable.objetivos == inicial.objetivos &&
                 noReemplazable.cromosomas == inicial.cromosomas &&
                 noReemplazable.locs == inicial.locs;
  };
  salidaDe([&] { motor->Alg(); });

  EXPECT_TRUE(inalterado);
  EXPECT_EQ(std::vector<long long>(inicial.locs.size(), 0), inicial.locs);
}

TEST(MainCycle, SecondRunThrowsLogicErrorAndChangesNothing) {
  DirectorioTemporal dir;
  const auto motor = construye(configuracionKursawe(5, 2, 2), dir.archivo("salida"), 5);
  salidaDe([&] { motor->Alg(); });
  const Estado despuesDeLaCorrida = estadoDe(*motor);
  const EstadoGenerador generador = guardaGenerador();

  EXPECT_EQ(salidaDe([&] { EXPECT_THROW(motor->Alg(), std::logic_error); }), "");
  const Estado ahora = estadoDe(*motor);
  EXPECT_EQ(ahora.objetivos, despuesDeLaCorrida.objetivos);
  EXPECT_EQ(ahora.cromosomas, despuesDeLaCorrida.cromosomas);
  EXPECT_EQ(ahora.contadores, despuesDeLaCorrida.contadores);
  EXPECT_TRUE(guardaGenerador() == generador);
  EXPECT_EQ(motor->llamadasSalida, 1);
}

}  // namespace
