// The refill by directions, the study preset's from 4 objectives on: each
// memory slot takes the member nearest the front along its own direction, so
// that with many objectives, where nearly every point is non-dominated, the
// archive still converges; and the nearly-dominated displacement, which
// keeps fewer of its members behind the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/archive.hpp>
#include <microag/engine/population_memory.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include <random>
#include <string>
#include <vector>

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

// The rule as documented, computed in full: the simplex lattice of the
// fewest divisions with a point for every slot, every (points / count)-th
// point a slot's direction (a 0 counting as 1e-6), and each slot the first
// member of the least max_j w_j (f_j - lo_j) / (hi_j - lo_j).
void latticePoints(int m, int left, std::vector<double>& prefix, int h, std::vector<double>& out) {
  if (static_cast<int>(prefix.size()) == m - 1) {
    out.insert(out.end(), prefix.begin(), prefix.end());
    out.push_back(static_cast<double>(left) / h);
    return;
  }
  for (int k = 0; k <= left; ++k) {
    prefix.push_back(static_cast<double>(k) / h);
    latticePoints(m, left - k, prefix, h, out);
    prefix.pop_back();
  }
}

std::vector<int> plainChoices(const Archive& a, int slots) {
  const auto m = static_cast<std::size_t>(a.nObj);
  std::vector<double> points;
  for (int h = 1; points.size() / m < static_cast<std::size_t>(slots); ++h) {
    points.clear();
    std::vector<double> prefix;
    latticePoints(a.nObj, h, prefix, h, points);
  }
  std::vector<double> lo(m, HUGE_VAL);
  std::vector<double> hi(m, -HUGE_VAL);
  for (int i = 0; i < a.size; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      lo[j] = std::min(lo[j], a.members[i].objetivos[j]);
      hi[j] = std::max(hi[j], a.members[i].objetivos[j]);
    }
  }
  std::vector<int> choices;
  const std::size_t total = points.size() / m;
  for (int slot = 0; slot < slots; ++slot) {
    const double* w =
        &points[static_cast<std::size_t>(slot) * total / static_cast<std::size_t>(slots) * m];
    int best = 0;
    double least = HUGE_VAL;
    for (int i = 0; i < a.size; ++i) {
      double distance = 0.0;
      for (std::size_t j = 0; j < m; ++j) {
        const double scale = hi[j] - lo[j] > 0.0 ? 1.0 / (hi[j] - lo[j]) : 1.0;
        distance =
            std::max(distance, std::max(w[j], 1e-6) * (a.members[i].objetivos[j] - lo[j]) * scale);
      }
      if (distance < least) {
        least = distance;
        best = i;
      }
    }
    choices.push_back(best);
  }
  return choices;
}

Individuo* newIndividuals(int n, int nObj, int nBits) {
  auto* inds = new Individuo[n]();
  for (int i = 0; i < n; ++i) {
    inds[i].objetivos = new double[static_cast<std::size_t>(nObj)]();
    inds[i].cromosoma = new int[static_cast<std::size_t>(nBits)]();
  }
  return inds;
}

}  // namespace

// The plan kept from one refill to the next (only the members that changed
// offered to each slot, the members walked along a slot's heaviest
// objective) against the rule computed in full, over archives that change a
// member or a few at a time, grow and shrink, with ties (values on a coarse
// lattice, repeated points) and values that are not finite.
TEST(RefillDirections, EachSlotTakesTheMemberTheFullSearchFinds) {
  for (const int m : {4, 5, 10}) {
    for (const bool trusted : {true, false}) {
      SCOPED_TRACE(std::to_string(m) + " objectives, versions trusted " + std::to_string(trusted));
      std::mt19937 random(static_cast<unsigned>(m));
      const auto pick = [&](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
      };
      const int capacity = 60;
      const int nBits = 2;
      const int slots = 30;
      Archive a(capacity, m, nBits, 5);
      a.members = newIndividuals(capacity, m, nBits);
      a.forgetVersions();
      a.versionsTrusted = trusted;
      PopulationMemory memory(slots, 0.0, m, nBits, capacity);
      memory.slots = newIndividuals(slots, m, nBits);
      memory.forgetVersions();
      Individuo* fresh = newIndividuals(1, m, nBits);
      Individuo& candidate = *fresh;
      const auto draw = [&](Individuo& ind) {
        for (int j = 0; j < m; ++j) {
          const int r = pick(100);
          ind.objetivos[j] = r < 2 ? (trusted ? 3.0 : HUGE_VAL) : r < 4 ? -1.0 : pick(9) / 8.0;
        }
      };
      for (int step = 0; step < 400; ++step) {
        const int kind = pick(10);
        if (a.size < 2 || (kind == 0 && a.size < capacity)) {
          draw(candidate);
          a.append(candidate);
        } else if (kind == 1) {
          std::vector<int> marks(static_cast<std::size_t>(a.size), 0);
          marks[static_cast<std::size_t>(pick(a.size))] = 1;
          a.removeMarked(marks.data());
        } else if (kind == 2) {
          // A repeated point: a tie with an earlier or a later member.
          const int from = pick(a.size);
          a.write(pick(a.size), a.members[from]);
        } else {
          const int changes = kind == 3 ? 3 : 1;
          for (int c = 0; c < changes; ++c) {
            draw(candidate);
            a.write(pick(a.size), candidate);
          }
        }
        memory.refillByDirections(a, 0, 1);
        const std::vector<int> expected = plainChoices(a, slots);
        for (int slot = 0; slot < slots; ++slot) {
          const Individuo& member = a.members[expected[static_cast<std::size_t>(slot)]];
          ASSERT_EQ(std::memcmp(memory.slots[slot].objetivos, member.objetivos,
                                sizeof(double) * static_cast<std::size_t>(m)),
                    0)
              << "step " << step << ", slot " << slot;
        }
      }
      freeIndividuals(fresh, 1);
    }
  }
}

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
