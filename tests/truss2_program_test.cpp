// Tests of the truss2 program as a process: its command line, its output file
// and what it writes to standard output and standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

bool vacio(const DirectorioTemporal& dir) {
  return std::filesystem::is_empty(dir.ruta());
}

// One line per archive member: two values in the stream's default format,
// each followed by one blank.
void esperaUnaLineaPorMiembro(const std::string& contenido, int miembros) {
  const std::regex valor("-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?");
  const std::vector<std::string> filas = lineas(contenido);
  ASSERT_EQ(static_cast<int>(filas.size()), miembros) << contenido;
  ASSERT_EQ(contenido.back(), '\n');
  for (const std::string& fila : filas) {
    std::smatch partes;
    ASSERT_TRUE(std::regex_match(fila, partes, std::regex("([^ ]+) ([^ ]+) "))) << fila;
    for (int i : {1, 2}) {
      EXPECT_TRUE(std::regex_match(partes[i].str(), valor)) << fila;
      std::ostringstream formato;
      formato << std::stod(partes[i]);
      EXPECT_EQ(formato.str(), partes[i]) << fila;
    }
  }
}

TEST(Truss2Program, WrongArgumentCountPrintsOnlyTheUsageLine) {
  for (const std::vector<std::string>& argumentos :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    DirectorioTemporal dir;
    const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, argumentos, dir.ruta());
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.salida, std::string("Use: ") + TRUSS2_PROGRAM + " output_file\n");
    EXPECT_EQ(r.errores, "");
    EXPECT_TRUE(vacio(dir)) << argumentos.size() << " arguments";
  }
}

TEST(Truss2Program, HelpPrintsTheUsageAndCreatesNothing) {
  for (const char* help : {"--help", "-h"}) {
    DirectorioTemporal dir;
    const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, {help}, dir.ruta());
    EXPECT_EQ(r.estado, 0) << help;
    EXPECT_EQ(lineas(r.salida).front(), std::string("Use: ") + TRUSS2_PROGRAM + " output_file");
    EXPECT_EQ(r.errores, "");
    EXPECT_TRUE(vacio(dir)) << help;
  }
}

TEST(Truss2Program, CompleteRunPrintsItsLinesInOrderAndWritesTheArchive) {
  DirectorioTemporal dir;
  const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, {"pareto.txt"}, dir.ruta());
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_EQ(r.errores, "");

  // The encoding summary, the first date, the count, the time, the second date.
  const std::vector<std::string> salida = lineas(r.salida);
  ASSERT_GE(salida.size(), 5u) << r.salida;
  EXPECT_EQ(salida.front(), "b 2 ngenes 5 iguales 0");
  const std::size_t n = salida.size();
  EXPECT_EQ(salida[n - 5], "10bits");
  const std::regex numero("[0-9]+");
  EXPECT_FALSE(salida[n - 4].empty());
  EXPECT_FALSE(std::regex_match(salida[n - 4], numero)) << salida[n - 4];
  ASSERT_TRUE(std::regex_match(salida[n - 3], numero)) << r.salida;
  EXPECT_TRUE(std::regex_match(salida[n - 2], std::regex("tiempo= [0-9.e+-]+ segundos")))
      << salida[n - 2];
  EXPECT_FALSE(salida[n - 1].empty());
  EXPECT_FALSE(std::regex_match(salida[n - 1], numero)) << salida[n - 1];

  const int miembros = std::stoi(salida[n - 3]);
  EXPECT_GE(miembros, 1);
  EXPECT_LE(miembros, 100);
  esperaUnaLineaPorMiembro(leeArchivo(dir.archivo("pareto.txt")), miembros);
}

TEST(Truss2Program, LongOutputFileNamesAreAccepted) {
  for (const std::size_t largo : {43u, 200u}) {
    DirectorioTemporal dir;
    const std::string nombre(largo, 'n');
    const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, {nombre}, dir.ruta());
    EXPECT_EQ(r.estado, 0) << largo << ": " << r.errores;
    EXPECT_FALSE(leeArchivo(dir.archivo(nombre)).empty()) << largo;
  }
}

TEST(Truss2Program, ExistingOutputFileIsEmptiedThenHoldsTheArchive) {
  DirectorioTemporal dir;
  const std::string ruta = dir.archivo("pareto.txt");
  std::ofstream(ruta) << std::string(10000, 'x') << "\n";
  const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, {ruta});
  ASSERT_EQ(r.estado, 0) << r.errores;
  const std::vector<std::string> salida = lineas(r.salida);
  esperaUnaLineaPorMiembro(leeArchivo(ruta), std::stoi(salida[salida.size() - 3]));
}

TEST(Truss2Program, UnopenableOutputFileIsReportedAndNothingRuns) {
  DirectorioTemporal dir;
  const std::string ruta = dir.archivo("missing/pareto.txt");
  const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, {ruta});
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.errores.find(ruta), std::string::npos) << r.errores;
  EXPECT_NE(r.errores.find("No such file or directory"), std::string::npos) << r.errores;
  EXPECT_EQ(r.salida.find("tiempo="), std::string::npos) << r.salida;
  EXPECT_TRUE(vacio(dir));
}

TEST(Truss2Program, ResultThatCannotBeWrittenIsReportedWithStatus1) {
  const ResultadoProceso r = ejecutaPrograma(TRUSS2_PROGRAM, {"/dev/full"});
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.errores.find("/dev/full"), std::string::npos) << r.errores;
  EXPECT_NE(r.errores.find("No space left on device"), std::string::npos) << r.errores;
}

}  // namespace
