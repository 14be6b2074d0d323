// Property test of the archive: long seeded streams of random candidates with
// coarse objective values (so that ties and equal vectors occur), some of them
// infeasible or not finite, offered one by one. After every offer the archive
// must be what the admission rules allow, stay within capacity, hold no
// member that dominates or equals another, and, when full, keep a grid
// consistent with its members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

struct Scenario {
  int nObj;
  int tamPareto;
  int nDivisiones;
  int maxValue;  // largest value of each objective but the last
};

// A member or candidate as the test sees it: objectives and constraint measure.
struct Point {
  std::vector<double> objetivos;
  int measure;
  bool operator==(const Point& other) const {
    return objetivos == other.objetivos && measure == other.measure;
  }
};

using Archive = std::vector<Point>;

struct Statistics {
  long offersWithFullArchive = 0;
  long crowdingReplacements = 0;
  long crowdingDiscards = 0;
  long contractions = 0;
};

Point pointOf(const Individuo& ind, int nObj) {
  return {std::vector<double>(ind.objetivos, ind.objetivos + nObj), ind.violacion};
}

Archive snapshot(const MicroAG& engine) {
  Archive file;
  for (int j = 0; j < engine.nPareto; ++j) {
    file.push_back(pointOf(engine.pareto[j], engine.nObj));
  }
  return file;
}

// Nowhere worse: a dominates b or equals it (for feasible points of equal measure).
bool notWorse(const Point& a, const Point& b) {
  for (std::size_t i = 0; i < a.objetivos.size(); ++i) {
    if (!(a.objetivos[i] <= b.objetivos[i])) {
      return false;
    }
  }
  return true;
}

bool finite(const Point& p) {
  return std::all_of(p.objetivos.begin(), p.objetivos.end(),
                     [](double v) { return std::isfinite(v); });
}

// Draws a candidate into the individual: integer objective values whose sum
// lies from maxValue * (nObj - 1) to 2 above it, so that the front stays wide
// and ties and equal vectors are frequent; one in ten infeasible, one in fifty
// with a value that is not finite.
void drawCandidate(std::mt19937& rng, const Scenario& e, Individuo& ind) {
  int rest = e.maxValue * (e.nObj - 1) + static_cast<int>(rng() % 3);
  for (int i = 0; i + 1 < e.nObj; ++i) {
    const int value = static_cast<int>(rng() % static_cast<unsigned>(e.maxValue + 1));
    ind.objetivos[i] = value;
    rest -= value;
  }
  ind.objetivos[e.nObj - 1] = rest;
  ind.violacion = rng() % 10 == 0 ? static_cast<int>(1 + rng() % 3) : 0;
  if (rng() % 50 == 0) {
    const double nonFinite[] = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    ind.objetivos[rng() % static_cast<unsigned>(e.nObj)] = nonFinite[rng() % 3];
  }
}

::testing::AssertionResult noneDominated(const Archive& file) {
  for (std::size_t a = 0; a < file.size(); ++a) {
    if (file[a].measure > 0 || !finite(file[a])) {
      return ::testing::AssertionFailure() << "member " << a << " is infeasible or not finite";
    }
    for (std::size_t b = 0; b < file.size(); ++b) {
      if (a != b && notWorse(file[a], file[b])) {
        return ::testing::AssertionFailure()
               << "member " << a << " dominates or equals member " << b;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The lowest cell with the largest count, from a scan of every cell.
long long mostCrowdedCell(const MicroAG& engine) {
  long long best = 0;
  for (long long c = 1; c < engine.nLocalidades; ++c) {
    if (engine.cuentaLoc[c] > engine.cuentaLoc[best]) {
      best = c;
    }
  }
  return best;
}

// Offers one candidate and checks the archive that results against the one
// before it.
void offerAndCheck(MicroAG& engine, Individuo& ind, Statistics& stats) {
  const Archive before = snapshot(engine);
  const Point cand = pointOf(ind, engine.nObj);
  const bool full = engine.nPareto == engine.tamPareto;
  long long fullest = -1;
  long long candidateCell = -1;
  std::vector<long long> locsBefore;
  if (full) {
    ++stats.offersWithFullArchive;
    fullest = mostCrowdedCell(engine);
    candidateCell = engine.cualLoc(&ind);
    for (int j = 0; j < engine.nPareto; ++j) {
      locsBefore.push_back(engine.pareto[j].loc);
    }
  }

  engine.FunPARETO(&ind);
  const Archive after = snapshot(engine);

  const bool refused =
      cand.measure > 0 || !finite(cand) ||
      std::any_of(before.begin(), before.end(), [&](const Point& m) { return notWorse(m, cand); });
  std::vector<std::size_t> dominated;
  for (std::size_t j = 0; j < before.size() && !refused; ++j) {
    if (notWorse(cand, before[j])) {
      dominated.push_back(j);
    }
  }

  if (refused) {
    ASSERT_EQ(after, before) << "a rejected candidate changed the archive";
  } else if (!dominated.empty()) {
    // The first dominated member's slot takes the candidate; the others go.
    Archive expected;
    for (std::size_t j = 0; j < before.size(); ++j) {
      if (j == dominated[0]) {
        expected.push_back(cand);
      } else if (std::find(dominated.begin(), dominated.end(), j) == dominated.end()) {
        expected.push_back(before[j]);
      }
    }
    ASSERT_EQ(after, expected) << "dominated members were not replaced and removed";
    stats.contractions += dominated.size() > 1 ? 1 : 0;
  } else if (!full) {
    Archive expected = before;
    expected.push_back(cand);
    ASSERT_EQ(after, expected) << "a non-dominated candidate was not appended";
  } else if (after == before) {
    // Dropped: only a candidate inside the grid, in another cell as crowded
    // as the most crowded one.
    ASSERT_NE(candidateCell, -1) << "a candidate outside the grid was dropped";
    ASSERT_NE(candidateCell, fullest);
    ASSERT_EQ(engine.cuentaLoc[candidateCell], engine.cuentaLoc[fullest]);
    ++stats.crowdingDiscards;
  } else {
    // Entered: in the place of the first member of the most crowded cell.
    const auto k = static_cast<std::size_t>(
        std::find(locsBefore.begin(), locsBefore.end(), fullest) - locsBefore.begin());
    ASSERT_LT(k, before.size()) << "the most crowded cell held no member";
    Archive expected = before;
    expected[k] = cand;
    ASSERT_EQ(after, expected) << "the candidate did not displace member " << k;
    ++stats.crowdingReplacements;
  }

  ASSERT_LE(engine.nPareto, engine.tamPareto);
  ASSERT_TRUE(noneDominated(after));
  if (engine.nPareto == engine.tamPareto) {
    ASSERT_TRUE(consistentGrid(engine));
  }
}

void walkStream(const Scenario& e, unsigned seed, long offers, Statistics& stats) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  c.nObj = e.nObj;
  c.tamPareto = e.tamPareto;
  c.nDivisiones = e.nDivisiones;
  auto engine = populatedEngine(c, dir.file("salida.txt"));
  std::mt19937 rng(seed);
  const long before = stats.offersWithFullArchive;
  for (long k = 0; k < offers; ++k) {
    drawCandidate(rng, e, engine->pob[0]);
    SCOPED_TRACE(::testing::Message() << "offer " << k);
    offerAndCheck(*engine, engine->pob[0], stats);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  EXPECT_GT(stats.offersWithFullArchive, before) << "the archive never filled";
}

TEST(ArchiveProperty, RandomStreamsKeepTheArchiveNonDominatedBoundedAndItsGridConsistent) {
  const Scenario scenarios[] = {
      {2, 2, 5, 5}, {2, 3, 2, 5}, {2, 5, 3, 5}, {2, 10, 5, 12},
      {3, 2, 5, 5}, {3, 3, 3, 5}, {3, 5, 2, 5}, {3, 10, 5, 5},
  };
  Statistics stats;
  for (const Scenario& e : scenarios) {
    for (const unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << e.nObj << " objectives, capacity " << e.tamPareto << ", "
                                        << e.nDivisiones << " divisions, seed " << seed);
      walkStream(e, seed, 3000, stats);
      if (HasFatalFailure()) {
        return;
      }
    }
  }
  // Every path of the full archive was taken somewhere.
  EXPECT_GT(stats.crowdingReplacements, 0);
  EXPECT_GT(stats.crowdingDiscards, 0);
  EXPECT_GT(stats.contractions, 0);
}

}  // namespace
