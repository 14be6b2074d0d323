// The public face as a program meets it: a run from functions or from a
// derived class is the engine's own run of that seed, its budget is the
// engine's count of evaluations, and presets are named or refused.
#include <microag/microag.hpp>

#include <gtest/gtest.h>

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
