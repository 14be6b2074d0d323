// A problem for the engine's tests: its evaluation and constraint measure are
// set by the test, and it counts its evaluations.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include "support/standard_output.hpp"

class TestProblem : public MicroAG {
 public:
  using MicroAG::MicroAG;

  void evalua(int* cromosoma, double* objetivos) override;
  int restricciones(int* cromosoma) override;

  // When empty, evalua writes nothing and restricciones gives 0.
  std::function<void(int* cromosoma, double* objetivos)> evaluation;
  std::function<int(int* cromosoma)> constraint;
  int evaluations = 0;
};

// A small configuration for the engine's tests: 2 objectives, a micro-population
// of 4, an archive of 10, a memory of 10 (7 replaceable), 5 grid divisions,
// three binary variables of 4 genes each, elitism period 5, 3 cycles.
microag::Configuration testConfiguration();

// The test problem on the configuration, seeded with time 12345, writing to
// the given file, with its populations, memory and archive created and the
// archive empty (nPareto 0): the state in which Alg starts its cycles.
std::unique_ptr<TestProblem> populatedEngine(const microag::Configuration& c,
                                             const std::string& file);

// The individual's chromosome, gene by gene.
std::vector<int> genesOf(const MicroAG& engine, const Individuo& ind);

// Every field of the two configurations is equal (a test failure per field
// that is not).
void expectIguales(const microag::Configuration& a, const microag::Configuration& b);

// Writes the objective values into the individual.
void setObjectives(Individuo& ind, std::initializer_list<double> values);
// Makes the archive hold one member per objective vector, in order (nPareto
// becomes their number; loc 0, feasible), without the admission policy.
void fillArchive(MicroAG& engine, std::initializer_list<std::initializer_list<double>> members);

// Every archive member's loc is its cell under the current grid, and every
// count of cuentaLoc is the number of members in that cell.
::testing::AssertionResult consistentGrid(MicroAG& engine);

// Constructs a problem of class P on a configuration that it must refuse, and
// returns the refusal (none when P was built). The test fails when P is
// built, and when anything was printed or the output file created before the
// refusal.
template <class P>
std::optional<microag::InvalidConfiguration> refusalOf(const microag::Configuration& c,
                                                       const std::string& file) {
  std::optional<microag::InvalidConfiguration> refusal;
  const std::string printed = outputOf([&] {
    try {
      microag::buildProblem<P>(c, file.c_str());
      ADD_FAILURE() << "constructed";
    } catch (const microag::InvalidConfiguration& error) {
      refusal = error;
    }
  });
  EXPECT_EQ(printed, "") << "printed before the refusal";
  EXPECT_NE(::access(file.c_str(), F_OK), 0) << file << " created before the refusal";
  return refusal;
}
