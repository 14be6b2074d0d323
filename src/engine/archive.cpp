// Admission of candidates to the bounded Pareto archive. Once the archive is
// full, the adaptive grid decides which member a non-dominated candidate
// displaces: one from the most crowded cell.
#include <cmath>
#include <string>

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
  if (nPareto == 0) {
    gPARETO(candidate);
    return;
  }
  if (dominaAPareto(candidate) != 0) {
    return;
  }
  if (nPareto + 1 < tamPareto) {
    gPARETO(candidate);
    return;
  }
  if (nPareto + 1 == tamPareto) {
    gPARETO(candidate);
    actualizaLoc();
    return;
  }
  if (displacement != microag::Displacement::lowestCell) {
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
    copiaxxx(&pareto[k], candidate);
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
  copiaxxx(&pareto[k], candidate);
  --cuentaLoc[fullest];
  ++cuentaLoc[cell];
}

int MicroAG::dominaAPareto(Individuo* candidate) {
  const bool full = nPareto == tamPareto;
  int dominated = 0;
  for (int i = 0; i < nPareto; ++i) {
    const int code = Domina(candidate, &pareto[i]);
    if (code == microag::kIsDominated || code == microag::kEqual) {
      dominated = -1;
      break;
    }
    paretoMarks[i] = 0;
    if (code == microag::kDomina && dominated == 0) {
      // The candidate takes the place of the first member it dominates.
      if (full) {
        --cuentaLoc[pareto[i].loc];
      }
      copiaxxx(&pareto[i], candidate);
      candidate->loc = full ? cualLoc(candidate) : 0;
      if (candidate->loc == -1) {
        actualizaLoc();
      } else {
        pareto[i].loc = candidate->loc;
        if (full) {
          ++cuentaLoc[candidate->loc];
        }
      }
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
