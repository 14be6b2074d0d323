// The archive's choice, with Displacement::nearestNeighbour, among the
// members of its most crowded cells: the one nearest to another member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Individuo;

namespace microag {

// Among the points whose flag in `isCandidate` is set (one flag a point), the
// first whose distance to its nearest other point is least; -1 when no point
// is a candidate. `points` holds the points' nObj objectives one point after
// another. The distance is the sum over the objectives of extent above 0 of
// |a_k - b_k| / extent_k, in the objectives' order; a distance that is not a
// number counts as no neighbour.
int nearestToAnother(const std::vector<double>& points, int nObj,
                     const std::vector<char>& isCandidate, const std::vector<double>& extent);

// The same choice among archive members, with what is known of each
// member's nearest distance kept from one choice to the next: a full
// archive changes by a member or two between displacements, and only the
// distances to the members that changed are computed anew. A distance is
// computed when a choice first needs it; new extents make each known
// distance a lower bound (scaled by the least ratio of old to new extent),
// and a choice walks only the candidates whose bound is below the distance
// to beat, so a change of the extents costs a few walks, not every
// member's. The members that changed are found by comparing the values
// with those of the last choice, so any change of the members is seen; given
// the members' versions, only the members whose version changed are compared.
class NearestNeighbours {
 public:
  // nearestToAnother of the first n members' objectives. `versions`, when
  // given, holds one a member, and a member whose values changed since the
  // last choice has another version than it had then.
  int choose(const Individuo* members, int n, int nObj, const std::vector<char>& isCandidate,
             const std::vector<double>& extent, const std::uint64_t* versions = nullptr);

 private:
  const double* at(int i) const {
    return points_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(nObj_);
  }
  // Takes the members' values; false when they cannot be kept (a value or
  // an extent that is not finite, or no objective with an extent).
  bool take(const Individuo* members, int n, int nObj, const std::vector<double>& extent,
            const std::uint64_t* versions);
  // With 2 or 3 objectives the nearest distances are found by walks along
  // the members sorted by one objective, which stop after a few; with more,
  // a walk stops late, and a scan of the others costs less.
  bool walks() const { return nObj_ <= 3; }
  // With 3 objectives and many members, a walk along one objective visits
  // about the square root of their number; the nearest distances are
  // sought instead in a grid over two objectives (k0_ and the next with an
  // extent, k1_), ring by ring outwards from a member's cell, until a ring's
  // least possible distance is no nearer than the nearest found. From 100
  // members on (measured: at 50 the walks cost 1.6 % less, at 100 the grid
  // 1.5 % less).
  static constexpr int kGridMembers = 100;
  bool gridded() const { return !cellOf_.empty(); }
  // The grid over the members' values (none where it does not apply).
  void buildGrid();
  // The cell along axis 0 (objective k0_) or 1 (k1_) of a value, the
  // outermost cells taking every value beyond them.
  int cellAlong(int axis, double value) const;
  // The least that objective k's term can be between a point of value v and
  // the points of cell c along axis `axis`; computed from the cell's edges
  // widened by a margin, it is never above the term itself.
  double termBound(int axis, int c, double v) const;
  void placeInGrid(int i);
  void removeFromGrid(int i);
  // walkFrom's answer for member i, from the grid.
  double searchGrid(int i, double below, int& neighbour) const;
  // Member i's nearest distance when it is below `below`, otherwise a
  // value not below it; kept, or `below` kept as a lower bound.
  double computeOne(int i, double below);
  // The sorted order after the members flagged 1 in changed_ changed.
  void reorder();
  // With new extents for the same objectives, what is known of each
  // nearest distance made a lower bound; false where it cannot be.
  bool rescale(const std::vector<double>& extent);
  // Nothing known of any distance, the sorted order brought up to date
  // (by reorder where it held before and few members changed).
  void forgetAll(bool reorderable);
  // The nearest distances after the members flagged in changed_ changed.
  void update();

  int n_ = 0;
  int nObj_ = 0;
  int k0_ = 0;                           // the first objective with an extent
  bool valid_ = false;                   // known_, and order_ with the walks, hold for points_
  std::vector<double> points_;           // the members' values at the last choice
  std::vector<std::uint64_t> versions_;  // and their versions, if given
  std::vector<double> extent_;
  std::vector<double> nearest_;  // per member: its nearest distance, or a bound
  std::vector<int> neighbour_;   // per member: a member at that distance, -1 for none
  // per member: what nearest_ holds: nothing known (0), a lower bound, or
  // the nearest distance itself (and neighbour_ a member at it)
  static constexpr char kUnknown = 0;
  static constexpr char kAtLeast = 1;
  static constexpr char kExact = 2;
  std::vector<char> known_;
  std::vector<int> knownList_;    // the members of which something is known
  std::vector<char> changed_;     // per member: its values changed since the last choice
  std::vector<int> changedList_;  // the members that changed
  std::vector<int> order_;        // the members sorted by objective k0_, and their places
  std::vector<int> place_;
  bool ordered_ = false;  // order_ and place_ hold for points_ (not kept with the grid)
  int k1_ = 0;            // the grid's second objective
  int side_ = 0;          // cells per axis
  double gridLow_[2] = {0.0, 0.0};
  double gridWidth_[2] = {0.0, 0.0};
  double gridMargin_[2] = {0.0, 0.0};
  std::vector<std::vector<int>> cells_;  // per cell (row by row): its members
  std::vector<int> cellOf_;              // per member: its cell
};

}  // namespace microag
