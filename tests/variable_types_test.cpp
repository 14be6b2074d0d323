// Whole-number and choice variables: the problem sees only whole values in
// range and the listed values, every one of them reached, under the engine's
// own variations and the study preset's (whose SBX and polynomial mutation
// move whole numbers and leave choices alone); results carry the same
// values; and the variables that cannot be are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/encoding/real_variation.hpp>
#include <microag/microag.hpp>
#include <microag/random/random.hpp>

using namespace microag;

namespace {

std::vector<Variable> mixedVariables() {
  return {integerVariable(1, 100), integerVariable(-3, 2), choiceVariable({0.5, 1.2, 3.3}),
          labelVariable({"steel", "aluminium", "titanium"}), Variable{0.0, 1.0, 3}};
}

TEST(VariableTypes, TheProblemSeesWholeValuesInRangeAndListedChoicesEachReached) {
  for (const char* preset : {"study", "classic"}) {
    const Configuration c = configuration(mixedVariables(), 2, preset);
    std::set<double> wide, narrow, values, labels;
    bool outside = false;
    const auto objectives = [&](const double* x, double* f) {
      wide.insert(x[0]);
      narrow.insert(x[1]);
      values.insert(x[2]);
      labels.insert(x[3]);
      outside = outside || x[0] != std::floor(x[0]) || x[1] != std::floor(x[1]) ||
                x[3] != std::floor(x[3]) || x[4] < 0.0 || x[4] > 1.0;
      // A line of trade-offs along x[0], so that the archive keeps many.
      f[0] = x[0] + x[2] + x[1] * x[1] + x[3] + x[4];
      f[1] = 101.0 - x[0] + x[3] + x[4];
    };
    const Result r = minimize(c, objectives, {/*seed*/ 3, /*evaluations*/ 20000});
    EXPECT_FALSE(outside) << preset;
    EXPECT_EQ(wide.size(), 100u) << preset;
    EXPECT_EQ(*wide.begin(), 1.0) << preset;
    EXPECT_EQ(*wide.rbegin(), 100.0) << preset;
    EXPECT_EQ(narrow, (std::set<double>{-3, -2, -1, 0, 1, 2})) << preset;
    EXPECT_EQ(values, (std::set<double>{0.5, 1.2, 3.3})) << preset;
    EXPECT_EQ(labels, (std::set<double>{0, 1, 2})) << preset;
    ASSERT_FALSE(r.x.empty());
    for (const std::vector<double>& x : r.x) {
      EXPECT_EQ(x[0], std::floor(x[0]));
      EXPECT_TRUE(x[2] == 0.5 || x[2] == 1.2 || x[2] == 3.3) << x[2];
      EXPECT_EQ(x[3], std::floor(x[3]));
    }
  }
}

// SBX and polynomial mutation move a whole-number variable (to values that
// decode to whole numbers) and never touch a choice's digits, under both Gray
// modes; a real variable beside them moves as before.
TEST(VariableTypes, ValueVariationsMoveWholeNumbersAndLeaveChoicesAlone) {
  const std::vector<Variable> variables = {integerVariable(0, 50), choiceVariable({1, 2, 4, 8}),
                                           Variable{0.0, 1.0, 4}};
  const VariableArrays arrays(variables);
  for (const GrayMode gray : {GrayMode::cromosoma, GrayMode::perVariable}) {
    Representacion r(2, 3, arrays.linf.data(), arrays.lsup.data(), arrays.precision.data(), 0);
    r.modoGray = gray;
    r.domains = variableDomains(variables);
    warmup_random(0.25);
    int wholeMoves = 0;
    for (int trial = 0; trial < 200; ++trial) {
      int* a = r.genera();
      int* b = r.genera();
      double before[3];
      double after[3];
      r.problemValues(a, before);
      simulatedBinaryCrossover(r, a, b, 20.0);
      polynomialMutation(r, a, 1.0f, 20.0);
      r.problemValues(a, after);
      EXPECT_EQ(after[1], before[1]) << "a choice moved";
      EXPECT_EQ(after[0], std::floor(after[0]));
      wholeMoves += after[0] != before[0] ? 1 : 0;
      delete[] a;
      delete[] b;
    }
    EXPECT_GT(wholeMoves, 100);
  }
}

TEST(VariableTypes, RefusesVariablesThatCannotBe) {
  const struct {
    Variable variable;
    int iguales;
    const char* says;
  } cases[] = {
      {integerVariable(1.5, 3), 0, "whole numbers"},
      {integerVariable(3, 1), 0, "at most the upper"},
      {integerVariable(0, 1e300), 0, "2^52"},
      {choiceVariable({}), 0, "at least one value"},
      {choiceVariable({1.0, NAN}), 0, "finite"},
      {labelVariable({}), 0, "at least one value"},
      {integerVariable(0, 3), 1, "iguales"},
  };
  for (const auto& c : cases) {
    Configuration config = configuration({c.variable, Variable{0.0, 1.0, 2}}, 2);
    config.iguales = c.iguales;
    try {
      validateConfiguration(config);
      ADD_FAILURE() << c.says << ": accepted";
    } catch (const InvalidConfiguration& e) {
      EXPECT_EQ(e.parameter(), "variable 0");
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A single whole value, or a choice of one, is a variable that cannot move.
  EXPECT_NO_THROW(validateConfiguration(configuration({integerVariable(4, 4)}, 2)));
  EXPECT_NO_THROW(validateConfiguration(configuration({labelVariable({"only"})}, 2)));
}

}  // namespace
