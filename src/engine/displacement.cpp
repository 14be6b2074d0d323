// The full archive's choice of the member a newcomer displaces, where the
// configuration asks for another than the engine's own (archive.cpp): the best
// member in each objective is never given up, and, with nearestNeighbour,
// the member displaced among those of the most crowded cells is the one
// nearest to another member, not the first of the lowest-numbered cell, so
// that the ends of the front are not eroded one after another.
#include <cstddef>
#include <vector>

#include <microag/engine/MicroAG.hpp>

#include "engine/nearest_neighbour.hpp"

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
  if (displacement == microag::Displacement::nearestNeighbour) {
    std::vector<double> points;
    points.reserve(static_cast<std::size_t>(nPareto) * static_cast<std::size_t>(nObj));
    std::vector<char> isCandidate(static_cast<std::size_t>(nPareto), 0);
    for (int i = 0; i < nPareto; ++i) {
      points.insert(points.end(), pareto[i].objetivos, pareto[i].objetivos + nObj);
      isCandidate[static_cast<std::size_t>(i)] =
          kept[static_cast<std::size_t>(i)] == 0 && cuentaLoc[pareto[i].loc] == crowdest;
    }
    return microag::nearestToAnother(points, nObj, isCandidate, extent);
  }
  // The engine's order: the lowest-numbered cell, its first member.
  int chosen = -1;
  for (int i = 0; i < nPareto; ++i) {
    if (kept[static_cast<std::size_t>(i)] == 0 && cuentaLoc[pareto[i].loc] == crowdest &&
        (chosen == -1 || pareto[i].loc < pareto[chosen].loc)) {
      chosen = i;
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
