// The full archive's choice of the member a newcomer displaces, where the
// configuration asks for another than the engine's own (archive.cpp): the best
// member in each objective is never given up, and, with nearestNeighbour,
// the member displaced among those of the most crowded cells is the one
// nearest to another member, not the first of the lowest-numbered cell, so
// that the ends of the front are not eroded one after another.
#include <cmath>
#include <limits>
#include <vector>

#include <microag/engine/MicroAG.hpp>

namespace {

// The normalised L1 distance from member i to its nearest other member.
double nearestDistance(const Individuo* members, int howMany, int i, int nObj,
                       const std::vector<double>& extent) {
  double nearest = std::numeric_limits<double>::infinity();
  for (int j = 0; j < howMany; ++j) {
    if (j == i) {
      continue;
    }
    double d = 0.0;
    for (int k = 0; k < nObj; ++k) {
      const double e = extent[static_cast<std::size_t>(k)];
      if (e > 0.0) {
        d += std::fabs(members[i].objetivos[k] - members[j].objetivos[k]) / e;
      }
    }
    if (d < nearest) {
      nearest = d;
    }
  }
  return nearest;
}

}  // namespace

int MicroAG::memberToDisplace() {
  // The best member in each objective, the first on ties, is protected.
  std::vector<char> kept(static_cast<std::size_t>(nPareto), 0);
  std::vector<double> extent(static_cast<std::size_t>(nObj), 0.0);
  for (int k = 0; k < nObj; ++k) {
    int best = 0;
    double highest = pareto[0].objetivos[k];
    for (int i = 1; i < nPareto; ++i) {
      const double value = pareto[i].objetivos[k];
      if (value < pareto[best].objetivos[k]) {
        best = i;
      }
      if (value > highest) {
        highest = value;
      }
    }
    kept[static_cast<std::size_t>(best)] = 1;
    extent[static_cast<std::size_t>(k)] = highest - pareto[best].objetivos[k];
  }
  // The most crowded cell's count among the members not protected.
  int crowdest = -1;
  for (int i = 0; i < nPareto; ++i) {
    if (kept[static_cast<std::size_t>(i)] == 0 && cuentaLoc[pareto[i].loc] > crowdest) {
      crowdest = cuentaLoc[pareto[i].loc];
    }
  }
  int chosen = -1;
  double chosenDistance = 0.0;
  for (int i = 0; i < nPareto; ++i) {
    if (kept[static_cast<std::size_t>(i)] != 0 || cuentaLoc[pareto[i].loc] != crowdest) {
      continue;
    }
    if (displacement == microag::Displacement::keepExtremes) {
      // The engine's order: the lowest-numbered cell, its first member.
      if (chosen == -1 || pareto[i].loc < pareto[chosen].loc) {
        chosen = i;
      }
      continue;
    }
    const double d = nearestDistance(pareto, nPareto, i, nObj, extent);
    if (chosen == -1 || d < chosenDistance) {
      chosen = i;
      chosenDistance = d;
    }
  }
  return chosen;
}

void MicroAG::displaceForCandidate(Individuo* candidate) {
  const int k = memberToDisplace();
  if (k == -1) {
    return;
  }
  const long long displacedCell = pareto[k].loc;
  const long long cell = cualLoc(candidate);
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
