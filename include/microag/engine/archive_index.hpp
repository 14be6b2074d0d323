// An index of the archive's objective vectors kept beside the members, so
// that an admission finds the members that dominate or equal a candidate and
// those it dominates without a call of Domina per member. It answers exactly
// what the scan of the members in order (MicroAG::dominaAPareto) finds, and
// declines, so that the scan runs, where it cannot:
// - 2 objectives: the members sorted by the first objective. In a front whose
//   members neither dominate nor equal one another the second objective then
//   falls strictly, so the one member that can dominate a candidate is the
//   last whose first objective is not above the candidate's (a binary
//   search), and the members it dominates are a run from the first whose
//   first objective is not below it. Declines for members that are not
//   finite or not such a front.
// - 3 objectives or more: the values by objective, one array each. While
//   the members are known to form such a front (the index was built from at
//   most one member and has followed every admission since), the order of
//   the members does not change the answer: they are kept sorted by the
//   first objective too, so that only those not above the candidate in it
//   are tried as its dominators (the nearest first) and only those not below
//   it as members it dominates, one at a time on the other objectives, taken
//   in the order that ends a trial soonest: from the candidate's lowest value
//   for a dominator (a member fails where the candidate is better), from its
//   highest for a dominated member (it escapes where it is better).
//   Otherwise the candidate is compared with four members at a time, in
//   archive order, on every objective.
// Both need one constraint measure shared by every member and the candidate,
// and a candidate with finite objectives.
#pragma once

#include <cstddef>
#include <vector>

struct Individuo;

namespace microag {

class ArchiveIndex {
 public:
  // Room for `capacity` members of nObj objectives; nothing is allocated
  // after this.
  ArchiveIndex(int capacity, int nObj);

  // The members may have changed: the next prepare compares them with the
  // index.
  void forget() { checked_ = false; }
  // Makes the index hold the first howMany members: unless `trusted` and the
  // index followed every change since the last prepare, it compares them
  // with what it holds, value by value, and is rebuilt when one differs.
  // Returns whether it can answer for these members.
  bool prepare(const Individuo* members, int howMany, bool trusted);
  // Whether it answers for this candidate: its constraint measure is the
  // members' and its objectives are finite.
  bool answers(const Individuo& candidate) const;
  // What the scan in archive order finds: true when a member dominates or
  // equals the candidate; dominated() then holds, in increasing order, the
  // members that the candidate dominates and that come before the first
  // such member (all of them when there is none).
  bool query(const Individuo& candidate);
  const std::vector<int>& dominated() const { return dominated_; }
  // An admission wrote member `slot` (an append when slot is the size).
  // Ignored while the index does not hold the members.
  void write(int slot, const Individuo& member);
  // The members whose mark is 1 were removed, the rest closing up in order
  // (MicroAG::eliminaDominados).
  void removeMarked(const int* marks);

 private:
  double* column(int objective) {
    return values_.data() + static_cast<std::size_t>(objective) * capacity_;
  }
  const double* column(int objective) const {
    return values_.data() + static_cast<std::size_t>(objective) * capacity_;
  }
  // Whether order_ is kept.
  bool keepsSorted() const { return nObj_ == 2 || (nObj_ > 2 && front_); }
  bool holds(const Individuo* members, int howMany) const;
  void rebuild(const Individuo* members, int howMany);
  void store(int slot, const Individuo& member);
  // The position in order_ of a slot, and the sorted insertion and removal.
  std::size_t positionOf(int slot) const;
  void insertSorted(int slot);
  void eraseSorted(std::size_t at);
  void sortMembers();
  bool sortedFront() const;
  bool queryTwo(const double* c);
  bool queryMany(const double* c);
  // queryMany on a front, along order_.
  bool querySorted(const double* c);
  // The members from `from` to `to` - 1 one by one, as queryMany answers:
  // true at the first that dominates or equals c, the dominated ones kept.
  bool inOrder(const double* c, int from, int to);

  std::size_t capacity_;
  int nObj_;
  std::vector<double> values_;  // nObj columns of capacity_ values, by slot
  std::vector<int> measures_;   // constraint measure by slot
  std::vector<int> order_;      // the slots by first objective (see keepsSorted)
  std::vector<int> renumber_;   // removeMarked's new slot of each member
  std::vector<int> dominated_;  // query's answer
  std::vector<int> tried_;      // querySorted's order of the objectives
  int size_ = 0;
  int measure_ = 0;       // the members' constraint measure
  bool checked_ = false;  // the index holds the members
  bool usable_ = true;    // it can answer for them
  bool front_ = true;     // they neither dominate nor equal one another
};

}  // namespace microag
