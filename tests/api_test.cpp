// The public face as a program meets it: a run from functions or from a
// derived class is the engine's own run of that seed, its budget is the
// engine's count of evaluations, and presets are named or refused.
#include <microag/microag.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>

#include "support/schaffer.hpp"

namespace {

// The engine's own run of the configuration at that seed, as a Result.
microag::Result engineRun(const microag::Configuration& c, std::uint32_t seed) {
  microag::setSeedTime(seed);
  const microag::ReportDestination quiet(nullptr);
  microag::FunctionProblem problem(c, schaffer);
  problem.Alg();
  microag::Result r;
  r.evaluations = problem.evaluationCount;
  for (const microag::Solution& s : problem.solutions()) {
    r.x.push_back(s.variables);
    r.f.push_back(s.objetivos);
    r.cv.push_back(s.constraint);
  }
  return r;
}

void expectSameArchive(const microag::Result& a, const microag::Result& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.f, b.f);
  EXPECT_EQ(a.cv, b.cv);
  EXPECT_EQ(a.evaluations, b.evaluations);
}

TEST(Api, AFunctionRunAndADerivedClassRunAreTheEnginesRunOfTheSeed) {
  for (const char* preset : {"", microag::kRecommendedPreset}) {
    microag::Configuration c = microag::configuration({{-10.0, 10.0, 4}}, 2, preset);
    c.nCiclos = 200;
    const microag::Result expected = engineRun(c, 7);
    ASSERT_FALSE(expected.f.empty());
    expectSameArchive(microag::minimize(c, schaffer, {7}), expected);
    expectSameArchive(microag::minimize<Schaffer>(c, {7}), expected);
    std::vector<double> flat;
    for (const std::vector<double>& f : expected.f) {
      flat.insert(flat.end(), f.begin(), f.end());
    }
    EXPECT_EQ(microag::minimize(c, schaffer, {7}).front().values(), flat);
  }
}

TEST(Api, TheBudgetIsTheFewestCyclesThatReachIt) {
  const microag::Configuration c = microag::configuration({{-10.0, 10.0, 4}}, 2);
  const microag::Result r = microag::minimize(c, schaffer, {3, 1000});
  microag::Configuration cycles = c;
  cycles.nCiclos = static_cast<int>(microag::cyclesForEvaluations(c, 1000));
  EXPECT_GE(r.evaluations, 1000);
  expectSameArchive(r, engineRun(cycles, 3));
}

TEST(Api, ReportsGoWhereTheSettingsSayAndNowhereByDefault) {
  microag::Configuration c = microag::configuration({{-10.0, 10.0, 4}}, 2, "");
  c.nCiclos = 5;
  std::ostringstream report;
  microag::minimize(c, schaffer, {1, 0, &report});
  EXPECT_NE(report.str().find("tiempo= "), std::string::npos) << report.str();
  testing::internal::CaptureStdout();
  microag::minimize(c, schaffer, {1});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Api, UnknownPresetsAndUnreachableBudgetsAreRefused) {
  EXPECT_THROW(microag::configuration({{0.0, 1.0, 2}}, 2, "fastest"), std::invalid_argument);
  microag::Configuration c = microag::configuration({{0.0, 1.0, 2}}, 2, "");
  c.nGenMicro = 0;  // no evaluation in a cycle: no number of cycles reaches a budget
  EXPECT_THROW(microag::minimize(c, schaffer, {1, 1000}), std::invalid_argument);
  c = microag::configuration({{0.0, 1.0, 2}}, 2, "");
  c.tamPob = 3;
  EXPECT_THROW(microag::minimize(c, schaffer), microag::InvalidConfiguration);
}

}  // namespace

namespace {

// Real constraints through the public minimize: every member satisfies
// them, whole-number and choice variables come back as declared, and the
// run is the FunctionProblem run of those g values.
TEST(Api, MinimizeTakesRealConstraintsAndVariablesOfEveryKind) {
  microag::Configuration c = microag::configuration(
      {{0.0, 1.0, 4}, microag::integerVariable(1, 20), microag::choiceVariable({2.0, 4.5})}, 2);
  const auto objectives = [](const double* x, double* f) {
    f[0] = x[0] + x[1];
    f[1] = 3.0 - x[0] + x[2];
  };
  const auto g = [](const double* x, double* out) {
    out[0] = 0.2 - x[0];
    out[1] = x[1] - 15.0;
  };
  const microag::Result r = microag::minimize(c, objectives, g, 2, {5, 3000});
  ASSERT_FALSE(r.x.empty());
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    EXPECT_GE(r.x[i][0], 0.2);
    EXPECT_EQ(r.x[i][1], std::floor(r.x[i][1]));
    EXPECT_LE(r.x[i][1], 15.0);
    EXPECT_TRUE(r.x[i][2] == 2.0 || r.x[i][2] == 4.5);
    EXPECT_EQ(r.cv[i], 0);
  }
  const microag::Result same =
      microag::runEngine(c, {5, 3000}, [&](const microag::Configuration& adjusted) {
        return std::unique_ptr<MicroAG>(
            std::make_unique<microag::FunctionProblem>(adjusted, objectives, g, 2));
      });
  EXPECT_EQ(same.x, r.x);
  EXPECT_EQ(same.f, r.f);
}

}  // namespace
