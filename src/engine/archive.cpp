// Admission of candidates to the bounded Pareto archive. Once the archive is
// full, the adaptive grid decides which member a non-dominated candidate
// displaces: one from the most crowded cell.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/diagnostic_stop.hpp>

namespace {

bool finiteObjectives(const Individuo* ind, int nObj) {
  for (int i = 0; i < nObj; ++i) {
    if (!std::isfinite(ind->objetivos[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

void MicroAG::guardaPobEnPareto(int /*first*/, int /*second*/) {
  for (int i = 0; i < tamPob; ++i) {
    FunPARETO(&pob[i]);
  }
}

void MicroAG::FunPARETO(Individuo* candidate) {
  if (candidate->violacion > 0) {
    return;
  }
  // A value that is not a finite number cannot be placed on the grid.
  if (!finiteObjectives(candidate, nObj)) {
    return;
  }
  const bool indexed = indexReady(*candidate);
  if (nPareto == 0) {
    writeMember(nPareto++, candidate);
    return;
  }
  if (admitCandidate(candidate, indexed) != 0) {
    return;
  }
  if (nPareto + 1 < tamPareto) {
    writeMember(nPareto++, candidate);
    return;
  }
  if (nPareto + 1 == tamPareto) {
    writeMember(nPareto++, candidate);
    actualizaLoc();
    return;
  }
  if (displacement == microag::Displacement::nearestNeighbour) {
    displaceForCandidate(candidate);
    return;
  }
  const long long fullest = buscaMasPoblado();
  const long long cell = cualLoc(candidate);
  if (cell == -1) {
    const int k = buscaIndConLoc(fullest);
    if (k == -1) {
      throw microag::DiagnosticStop("diagnostic stop: no archive member is in grid cell " +
                                        std::to_string(fullest) +
                                        ", the most crowded, and the candidate is outside the grid",
                                    "aqui se sale\n");
    }
    writeMember(k, candidate);
    actualizaLoc();
    return;
  }
  if (masPoblado(fullest, cell) == 0) {
    return;
  }
  const int k = buscaIndConLoc(fullest);
  if (k == -1) {
    const std::string fullestText = std::to_string(fullest);
    const std::string count = std::to_string(cuentaLoc[fullest]);
    throw microag::DiagnosticStop("diagnostic stop: grid cell " + fullestText + " counts " + count +
                                      " archive members but holds none",
                                  fullestText + " -1 " + count + "\naqui se sale2\n");
  }
  candidate->loc = cell;
  writeMember(k, candidate);
  --cuentaLoc[fullest];
  ++cuentaLoc[cell];
}

bool MicroAG::indexReady(const Individuo& candidate) {
  if (indexedAdmission && archiveIndex.prepare(pareto, nPareto, versionsTrusted) &&
      archiveIndex.answers(candidate)) {
    return true;
  }
  archiveIndex.forget();
  return false;
}

int MicroAG::dominaAPareto(Individuo* candidate) {
  return admitCandidate(candidate, indexReady(*candidate));
}

int MicroAG::admitCandidate(Individuo* candidate, bool indexed) {
  if (!indexed) {
    return scanArchive(candidate);
  }
  const bool rejected = archiveIndex.query(*candidate);
  const std::vector<int>& dominated = archiveIndex.dominated();
  if (!dominated.empty()) {
    takePlaceOf(dominated[0], candidate);
  }
  if (rejected) {
    return -1;
  }
  const int count = static_cast<int>(dominated.size());
  if (count > 1) {
    std::fill(paretoMarks.begin(), paretoMarks.begin() + nPareto, 0);
    for (int k = 1; k < count; ++k) {
      paretoMarks[static_cast<std::size_t>(dominated[static_cast<std::size_t>(k)])] = 1;
    }
    archiveIndex.removeMarked(paretoMarks.data());
    eliminaDominados(paretoMarks.data());
  }
  return count;
}

int MicroAG::scanArchive(Individuo* candidate) {
  int dominated = 0;
  for (int i = 0; i < nPareto; ++i) {
    const int code = Domina(candidate, &pareto[i]);
    if (code == microag::kIsDominated || code == microag::kEqual) {
      dominated = -1;
      break;
    }
    paretoMarks[i] = 0;
    if (code == microag::kDomina && dominated == 0) {
      takePlaceOf(i, candidate);
      dominated = 1;
    } else if (code == microag::kDomina) {
      paretoMarks[i] = 1;
      ++dominated;
    }
  }
  if (dominated > 1) {
    eliminaDominados(paretoMarks.data());
  }
  return dominated;
}

void MicroAG::takePlaceOf(int i, Individuo* candidate) {
  // The candidate takes the place of the first member it dominates.
  const bool full = nPareto == tamPareto;
  if (full) {
    --cuentaLoc[pareto[i].loc];
  }
  writeMember(i, candidate);
  candidate->loc = full ? cualLoc(candidate) : 0;
  if (candidate->loc == -1) {
    actualizaLoc();
  } else {
    pareto[i].loc = candidate->loc;
    if (full) {
      ++cuentaLoc[candidate->loc];
    }
  }
}

void MicroAG::writeMember(int slot, const Individuo* origin) {
  copiaxxx(&pareto[slot], origin);
  archiveIndex.write(slot, pareto[slot]);
}

void MicroAG::eliminaDominados(int* marks) {
  // Compacts in place: a kept member moves only to a lower or equal slot, so
  // no member is overwritten before it has been moved.
  const int members = nPareto;
  nPareto = 0;
  for (int i = 0; i < members; ++i) {
    if (marks[i] != 1) {
      if (nPareto != i) {
        copia(pareto[nPareto].cromosoma, pareto[i].cromosoma, nBits);
        copia(pareto[nPareto].objetivos, pareto[i].objetivos, nObj);
        pareto[nPareto].violacion = pareto[i].violacion;
        carryVersion(nPareto, i);
      }
      pareto[nPareto].loc = 0;
      ++nPareto;
    }
  }
}

void MicroAG::gPARETO(Individuo* individual) {
  copiaxxx(&pareto[nPareto], individual);
  ++nPareto;
}
