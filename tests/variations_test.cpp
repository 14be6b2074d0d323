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
#include "engine/checkpoint.hpp"
#include <microag/engine/seed_time.hpp>
#include <microag/engine/study_preset.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

using namespace microag;

namespace {

class Variations : public testing::Test {
 protected:
  DirectorioTemporal dir;
  // Three variables of 4 genes each.
  std::unique_ptr<ProblemaDePrueba> motor =
      motorPoblado(configuracionDePrueba(), dir.archivo("salida.txt"));
};

std::vector<int> unos(int n) {
  return std::vector<int>(static_cast<std::size_t>(n), 1);
}

}  // namespace

TEST_F(Variations, CruzaPorVariableSwapsWholeVariablesOnOneFlipEach) {
  for (int ronda = 0; ronda < 50; ++ronda) {
    std::vector<int> a(12, 0);
    std::vector<int> b = unos(12);
    const std::vector<int> monedas = sorteosSiguientes([] {
      std::vector<int> m;
      for (int v = 0; v < 3; ++v) {
        m.push_back(flip(0.5f));
      }
      return m;
    });
    const EstadoGenerador antes = guardaGenerador();
    cruzaPorVariable(*motor, a.data(), b.data());
    const EstadoGenerador despues = guardaGenerador();
    restauraGenerador(antes);
    for (int v = 0; v < 3; ++v) {
      flip(0.5f);
    }
    ASSERT_TRUE(guardaGenerador() == despues) << "not three flips, round " << ronda;
    for (int g = 0; g < 12; ++g) {
      const int cambia = monedas[static_cast<std::size_t>(g / 4)];
      EXPECT_EQ(a[static_cast<std::size_t>(g)], cambia) << "round " << ronda << ", gene " << g;
      EXPECT_EQ(b[static_cast<std::size_t>(g)], 1 - cambia) << "round " << ronda << ", gene " << g;
    }
  }
}

TEST_F(Variations, ReiniciaVariablesRedrawsTheChosenVariablesDigitByDigit) {
  for (const float p : {0.0f, 0.4f, 1.0f}) {
    for (int ronda = 0; ronda < 40; ++ronda) {
      std::vector<int> c = {0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1};
      std::vector<int> esperado = c;
      int cambiados = 0;
      const EstadoGenerador antes = guardaGenerador();
      for (int v = 0; v < 3; ++v) {
        if (flip(p) == 1) {
          for (int g = 4 * v; g < 4 * v + 4; ++g) {
            const int d = rnd(0, 1);
            cambiados += d != esperado[static_cast<std::size_t>(g)] ? 1 : 0;
            esperado[static_cast<std::size_t>(g)] = d;
          }
        }
      }
      const EstadoGenerador despues = guardaGenerador();
      restauraGenerador(antes);
      EXPECT_EQ(reiniciaVariables(*motor, c.data(), p), cambiados);
      ASSERT_TRUE(guardaGenerador() == despues) << "other draws, p " << p << ", round " << ronda;
      EXPECT_EQ(c, esperado) << "p " << p << ", round " << ronda;
    }
  }
}

TEST_F(Variations, CruzaYMutacionCrossesPerVariableThenMutatesThenResets) {
  motor->cruce = Cruce::porVariable;
  motor->nReinicios = 1.5;  // each variable with probability 0.5
  motor->pCruza = 0.6;
  motor->pMuta = 0.1;
  int evaluaciones = 0;
  motor->evaluacion = [&](int*, double* objetivos) { objetivos[1] = ++evaluaciones; };
  for (int ronda = 0; ronda < 30; ++ronda) {
    std::vector<std::vector<int>> hijos;
    for (int i = 0; i < 4; ++i) {
      hijos.push_back(genesDe(*motor, motor->nuevaPob[i]));
    }
    const EstadoGenerador antes = guardaGenerador();
    int cruzas = 0;
    int mutaciones = 0;
    for (int i = 0; i < 4; i += 2) {
      if (flip(0.6f) == 1) {
        ++cruzas;
        cruzaPorVariable(*motor, hijos[i].data(), hijos[i + 1].data());
      }
      mutaciones += motor->muta(hijos[i].data(), 0.1f);
      mutaciones += motor->muta(hijos[i + 1].data(), 0.1f);
      mutaciones += reiniciaVariables(*motor, hijos[i].data(), 0.5f);
      mutaciones += reiniciaVariables(*motor, hijos[i + 1].data(), 0.5f);
    }
    const EstadoGenerador despues = guardaGenerador();
    restauraGenerador(antes);
    const std::int64_t nCruzas = motor->nCruzas;
    const std::int64_t nMutaciones = motor->nMutaciones;
    evaluaciones = 0;
    motor->cruzaYMutacion();
    ASSERT_TRUE(guardaGenerador() == despues) << "other draws in round " << ronda;
    EXPECT_EQ(motor->nCruzas - nCruzas, cruzas);
    EXPECT_EQ(motor->nMutaciones - nMutaciones, mutaciones);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(genesDe(*motor, motor->nuevaPob[i]), hijos[i]) << "child " << i;
      EXPECT_EQ(motor->nuevaPob[i].objetivos[1], i + 1) << "child " << i;
    }
  }
}

TEST(VariationsOfAConfiguration, TheEngineTakesThemFromEitherConstruction) {
  const DestinoInforme silencio(nullptr);
  Configuracion c = configuracionDePrueba();
  c.modoGray = ModoGray::porVariable;
  c.cruce = Cruce::porVariable;
  c.mutacionesPorCromosoma = 3.0;
  c.nReinicios = 0.25;
  const ProblemaDePrueba directo(c, nullptr);
  const auto construido = construyeProblema<ProblemaDePrueba>(c, nullptr);
  for (const MicroAG* m :
       {static_cast<const MicroAG*>(&directo), static_cast<const MicroAG*>(construido.get())}) {
    EXPECT_EQ(m->modoGray, ModoGray::porVariable);
    EXPECT_EQ(m->cruce, Cruce::porVariable);
    EXPECT_EQ(m->pMuta, 3.0 / 12);
    EXPECT_EQ(m->nReinicios, 0.25);
  }
  const ProblemaDePrueba predeterminado(configuracionDePrueba(), nullptr);
  EXPECT_EQ(predeterminado.modoGray, ModoGray::cromosoma);
  EXPECT_EQ(predeterminado.cruce, Cruce::dosPuntos);
  EXPECT_EQ(predeterminado.pMuta, 0.05);
  EXPECT_EQ(predeterminado.nReinicios, 0.0);
}

TEST(VariationsOfAConfiguration, AreRefusedBeforeAnythingIsPrintedOrCreated) {
  DirectorioTemporal dir;
  const struct {
    const char* parametro;
    void (*cambia)(Configuracion&);
    const char* aceptado;
  } casos[] = {
      {"modoGray",
       [](Configuracion& c) {
         c.modoGray = ModoGray::porVariable;
         c.base = 3;
       },
       "a Gray code needs binary digits: base must be 2 (here 3)"},
      {"mutacionesPorCromosoma", [](Configuracion& c) { c.mutacionesPorCromosoma = 12.5; },
       "K of K/L must be from 0 to the chromosome's length L (12 genes)"},
      {"mutacionesPorCromosoma", [](Configuracion& c) { c.mutacionesPorCromosoma = -0.5; },
       "K of K/L must be from 0 to the chromosome's length L (12 genes)"},
      {"nReinicios", [](Configuracion& c) { c.nReinicios = 3.5; },
       "must be from 0 to the number of variables (3)"},
  };
  for (const auto& caso : casos) {
    Configuracion c = configuracionDePrueba();
    caso.cambia(c);
    const auto rechazo = rechazoDe<ProblemaDePrueba>(c, dir.archivo("salida.txt"));
    ASSERT_TRUE(rechazo.has_value()) << caso.parametro;
    EXPECT_EQ(rechazo->parametro(), caso.parametro);
    EXPECT_EQ(rechazo->aceptado(), caso.aceptado);
  }
  // The limits themselves are accepted.
  Configuracion c = configuracionDePrueba();
  c.mutacionesPorCromosoma = 12.0;
  c.nReinicios = 3.0;
  EXPECT_NO_THROW(validaConfiguracion(c));
}

TEST(StudyPreset, SetsItsVariationsAndKeepsTheEvaluationsOfTheConfiguration) {
  const Problema& zdt1 = *buscaProblema("zdt1");
  Configuracion c = configuracionIncorporada();
  c.nObj = zdt1.nObj;
  c.variables = zdt1.variables(c.nObj);
  const std::int64_t presupuesto = evaluacionesDeLaCorrida(c);
  ASSERT_EQ(presupuesto, 48054);
  configuraParaEstudios(c);
  EXPECT_EQ(c.modoGray, ModoGray::porVariable);
  EXPECT_EQ(c.cruce, Cruce::porVariable);
  EXPECT_EQ(c.pCruza, 1.0);
  EXPECT_EQ(c.mutacionesPorCromosoma, 0.5);
  EXPECT_EQ(c.nReinicios, 0.3);
  EXPECT_EQ(c.nGenMicro, 1);
  EXPECT_EQ(c.periodoElitismo, 1);
  EXPECT_EQ(c.pNoReemplazable, 0.0);
  EXPECT_EQ(c.tamMemoria, c.tamPareto);
  EXPECT_EQ(c.nDivisiones, 60);
  // The fewest cycles that reach the budget: 104 + 4 * 11988.
  EXPECT_EQ(c.nCiclos, 11988);
  EXPECT_EQ(evaluacionesDeLaCorrida(c), 48056);
  EXPECT_NO_THROW(validaConfiguracion(c));
  // Applied again, it changes nothing.
  const Configuracion una = c;
  configuraParaEstudios(c);
  EXPECT_EQ(c.nCiclos, una.nCiclos);
  EXPECT_EQ(c.nDivisiones, una.nDivisiones);
  EXPECT_EQ(buscaPreset("study")->aplica, &configuraParaEstudios);
  EXPECT_EQ(buscaPreset("fast"), nullptr);
}

TEST(StudyPreset, DividesTheGridByTheNumberOfObjectives) {
  const std::pair<int, int> casos[] = {{1, 60}, {2, 60}, {3, 8}, {4, 4}, {7, 4}};
  for (const auto& [nObj, divisiones] : casos) {
    Configuracion c = configuracionIncorporada();
    c.nObj = nObj;
    configuraParaEstudios(c);
    EXPECT_EQ(c.nDivisiones, divisiones) << nObj << " objectives";
  }
}

TEST(VariationsAndCheckpoints, AResumedStudyRunEndsAsTheWholeRunAndOthersAreRefused) {
  const DestinoInforme silencio(nullptr);
  DirectorioTemporal dir;
  const Problema& p = *buscaProblema("kursawe");
  Configuracion c = configuracionIncorporada();
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  c.tamPareto = 8;
  configuraParaEstudios(c);
  c.nCiclos = 80;
  const auto corre = [&](const Configuracion& conf, const std::string& ruta,
                         const std::string* estado, std::string* guardado) {
    fijaTiempoSemilla(4242);
    const auto motor = creaProblema(p, conf, ruta.c_str());
    if (estado != nullptr) {
      std::istringstream origen(*estado);
      restauraEstado(*motor, p.nombre, origen);
      motor->continuaAlg();
    } else {
      std::ostringstream destino;
      motor->observadorCiclo = [&](long completos) {
        if (guardado != nullptr && completos == 33) {
          guardaEstado(*motor, p.nombre, destino);
        }
      };
      motor->Alg();
      if (guardado != nullptr) {
        *guardado = destino.str();
      }
    }
    motor->terminaSalida();
    return leeArchivo(ruta);
  };
  std::string estado;
  const std::string entera = corre(c, dir.archivo("entera.txt"), nullptr, &estado);
  EXPECT_EQ(corre(c, dir.archivo("reanudada.txt"), &estado, nullptr), entera);
  // The state names the variations: an engine without one refuses it.
  Configuracion sinGray = c;
  sinGray.modoGray = ModoGray::cromosoma;
  const auto otro = creaProblema(p, sinGray, nullptr);
  std::istringstream origen(estado);
  try {
    restauraEstado(*otro, p.nombre, origen);
    ADD_FAILURE() << "accepted";
  } catch (const EstadoInvalido& rechazo) {
    EXPECT_NE(std::string(rechazo.what()).find("modoGray"), std::string::npos) << rechazo.what();
  }
}
