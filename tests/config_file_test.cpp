// --config: a JSON file of options, read in-process. A JSON result is a
// configuration that repeats its run; the command line overrides the file;
// unknown keys and wrong types are refused naming the key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

LineaDeOrdenes lee(std::vector<std::string> argumentos) {
  argumentos.insert(argumentos.begin(), "microag");
  argumentos.push_back("out.txt");
  std::vector<const char*> argv;
  for (const std::string& a : argumentos) {
    argv.push_back(a.c_str());
  }
  return leeLineaDeOrdenes(static_cast<int>(argv.size()), argv.data());
}

Opciones corrida(const std::vector<std::string>& argumentos) {
  return *lee(argumentos).opciones;
}

std::string rechazo(const std::vector<std::string>& argumentos) {
  try {
    lee(argumentos);
  } catch (const OpcionInvalida& error) {
    return error.what();
  }
  return "";
}

class ConfigFile : public ::testing::Test {
 protected:
  // A file of that content in the test's directory; its path.
  std::string archivo(const std::string& contenido, const std::string& nombre = "c.json") {
    const std::string ruta = dir_.archivo(nombre);
    std::ofstream(ruta) << contenido;
    return ruta;
  }

  DirectorioTemporal dir_;
};

TEST_F(ConfigFile, AJsonResultGivesBackTheRunThatWroteIt) {
  const std::vector<std::vector<std::string>> corridas = {
      {"--problem", "dtlz2", "--objectives", "4", "--divisions", "7", "--seed", "4294967295",
       "--cycles", "77", "--mutation", "0.1234567890123", "--crossover", "1", "--non-replaceable",
       "0.1", "--same-variables"},
      {"--problem",
       "kursawe",
       "--seed",
       "0",
       "--variable",
       "-3.3:4.7:3",
       "--variable",
       "0:1e-3:9",
       "--variable",
       "1:2:0",
       "--base",
       "3",
       "--population",
       "6",
       "--archive",
       "17",
       "--memory",
       "23",
       "--micro-generations",
       "2",
       "--elitism-period",
       "9",
       "--evaluations",
       "5000"},
  };
  for (const std::vector<std::string>& argumentos : corridas) {
    SCOPED_TRACE(argumentos[1]);
    const Opciones original = corrida(argumentos);
    const Resultado r{original.problema->nombre,
                      *original.semilla,
                      original.configuracion,
                      original.evaluaciones,
                      0,
                      0,
                      0.0,
                      {},
                      {}};
    const Opciones leida = corrida({"--config", archivo(textoDelResultado(Formato::json, r))});
    EXPECT_EQ(leida.problema, original.problema);
    EXPECT_EQ(leida.semilla, original.semilla);
    EXPECT_EQ(leida.evaluaciones, original.evaluaciones);
    esperaIguales(leida.configuracion, original.configuracion);
  }
}

TEST_F(ConfigFile, TheCommandLineOverridesTheFile) {
  const std::string ruta = archivo(R"({"problem": "zdt1", "seed": 5, "configuration": {
      "cycles": 40, "mutation": 0.25, "quiet": true, "format": "csv",
      "variables": [{"low": 0, "high": 1, "precision": 2}, {"low": 0, "high": 1, "precision": 3}]}})");
  const Opciones solo = corrida({"--config", ruta});
  EXPECT_EQ(solo.problema->nombre, "zdt1");
  EXPECT_EQ(solo.semilla, 5u);
  EXPECT_EQ(solo.configuracion.nCiclos, 40);
  EXPECT_EQ(solo.configuracion.pMuta, 0.25);
  EXPECT_TRUE(solo.silencioso);
  EXPECT_EQ(solo.formato, Formato::csv);
  EXPECT_EQ(solo.configuracion.variables.size(), 2u);

  const Opciones encima =
      corrida({"--config", ruta, "--seed", "6", "--mutation", "0.5", "--format", "json",
               "--variable", "0:2:1", "--variable", "0:2:1", "--variable", "0:2:1"});
  EXPECT_EQ(encima.semilla, 6u);
  EXPECT_EQ(encima.configuracion.pMuta, 0.5);
  EXPECT_EQ(encima.configuracion.nCiclos, 40);
  EXPECT_EQ(encima.formato, Formato::json);
  EXPECT_EQ(encima.configuracion.variables.size(), 3u);
}

// cycles and evaluations are one budget: the command line's replaces the
// file's, and within the file the evaluations decide.
TEST_F(ConfigFile, OneBudgetWins) {
  const std::string ambos =
      archivo(R"({"configuration": {"cycles": 40, "evaluations": 1000}})", "ambos.json");
  const Configuracion c = configuracionIncorporada();
  const int ciclosDeMil = static_cast<int>(ciclosParaEvaluaciones(c, 1000));
  EXPECT_EQ(corrida({"--config", ambos}).configuracion.nCiclos, ciclosDeMil);
  EXPECT_EQ(corrida({"--config", ambos, "--cycles", "3"}).configuracion.nCiclos, 3);
  EXPECT_FALSE(corrida({"--config", ambos, "--cycles", "3"}).evaluaciones.has_value());
  const std::string ciclos = archivo(R"({"configuration": {"cycles": 40}})", "ciclos.json");
  EXPECT_EQ(corrida({"--config", ciclos, "--evaluations", "1000"}).configuracion.nCiclos,
            ciclosDeMil);
}

TEST_F(ConfigFile, BadFilesAreRefusedNamingTheKey) {
  const struct {
    const char* contenido;
    std::string mensaje;  // after "<file>: "
  } casos[] = {
      {R"({"configuration": {"cycels": 5}})", "configuration.cycels: unknown option"},
      {R"({"configuration": {"cycles": "5"}})", "configuration.cycles: must be an integer"},
      {R"({"configuration": {"cycles": 5.5}})", "configuration.cycles: must be an integer"},
      {R"({"configuration": {"mutation": "high"}})", "configuration.mutation: must be a number"},
      {R"({"configuration": {"quiet": 1}})", "configuration.quiet: must be true or false"},
      {R"({"configuration": {"format": 3}})", "configuration.format: must be a string"},
      {R"({"configuration": {"variables": []}})", "configuration.variables: must be a list"},
      {R"({"configuration": {"variables": [{"low": 0, "high": 1}]}})",
       "configuration.variables[0]: the key \"precision\" is missing"},
      {R"({"configuration": {"variables": [{"low": 0, "high": 1, "precision": 2, "step": 1}]}})",
       "configuration.variables[0].step: unknown key"},
      {R"({"configuration": {"variables": [{"low": 0, "high": "1", "precision": 2}]}})",
       "configuration.variables[0].high: must be a number"},
      {R"({"configuration": {"config": "other.json"}})", "configuration.config: unknown option"},
      {R"({"configuration": 5})", "configuration: must be an object"},
      {R"({"cycles": 5})", "cycles: unknown key"},
      {R"({"program": "other", "cycles": 5})", "program: must be \"microag\""},
      {R"({"seed": -1})", "seed -1: must be an integer from 0 to 4294967295"},
      {R"({"seed": "7"})", "seed: must be an integer"},
      {R"({"problem": "nosuch"})", "problem nosuch: must be one of"},
      {R"({"configuration": {"cycles": -5}})",
       "configuration.cycles -5: must be an integer from 0 to 2147483647"},
      {R"({"configuration": {"crossover": 1.5}})",
       "configuration.crossover 1.5: must be a probability"},
      {R"([1, 2])", "the document: must be an object"},
      {R"({"configuration": )", "not valid JSON: "},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.contenido);
    const std::string ruta = archivo(caso.contenido);
    const std::string mensaje = rechazo({"--config", ruta});
    EXPECT_EQ(mensaje.rfind(ruta + ": " + caso.mensaje, 0), 0u) << mensaje;
  }
  EXPECT_EQ(
      rechazo({"--config", dir_.archivo("missing.json")}),
      "--config " + dir_.archivo("missing.json") + ": cannot be read: No such file or directory");
}

// A result's own keys are read past, in a result.
TEST_F(ConfigFile, AResultsOwnKeysAreReadPast) {
  const std::string ruta = archivo(R"({"program": "microag", "version": "0.9", "seed": 3,
      "cycles": 10, "evaluations": 214, "wall_time": 0.1, "members": [],
      "configuration": {"cycles": 10}})");
  EXPECT_EQ(corrida({"--config", ruta}).configuracion.nCiclos, 10);
}

}  // namespace
