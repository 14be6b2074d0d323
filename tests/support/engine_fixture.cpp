/*
 * Builds small, repeatable engine states for tests and checks the grid or configuration that
 * results. A test takes a configuration, has populatedEngine make the engine, then places chosen
 * members with fillArchive, which bypasses the engine's own admission. The evaluation hook and its
 * counter belong to the problem object, so populatedEngine borrows them while it generates and
 * clears them before handing the engine over.
 */
#include "support/engine_fixture.hpp"

#include <limits>
#include <map>

#include <microag/engine/seed_time.hpp>
#include "engine/parameter_names.hpp"

using namespace microag;

// The count rises even with no function set; the objectives then keep whatever they held.
void TestProblem::evalua(int* cromosoma, double* objetivos) {
  ++evaluations;
  if (evaluation) {
    evaluation(cromosoma, objetivos);
  }
}

int TestProblem::restricciones(int* cromosoma) {
  return constraint ? constraint(cromosoma) : 0;
}

Configuration testConfiguration() {
  Configuration c;
  c.nCiclos = 3;
  c.nGenMicro = 2;
  c.tamPob = 4;
  c.pCruza = 0.7;
  c.pMuta = 0.05;
  c.nObj = 2;
  c.tamPareto = 10;
  c.tamMemoria = 10;
  c.nDivisiones = 5;
  c.base = 2;
  // Steps of 0.01 from 0 to 0.15 make 16 values, which 4 binary digits hold exactly.
  c.variables = {{0.0, 0.15, 2}, {0.0, 0.15, 2}, {0.0, 0.15, 2}};  // 4 genes each
  c.iguales = 0;
  c.periodoElitismo = 5;
  c.pNoReemplazable = 0.3;
  return c;
}

std::unique_ptr<TestProblem> populatedEngine(const Configuration& c, const std::string& file) {
  // Set before the build and the generation, so that their draws repeat from test to test.
  setSeedTime(12345);
  std::unique_ptr<MicroAG> base = buildProblem<TestProblem>(c, file.c_str());
  // The cast holds because buildProblem was asked for a TestProblem; ownership passes straight to
  // the new pointer.
  std::unique_ptr<TestProblem> engine(static_cast<TestProblem*>(base.release()));
  // Objective values that are not numbers keep every memory individual out
  // of the archive, which stays empty.
  engine->evaluation = [nObj = c.nObj](int*, double* objetivos) {
    for (int i = 0; i < nObj; ++i) {
      objetivos[i] = std::numeric_limits<double>::quiet_NaN();
    }
  };
  engine->generaPoblacion();
  // The test starts with no evaluation function and a count that leaves out the generation's own
  // calls.
  engine->evaluation = nullptr;
  engine->evaluations = 0;
  return engine;
}

std::vector<int> genesOf(const MicroAG& engine, const Individuo& ind) {
  return std::vector<int>(ind.cromosoma, ind.cromosoma + engine.nBits);
}

// The number of values is not checked: it must not exceed the objectives allocated, and a shorter
// list leaves the rest unchanged.
void setObjectives(Individuo& ind, std::initializer_list<double> values) {
  int i = 0;
  for (const double v : values) {
    ind.objetivos[i++] = v;
  }
}

// The counts in cuentaLoc are not touched and loc 0 is only a placeholder, so consistentGrid need
// not hold until the grid is updated.
void fillArchive(MicroAG& engine, std::initializer_list<std::initializer_list<double>> members) {
  engine.nPareto = 0;
  for (const auto& objetivos : members) {
    Individuo& member = engine.pareto[engine.nPareto++];
    setObjectives(member, objetivos);
    member.loc = 0;
    member.violacion = 0;
  }
}

::testing::AssertionResult consistentGrid(MicroAG& engine) {
  std::map<long long, int> counts;
  for (int j = 0; j < engine.nPareto; ++j) {
    const long long cell = engine.cualLoc(&engine.pareto[j]);
    // A cell of -1 fails even when the stored loc is also -1.
    if (cell == -1 || engine.pareto[j].loc != cell) {
      return ::testing::AssertionFailure()
             << "member " << j << " has loc " << engine.pareto[j].loc << " in cell " << cell;
    }
    ++counts[cell];
  }
  // Every cell that holds members counts them, and every cell with a count
  // holds members.
  for (const auto& [cell, members] : counts) {
    if (engine.cuentaLoc[cell] != members) {
      return ::testing::AssertionFailure()
             << "cell " << cell << " counts " << engine.cuentaLoc[cell] << " but holds " << members;
    }
  }
  // Catches counts left behind: if cell 7 lost its last member but kept a count, the loop above
  // would never look at it.
  for (int k = 0; k < engine.cuentaLoc.saved(); ++k) {
    const long long cell = engine.cuentaLoc.savedCell(k);
    if (counts.count(cell) == 0) {
      return ::testing::AssertionFailure()
             << "cell " << cell << " counts " << engine.cuentaLoc.savedCount(k)
             << " but holds no member";
    }
  }
  return ::testing::AssertionSuccess();
}

void expectIguales(const microag::Configuration& a, const microag::Configuration& b) {
  for (const microag::Parameter& p : microag::parameterRegistry()) {
    EXPECT_EQ(p.textOf(a), p.textOf(b)) << p.name;
  }
  EXPECT_EQ(a.mutacionesPorCromosoma, b.mutacionesPorCromosoma);
  EXPECT_EQ(a.nObj, b.nObj);
  EXPECT_EQ(a.iguales, b.iguales);
  // A size mismatch returns here, so the loop cannot index past the end of b.variables.
  ASSERT_EQ(a.variables.size(), b.variables.size());
  for (std::size_t i = 0; i < a.variables.size(); ++i) {
    EXPECT_EQ(a.variables[i].linf, b.variables[i].linf) << "variable " << i;
    EXPECT_EQ(a.variables[i].lsup, b.variables[i].lsup) << "variable " << i;
    EXPECT_EQ(a.variables[i].precision, b.variables[i].precision) << "variable " << i;
  }
}
