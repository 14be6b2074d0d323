// The per-cell counts: a dense list of the cells with a count other than 0, a
// hash table from cell number to entry, and the most crowded entry. A change
// of a count costs a probe of the table; a query costs nothing unless the
// most crowded cell lost a member since the last one, and then a scan of the
// occupied cells, as many as the archive's members at most.
#include <microag/engine/cell_counts.hpp>

#include <algorithm>
#include <limits>

namespace microag {

CellCounts::CellCounts(int capacity)
    : tableBits_(1), mask_(1), bestCell_(-1), bestCount_(0), bestKnown_(true) {
  const std::size_t inputs = capacity > 1 ? static_cast<std::size_t>(capacity) : 1;
  while ((std::size_t{1} << tableBits_) < 2 * inputs) {
    ++tableBits_;
  }
  mask_ = (std::size_t{1} << tableBits_) - 1;
  table_.assign(mask_ + 1, kEmpty);
  cells_.reserve(inputs);
  counts_.reserve(inputs);
}

void CellCounts::clear() {
  std::fill(table_.begin(), table_.end(), kEmpty);
  cells_.clear();
  counts_.clear();
  bestCell_ = -1;
  bestKnown_ = true;
}

long long CellCounts::mostCrowded(long long nLocalidades) const {
  if (!bestKnown_) {
    // Two plain passes, the largest count and then the lowest cell with it,
    // which the compiler turns into vector instructions.
    const std::size_t n = cells_.size();
    bestCell_ = -1;
    if (n > 0) {
      int greater = counts_[0];
      for (std::size_t k = 1; k < n; ++k) {
        greater = std::max(greater, counts_[k]);
      }
      long long smaller = std::numeric_limits<long long>::max();
      for (std::size_t k = 0; k < n; ++k) {
        smaller = counts_[k] == greater ? std::min(smaller, cells_[k]) : smaller;
      }
      bestCell_ = smaller;
      bestCount_ = greater;
    }
    bestKnown_ = true;
  }
  if (bestCell_ != -1 && bestCount_ > 0) {
    return bestCell_;
  }
  // No count above 0: the lowest cell whose count is 0, found within the
  // first saved() + 1 cells.
  for (long long cell = 0; cell < nLocalidades; ++cell) {
    if (input(cell) == -1) {
      return cell;
    }
  }
  // Every cell's count is below 0.
  return bestCell_;
}

void CellCounts::change(long long cell, int value, bool sum) {
  const std::size_t r = lookUp(cell);
  const int k = table_[r].input;
  const int previous = k == -1 ? 0 : counts_[static_cast<std::size_t>(k)];
  const int fresh = sum ? previous + value : value;
  if (fresh == previous) {
    return;
  }
  annotate(cell, previous, fresh);
  if (k == -1) {
    add(r, cell, fresh);
  } else if (fresh == 0) {
    remove(r);
  } else {
    counts_[static_cast<std::size_t>(k)] = fresh;
  }
}

void CellCounts::annotate(long long cell, int previous, int fresh) {
  if (!bestKnown_) {
    return;
  }
  if (bestCell_ != -1 && cell == bestCell_) {
    // It stays the most crowded unless it lost members.
    if (fresh > previous) {
      bestCount_ = fresh;
    } else {
      bestKnown_ = false;
    }
  } else if (fresh != 0 &&
             (bestCell_ == -1 || fresh > bestCount_ || (fresh == bestCount_ && cell < bestCell_))) {
    bestCell_ = cell;
    bestCount_ = fresh;
  }
}

void CellCounts::add(std::size_t r, long long cell, int count) {
  if (2 * (cells_.size() + 1) > table_.size()) {
    growTable();
    r = lookUp(cell);
  }
  const int k = saved();
  cells_.push_back(cell);
  counts_.push_back(count);
  table_[r] = {cell, k};
}

void CellCounts::remove(std::size_t r) {
  const int k = table_[r].input;
  const auto entryK = static_cast<std::size_t>(k);
  removeFromTable(r);
  // The last entry of the list takes number k.
  const std::size_t last = cells_.size() - 1;
  if (entryK != last) {
    cells_[entryK] = cells_[last];
    counts_[entryK] = counts_[last];
    table_[lookUp(cells_[entryK])].input = k;
  }
  cells_.pop_back();
  counts_.pop_back();
}

void CellCounts::removeFromTable(std::size_t r) {
  // Backward-shift deletion: each later entry of the probe run moves into the
  // gap unless its own slot lies cyclically between the gap and it.
  std::size_t gap = r;
  for (std::size_t s = next(r); table_[s].input != -1; s = next(s)) {
    const std::size_t home = slot(table_[s].cell);
    const bool between = gap <= s ? gap < home && home <= s : gap < home || home <= s;
    if (!between) {
      table_[gap] = table_[s];
      gap = s;
    }
  }
  table_[gap] = kEmpty;
}

void CellCounts::growTable() {
  ++tableBits_;
  mask_ = (std::size_t{1} << tableBits_) - 1;
  table_.assign(mask_ + 1, kEmpty);
  for (int k = 0; k < saved(); ++k) {
    const long long cell = cells_[static_cast<std::size_t>(k)];
    table_[lookUp(cell)] = {cell, k};
  }
}

}  // namespace microag
