// The nearest-neighbour displacement rule of a full archive (archive.hpp):
// the best member in each objective is never given up, and the member
// displaced among those of the most crowded cells is the one nearest to
// another member, not the first of the lowest-numbered cell, so that the ends
// of the front are not eroded one after another. Displacement::keepExtremes
// is routed here too: the same protection, the lowest cell's first member.
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include <microag/engine/archive.hpp>
#include <microag/engine/nearest_neighbour.hpp>

namespace {

// Each objective's lowest value (its first member on ties) and highest
// value over the members, in one pass over them. With N objectives known at
// compile time (N > 0) the running values are local, and stay in registers;
// with N = 0 they are the nObj entries of the arrays given.
template <int N>
void scanBounds(const Individuo* members, int n, int nObj, double* lowest, double* highest,
                int* best) {
  const int m = N > 0 ? N : nObj;
  double localLowest[N > 0 ? N : 1];
  double localHighest[N > 0 ? N : 1];
  int localBest[N > 0 ? N : 1];
  double* lo = N > 0 ? localLowest : lowest;
  double* hi = N > 0 ? localHighest : highest;
  int* at = N > 0 ? localBest : best;
  for (int k = 0; k < m; ++k) {
    lo[k] = members[0].objetivos[k];
    hi[k] = lo[k];
    at[k] = 0;
  }
  for (int i = 1; i < n; ++i) {
    const double* values = members[i].objetivos;
    for (int k = 0; k < m; ++k) {
      const double value = values[k];
      if (value < lo[k]) {
        at[k] = i;
        lo[k] = value;
      }
      if (value > hi[k]) {
        hi[k] = value;
      }
    }
  }
  if (N > 0) {
    for (int k = 0; k < m; ++k) {
      lowest[k] = lo[k];
      highest[k] = hi[k];
      best[k] = at[k];
    }
  }
}

// Each objective's lowest value, its first member and largest value after
// member k's values go from `before` to `after`, as the scan of the members
// finds them; false where the scan is needed: a largest value given up or
// tied (a tie of zeros keeps the first member's sign), the best member's
// value raised, or a value that is not a number.
bool updateBounds(double* lowest, double* highest, int* best, const double* before,
                  const double* after, int nObj, int k) {
  for (int j = 0; j < nObj; ++j) {
    const double was = before[j];
    const double is = after[j];
    if (std::isnan(was) || std::isnan(is) || std::isnan(lowest[j]) || std::isnan(highest[j])) {
      return false;
    }
    if (best[j] == k) {
      // Still below every other member's value, unless raised.
      if (is > was) {
        return false;
      }
      lowest[j] = is;
    } else if (is < lowest[j] || (is == lowest[j] && k < best[j])) {
      best[j] = k;
      lowest[j] = is;
    }
    if (is > highest[j]) {
      highest[j] = is;
    } else if (is == highest[j] || was == highest[j]) {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace microag {

namespace {

class NearestNeighbourRule : public DisplacementRule {
 public:
  explicit NearestNeighbourRule(bool nearest) : nearest_(nearest) {}
  void displace(Archive& archive, Individuo* candidate) override;

 private:
  // Fills the candidates from the archive.
  void findCandidates(const Archive& a);
  // The member chosen among the candidates, or -1.
  int choose(const Archive& a);

  bool nearest_;  // false: the lowest cell's first member (keepExtremes)
  // The members' nearest distances, kept from one displacement to the next.
  NearestNeighbours nearestNeighbours_;
  // What the displacement reads from the archive for a choice, in buffers
  // kept from one choice to the next.
  std::vector<char> kept_;         // per member: the best in an objective
  std::vector<int> counts_;        // per member: its cell's count
  std::vector<char> isCandidate_;  // per member: it may be displaced
  std::vector<double> extent_;     // per objective: largest value - best value
  std::vector<double> lowest_;     // per objective: the best value, its member
  std::vector<int> best_;
  std::vector<double> highest_;  // per objective: the largest value
  int crowdest_ = -1;            // the largest count of an unprotected member
  bool any_ = false;             // some member may go
  // While the versions are trusted, the archive's count of changes and its
  // size when they were found: with both the same, they still hold.
  bool known_ = false;
  std::uint64_t changes_ = 0;
  int members_ = -1;
  // Likewise for the counts and for the bests and largest values alone,
  // which the displacement brings up to date after the write it makes.
  bool countsKnown_ = false;
  std::uint64_t countedChanges_ = 0;
  bool boundsKnown_ = false;
  std::uint64_t boundedChanges_ = 0;
};

void NearestNeighbourRule::findCandidates(const Archive& a) {
  const bool trusted = a.versionsTrusted;
  const std::uint64_t changes = a.changes();
  // A displacement declined leaves the archive and its grid as they were for
  // the next candidate.
  if (trusted && known_ && changes_ == changes && members_ == a.size) {
    return;
  }
  const bool counted = trusted && countsKnown_ && countedChanges_ == changes && members_ == a.size;
  known_ = trusted;
  changes_ = changes;
  members_ = a.size;
  const bool bounded = trusted && boundsKnown_ && boundedChanges_ == changes && members_ == a.size;
  countsKnown_ = false;
  boundsKnown_ = false;
  const auto members = static_cast<std::size_t>(a.size);
  const auto objectives = static_cast<std::size_t>(a.nObj);
  kept_.assign(members, 0);
  counts_.resize(members);
  isCandidate_.resize(members);
  // The best member in each objective, the first on ties, is protected; the
  // extent is the largest value less the lowest.
  if (!bounded) {
    lowest_.resize(objectives);
    highest_.resize(objectives);
    best_.resize(objectives);
    extent_.resize(objectives);
    const auto scan = a.nObj == 2 ? scanBounds<2> : a.nObj == 3 ? scanBounds<3> : scanBounds<0>;
    scan(a.members, a.size, a.nObj, lowest_.data(), highest_.data(), best_.data());
  }
  for (std::size_t k = 0; k < objectives; ++k) {
    kept_[static_cast<std::size_t>(best_[k])] = 1;
    extent_[k] = highest_[k] - lowest_[k];
  }
  // The most crowded cell's count among the members not protected (read
  // through locals: the stores through the buffers' pointers may alias the
  // object's fields).
  const char* kept = kept_.data();
  int* counts = counts_.data();
  const Individuo* pareto = a.members;
  int crowdest = -1;
  for (std::size_t i = 0; i < members; ++i) {
    const int count = counted ? counts[i] : a.counts[pareto[i].loc];
    counts[i] = count;
    if (kept[i] == 0 && count > crowdest) {
      crowdest = count;
    }
  }
  char* isCandidate = isCandidate_.data();
  char any = 0;
  for (std::size_t i = 0; i < members; ++i) {
    const char candidate = kept[i] == 0 && counts[i] == crowdest ? 1 : 0;
    isCandidate[i] = candidate;
    any = static_cast<char>(any | candidate);
  }
  crowdest_ = crowdest;
  any_ = any != 0;
}

int NearestNeighbourRule::choose(const Archive& a) {
  if (nearest_) {
    return nearestNeighbours_.choose(a.members, a.size, a.nObj, isCandidate_, extent_);
  }
  // The lowest-numbered cell, its first member.
  int chosen = -1;
  for (int i = 0; i < a.size; ++i) {
    if (isCandidate_[static_cast<std::size_t>(i)] != 0 &&
        (chosen == -1 || a.members[i].loc < a.members[chosen].loc)) {
      chosen = i;
    }
  }
  return chosen;
}

void NearestNeighbourRule::displace(Archive& a, Individuo* candidate) {
  findCandidates(a);
  if (!any_) {
    return;
  }
  const long long cell = a.cellOf(*candidate);
  if (cell != -1) {
    // The chosen member's cell holds crowdest_ members, so it gives one up
    // exactly when the candidate's cell holds fewer, or on equal counts when
    // it is the candidate's own: decided here, before the costlier choice,
    // whenever no candidate for displacement is in the candidate's cell.
    const int held = a.counts[cell];
    if (held > crowdest_) {
      return;
    }
    if (held == crowdest_) {
      bool inCell = false;
      for (int i = 0; i < a.size && !inCell; ++i) {
        inCell = isCandidate_[static_cast<std::size_t>(i)] != 0 && a.members[i].loc == cell;
      }
      if (!inCell) {
        return;
      }
    }
  }
  const int k = choose(a);
  const long long displacedCell = a.members[k].loc;
  if (cell == -1) {
    // Outside the grid: the candidate extends the front, and the grid is
    // rebuilt over it.
    a.write(k, *candidate);
    a.rebuildGrid();
    return;
  }
  if (a.morePopulated(displacedCell, cell) == 0) {
    return;
  }
  const bool bounded =
      a.versionsTrusted && updateBounds(lowest_.data(), highest_.data(), best_.data(),
                                        a.members[k].objetivos, candidate->objetivos, a.nObj, k);
  candidate->loc = cell;
  a.write(k, *candidate);
  --a.counts[displacedCell];
  ++a.counts[cell];
  // Only the two cells' counts changed, and only member k moved (to the
  // candidate's cell): the next choice's counts without a lookup each.
  const int displacedCount = a.counts[displacedCell];
  const int cellCount = a.counts[cell];
  int* counts = counts_.data();
  for (int i = 0; i < a.size; ++i) {
    const long long at = a.members[i].loc;
    if (at == cell) {
      counts[i] = cellCount;
    } else if (at == displacedCell) {
      counts[i] = displacedCount;
    }
  }
  countsKnown_ = a.versionsTrusted;
  countedChanges_ = a.changes();
  boundsKnown_ = bounded;
  boundedChanges_ = a.changes();
}

}  // namespace

std::unique_ptr<DisplacementRule> makeNearestNeighbourRule(Displacement displacement) {
  return std::make_unique<NearestNeighbourRule>(displacement == Displacement::nearestNeighbour);
}

}  // namespace microag
