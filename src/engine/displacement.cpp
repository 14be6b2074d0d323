// The full archive's choice of the member a newcomer displaces under
// nearestNeighbour (archive.cpp): the best member in each objective is never
// given up, and the member displaced among those of the most crowded cells is
// the one nearest to another member, not the first of the lowest-numbered
// cell, so that the ends of the front are not eroded one after another.
#include <cmath>
#include <cstddef>
#include <vector>

#include <microag/engine/MicroAG.hpp>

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

void MicroAG::findCandidates() {
  DisplacementCandidates& c = displacementCandidates;
  // A displacement declined leaves the archive and its grid as they were for
  // the next candidate.
  if (versionsTrusted && c.known && c.changes == archiveChanges && c.members == nPareto) {
    return;
  }
  const bool counted = versionsTrusted && c.countsKnown && c.countedChanges == archiveChanges &&
                       c.members == nPareto;
  c.known = versionsTrusted;
  c.changes = archiveChanges;
  c.members = nPareto;
  const bool bounded = versionsTrusted && c.boundsKnown && c.boundedChanges == archiveChanges &&
                       c.members == nPareto;
  c.countsKnown = false;
  c.boundsKnown = false;
  const auto members = static_cast<std::size_t>(nPareto);
  const auto objectives = static_cast<std::size_t>(nObj);
  c.kept.assign(members, 0);
  c.counts.resize(members);
  c.isCandidate.resize(members);
  // The best member in each objective, the first on ties, is protected; the
  // extent is the largest value less the lowest.
  if (!bounded) {
    c.lowest.resize(objectives);
    c.highest.resize(objectives);
    c.best.resize(objectives);
    c.extent.resize(objectives);
    const auto scan = nObj == 2 ? scanBounds<2> : nObj == 3 ? scanBounds<3> : scanBounds<0>;
    scan(pareto, nPareto, nObj, c.lowest.data(), c.highest.data(), c.best.data());
  }
  for (std::size_t k = 0; k < objectives; ++k) {
    c.kept[static_cast<std::size_t>(c.best[k])] = 1;
    c.extent[k] = c.highest[k] - c.lowest[k];
  }
  // The most crowded cell's count among the members not protected (read
  // through locals: the stores through the buffers' pointers may alias the
  // struct's fields).
  const char* kept = c.kept.data();
  int* counts = c.counts.data();
  int crowdest = -1;
  for (std::size_t i = 0; i < members; ++i) {
    const int count = counted ? counts[i] : cuentaLoc[pareto[i].loc];
    counts[i] = count;
    if (kept[i] == 0 && count > crowdest) {
      crowdest = count;
    }
  }
  char* isCandidate = c.isCandidate.data();
  char any = 0;
  for (std::size_t i = 0; i < members; ++i) {
    const char candidate = kept[i] == 0 && counts[i] == crowdest ? 1 : 0;
    isCandidate[i] = candidate;
    any = static_cast<char>(any | candidate);
  }
  c.crowdest = crowdest;
  c.any = any != 0;
}

void MicroAG::displaceForCandidate(Individuo* candidate) {
  findCandidates();
  DisplacementCandidates& c = displacementCandidates;
  if (!c.any) {
    return;
  }
  const long long cell = cualLoc(candidate);
  if (cell != -1) {
    // The chosen member's cell holds c.crowdest members, so it gives one up
    // exactly when the candidate's cell holds fewer, or on equal counts when
    // it is the candidate's own: decided here, before the costlier choice,
    // whenever no candidate for displacement is in the candidate's cell.
    const int held = cuentaLoc[cell];
    if (held > c.crowdest) {
      return;
    }
    if (held == c.crowdest) {
      bool inCell = false;
      for (int i = 0; i < nPareto && !inCell; ++i) {
        inCell = c.isCandidate[static_cast<std::size_t>(i)] != 0 && pareto[i].loc == cell;
      }
      if (!inCell) {
        return;
      }
    }
  }
  const int k = nearestNeighbours.choose(pareto, nPareto, nObj, c.isCandidate, c.extent);
  const long long displacedCell = pareto[k].loc;
  if (cell == -1) {
    // Outside the grid: the candidate extends the front, and the grid is
    // rebuilt over it.
    writeMember(k, candidate);
    actualizaLoc();
    return;
  }
  if (masPoblado(displacedCell, cell) == 0) {
    return;
  }
  const bool bounded =
      versionsTrusted && updateBounds(c.lowest.data(), c.highest.data(), c.best.data(),
                                      pareto[k].objetivos, candidate->objetivos, nObj, k);
  candidate->loc = cell;
  writeMember(k, candidate);
  --cuentaLoc[displacedCell];
  ++cuentaLoc[cell];
  // Only the two cells' counts changed, and only member k moved (to the
  // candidate's cell): the next choice's counts without a lookup each.
  const int displacedCount = cuentaLoc[displacedCell];
  const int cellCount = cuentaLoc[cell];
  int* counts = c.counts.data();
  for (int i = 0; i < nPareto; ++i) {
    const long long at = pareto[i].loc;
    if (at == cell) {
      counts[i] = cellCount;
    } else if (at == displacedCell) {
      counts[i] = displacedCount;
    }
  }
  c.countsKnown = versionsTrusted;
  c.countedChanges = archiveChanges;
  c.boundsKnown = bounded;
  c.boundedChanges = archiveChanges;
}
