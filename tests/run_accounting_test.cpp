// What a run costs and what it can hold: the engine's evaluation count against
// the budget arithmetic, the seeds that share a generator stream, the
// variables a double cannot decode, and configurations beyond the machine's
// memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include "engine/run_memory.hpp"
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"

using namespace microag;

// A long run's mutations pass an int.
static_assert(sizeof(MicroAG::nCruzas) == 8 && sizeof(MicroAG::nMutaciones) == 8 &&
              sizeof(MicroAG::nEvaluaciones) == 8);

namespace {

// The refusal's parameter and message, or two empty texts.
std::pair<std::string, std::string> rechazoDe(const Configuracion& c) {
  try {
    validaConfiguracion(c);
  } catch (const ConfiguracionInvalida& error) {
    return {error.parametro(), error.what()};
  }
  return {"", ""};
}

bool contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

TEST(EvaluationCount, IsEveryCallOfEvaluaAndTheBudgetFormula) {
  const struct {
    const char* nombre;
    int nCiclos;
    int nGenMicro;
    int tamPob;
  } casos[] = {{"no cycle", 0, 2, 4}, {"no micro-generation", 5, 0, 4}, {"a few cycles", 7, 3, 6}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Configuracion c = configuracionDePrueba();
    c.nCiclos = caso.nCiclos;
    c.nGenMicro = caso.nGenMicro;
    c.tamPob = caso.tamPob;
    fijaTiempoSemilla(99);
    const auto motor = construyeProblema<ProblemaDePrueba>(c, nullptr);
    EXPECT_EQ(motor->nEvaluaciones, 0);
    motor->informe = nullptr;
    motor->Alg();
    EXPECT_EQ(motor->nEvaluaciones, motor->evaluaciones);
    EXPECT_EQ(motor->nEvaluaciones, evaluacionesDeLaCorrida(c));
  }
  usaTiempoReal();
}

TEST(EvaluationCount, TheBudgetGivesTheFewestWholeCyclesThatReachIt) {
  Configuracion c = configuracionDePrueba();  // 14 before the first cycle, 8 per cycle
  ASSERT_EQ(evaluacionesIniciales(c), 14);
  ASSERT_EQ(evaluacionesPorCiclo(c), 8);
  const struct {
    std::int64_t evaluaciones;
    std::int64_t ciclos;
  } casos[] = {{1, 0},
               {14, 0},
               {15, 1},
               {22, 1},
               {23, 2},
               {14 + 8 * 1000, 1000},
               {std::numeric_limits<std::int64_t>::max(), 1152921504606846975}};
  for (const auto& caso : casos) {
    EXPECT_EQ(ciclosParaEvaluaciones(c, caso.evaluaciones), caso.ciclos) << caso.evaluaciones;
  }
  c.nGenMicro = 0;
  EXPECT_EQ(ciclosParaEvaluaciones(c, 14), 0);
  EXPECT_EQ(ciclosParaEvaluaciones(c, 15), -1);
}

TEST(SeedStreams, TheGeneratorSeedIsTheOneTheEngineDerives) {
  for (const std::time_t t :
       {std::time_t{0}, std::time_t{7}, std::time_t{1700001030}, std::time_t{4294967295}}) {
    SCOPED_TRACE(t);
    const float esperado = semillaDelGenerador(t);
    fijaTiempoSemilla(t);
    construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), nullptr);
    EXPECT_EQ(Rseed, esperado);
  }
  usaTiempoReal();
}

// Two seeds with one generator seed give the same archive: a study must not
// count them as two runs.
TEST(SeedStreams, SeedsWithOneGeneratorSeedGiveTheSameArchive) {
  ASSERT_EQ(semillaDelGenerador(1700001030), semillaDelGenerador(1700003053));
  ASSERT_NE(semillaDelGenerador(1700001030), semillaDelGenerador(1700001031));
  const Problema& kursawe = *buscaProblema("kursawe");
  Configuracion c = configuracionIncorporada();
  c.nCiclos = 100;
  c.variables = kursawe.variables(2);
  std::vector<std::vector<double>> archivos;
  for (const std::time_t t : {1700001030, 1700003053, 1700001031}) {
    fijaTiempoSemilla(t);
    const auto motor = creaProblema(kursawe, c, nullptr);
    motor->informe = nullptr;
    motor->Alg();
    std::vector<double> objetivos;
    for (const Solucion& s : motor->soluciones()) {
      objetivos.insert(objetivos.end(), s.objetivos.begin(), s.objetivos.end());
    }
    archivos.push_back(objetivos);
  }
  usaTiempoReal();
  EXPECT_EQ(archivos[0], archivos[1]);
  EXPECT_NE(archivos[0], archivos[2]);
}

// base to the power of a variable's digits must be a finite double, or every
// value decodes to the lower bound.
TEST(VariableLimits, APowerBeyondADoubleIsRefusedNamingTheVariable) {
  const struct {
    const char* nombre;
    int base;
    Variable variable;
    const char* parametro;
  } casos[] = {
      {"1024 binary digits", 2, {0.0, 1.0, 308}, "variable 1"},
      {"1020 binary digits", 2, {0.0, 1.0, 307}, ""},
      {"35 digits of base 10^9", 1000000000, {0.0, 1.0, 307}, "variable 1"},
      {"34 digits of base 10^9", 1000000000, {0.0, 1.0, 300}, ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Configuracion c = configuracionDePrueba();
    c.base = caso.base;
    c.variables[1] = caso.variable;
    const auto [parametro, mensaje] = rechazoDe(c);
    EXPECT_EQ(parametro, caso.parametro) << mensaje;
    if (!parametro.empty()) {
      EXPECT_TRUE(contiene(mensaje, "beyond a double")) << mensaje;
    }
  }
}

TEST(VariableLimits, TooManyGridCellsNameTheDivisionsAndTheObjectives) {
  Configuracion c = configuracionDePrueba();
  // 25^13 cells still have 64-bit numbers; 25^14 do not.
  c.nObj = 14;
  c.nDivisiones = 25;
  const auto [parametro, mensaje] = rechazoDe(c);
  EXPECT_EQ(parametro, "nDivisiones");
  EXPECT_TRUE(contiene(mensaje, "25 divisions in each of 14 objectives")) << mensaje;
}

TEST(RunMemory, APartBeyondTheMachineIsRefusedNamingItsParameterAndSize) {
  const std::vector<ParteDeMemoria> partes = memoriaDeLaCorrida(4, 2, 10, 100000000, 50);
  ASSERT_EQ(partes.size(), 3u);
  double total = 0.0;
  for (const ParteDeMemoria& p : partes) {
    EXPECT_GT(p.bytes, 0.0) << p.nombre;
    total += p.bytes;
  }
  // Each member: the record, an objective vector and a chromosome, each with
  // the allocator's header; then its removal mark.
  EXPECT_GE(partes[2].bytes, 100000000.0 * (sizeof(Individuo) + 16 + 40 + 4));
  EXPECT_NO_THROW(exigeMemoria(partes, total));
  try {
    exigeMemoria(partes, total - 1.0);
    ADD_FAILURE() << "accepted";
  } catch (const ConfiguracionInvalida& error) {
    EXPECT_EQ(error.parametro(), "tamPareto");
    EXPECT_EQ(error.valor(), "100000000");
    EXPECT_TRUE(contiene(error.aceptado(), "the archive of 100000000 members would need "))
        << error.what();
  }
}

TEST(RunMemory, AConfigurationBeyondTheMachineIsRefusedAtTheDoor) {
  EXPECT_GT(memoriaDeLaMaquina(), 0.0);
  Configuracion c = configuracionDePrueba();
  c.tamMemoria = 2000000000;
  EXPECT_EQ(rechazoDe(c).first, "tamMemoria") << rechazoDe(c).second;
}

TEST(RunMemory, ByteCountsReadInThreeDigits) {
  EXPECT_EQ(textoDeBytes(512), "512 bytes");
  EXPECT_EQ(textoDeBytes(9.64e9), "9.64 GB");
  EXPECT_EQ(textoDeBytes(2.24e11), "224 GB");
}

}  // namespace
