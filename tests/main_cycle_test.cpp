// Tests of the run Alg: the order of its calls, what it hands to salida, the
// two lines it prints, the cycle observer, its single use per engine, and the
// repetition of a run from the same time source.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/run_clock.hpp"
#include "engine/seed_time.hpp"
#include "problem/configuration.hpp"
#include "problem/truss2.hpp"
#include "random/random.hpp"
#include "support/fixtures.hpp"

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

// truss2 that marks on standard output the moment salida is called.
class Truss2Anotado : public truss2 {
 public:
  using truss2::truss2;
  void salida(Individuo* individuos) override {
    ++llamadasSalida;
    recibido = individuos;
    std::cout << "<salida>";
    truss2::salida(individuos);
  }
  int llamadasSalida = 0;
  Individuo* recibido = nullptr;
};

std::unique_ptr<Truss2Anotado> construye(const Configuracion& c, const std::string& archivo,
                                         std::time_t semilla) {
  fijaTiempoSemilla(semilla);
  std::unique_ptr<MicroAG> motor = construyeProblema<Truss2Anotado>(c, archivo.c_str());
  return std::unique_ptr<Truss2Anotado>(static_cast<Truss2Anotado*>(motor.release()));
}

// Everything a run changes: the populations, the memory, the archive, the
// counters and the generator.
struct Estado {
  std::vector<double> objetivos;
  std::vector<int> cromosomas;
  std::vector<long long> locs;
  std::vector<int> contadores;
  std::vector<double> generador;
};

void agrega(Estado& estado, const MicroAG& motor, const Individuo* individuos, int cuantos,
            bool conObjetivos = true) {
  for (int i = 0; i < cuantos; ++i) {
    const Individuo& ind = individuos[i];
    if (conObjetivos) {
      estado.objetivos.insert(estado.objetivos.end(), ind.objetivos, ind.objetivos + motor.nObj);
    }
    estado.cromosomas.insert(estado.cromosomas.end(), ind.cromosoma, ind.cromosoma + motor.nBits);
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
  estado.contadores = {motor.nPareto, motor.posMemoria, motor.nCruzas, motor.nMutaciones, jrand};
  estado.generador.assign(oldrand, oldrand + 55);
  return estado;
}

// The run as a sequence of the engine's steps.
void corridaPorPasos(MicroAG& m) {
  m.generaPoblacion();
  for (int c = 0; c < m.nCiclos; ++c) {
    m.obtPoblacion();
    for (int g = 0; g < m.nGenMicro; ++g) {
      m.seleccion();
      m.cruzaYMutacion();
      if (c < 2 * m.periodoElitismo) {
        m.elitismo();
      }
      m.nuevaGeneracion();
    }
    int primero = 0;
    int segundo = 0;
    m.Mejores(&primero, &segundo);
    m.memorizarMejores(primero, segundo);
    m.guardaPobEnPareto(primero, segundo);
    m.sdoElitismo(c + 1);
  }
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

class OrdenTest : public ::testing::TestWithParam<CasoCorrida> {};

TEST_P(OrdenTest, AlgRunsTheStepsInTheDocumentedOrder) {
  const Configuracion c =
      configuracionKursawe(GetParam().nCiclos, GetParam().nGenMicro, GetParam().periodoElitismo);
  DirectorioTemporal dir;
  Estado esperado;
  {
    const auto referencia = construye(c, dir.archivo("referencia"), 2024);
    corridaPorPasos(*referencia);
    esperado = estadoDe(*referencia);
  }
  const auto motor = construye(c, dir.archivo("alg"), 2024);
  testing::internal::CaptureStdout();
  motor->Alg();
  testing::internal::GetCapturedStdout();
  const Estado obtenido = estadoDe(*motor);

  EXPECT_EQ(obtenido.contadores, esperado.contadores);
  EXPECT_EQ(obtenido.objetivos, esperado.objetivos);
  EXPECT_EQ(obtenido.cromosomas, esperado.cromosomas);
  EXPECT_EQ(obtenido.locs, esperado.locs);
  EXPECT_EQ(obtenido.generador, esperado.generador);
  EXPECT_EQ(motor->llamadasSalida, 1);
  EXPECT_EQ(motor->recibido, motor->pareto);
  if (GetParam().nGenMicro == 0) {
    EXPECT_EQ(motor->nCruzas, 0);
    EXPECT_EQ(motor->nMutaciones, 0);
  }
}

// No cycle; cycles without micro-generations; elitism that stops after cycle
// 3 with refills after cycles 2, 4, 6 and 8; a full-length horizon.
INSTANTIATE_TEST_SUITE_P(MainCycle, OrdenTest,
                         ::testing::Values(CasoCorrida{0, 4, 50}, CasoCorrida{7, 0, 2},
                                           CasoCorrida{9, 3, 2}, CasoCorrida{120, 4, 50}),
                         [](const auto& caso) {
                           return "Cycles" + std::to_string(caso.param.nCiclos) + "Generations" +
                                  std::to_string(caso.param.nGenMicro) + "Period" +
                                  std::to_string(caso.param.periodoElitismo);
                         });

TEST(MainCycle, PrintsTheCountAfterSalidaAndThenTheTime) {
  DirectorioTemporal dir;
  const auto motor = construye(configuracionKursawe(30, 4, 5), dir.archivo("salida"), 99);
  testing::internal::CaptureStdout();
  motor->Alg();
  const std::string salida = testing::internal::GetCapturedStdout();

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

TEST(MainCycle, ObserverSeesEveryCycleAndTheNonReplaceablePartNeverChanges) {
  DirectorioTemporal dir;
  const Configuracion c = configuracionKursawe(60, 4, 5);
  const auto motor = construye(c, dir.archivo("salida"), 7);
  std::vector<long> vistos;
  Estado inicial;
  bool inalterado = true;
  motor->observadorCiclo = [&](long ciclos) {
    vistos.push_back(ciclos);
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
  testing::internal::CaptureStdout();
  motor->Alg();
  testing::internal::GetCapturedStdout();

  std::vector<long> esperados;
  for (long ciclo = 1; ciclo <= c.nCiclos; ++ciclo) {
    esperados.push_back(ciclo);
  }
  EXPECT_EQ(vistos, esperados);
  EXPECT_TRUE(inalterado);
  EXPECT_EQ(std::vector<long long>(inicial.locs.size(), 0), inicial.locs);
}

TEST(MainCycle, SecondRunThrowsLogicErrorAndChangesNothing) {
  DirectorioTemporal dir;
  const auto motor = construye(configuracionKursawe(5, 2, 2), dir.archivo("salida"), 5);
  testing::internal::CaptureStdout();
  motor->Alg();
  testing::internal::GetCapturedStdout();
  const Estado despuesDeLaCorrida = estadoDe(*motor);

  testing::internal::CaptureStdout();
  EXPECT_THROW(motor->Alg(), std::logic_error);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const Estado ahora = estadoDe(*motor);
  EXPECT_EQ(ahora.objetivos, despuesDeLaCorrida.objetivos);
  EXPECT_EQ(ahora.contadores, despuesDeLaCorrida.contadores);
  EXPECT_EQ(motor->llamadasSalida, 1);
}

// A complete run into a file, seeded from time t; returns the file's content.
std::string corridaCompleta(const Configuracion& c, const DirectorioTemporal& dir,
                            const std::string& nombre, std::time_t t) {
  {
    const auto motor = construye(c, dir.archivo(nombre), t);
    testing::internal::CaptureStdout();
    motor->Alg();
    testing::internal::GetCapturedStdout();
    motor->terminaSalida();
  }
  return leeArchivo(dir.archivo(nombre));
}

TEST(MainCycle, SameTimeSourceGivesByteIdenticalFiles) {
  DirectorioTemporal dir;
  for (const Configuracion& c : {configuracionIncorporada(), configuracionKursawe(300, 4, 50)}) {
    const std::string primera = corridaCompleta(c, dir, "primera", 424242);
    const std::string segunda = corridaCompleta(c, dir, "segunda", 424242);
    ASSERT_FALSE(primera.empty());
    EXPECT_EQ(primera, segunda);
  }
  // The Kursawe front over [-5, 5] depends on the stream: another time source
  // gives another archive.
  const Configuracion c = configuracionKursawe(300, 4, 50);
  EXPECT_NE(corridaCompleta(c, dir, "otra", 424243), corridaCompleta(c, dir, "primera", 424242));
}

}  // namespace
