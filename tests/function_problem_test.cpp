// The engine as a library: a problem given as function objects, a run without
// an output file whose archive stays in memory, decoded, the stream the engine
// prints its reports to, how often it evaluates, and a run ended by an
// exception from the caller's functions, which reaches the caller as it was
// thrown and leaves nothing allocated (the Python module relies on both).
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/result_file.hpp>
#include <microag/engine/seed_time.hpp>
#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/schaffer.hpp"

using namespace microag;

namespace {

Configuration configuration(int nVariables = 1) {
  Configuration c = builtInConfiguration();
  c.nCiclos = 200;
  c.variables.assign(static_cast<std::size_t>(nVariables), Variable{-10.0, 10.0, 3});
  return c;
}

}  // namespace

TEST(FunctionProblem, GivesTheArchiveOfTheEquivalentDerivedClass) {
  TemporaryDirectory dir;
  const ReportDestination silence(nullptr);
  setSeedTime(77);
  Schaffer derived(configuration(), dir.file("clase.txt").c_str());
  derived.Alg();
  derived.terminaSalida();
  setSeedTime(77);
  FunctionProblem functions(configuration(), schaffer, nullptr, dir.file("funciones.txt").c_str());
  functions.Alg();
  functions.terminaSalida();
  ASSERT_GT(derived.nPareto, 1);
  EXPECT_EQ(readFile(dir.file("funciones.txt")), readFile(dir.file("clase.txt")));
}

TEST(FunctionProblem, KeepsInfeasibleSolutionsOutOfTheArchive) {
  const ReportDestination silence(nullptr);
  setSeedTime(5);
  FunctionProblem engine(configuration(), schaffer,
                         [](const double* x) { return x[0] < 1.0 ? 1 : 0; });
  engine.Alg();
  ASSERT_GT(engine.nPareto, 0);
  for (const Solution& s : engine.solutions()) {
    EXPECT_GE(s.variables[0], 1.0);
    EXPECT_EQ(s.constraint, 0);
  }
}

TEST(FunctionProblem, RefusesAnEmptyObjectiveFunctionAndABadConfiguration) {
  EXPECT_THROW(FunctionProblem(configuration(), nullptr), std::invalid_argument);
  Configuration odd = configuration();
  odd.tamPob = 3;
  EXPECT_THROW(FunctionProblem(odd, schaffer), InvalidConfiguration);
}

TEST(ResultsInMemory, WithoutAnOutputFileTheArchiveComesBackDecoded) {
  TemporaryDirectory dir;
  const ReportDestination silence(nullptr);
  setSeedTime(9);
  FunctionProblem engine(configuration(2), [](const double* x, double* f) {
    f[0] = x[0] * x[0] + x[1];
    f[1] = (x[0] - 2) * (x[0] - 2) - x[1];
  });
  engine.Alg();
  engine.terminaSalida();  // nothing to complete
  const std::vector<Solution> file = engine.solutions();
  ASSERT_EQ(file.size(), static_cast<std::size_t>(engine.nPareto));
  for (int i = 0; i < engine.nPareto; ++i) {
    const Solution& s = file[static_cast<std::size_t>(i)];
    ASSERT_EQ(s.variables.size(), 2u);
    EXPECT_EQ(s.variables[0], engine.decodifica(0, engine.pareto[i].cromosoma));
    EXPECT_EQ(s.variables[1], engine.decodifica(1, engine.pareto[i].cromosoma));
    ASSERT_EQ(s.objetivos.size(), 2u);
    EXPECT_EQ(s.objetivos[0], engine.pareto[i].objetivos[0]);
    EXPECT_EQ(s.objetivos[1], engine.pareto[i].objetivos[1]);
    EXPECT_EQ(s.objetivos[0], s.variables[0] * s.variables[0] + s.variables[1]);
  }
}

TEST(ReportStream, TheCallerChoosesWhereTheEngineReports) {
  std::ostringstream report;
  std::ostringstream standardOutput;
  std::streambuf* const original = std::cout.rdbuf(standardOutput.rdbuf());
  {
    const ReportDestination destination(&report);
    setSeedTime(3);
    FunctionProblem engine(configuration(), schaffer);
    engine.Alg();
  }
  {
    const ReportDestination destination(nullptr);
    FunctionProblem engine(configuration(), schaffer);
    EXPECT_EQ(engine.report, nullptr);
    engine.Alg();
  }
  std::cout.rdbuf(original);
  EXPECT_EQ(standardOutput.str(), "");
  const std::vector<std::string> text = lines(report.str());
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text.front(), "b 2 ngenes 1 iguales 0");  // the encoding summary first
  EXPECT_EQ(text[text.size() - 3], "15bits");
  EXPECT_EQ(text.back().rfind("tiempo= ", 0), 0u);  // the count, then the time line
  EXPECT_EQ(&reportDestination(), &std::cout);      // restored
}

namespace {

// What the caller's function throws, with a mark to recognise it by.
struct Thrown {
  long call;
};

double sum(const double* x, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    s += x[i];
  }
  return s;
}

// A run of the test configuration whose objective function throws at its
// call number `throwingObjectives`, or whose constraint function throws at its
// call number `throwingConstraints` (0: never). Returns the call number that
// the caught exception carries, or 0 when the run completed.
long throwingRun(long throwingObjectives, long throwingConstraints) {
  const Configuration c = testConfiguration();
  const int n = static_cast<int>(c.variables.size());
  long objetivos = 0;
  long restricciones = 0;
  setSeedTime(2024);
  const ReportDestination silenced(nullptr);
  try {
    FunctionProblem engine(
        c,
        [&](const double* x, double* f) {
          if (++objetivos == throwingObjectives) {
            throw Thrown{objetivos};
          }
          f[0] = sum(x, n);
          f[1] = 1.0 - x[0];
        },
        [&](const double* x) {
          if (++restricciones == throwingConstraints) {
            throw Thrown{restricciones};
          }
          return x[1] > 0.1 ? 1 : 0;
        });
    engine.Alg();
  } catch (const Thrown& thrown) {
    return thrown.call;
  }
  return 0;
}

TEST(FunctionProblem, EvaluatesThePopulationTheMemoryAndEachMicroGeneration) {
  Configuration c = testConfiguration();
  long evaluations = 0;
  const ReportDestination silenced(nullptr);
  FunctionProblem engine(c, [&](const double*, double* f) {
    ++evaluations;
    f[0] = 0.0;
    f[1] = 0.0;
  });
  engine.Alg();
  EXPECT_EQ(evaluations,
            c.tamPob + c.tamMemoria + static_cast<long>(c.nCiclos) * c.nGenMicro * c.tamPob);
}

// The evaluations of the test configuration: 4 of the first micro-population,
// 10 of the memory, then 8 in each of 3 cycles (38 in all).
TEST(FunctionProblem, AnExceptionFromTheFunctionsEndsTheRunAndReleasesEverything) {
  throwingRun(0, 0);  // a first run makes the process-wide streams and buffers
  const struct {
    const char* when;
    long objetivos;
    long restricciones;
  } testCases[] = {
      {"first evaluation", 1, 0},
      {"evaluation of the first memory individual", 5, 0},
      {"first evaluation of the cycles", 15, 0},
      {"last evaluation", 38, 0},
      {"first constraint measure", 0, 1},
      {"a constraint measure in the cycles", 0, 20},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.when);
    long captured = 0;
    EXPECT_EQ(unfreedAllocations(
                  [&] { captured = throwingRun(testCase.objetivos, testCase.restricciones); }),
              0);
    EXPECT_EQ(captured, testCase.objetivos + testCase.restricciones);
  }
}

}  // namespace
