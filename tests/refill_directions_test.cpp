// The refill by directions, the study preset's from 4 objectives on: each
// memory slot takes the member nearest the front along its own direction, so
// that with many objectives, where nearly every point is non-dominated, the
// archive still converges; and the nearly-dominated displacement, which
// keeps fewer of its members behind the front.
#include <gtest/gtest.h>

#include <cmath>
#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include <string>

using namespace microag;

namespace {

// The archive's mean distance from DTLZ2's front, the unit sphere, after a
// run of the study preset with the given refill and displacement.
double distanceFromFront(int objectives, Refill refill, std::time_t seed,
                         Displacement displacement = Displacement::nearestNeighbour) {
  const Problem* p = findProblem("dtlz2");
  Configuration c = configuration(p->variables(objectives), objectives);
  c.nCiclos = 1500;
  c.refill = refill;
  c.displacement = displacement;
  setSeedTime(seed);
  std::unique_ptr<MicroAG> e = createProblem(*p, c, nullptr);
  e->report = nullptr;
  e->Alg();
  double sum = 0.0;
  for (int i = 0; i < e->nPareto; ++i) {
    double radius = 0.0;
    for (int j = 0; j < objectives; ++j) {
      radius += e->pareto[i].objetivos[j] * e->pareto[i].objetivos[j];
    }
    sum += std::sqrt(radius) - 1.0;
  }
  return e->nPareto == 0 ? HUGE_VAL : sum / e->nPareto;
}

}  // namespace

TEST(RefillDirections, TheStudyPresetTakesItFromFourObjectives) {
  const Problem* p = findProblem("dtlz2");
  for (const int m : {2, 3, 4, 5, 10}) {
    EXPECT_EQ(configuration(p->variables(m), m).refill, m >= 4 ? Refill::directions : Refill::grid)
        << m;
    EXPECT_EQ(configuration(p->variables(m), m, "classic").refill, Refill::grid) << m;
  }
}

TEST(RefillDirections, TheArchiveConvergesWithManyObjectives) {
  // The refill alone: the nearly-dominated displacement, which gives up the
  // members behind the front first, would close most of the gap itself.
  const ReportDestination quiet(nullptr);
  for (const int m : {5, 8}) {
    for (const std::time_t seed : {1, 2}) {
      SCOPED_TRACE(std::to_string(m) + " objectives, seed " + std::to_string(seed));
      const double directions = distanceFromFront(m, Refill::directions, seed);
      const double grid = distanceFromFront(m, Refill::grid, seed);
      EXPECT_LT(directions, grid / 2) << directions << " " << grid;
    }
  }
  useRealTime();
}

TEST(NearlyDominated, TheArchiveKeepsFewerMembersBehindTheFront) {
  const ReportDestination quiet(nullptr);
  for (const int m : {5, 8}) {
    for (const std::time_t seed : {1, 2}) {
      SCOPED_TRACE(std::to_string(m) + " objectives, seed " + std::to_string(seed));
      const double nearly =
          distanceFromFront(m, Refill::directions, seed, Displacement::nearlyDominated);
      const double nearest = distanceFromFront(m, Refill::directions, seed);
      EXPECT_LT(nearly, nearest / 2) << nearly << " " << nearest;
    }
  }
  useRealTime();
}
