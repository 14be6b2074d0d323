// The nearly-dominated displacement, the study preset's from 4 objectives
// on: of a full archive's members and a non-dominated newcomer, the point
// that another comes nearest to dominating gives way, so that with many
// objectives the members behind the front go first. The choice that keeps
// bounds of the least lacks from one displacement to the next is compared
// with the scan of every pair over sequences of archive changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <microag/engine/nearly_dominated.hpp>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include <random>
#include <string>
#include <vector>

#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

using Points = std::vector<std::vector<double>>;

// The archive after the offer, its members in order: the four corners, then
// the given point.
Points cornersAnd(const std::vector<double>& last) {
  return {
      {0.0, 1.0, 1.0, 1.0}, {1.0, 0.0, 1.0, 1.0}, {1.0, 1.0, 0.0, 1.0}, {1.0, 1.0, 1.0, 0.0}, last};
}

// Four corners of 4 objectives and a member at (0.52, 0.52, 0.52, 0.52),
// none dominating another; the newcomer, which dominates none of them, is
// offered to the full archive. The members after the offer.
Points afterOffer(std::initializer_list<double> newcomerValues) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  c.nObj = 4;
  c.tamPareto = 5;
  const auto engine = populatedEngine(c, dir.file("salida.txt"));
  engine->displacement = Displacement::nearlyDominated;
  fillArchive(*engine, {{0.0, 1.0, 1.0, 1.0},
                        {1.0, 0.0, 1.0, 1.0},
                        {1.0, 1.0, 0.0, 1.0},
                        {1.0, 1.0, 1.0, 0.0},
                        {0.52, 0.52, 0.52, 0.52}});
  engine->actualizaLoc();
  Individuo& newcomer = engine->pob[0];
  setObjectives(newcomer, newcomerValues);
  newcomer.violacion = 0;
  engine->FunPARETO(&newcomer);
  EXPECT_EQ(engine->nPareto, 5);
  EXPECT_TRUE(consistentGrid(*engine));
  Points members;
  for (int i = 0; i < engine->nPareto; ++i) {
    const double* f = engine->pareto[i].objetivos;
    members.emplace_back(f, f + 4);
  }
  return members;
}

}  // namespace

TEST(NearlyDominated, TheMemberANewcomerNearlyDominatesGivesWay) {
  // The newcomer lacks 0.01 (in f4) to dominate the middle member, which
  // lacks 0.07 to dominate it; a corner lacks at least 0.47 against either.
  EXPECT_EQ(afterOffer({0.45, 0.45, 0.45, 0.53}), cornersAnd({0.45, 0.45, 0.45, 0.53}));
}

TEST(NearlyDominated, ANewcomerAMemberNearlyDominatesIsDeclined) {
  // Now the middle member lacks 0.02 to dominate the newcomer, which lacks
  // 0.08 to dominate it.
  EXPECT_EQ(afterOffer({0.5, 0.5, 0.5, 0.6}), cornersAnd({0.52, 0.52, 0.52, 0.52}));
}

TEST(NearlyDominated, TheStudyPresetTakesItFromFourObjectives) {
  const Problem* p = findProblem("dtlz2");
  for (const int m : {2, 3, 4, 5, 10}) {
    EXPECT_EQ(configuration(p->variables(m), m).displacement,
              m >= 4 ? Displacement::nearlyDominated : Displacement::nearestNeighbour)
        << m;
    EXPECT_EQ(configuration(p->variables(m), m, "classic").displacement, Displacement::lowestCell)
        << m;
  }
}

namespace {

// The scan of every pair, as the rule made the choice before it kept bounds
// from one displacement to the next: of the pool (the members, then the
// candidate), the point that another comes nearest to dominating, the first
// on ties.
class EveryPair {
 public:
  int choose(const std::vector<const double*>& pool, int nObj) {
    pool_ = pool;
    const auto m = static_cast<std::size_t>(nObj);
    const std::size_t points = pool_.size();
    scale_.assign(m, 0.0);
    for (std::size_t k = 0; k < m; ++k) {
      double lowest = pool_[0][k];
      double highest = lowest;
      for (std::size_t i = 1; i < points; ++i) {
        lowest = std::min(lowest, pool_[i][k]);
        highest = std::max(highest, pool_[i][k]);
      }
      const double extent = highest - lowest;
      scale_[k] = extent > 0.0 && std::isfinite(extent) ? 1.0 / extent : 0.0;
    }
    const auto lackOf = [&](const double* fj, const double* fi, double below) {
      double lack = 0.0;
      for (std::size_t k = 0; k < m && lack < below; ++k) {
        lack = std::max(lack, (fj[k] - fi[k]) * scale_[k]);
      }
      return lack;
    };
    hint_.resize(points, 0);
    double bound = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points; ++i) {
      if (hint_[i] == i || hint_[i] >= points) {
        hint_[i] = i == 0 ? 1 : 0;
      }
      bound = std::min(bound, lackOf(pool_[hint_[i]], pool_[i], bound));
    }
    std::size_t chosen = 0;
    double least = std::nextafter(bound, std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < points; ++i) {
      const double* fi = pool_[i];
      for (std::size_t j = 0; j < points; ++j) {
        if (j == i) {
          continue;
        }
        const double lack = lackOf(pool_[j], fi, least);
        if (lack < least) {
          least = lack;
          chosen = i;
          hint_[i] = j;
        }
      }
    }
    return static_cast<int>(chosen);
  }

 private:
  std::vector<const double*> pool_;
  std::vector<double> scale_;
  std::vector<std::size_t> hint_;
};

enum class Shape {
  front,
  randomSet,
  coarseValues,
  flatObjective,
  clustered,
  extremeScales,
  notFinite
};

// One point of the shape.
std::vector<double> pointOf(Shape shape, int nObj, std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> point;
  double norm = 0.0;
  for (int k = 0; k < nObj; ++k) {
    double v = unit(random);
    switch (shape) {
      case Shape::front:
        v = 0.05 + v;  // projected onto the sphere below, some behind it
        break;
      case Shape::coarseValues:
        v = std::floor(v * 4.0) / 4.0;  // equal lacks, equal points
        break;
      case Shape::flatObjective:
        // Mostly without extent; now and then a value gives it one.
        v = k == 1 && unit(random) < 0.9 ? 0.5 : v;
        break;
      case Shape::clustered:
        v = v * v * v * v;
        break;
      case Shape::extremeScales:
        // An extent near the smallest doubles (a scale that is not finite)
        // and one beyond the largest (no scale), now and then.
        if (k == 0) {
          v = unit(random) < 0.5 ? v * std::numeric_limits<double>::min() * 1e-2 : v;
        } else if (k == 1) {
          v = unit(random) < 0.1 ? (unit(random) - 0.5) * 2.0 * std::numeric_limits<double>::max()
                                 : v;
        }
        break;
      case Shape::notFinite:
        // Not in an archive, which refuses them, but the choice is the
        // scan's all the same.
        if (unit(random) < 0.02) {
          v = unit(random) < 0.5 ? std::numeric_limits<double>::quiet_NaN()
                                 : std::numeric_limits<double>::infinity();
        }
        break;
      case Shape::randomSet:
        break;
    }
    norm += v * v;
    point.push_back(v);
  }
  if (shape == Shape::front && unit(random) < 0.7) {
    for (double& v : point) {
      v /= std::sqrt(norm);
    }
  }
  return point;
}

// The member that comes nearest to dominating member i, in the scales of
// the members (i itself when it is alone).
int nearestTo(const std::vector<Individuo>& members, int n, int nObj, int i) {
  std::vector<const double*> pool;
  for (int j = 0; j < n; ++j) {
    pool.push_back(members[static_cast<std::size_t>(j)].objetivos);
  }
  const auto m = static_cast<std::size_t>(nObj);
  std::vector<double> scale(m, 0.0);
  for (std::size_t k = 0; k < m; ++k) {
    double lowest = pool[0][k];
    double highest = lowest;
    for (const double* f : pool) {
      lowest = std::min(lowest, f[k]);
      highest = std::max(highest, f[k]);
    }
    const double extent = highest - lowest;
    scale[k] = extent > 0.0 && std::isfinite(extent) ? 1.0 / extent : 0.0;
  }
  int nearest = i;
  double least = std::numeric_limits<double>::infinity();
  for (int j = 0; j < n; ++j) {
    double lack = 0.0;
    for (std::size_t k = 0; k < m && j != i; ++k) {
      lack = std::max(
          lack,
          (pool[static_cast<std::size_t>(j)][k] - pool[static_cast<std::size_t>(i)][k]) * scale[k]);
    }
    if (j != i && lack < least) {
      least = lack;
      nearest = j;
    }
  }
  return nearest;
}

// A full archive's sequence of offers, each choice made by the scan of every
// pair and by NearlyDominated (one told the members' versions, mostly), and
// carried out: the candidate takes the chosen member's place (now and then
// it does not, as if another rule had decided). Between offers, now and
// then, a few members change otherwise, or many, or the archive shrinks by
// one for an offer; candidates beyond the members change the scales, and
// copies of members and coarse values make ties.
TEST(NearlyDominated, KeptBoundsChooseAsTheScanOfEveryPairAcrossChanges) {
  std::mt19937_64 random(33);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Shape shapes[] = {Shape::front,         Shape::randomSet, Shape::coarseValues,
                          Shape::flatObjective, Shape::clustered, Shape::extremeScales,
                          Shape::notFinite};
  for (const Shape shape : shapes) {
    for (const int nObj : {4, 5, 10}) {
      for (const int n : {1, 2, 7, 40, 100}) {
        const auto m = static_cast<std::size_t>(nObj);
        std::vector<double> values;
        for (int i = 0; i < n; ++i) {
          const std::vector<double> point = pointOf(shape, nObj, random);
          values.insert(values.end(), point.begin(), point.end());
        }
        std::vector<Individuo> members(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < members.size(); ++i) {
          members[i].objetivos = values.data() + i * m;
        }
        bool moved = true;
        int lastSize = 0;
        const auto set = [&](int i, const std::vector<double>& point) {
          std::copy(point.begin(), point.end(), members[static_cast<std::size_t>(i)].objetivos);
          moved = true;
        };
        std::vector<std::uint64_t> versions(static_cast<std::size_t>(n), 1);
        std::uint64_t lastVersion = 1;
        EveryPair scan;
        microag::NearlyDominated kept;
        microag::NearlyDominated versioned;
        for (int step = 0; step < 300; ++step) {
          const int others = step % 25 == 24 ? n / 2 : step % 5 == 4 ? 1 + step % 3 : 0;
          for (int c = 0; c < others; ++c) {
            // A fresh point, or, as when a newcomer dominates a member and
            // takes its place, the member moved a little forwards: most
            // often the one that comes nearest to dominating another, so
            // that it comes nearer still.
            auto i = static_cast<int>(unit(random) * n);
            std::vector<double> point = pointOf(shape, nObj, random);
            const double move = unit(random);
            if (move < 0.7) {
              if (move < 0.5) {
                i = nearestTo(members, n, nObj, i);
              }
              const double* f = members[static_cast<std::size_t>(i)].objetivos;
              for (std::size_t k = 0; k < m; ++k) {
                point[k] = f[k] - (move < 0.25 ? 1e-4 : 0.01) * unit(random);
              }
            }
            set(i, point);
            versions[static_cast<std::size_t>(i)] = ++lastVersion;
          }
          std::vector<double> candidate = pointOf(shape, nObj, random);
          const double draw = unit(random);
          if (draw < 0.6) {
            // Near a member, as a child is near its parents.
            const double* f = members[static_cast<std::size_t>(unit(random) * n)].objetivos;
            for (std::size_t k = 0; k < m; ++k) {
              candidate[k] = f[k] + 0.05 * (unit(random) - 0.5);
            }
          } else if (draw < 0.65) {
            for (double& v : candidate) {
              v *= 3.0;
            }
          } else if (draw < 0.75) {
            const auto j = static_cast<std::size_t>(unit(random) * n);
            candidate.assign(members[j].objetivos, members[j].objetivos + m);
            candidate[j % m] *= 0.999;  // nearly that member
          } else if (draw < 0.8) {
            const auto j = static_cast<std::size_t>(unit(random) * n);
            candidate.assign(members[j].objetivos, members[j].objetivos + m);
          }
          const int size = step % 40 == 39 && n > 1 ? n - 1 : n;
          std::vector<const double*> pool;
          for (int i = 0; i < size; ++i) {
            pool.push_back(members[static_cast<std::size_t>(i)].objetivos);
          }
          pool.push_back(candidate.data());
          const int expected = scan.choose(pool, nObj);
          ASSERT_EQ(kept.choose(members.data(), size, nObj, candidate.data()), expected)
              << "shape " << static_cast<int>(shape) << ", " << nObj << " objectives, " << n
              << " members, step " << step;
          // Told when the members are those of the last choice.
          const bool same = !moved && size == lastSize;
          moved = false;
          lastSize = size;
          ASSERT_EQ(versioned.choose(members.data(), size, nObj, candidate.data(),
                                     step % 7 == 6 ? nullptr : versions.data(), same),
                    expected)
              << "with versions: shape " << static_cast<int>(shape) << ", " << nObj
              << " objectives, " << n << " members, step " << step;
          if (expected < size && unit(random) < 0.9) {
            set(expected, candidate);
            versions[static_cast<std::size_t>(expected)] = ++lastVersion;
          }
        }
      }
    }
  }
}

// As in a run: a full archive of points near a front of 5 objectives, and
// newcomers near its members (children near their parents). One that a
// member dominates or equals is refused; one that dominates a single member
// takes its place, so that the member moves forwards; one that dominates
// several is passed over; the others go to the choice, made by the scan of
// every pair and by NearlyDominated with the members' versions.
TEST(NearlyDominated, KeptBoundsChooseAsTheScanOfEveryPairInAnArchiveLikeRun) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const int nObj : {4, 5}) {
    const auto m = static_cast<std::size_t>(nObj);
    const int n = 60;
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
      const std::vector<double> point = pointOf(Shape::front, nObj, random);
      values.insert(values.end(), point.begin(), point.end());
    }
    std::vector<Individuo> members(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < members.size(); ++i) {
      members[i].objetivos = values.data() + i * m;
    }
    std::vector<std::uint64_t> versions(static_cast<std::size_t>(n), 1);
    std::uint64_t lastVersion = 1;
    EveryPair scan;
    microag::NearlyDominated kept;
    int choices = 0;
    for (int step = 0; step < 20000; ++step) {
      const double* parent = members[static_cast<std::size_t>(unit(random) * n)].objetivos;
      std::vector<double> candidate(parent, parent + m);
      const double spread = step % 3 == 0 ? 0.05 : 0.005;
      for (double& v : candidate) {
        v = std::max(0.0, v + spread * (unit(random) - 0.6));
      }
      bool refused = false;
      std::vector<int> dominated;
      for (int i = 0; i < n && !refused; ++i) {
        const double* f = members[static_cast<std::size_t>(i)].objetivos;
        bool better = false;
        bool worse = false;
        for (std::size_t k = 0; k < m; ++k) {
          better = better || candidate[k] < f[k];
          worse = worse || candidate[k] > f[k];
        }
        refused = !better;
        if (better && !worse) {
          dominated.push_back(i);
        }
      }
      if (refused || dominated.size() > 1) {
        continue;
      }
      int slot = dominated.empty() ? -1 : dominated.front();
      if (slot == -1) {
        std::vector<const double*> pool;
        for (const Individuo& member : members) {
          pool.push_back(member.objetivos);
        }
        pool.push_back(candidate.data());
        slot = scan.choose(pool, nObj);
        ASSERT_EQ(kept.choose(members.data(), n, nObj, candidate.data(), versions.data()), slot)
            << nObj << " objectives, step " << step;
        ++choices;
      }
      if (slot < n) {
        std::copy(candidate.begin(), candidate.end(),
                  members[static_cast<std::size_t>(slot)].objetivos);
        versions[static_cast<std::size_t>(slot)] = ++lastVersion;
      }
    }
    EXPECT_GT(choices, 1000) << nObj << " objectives";
  }
}

}  // namespace
