// The output file of microag: written only once the run has its result, whole;
// "-" is standard output; a FIFO gets the result at once; a closed pipe on
// standard output never keeps either program from completing its file.
#include "app/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

bool contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

TEST(OutputFile, AnExistingFileKeepsItsContentUntilTheResultReplacesIt) {
  DirectorioTemporal dir;
  const std::string ruta = dir.archivo("out.txt");
  std::ofstream(ruta) << "kept\n";
  {
    ArchivoDeResultado salida;
    salida.prepara(ruta);
    EXPECT_EQ(leeArchivo(ruta), "kept\n");
    // A run that fails now leaves the file as it was.
  }
  EXPECT_EQ(leeArchivo(ruta), "kept\n");
  ArchivoDeResultado salida;
  salida.prepara(ruta);
  salida.escribe("new\n");
  EXPECT_EQ(leeArchivo(ruta), "new\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.ruta()), {}), 1);
}

TEST(OutputFile, AFifoGetsTheWholeResultOnceItIsReady) {
  DirectorioTemporal dir;
  const std::string fifo = dir.archivo("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ArchivoDeResultado salida;
  salida.prepara(fifo);  // opens nothing: no reader is needed yet
  std::string leido;
  std::thread lector([&] { leido = leeArchivo(fifo); });
  salida.escribe("1 2 \n3 4 \n");
  lector.join();
  EXPECT_EQ(leido, "1 2 \n3 4 \n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(OutputFile, WhatCannotBeWrittenIsReportedByPrepara) {
  DirectorioTemporal dir;
  std::filesystem::create_directory(dir.archivo("carpeta"));
  for (const auto& [nombre, motivo] :
       {std::pair<std::string, std::string>{"missing/out.txt", "No such file or directory"},
        {"carpeta", "Is a directory"}}) {
    ArchivoDeResultado salida;
    try {
      salida.prepara(dir.archivo(nombre));
      ADD_FAILURE() << nombre << " accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "cannot open output file '" + dir.archivo(nombre) + "': " + motivo);
    }
  }
}

const std::vector<std::string> kCorrida = {"--problem", "zdt1", "--seed",   "5",
                                           "--cycles",  "50",   "--format", "csv"};

std::vector<std::string> con(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "-" puts the result alone on standard output and the report lines on
// standard error; a symbolic link is followed.
TEST(OutputFile, DashIsStandardOutputAndALinkLeadsToItsFile) {
  DirectorioTemporal dir;
  const ResultadoProceso archivo =
      ejecutaPrograma(MICROAG_PROGRAM, con(kCorrida, {"a.csv"}), dir.ruta());
  ASSERT_EQ(archivo.estado, 0) << archivo.errores;
  const ResultadoProceso guion = ejecutaPrograma(MICROAG_PROGRAM, con(kCorrida, {"-"}), dir.ruta());
  ASSERT_EQ(guion.estado, 0) << guion.errores;
  EXPECT_EQ(guion.salida, leeArchivo(dir.archivo("a.csv")));
  EXPECT_EQ(lineas(guion.errores).front(), "seed 5");
  EXPECT_EQ(lineas(guion.errores).back(), lineas(archivo.salida).back());
  EXPECT_FALSE(std::filesystem::exists(dir.archivo("-")));

  std::filesystem::create_symlink("real.csv", dir.archivo("enlace.csv"));
  const ResultadoProceso enlace =
      ejecutaPrograma(MICROAG_PROGRAM, con(kCorrida, {"enlace.csv"}), dir.ruta());
  ASSERT_EQ(enlace.estado, 0) << enlace.errores;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.archivo("enlace.csv")));
  EXPECT_EQ(leeArchivo(dir.archivo("real.csv")), leeArchivo(dir.archivo("a.csv")));
}

// truss2 seeds from the clock: fixed, its two runs are the same.
std::vector<std::string> segundoFijo() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" FIXED_TIME_LIBRARY, "MICROAG_FIXED_TIME=1",
          // The sanitizer build's runtime refuses to run after a preloaded library.
          "ASAN_OPTIONS=" + (asan != nullptr ? std::string(asan) + ":" : "") +
              "verify_asan_link_order=0"};
}

TEST(OutputFile, AClosedPipeOnStandardOutputLeavesTheResultFileComplete) {
  DirectorioTemporal dir;
  const struct {
    const char* programa;
    std::vector<std::string> argumentos;
  } casos[] = {
      {MICROAG_PROGRAM, kCorrida},
      {TRUSS2_PROGRAM, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.programa);
    Arranque arranque;
    arranque.directorio = dir.ruta();
    arranque.entorno = segundoFijo();
    const ResultadoProceso normal =
        ProcesoEnCurso(caso.programa, con(caso.argumentos, {"normal.txt"}), arranque).espera();
    ASSERT_EQ(normal.estado, 0) << normal.errores;
    arranque.salidaATuboCerrado = true;
    const ResultadoProceso cerrado =
        ProcesoEnCurso(caso.programa, con(caso.argumentos, {"cerrado.txt"}), arranque).espera();
    EXPECT_EQ(cerrado.estado, 1);
    EXPECT_TRUE(contiene(cerrado.errores, "cannot write standard output: Broken pipe"))
        << cerrado.errores;
    EXPECT_FALSE(leeArchivo(dir.archivo("normal.txt")).empty());
    EXPECT_EQ(leeArchivo(dir.archivo("cerrado.txt")), leeArchivo(dir.archivo("normal.txt")));
  }
}

}  // namespace
