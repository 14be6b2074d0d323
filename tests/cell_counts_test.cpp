// Tests of the per-cell counts of the grid: after every change the counts, the
// list of the cells that hold one, and the most crowded cell are those of a
// plain model, for cells few and close together (a scan of every cell) and
// for cell numbers spread over 62 bits; and changes within the capacity
// allocate nothing.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>

#include <microag/engine/cell_counts.hpp>
#include "support/allocation_counter.hpp"

namespace {

using microag::CellCounts;
using Model = std::map<long long, int>;  // the cells whose count is not 0

// The most crowded cell among 0 to n - 1 as a scan of every cell finds it:
// the model's cells, and the lowest cell absent from it, with a count of 0.
long long modelMostCrowded(const Model& model, long long n) {
  long long best = -1;
  int bestCount = INT_MIN;
  const auto consider = [&](long long cell, int count) {
    if (count > bestCount || (count == bestCount && cell < best)) {
      best = cell;
      bestCount = count;
    }
  };
  for (const auto& [cell, count] : model) {
    if (cell < n) {
      consider(cell, count);
    }
  }
  long long firstEmpty = 0;
  while (firstEmpty < n && model.count(firstEmpty) > 0) {
    ++firstEmpty;
  }
  if (firstEmpty < n) {
    consider(firstEmpty, 0);
  }
  return best;
}

::testing::AssertionResult matches(const CellCounts& counts, const Model& model, long long n,
                                   bool withMostCrowded = true) {
  if (counts.saved() != static_cast<int>(model.size())) {
    return ::testing::AssertionFailure()
           << counts.saved() << " cells held, the model has " << model.size();
  }
  for (const auto& [cell, count] : model) {
    const int k = counts.input(cell);
    if (counts[cell] != count || k == -1 || counts.savedCell(k) != cell ||
        counts.savedCount(k) != count) {
      return ::testing::AssertionFailure()
             << "cell " << cell << " counts " << counts[cell] << ", the model " << count;
    }
  }
  if (withMostCrowded && counts.mostCrowded(n) != modelMostCrowded(model, n)) {
    return ::testing::AssertionFailure() << "most crowded " << counts.mostCrowded(n)
                                         << ", the model's " << modelMostCrowded(model, n);
  }
  return ::testing::AssertionSuccess();
}

struct Scenario {
  const char* name;
  long long nLocalidades;
  long long maxCell;  // cells are drawn from 0 to maxCell
  int capacity;
};

TEST(CellCounts, EveryChangeKeepsCountsAndMostCrowdedCellThoseOfAScan) {
  const Scenario scenarios[] = {
      {"40 cells, all in use", 40, 39, 8},
      {"cell numbers over 62 bits", 1LL << 62, (1LL << 62) - 1, 100},
  };
  for (const Scenario& e : scenarios) {
    SCOPED_TRACE(e.name);
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long long> randomCell(0, e.maxCell);
    std::vector<long long> cells;  // a pool, so that cells come back
    for (int i = 0; i < 60; ++i) {
      cells.push_back(randomCell(rng));
    }
    CellCounts counts(e.capacity);
    Model model;
    ASSERT_TRUE(matches(counts, model, e.nLocalidades));
    for (int step = 0; step < 20000; ++step) {
      const long long cell = cells[rng() % cells.size()];
      const int action = static_cast<int>(rng() % 100);
      int fresh = model.count(cell) > 0 ? model[cell] : 0;
      if (action < 45) {
        ++counts[cell];
        ++fresh;
      } else if (action < 90) {
        --counts[cell];
        --fresh;
      } else if (action < 98) {
        fresh = static_cast<int>(rng() % 7) - 2;
        counts[cell] = fresh;
      } else {
        counts.clear();
        model.clear();
        fresh = 0;
      }
      if (fresh == 0) {
        model.erase(cell);
      } else {
        model[cell] = fresh;
      }
      // The most crowded cell is asked for now and then, so that runs of
      // changes come between the queries, after a firstEmpty too.
      const bool ask = rng() % 8 == 0;
      ASSERT_TRUE(matches(counts, model, e.nLocalidades, ask)) << "step " << step;
    }
  }
}

TEST(CellCounts, NoCellsHaveNoMostCrowdedAndZeroCountsFallToTheLowestCell) {
  CellCounts counts(4);
  EXPECT_EQ(counts.mostCrowded(0), -1);
  EXPECT_EQ(counts.mostCrowded(625), 0);
  counts[0] = -1;
  counts[1] = -3;
  EXPECT_EQ(counts.mostCrowded(625), 2);  // the lowest cell with count 0
  EXPECT_EQ(counts.mostCrowded(2), 0);    // every cell below 0: the largest count
  counts[600] = 1;
  EXPECT_EQ(counts.mostCrowded(625), 600);
}

TEST(CellCounts, ChangesWithinTheCapacityAllocateNothing) {
  CellCounts counts(100);
  const long long step = 95367431640625 / 97;  // cells of a 10-objective grid
  EXPECT_EQ(countAllocations([&] {
              for (int round = 0; round < 50; ++round) {
                counts.clear();
                for (long long c = 0; c < 100; ++c) {
                  ++counts[c * step + round];
                }
                for (long long c = 0; c < 100; c += 2) {
                  --counts[c * step + round];
                  ++counts[(c + 1) * step + round];
                }
              }
            }),
            0);
  EXPECT_EQ(counts.saved(), 50);
}

}  // namespace
