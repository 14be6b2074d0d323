// Tests of the microag program's command line, read in-process: the
// configuration that the options build and the refusals in the options' own
// terms.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <microag/engine/study_preset.hpp>
#include "support/engine_fixture.hpp"

using namespace microag;

namespace {

LineaDeOrdenes lee(std::vector<std::string> argumentos) {
  argumentos.insert(argumentos.begin(), "microag");
  std::vector<const char*> argv;
  for (const std::string& a : argumentos) {
    argv.push_back(a.c_str());
  }
  return leeLineaDeOrdenes(static_cast<int>(argv.size()), argv.data());
}

Opciones corrida(std::vector<std::string> argumentos) {
  argumentos.push_back("out.txt");
  LineaDeOrdenes linea = lee(argumentos);
  if (!linea.opciones) {
    throw std::logic_error("the command line asks for no run");
  }
  return *linea.opciones;
}

// The message of the refusal, or "" when the command line is accepted.
std::string rechazo(std::vector<std::string> argumentos) {
  argumentos.push_back("out.txt");
  try {
    lee(argumentos);
  } catch (const OpcionInvalida& error) {
    return error.what();
  }
  return "";
}

const Problema& escalable() {
  const auto& problemas = catalogo();
  const auto p = std::find_if(problemas.begin(), problemas.end(),
                              [](const Problema& q) { return q.objetivosEscalables; });
  if (p == problemas.end()) {
    throw std::logic_error("the catalogue has no problem with scalable objectives");
  }
  return *p;
}

TEST(Options, NoOptionsGiveTheBuiltInRunOfTruss2) {
  const Opciones o = corrida({});
  EXPECT_EQ(o.problema->nombre, "truss2");
  esperaIguales(o.configuracion, configuracionIncorporada());
  EXPECT_FALSE(o.semilla.has_value());
  EXPECT_FALSE(o.silencioso);
  EXPECT_EQ(o.archivoSalida, "out.txt");
}

TEST(Options, EachEngineOptionSetsItsOwnParameterOnly) {
  const struct {
    std::vector<std::string> argumentos;
    std::function<void(Configuracion&)> efecto;
  } casos[] = {
      {{"--cycles", "12"}, [](Configuracion& c) { c.nCiclos = 12; }},
      {{"--micro-generations", "7"}, [](Configuracion& c) { c.nGenMicro = 7; }},
      {{"--population", "6"}, [](Configuracion& c) { c.tamPob = 6; }},
      {{"--crossover", "0.25"}, [](Configuracion& c) { c.pCruza = 0.25; }},
      {{"--mutation", "0.125"}, [](Configuracion& c) { c.pMuta = 0.125; }},
      {{"--archive", "40"}, [](Configuracion& c) { c.tamPareto = 40; }},
      {{"--memory", "60"}, [](Configuracion& c) { c.tamMemoria = 60; }},
      {{"--divisions", "9"}, [](Configuracion& c) { c.nDivisiones = 9; }},
      {{"--base", "3"}, [](Configuracion& c) { c.base = 3; }},
      {{"--elitism-period", "11"}, [](Configuracion& c) { c.periodoElitismo = 11; }},
      {{"--non-replaceable", "0.5"}, [](Configuracion& c) { c.pNoReemplazable = 0.5; }},
      {{"--same-variables"}, [](Configuracion& c) { c.iguales = 1; }},
      {{"--variable", "-1:2.5:3", "--variable", "0:1:2", "--variable", "0:1:1"},
       [](Configuracion& c) {
         c.variables = {{-1.0, 2.5, 3}, {0.0, 1.0, 2}, {0.0, 1.0, 1}};
       }},
      {{"--cycles", "5", "--cycles", "8"}, [](Configuracion& c) { c.nCiclos = 8; }},
      {{"--gray", "per-variable"}, [](Configuracion& c) { c.modoGray = ModoGray::porVariable; }},
      {{"--gray", "chromosome"}, [](Configuracion&) {}},
      {{"--crossover-type", "per-variable"},
       [](Configuracion& c) { c.cruce = Cruce::porVariable; }},
      {{"--mutation", "1/L"}, [](Configuracion& c) { c.mutacionesPorCromosoma = 1.0; }},
      {{"--mutation", "2.5/L"}, [](Configuracion& c) { c.mutacionesPorCromosoma = 2.5; }},
      {{"--variable-resets", "0.3"}, [](Configuracion& c) { c.nReinicios = 0.3; }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.argumentos.front());
    Configuracion esperada = configuracionIncorporada();
    caso.efecto(esperada);
    esperaIguales(corrida(caso.argumentos).configuracion, esperada);
  }
}

// The preset goes first, over the problem's configuration; every option given
// overrides it, wherever it stands on the line.
TEST(Options, APresetSetsItsConfigurationAndTheOptionsGivenOverrideIt) {
  const auto delEstudio = [](const char* problema, int nObj) {
    const Problema& p = *buscaProblema(problema);
    Configuracion c = configuracionIncorporada();
    c.nObj = nObj;
    c.variables = p.variables(nObj);
    configuraParaEstudios(c);
    return c;
  };
  esperaIguales(corrida({"--problem", "zdt1", "--preset", "study"}).configuracion,
                delEstudio("zdt1", 2));
  esperaIguales(corrida({"--problem", "dtlz2", "--preset", "study"}).configuracion,
                delEstudio("dtlz2", 3));
  Configuracion esperada = delEstudio("zdt1", 2);
  esperada.nCiclos = 100;
  esperada.mutacionesPorCromosoma.reset();
  esperada.pMuta = 0.01;
  esperada.modoGray = ModoGray::cromosoma;
  esperaIguales(corrida({"--cycles", "100", "--problem", "zdt1", "--preset", "study", "--mutation",
                         "0.01", "--gray", "chromosome"})
                    .configuracion,
                esperada);
}

TEST(Options, AProblemBringsItsOwnObjectivesAndVariables) {
  const Opciones zdt1 = corrida({"--problem", "zdt1"});
  EXPECT_EQ(zdt1.problema, buscaProblema("zdt1"));
  Configuracion esperada = configuracionIncorporada();
  esperada.nObj = zdt1.problema->nObj;
  esperada.variables = zdt1.problema->variables(esperada.nObj);
  esperaIguales(zdt1.configuracion, esperada);

  const Problema& p = escalable();
  const Opciones cinco = corrida({"--problem", p.nombre, "--objectives", "5"});
  EXPECT_EQ(cinco.configuracion.nObj, 5);
  EXPECT_EQ(cinco.configuracion.variables.size(), p.variables(5).size());
  // A fixed number of objectives may still be named.
  EXPECT_EQ(corrida({"--objectives", "2"}).configuracion.nObj, 2);
}

TEST(Options, SeedQuietAndOutputFileAreTheRunsOwn) {
  EXPECT_EQ(corrida({"--seed", "0"}).semilla, 0u);
  EXPECT_EQ(corrida({"--seed", "4294967295"}).semilla, 4294967295u);
  EXPECT_TRUE(corrida({"--quiet"}).silencioso);
  EXPECT_EQ(rechazo({"--seed", "4294967296"}),
            "--seed 4294967296: must be an integer from 0 to 4294967295");
}

TEST(Options, HelpListsEveryProblemAndVersionNamesTheProgram) {
  const LineaDeOrdenes ayuda = lee({"--help"});
  EXPECT_FALSE(ayuda.opciones.has_value());
  for (const Problema& p : catalogo()) {
    EXPECT_NE(ayuda.texto.find(p.nombre), std::string::npos) << p.nombre;
    EXPECT_NE(ayuda.texto.find(p.descripcion), std::string::npos) << p.nombre;
  }
  // --list-problems needs no output file and prints the same catalogue.
  const LineaDeOrdenes lista = lee({"--list-problems"});
  EXPECT_FALSE(lista.opciones.has_value());
  EXPECT_EQ(lista.texto, listaDelCatalogo());
  EXPECT_NE(ayuda.texto.find(lista.texto), std::string::npos);
  const LineaDeOrdenes version = lee({"--version"});
  EXPECT_FALSE(version.opciones.has_value());
  EXPECT_EQ(version.texto.rfind("microag ", 0), 0u) << version.texto;
  EXPECT_EQ(version.texto.back(), '\n');
}

// A refusal of the engine comes out in the command line's terms: the option
// and the text given for it (or the value in effect), and no engine name.
TEST(Options, EngineRefusalsNameTheOptionAndTheTextGiven) {
  const struct {
    std::vector<std::string> argumentos;
    std::string comienzo;
  } casos[] = {
      {{"--population", "3"}, "--population 3: must be an even number"},
      {{"--crossover", "1.50"}, "--crossover 1.50: must be a probability"},
      {{"--cycles", "-1"}, "--cycles -1: must be an integer from 0 to 2147483647"},
      {{"--memory", "1"}, "--non-replaceable 0.3: must leave at least one replaceable slot"},
      {{"--base", "16"}, "--variable (a chromosome of 3 genes): "},
      {{"--variable", "0:1:2", "--variable", "0:1:2", "--variable", "0:inf:2"},
       "--variable 0:inf:2: bounds must be finite"},
      {{"--problem", escalable().nombre, "--objectives", "7", "--divisions", "1000"},
       "--divisions 1000: "},
      {{"--gray", "per-variable", "--base", "3"},
       "--gray per-variable: a Gray code needs binary digits: --base must be 2 (here 3)"},
      {{"--preset", "study", "--base", "3"}, "--gray per-variable: "},
      {{"--mutation", "11/L"},
       "--mutation 11/L: K of K/L must be from 0 to the chromosome's length L (10 genes)"},
      {{"--variable-resets", "5.5"},
       "--variable-resets 5.5: must be from 0 to the number of variables (5)"},
  };
  const char* nombresDelMotor[] = {
      "tamPob",      "pCruza", "nCiclos",         "tamMemoria", "nBits",
      "nDivisiones", "nObj",   "pNoReemplazable", "modoGray",   "mutacionesPorCromosoma",
      "nReinicios"};
  for (const auto& caso : casos) {
    const std::string mensaje = rechazo(caso.argumentos);
    EXPECT_EQ(mensaje.rfind(caso.comienzo, 0), 0u) << mensaje;
    for (const char* nombre : nombresDelMotor) {
      EXPECT_EQ(mensaje.find(nombre), std::string::npos) << mensaje;
    }
  }
}

TEST(Options, VariationChoicesAndRelativeMutationRefuseWhatTheyCannotRead) {
  const std::pair<std::vector<std::string>, std::string> casos[] = {
      {{"--gray", "diagonal"}, "--gray diagonal: must be chromosome or per-variable"},
      {{"--crossover-type", "uniform"},
       "--crossover-type uniform: must be two-point or per-variable"},
      {{"--preset", "fast"}, "--preset fast: must be study"},
      {{"--mutation", "1/n"},
       "--mutation 1/n: must be a probability, or K/L for K over the chromosome's length (1/L)"},
      {{"--mutation", "/L"},
       "--mutation /L: must be a probability, or K/L for K over the chromosome's length (1/L)"},
  };
  for (const auto& [argumentos, mensaje] : casos) {
    EXPECT_EQ(rechazo(argumentos), mensaje);
  }
}

}  // namespace
