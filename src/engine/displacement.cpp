// The full archive's choice of the member a newcomer displaces, where the
// configuration asks for another than the engine's own (archive.cpp): the best
// member in each objective is never given up, and, with nearestNeighbour,
// the member displaced among those of the most crowded cells is the one
// nearest to another member, not the first of the lowest-numbered cell, so
// that the ends of the front are not eroded one after another.
#include <cstddef>
#include <vector>

#include <microag/engine/MicroAG.hpp>

#include <microag/engine/nearest_neighbour.hpp>

namespace {

// What the choice reads from the archive: the members that may go (those of
// the most crowded cells among the unprotected members) and, for the
// nearest neighbour, each objective's extent.
struct Candidates {
  std::vector<char> kept;      // per member: the best in an objective
  std::vector<int> counts;     // per member: its cell's count
  std::vector<double> extent;  // per objective: largest value - best value
  int crowdest = -1;           // the largest count of an unprotected member
  bool any = false;            // some member may go

  bool isCandidate(int i) const {
    return kept[static_cast<std::size_t>(i)] == 0 &&
           counts[static_cast<std::size_t>(i)] == crowdest;
  }
};

Candidates findCandidates(const MicroAG& m) {
  Candidates c;
  const auto members = static_cast<std::size_t>(m.nPareto);
  c.kept.assign(members, 0);
  c.extent.assign(static_cast<std::size_t>(m.nObj), 0.0);
  // The best member in each objective, the first on ties, is protected.
  for (int k = 0; k < m.nObj; ++k) {
    int best = 0;
    double lowest = m.pareto[0].objetivos[k];
    double highest = lowest;
    for (int i = 1; i < m.nPareto; ++i) {
      const double value = m.pareto[i].objetivos[k];
      if (value < lowest) {
        best = i;
        lowest = value;
      }
      if (value > highest) {
        highest = value;
      }
    }
    c.kept[static_cast<std::size_t>(best)] = 1;
    c.extent[static_cast<std::size_t>(k)] = highest - lowest;
  }
  // The most crowded cell's count among the members not protected.
  c.counts.resize(members);
  for (int i = 0; i < m.nPareto; ++i) {
    const int count = m.cuentaLoc[m.pareto[i].loc];
    c.counts[static_cast<std::size_t>(i)] = count;
    if (c.kept[static_cast<std::size_t>(i)] == 0 && count > c.crowdest) {
      c.crowdest = count;
    }
  }
  for (int i = 0; i < m.nPareto && !c.any; ++i) {
    c.any = c.isCandidate(i);
  }
  return c;
}

// The member chosen among the candidates under the displacement, or -1.
int choose(const MicroAG& m, const Candidates& c, microag::NearestNeighbours& nearest) {
  if (m.displacement == microag::Displacement::nearestNeighbour) {
    std::vector<char> isCandidate(static_cast<std::size_t>(m.nPareto), 0);
    for (int i = 0; i < m.nPareto; ++i) {
      isCandidate[static_cast<std::size_t>(i)] = c.isCandidate(i) ? 1 : 0;
    }
    return nearest.choose(m.pareto, m.nPareto, m.nObj, isCandidate, c.extent);
  }
  // The engine's order: the lowest-numbered cell, its first member.
  int chosen = -1;
  for (int i = 0; i < m.nPareto; ++i) {
    if (c.isCandidate(i) && (chosen == -1 || m.pareto[i].loc < m.pareto[chosen].loc)) {
      chosen = i;
    }
  }
  return chosen;
}

}  // namespace

int MicroAG::memberToDisplace() {
  return choose(*this, findCandidates(*this), nearestNeighbours);
}

void MicroAG::displaceForCandidate(Individuo* candidate) {
  const Candidates c = findCandidates(*this);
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
        inCell = c.isCandidate(i) && pareto[i].loc == cell;
      }
      if (!inCell) {
        return;
      }
    }
  }
  const int k = choose(*this, c, nearestNeighbours);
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
  candidate->loc = cell;
  writeMember(k, candidate);
  --cuentaLoc[displacedCell];
  ++cuentaLoc[cell];
}
