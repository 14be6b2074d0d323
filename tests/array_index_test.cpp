// Tests of --array-index, one run of an array of runs such as a Slurm job
// array: the seed and the output file that the index picks, and its refusals.
#include "app/array_index.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/study.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

// The run that `microag ARGUMENTS out.txt` asks for, or the refusal's message.
struct Lectura {
  std::optional<Opciones> opciones;
  std::string rechazo;
};

Lectura lee(std::vector<std::string> argumentos) {
  argumentos.insert(argumentos.begin(), "microag");
  argumentos.push_back("out.txt");
  std::vector<const char*> argv;
  for (const std::string& a : argumentos) {
    argv.push_back(a.c_str());
  }
  try {
    return {leeLineaDeOrdenes(static_cast<int>(argv.size()), argv.data()).opciones, ""};
  } catch (const OpcionInvalida& error) {
    return {std::nullopt, error.what()};
  }
}

TEST(ArrayIndex, TheIndexGoesBeforeTheExtensionOfTheFileName) {
  const struct {
    const char* archivo;
    const char* conIndice;
  } casos[] = {
      {"front.txt", "front-3.txt"},
      {"front", "front-3"},
      {"runs/zdt1.txt", "runs/zdt1-3.txt"},
      {"runs.d/front", "runs.d/front-3"},
      {".front", ".front-3"},
      {"runs/.front", "runs/.front-3"},
      {"front.tar.gz", "front.tar-3.gz"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(archivoNumerado(caso.archivo, "3"), caso.conIndice) << caso.archivo;
  }
}

TEST(ArrayIndex, TheSeedIsTheBaseSeedPlusTheIndex) {
  const Lectura l = lee({"--seed", "1000", "--array-index", "29"});
  ASSERT_TRUE(l.opciones) << l.rechazo;
  EXPECT_EQ(l.opciones->semilla, 1029u);
  EXPECT_EQ(l.opciones->archivoSalida, "out-29.txt");

  const Lectura ultima = lee({"--seed", "4294967290", "--array-index", "5"});
  ASSERT_TRUE(ultima.opciones) << ultima.rechazo;
  EXPECT_EQ(ultima.opciones->semilla, 4294967295u);
}

TEST(ArrayIndex, RefusalsNameTheOptionAndWhatIsAccepted) {
  const struct {
    std::vector<std::string> argumentos;
    const char* mensaje;
  } casos[] = {
      {{"--array-index", "3"}, "--array-index 3: needs --seed, the seed of the array's run 0"},
      {{"--seed", "1", "--array-index", "-1"},
       "--array-index -1: must be an integer from 0 to 4294967295"},
      {{"--seed", "1", "--array-index", ""},
       "--array-index \"\": must be an integer from 0 to 4294967295"},
      {{"--seed", "4294967290", "--array-index", "6"},
       "--array-index 6: the seed --seed + --array-index must not exceed 4294967295 (--seed is "
       "4294967290)"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(lee(caso.argumentos).rechazo, caso.mensaje);
  }
}

TEST(ArrayIndex, TheProgramWritesTheIndexedFileOfTheRunWithThatSeed) {
  DirectorioTemporal dir;
  const std::vector<std::string> corrida = {"--problem", "zdt1", "--cycles", "50", "--quiet"};
  std::vector<std::string> tarea = corrida;
  tarea.insert(tarea.end(), {"--seed", "5", "--array-index", "2", dir.archivo("front.txt")});
  std::vector<std::string> sola = corrida;
  sola.insert(sola.end(), {"--seed", "7", dir.archivo("sola.txt")});

  const ResultadoProceso r = ejecutaPrograma(MICROAG_PROGRAM, tarea);
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_EQ(lineas(r.salida).front(), "seed 7");
  ASSERT_EQ(ejecutaPrograma(MICROAG_PROGRAM, sola).estado, 0);
  EXPECT_EQ(leeArchivo(dir.archivo("front-2.txt")), leeArchivo(dir.archivo("sola.txt")));
  EXPECT_FALSE(leeArchivo(dir.archivo("sola.txt")).empty());
  EXPECT_FALSE(std::filesystem::exists(dir.archivo("front.txt")));
}

}  // namespace
