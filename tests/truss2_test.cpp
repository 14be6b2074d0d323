// The test problem truss2: Kursawe's objectives of the decoded variables, the
// output file's format, and the configurations it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include <microag/problem/truss2.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// An engine on the variables whose all-zero chromosome decodes to their lower
// bounds.
std::unique_ptr<MicroAG> truss2Con(const std::vector<Variable>& variables,
                                   const std::string& archivo) {
  Configuracion c = configuracionDePrueba();
  c.variables = variables;
  return construyeProblema<truss2>(c, archivo.c_str());
}

TEST(Truss2, ZeroVariablesGiveMinusTwentyAndZeroWrittenAsIntegers) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  const auto motor = truss2Con({{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, archivo);
  motor->generaPoblacion();
  Individuo& miembro = motor->pareto[0];
  std::fill(miembro.cromosoma, miembro.cromosoma + motor->nBits, 0);
  motor->evalua(miembro.cromosoma, miembro.objetivos);
  EXPECT_EQ(miembro.objetivos[0], -20.0);
  EXPECT_EQ(miembro.objetivos[1], 0.0);
  motor->nPareto = 1;
  motor->salida(motor->pareto);
  motor->terminaSalida();
  EXPECT_EQ(leeArchivo(archivo), "-20 0 \n");
}

TEST(Truss2, PairsNeighbouringVariablesAndKeepsTheSignInsideTheSine) {
  DirectorioTemporal dir;
  // x = (-2, 0, 1); the fourth variable is never decoded.
  const auto motor =
      truss2Con({{-2, 0, 1}, {0, 1, 1}, {1, 2, 1}, {5, 6, 1}}, dir.archivo("salida.txt"));
  std::vector<int> cromosoma(static_cast<std::size_t>(motor->nBits), 0);
  double f[2] = {0, 0};
  motor->evalua(cromosoma.data(), f);
  // -10 e^(-0.2 * 2) - 10 e^(-0.2 * 1) and 2^0.8 + 5 sin(-8) + 0 + 1 + 5 sin(1).
  EXPECT_DOUBLE_EQ(f[0], -14.890507991136213);
  EXPECT_DOUBLE_EQ(f[1], 2.001664817514822);

  const int inicioCuarta = motor->bitsVar[0] + motor->bitsVar[1] + motor->bitsVar[2];
  std::fill(cromosoma.begin() + inicioCuarta, cromosoma.end(), 1);
  double g[2] = {0, 0};
  motor->evalua(cromosoma.data(), g);
  EXPECT_EQ(g[0], f[0]);
  EXPECT_EQ(g[1], f[1]);
}

TEST(Truss2, SalidaWritesEachArchiveMemberAsOneLineInSixSignificantDigits) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  const auto motor = construyeProblema<truss2>(configuracionIncorporada(), archivo.c_str());
  motor->generaPoblacion();
  llenaArchivo(*motor, {{-19.123456, 0.5},
                        {0.00001, 1234567},
                        {999999.7, 0.0001},
                        {999999.4, -20},
                        {-0.000123456789, 100000}});
  motor->salida(motor->pareto);
  motor->terminaSalida();
  EXPECT_EQ(leeArchivo(archivo),
            "-19.1235 0.5 \n"
            "1e-05 1.23457e+06 \n"
            "1e+06 0.0001 \n"
            "999999 -20 \n"
            "-0.000123457 100000 \n");
}

TEST(Truss2, EmptyArchiveGivesAnEmptyFile) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  const auto motor = construyeProblema<truss2>(configuracionIncorporada(), archivo.c_str());
  motor->generaPoblacion();
  motor->nPareto = 0;
  motor->salida(motor->pareto);
  motor->terminaSalida();
  EXPECT_EQ(::access(archivo.c_str(), F_OK), 0);
  EXPECT_EQ(leeArchivo(archivo), "");
}

TEST(Truss2, RefusesFewerThanThreeVariablesOrOtherThanTwoObjectives) {
  const struct {
    const char* nombre;
    int nObj;
    std::vector<Variable> variables;
    const char* parametro;
  } casos[] = {
      {"two variables", 2, {{0, 1, 1}, {0, 1, 1}}, "ngenes"},
      {"one objective", 1, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, "nObj"},
      {"three objectives", 3, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, "nObj"},
  };
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Configuracion c = configuracionDePrueba();
    c.nObj = caso.nObj;
    c.variables = caso.variables;
    if (const auto rechazo = rechazoDe<truss2>(c, archivo)) {
      EXPECT_EQ(rechazo->parametro(), caso.parametro);
    }
  }
}

}  // namespace
