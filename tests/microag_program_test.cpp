// Tests of the microag program as a process: repeatable runs, the match with
// truss2, what it writes to standard output, and the refusal of bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/truss2.hpp>
#include "support/fixtures.hpp"
#include "support/process.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

ResultadoProceso microag(const std::vector<std::string>& argumentos,
                         const std::string& directorio = "") {
  return ejecutaPrograma(MICROAG_PROGRAM, argumentos, directorio);
}

std::string primeraLinea(const std::string& texto) {
  return texto.substr(0, texto.find('\n'));
}

bool empiezaPor(const std::string& texto, const std::string& comienzo) {
  return texto.rfind(comienzo, 0) == 0;
}

TEST(MicroagProgram, TheSameSeedAndOptionsGiveTheSameFile) {
  DirectorioTemporal dir;
  const std::vector<std::string> opciones = {"--problem", "zdt1", "--cycles", "50"};
  std::vector<std::string> archivos;
  for (const char* semilla : {"7", "7", "8"}) {
    archivos.push_back(dir.archivo("zdt1-" + std::to_string(archivos.size())));
    std::vector<std::string> argumentos = opciones;
    argumentos.insert(argumentos.end(), {"--seed", semilla, archivos.back()});
    const ResultadoProceso r = microag(argumentos);
    ASSERT_EQ(r.estado, 0) << r.errores;
    // No progress line when standard error is not a terminal.
    EXPECT_EQ(r.errores, "");
    EXPECT_EQ(primeraLinea(r.salida), std::string("seed ") + semilla);
  }
  const std::string primero = leeArchivo(archivos[0]);
  EXPECT_FALSE(primero.empty());
  EXPECT_EQ(leeArchivo(archivos[1]), primero);
  EXPECT_NE(leeArchivo(archivos[2]), primero);
}

TEST(MicroagProgram, WithoutASeedThePrintedOneRepeatsTheRun) {
  DirectorioTemporal dir;
  const ResultadoProceso r = microag({"--problem", "zdt1", "--cycles", "50", dir.archivo("a")});
  ASSERT_EQ(r.estado, 0) << r.errores;
  const std::string linea = primeraLinea(r.salida);
  ASSERT_TRUE(empiezaPor(linea, "seed ")) << linea;
  const ResultadoProceso otra =
      microag({"--problem", "zdt1", "--cycles", "50", "--seed", linea.substr(5), dir.archivo("b")});
  ASSERT_EQ(otra.estado, 0) << otra.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("b")), leeArchivo(dir.archivo("a")));
}

// With the default configuration, --seed N is truss2 started at calendar
// second N: the same output file and the same standard output but for the
// seed line and the time.
TEST(MicroagProgram, ASeedGivesTheRunOfTruss2StartedAtThatSecond) {
  constexpr std::time_t kSegundo = 1234567890;
  DirectorioTemporal dir;
  fijaTiempoSemilla(kSegundo);
  const std::string salidaTruss2 = salidaDe([&] {
    auto motor = construyeProblema<truss2>(configuracionIncorporada(), dir.archivo("t").c_str());
    motor->Alg();
    motor->terminaSalida();
  });
  usaTiempoReal();

  const ResultadoProceso r = microag({"--seed", std::to_string(kSegundo), dir.archivo("m")});
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("m")), leeArchivo(dir.archivo("t")));
  const std::vector<std::string> m = lineas(r.salida);
  const std::vector<std::string> t = lineas(salidaTruss2);
  // microag adds the seed line first and the evaluation count last.
  ASSERT_EQ(m.size(), t.size() + 2) << r.salida;
  EXPECT_EQ(m.front(), "seed " + std::to_string(kSegundo));
  EXPECT_EQ(std::vector<std::string>(m.begin() + 1, m.end() - 2),
            std::vector<std::string>(t.begin(), t.end() - 1));
  EXPECT_TRUE(empiezaPor(m[m.size() - 2], "tiempo= ")) << m[m.size() - 2];
  EXPECT_EQ(m.back(),
            "evaluations " + std::to_string(evaluacionesDeLaCorrida(configuracionIncorporada())));
}

TEST(MicroagProgram, QuietLeavesOutOnlyTheEncodingSummary) {
  DirectorioTemporal dir;
  const ResultadoProceso normal = microag({"--seed", "5", "--cycles", "50", dir.archivo("a")});
  const ResultadoProceso quieto =
      microag({"--seed", "5", "--cycles", "50", "--quiet", dir.archivo("b")});
  ASSERT_EQ(quieto.estado, 0) << quieto.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("b")), leeArchivo(dir.archivo("a")));
  // The seed line, the count line, the time line and the evaluation count.
  const std::vector<std::string> n = lineas(normal.salida);
  const std::vector<std::string> q = lineas(quieto.salida);
  ASSERT_GT(n.size(), 4u);
  ASSERT_EQ(q.size(), 4u) << quieto.salida;
  EXPECT_EQ(q[0], n[0]);
  EXPECT_EQ(q[1], n[n.size() - 3]);
  EXPECT_TRUE(empiezaPor(q[2], "tiempo= ")) << q[2];
  EXPECT_EQ(q[3], n.back());
}

TEST(MicroagProgram, HelpAndVersionExitWithZero) {
  for (const char* opcion : {"--help", "--version"}) {
    const ResultadoProceso r = microag({opcion});
    EXPECT_EQ(r.estado, 0) << opcion;
    EXPECT_NE(r.salida.find("microag"), std::string::npos) << opcion;
    EXPECT_EQ(r.errores, "") << opcion;
  }
}

TEST(MicroagProgram, AnOutputFileThatCannotBeOpenedIsReportedAsTruss2ReportsIt) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("missing/out.txt");
  const ResultadoProceso m = microag({"--quiet", archivo});
  const ResultadoProceso t = ejecutaPrograma(TRUSS2_PROGRAM, {archivo});
  EXPECT_NE(m.estado, 0);
  EXPECT_EQ(m.estado, t.estado);
  EXPECT_EQ(m.errores.substr(m.errores.find(": ")), t.errores.substr(t.errores.find(": ")));
}

// Bad input: one line on standard error naming the option and the value, exit
// status 2, and the output file neither created nor touched.
TEST(MicroagProgram, BadInputIsRefusedBeforeTheOutputFileIsTouched) {
  const struct {
    std::vector<std::string> argumentos;
    std::string opcion;
    std::string valor;
  } casos[] = {
      {{"--frobnicate"}, "--frobnicate", ""},
      {{"--cycles"}, "--cycles", ""},
      {{"--cycles", "12x"}, "--cycles", "12x"},
      {{"--crossover", "1.5"}, "--crossover", "1.5"},
      {{"--population", "3"}, "--population", "3"},
      {{"--problem", "nosuch"}, "--problem", "nosuch"},
      {{"--objectives", "3"}, "--objectives", "3"},
      {{"--variable", "0:1"}, "--variable", "0:1"},
      {{"--variable", "0:1:2", "--variable", "0:1:2"}, "--variable", "2 given"},
      {{"--problem", "zdt1", "--variable", "0:1:2", "--variable", "1:0:2"}, "--variable", "1:0:2"},
      {{"--seed", "-1"}, "--seed", "-1"},
      {{"--memory", "1"}, "--non-replaceable", "0.3"},
      {{"extra"}, "extra", ""},
  };
  for (const auto& caso : casos) {
    for (const bool existe : {false, true}) {
      SCOPED_TRACE(caso.argumentos.front() + (existe ? ", existing file" : ", no file"));
      DirectorioTemporal dir;
      if (existe) {
        std::ofstream(dir.archivo("out.txt")) << "kept\n";
      }
      std::vector<std::string> argumentos = {"out.txt"};
      argumentos.insert(argumentos.end(), caso.argumentos.begin(), caso.argumentos.end());
      const ResultadoProceso r = microag(argumentos, dir.ruta());
      EXPECT_EQ(r.estado, 2);
      EXPECT_EQ(r.salida, "");
      ASSERT_FALSE(r.errores.empty());
      EXPECT_EQ(r.errores.find('\n'), r.errores.size() - 1) << r.errores;
      EXPECT_NE(r.errores.find(caso.opcion), std::string::npos) << r.errores;
      EXPECT_NE(r.errores.find(caso.valor), std::string::npos) << r.errores;
      if (existe) {
        EXPECT_EQ(leeArchivo(dir.archivo("out.txt")), "kept\n");
      } else {
        EXPECT_FALSE(std::filesystem::exists(dir.archivo("out.txt")));
      }
    }
  }
}

}  // namespace
