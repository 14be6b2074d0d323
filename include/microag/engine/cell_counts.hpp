// The adaptive grid's count of archive members per cell, kept only for the
// cells whose count is not 0: its memory grows with the archive, not with the
// number of cells, which reaches 25^10 with 10 objectives. The most crowded
// cell is kept as counts change; only when it loses a member are the occupied
// cells (never all cells) scanned for the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace microag {

class CellCounts {
 public:
  // A cell's count as an lvalue: reads, assignments, ++ and --.
  class Reference {
   public:
    Reference(CellCounts& counts, long long cell) : counts_(counts), cell_(cell) {}
    Reference(const Reference&) = default;
    operator int() const { return counts_.count(cell_); }
    Reference& operator=(int count) {
      counts_.change(cell_, count, false);
      return *this;
    }
    Reference& operator=(const Reference& other) { return *this = static_cast<int>(other); }
    Reference& operator++() {
      counts_.change(cell_, 1, true);
      return *this;
    }
    Reference& operator--() {
      counts_.change(cell_, -1, true);
      return *this;
    }

   private:
    CellCounts& counts_;
    long long cell_;
  };

  // Room for `capacity` cells with a count other than 0 before the first
  // allocation: the archive's capacity, since the counts of a consistent grid
  // are the members of the cells.
  explicit CellCounts(int capacity);

  int operator[](long long cell) const { return count(cell); }
  Reference operator[](long long cell) { return Reference(*this, cell); }

  // Every count becomes 0, in time proportional to the capacity.
  void clear();
  // The cell with the largest count, the lowest-numbered on ties, among cells
  // 0 to nLocalidades - 1 (whose counts are 0 unless set; no other cell may
  // have a count): the answer of a scan of every cell. -1 when nLocalidades
  // is 0.
  long long mostCrowded(long long nLocalidades) const;

  // The cells whose count is not 0, as entries 0 to saved() - 1 in an
  // order of their own that any change of a count may alter.
  int saved() const { return static_cast<int>(cells_.size()); }
  long long savedCell(int k) const { return cells_[static_cast<std::size_t>(k)]; }
  int savedCount(int k) const { return counts_[static_cast<std::size_t>(k)]; }
  // The entry of a cell, or -1 when its count is 0.
  int input(long long cell) const { return table_[lookUp(cell)].input; }

 private:
  // Inline, as the archive reads a count for each member it looks at.
  int count(long long cell) const {
    const int k = input(cell);
    return k == -1 ? 0 : counts_[static_cast<std::size_t>(k)];
  }
  // Sets the cell's count to `value`, or adds `value` to it.
  void change(long long cell, int value, bool sum);

  // The hash table: open addressing with linear probing, at most half full.
  // A slot holds its cell too, so that a probe reads one place.
  struct Slot {
    long long cell;
    int input;  // -1 for an empty slot
  };
  static constexpr Slot kEmpty = {0, -1};
  std::size_t slot(long long cell) const {
    // Fibonacci hashing: the top bits of the product spread neighbouring
    // cells.
    const std::uint64_t mix = static_cast<std::uint64_t>(cell) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mix >> (64 - tableBits_));
  }
  std::size_t next(std::size_t r) const { return (r + 1) & mask_; }
  // The slot that holds the cell's entry, or the empty slot where it goes.
  std::size_t lookUp(long long cell) const {
    std::size_t r = slot(cell);
    while (table_[r].input != -1 && table_[r].cell != cell) {
      r = next(r);
    }
    return r;
  }
  void add(std::size_t r, long long cell, int count);
  void remove(std::size_t r);
  void removeFromTable(std::size_t r);
  void growTable();

  // Keeps the most crowded entry known across a change of a cell's count.
  void annotate(long long cell, int previous, int fresh);

  std::vector<long long> cells_;  // cell of entry k
  std::vector<int> counts_;       // count of entry k, never 0
  std::vector<Slot> table_;       // power-of-two size
  int tableBits_;                 // log2 of the table's size
  std::size_t mask_;              // the table's size - 1
  // The entry with the largest count, the lowest cell on ties (cell -1 when
  // there is none), while bestKnown_: a cache that a query refreshes.
  mutable long long bestCell_;
  mutable int bestCount_;
  mutable bool bestKnown_;
};

}  // namespace microag
