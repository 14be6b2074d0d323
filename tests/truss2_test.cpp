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
std::unique_ptr<MicroAG> truss2With(const std::vector<Variable>& variables,
                                    const std::string& file) {
  // Only the variables change; the two objectives that truss2 requires come from
  // testConfiguration.
  Configuration c = testConfiguration();
  c.variables = variables;
  return buildProblem<truss2>(c, file.c_str());
}

TEST(Truss2, ZeroVariablesGiveMinusTwentyAndZeroWrittenAsIntegers) {
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  // With lower bounds of 0, the all-zero chromosome decodes to x = (0, 0, 0). Each of the two
  // neighbouring pairs adds -10 e^0 = -10 to the first objective, which gives -20.
  const auto engine = truss2With({{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, file);
  engine->generaPoblacion();
  Individuo& member = engine->pareto[0];
  std::fill(member.cromosoma, member.cromosoma + engine->nBits, 0);
  engine->evalua(member.cromosoma, member.objetivos);
  EXPECT_EQ(member.objetivos[0], -20.0);
  EXPECT_EQ(member.objetivos[1], 0.0);
  // The first slot was filled by hand, so the count is set by hand too; salida then writes just
  // that member.
  engine->nPareto = 1;
  engine->salida(engine->pareto);
  engine->terminaSalida();
  EXPECT_EQ(readFile(file), "-20 0 \n");
}

TEST(Truss2, PairsNeighbouringVariablesAndKeepsTheSignInsideTheSine) {
  TemporaryDirectory dir;
  // x = (-2, 0, 1); the fourth variable is never decoded.
  const auto engine =
      truss2With({{-2, 0, 1}, {0, 1, 1}, {1, 2, 1}, {5, 6, 1}}, dir.file("salida.txt"));
  // All genes at zero give each variable its lower bound. The pairs (-2, 0) and (0, 1) have the
  // lengths 2 and 1 used in the exponents below.
  std::vector<int> cromosoma(static_cast<std::size_t>(engine->nBits), 0);
  double f[2] = {0, 0};
  engine->evalua(cromosoma.data(), f);
  // -10 e^(-0.2 * 2) - 10 e^(-0.2 * 1) and 2^0.8 + 5 sin(-8) + 0 + 1 + 5 sin(1).
  EXPECT_DOUBLE_EQ(f[0], -14.890507991136213);
  // The cube of -2 is -8. With the absolute value inside the sine as well, the term would be 5
  // sin(8) and the sum about 11.895.
  EXPECT_DOUBLE_EQ(f[1], 2.001664817514822);

  // The genes of the variables lie one after another, so the first three lengths add up to the
  // index where the fourth begins.
  const int fourthStart = engine->bitsVar[0] + engine->bitsVar[1] + engine->bitsVar[2];
  std::fill(cromosoma.begin() + fourthStart, cromosoma.end(), 1);
  double g[2] = {0, 0};
  engine->evalua(cromosoma.data(), g);
  // Exact equality is right here: the same three variables go through the same arithmetic.
  EXPECT_EQ(g[0], f[0]);
  EXPECT_EQ(g[1], f[1]);
}

TEST(Truss2, SalidaWritesEachArchiveMemberAsOneLineInSixSignificantDigits) {
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  const auto engine = buildProblem<truss2>(builtInConfiguration(), file.c_str());
  engine->generaPoblacion();
  // The values sit at the edges of the default format. Six digits round 999999.7 up to 1e+06 but
  // 999999.4 down to 999999; 0.0001 and 100000 stay in fixed notation, while 0.00001 and 1234567
  // need an exponent.
  fillArchive(*engine, {{-19.123456, 0.5},
                        {0.00001, 1234567},
                        {999999.7, 0.0001},
                        {999999.4, -20},
                        {-0.000123456789, 100000}});
  engine->salida(engine->pareto);
  engine->terminaSalida();
  EXPECT_EQ(readFile(file),
            "-19.1235 0.5 \n"
            "1e-05 1.23457e+06 \n"
            "1e+06 0.0001 \n"
            "999999 -20 \n"
            "-0.000123457 100000 \n");
}

TEST(Truss2, EmptyArchiveGivesAnEmptyFile) {
  TemporaryDirectory dir;
  const std::string file = dir.file("salida.txt");
  const auto engine = buildProblem<truss2>(builtInConfiguration(), file.c_str());
  engine->generaPoblacion();
  // Populating the engine may already have put members in the archive, so it is emptied
  // explicitly.
  engine->nPareto = 0;
  engine->salida(engine->pareto);
  engine->terminaSalida();
  // readFile also gives "" for a missing file, so the file's existence is checked separately.
  EXPECT_EQ(::access(file.c_str(), F_OK), 0);
  EXPECT_EQ(readFile(file), "");
}

TEST(Truss2, RefusesFewerThanThreeVariablesOrOtherThanTwoObjectives) {
  const struct {
    const char* name;
    int nObj;
    std::vector<Variable> variables;
    const char* parameter;
  } testCases[] = {
      {"two variables", 2, {{0, 1, 1}, {0, 1, 1}}, "ngenes"},
      {"one objective", 1, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, "nObj"},
      {"three objectives", 3, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, "nObj"},
  };
  TemporaryDirectory dir;
  // The cases share one path: refusalOf fails when the file exists, so none of them may create it.
  const std::string file = dir.file("salida.txt");
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    // Each case starts from a configuration with two objectives and three variables and breaks one
    // of the two rules, so the refusal must name that parameter.
    Configuration c = testConfiguration();
    c.nObj = testCase.nObj;
    c.variables = testCase.variables;
    // Without a refusal, refusalOf has already recorded the failure, and there is nothing to
    // compare.
    if (const auto refusal = refusalOf<truss2>(c, file)) {
      EXPECT_EQ(refusal->parameter(), testCase.parameter);
    }
  }
}

}  // namespace
