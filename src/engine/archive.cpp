// Admission of candidates to the bounded Pareto archive. Once the archive is
// full, the adaptive grid decides which member a non-dominated candidate
// displaces: one from the most crowded cell.
#include <cmath>
#include <string>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/diagnostic_stop.hpp>

namespace {

bool objetivosFinitos(const Individuo* ind, int nObj) {
  for (int i = 0; i < nObj; ++i) {
    if (!std::isfinite(ind->objetivos[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

void MicroAG::guardaPobEnPareto(int /*primero*/, int /*segundo*/) {
  for (int i = 0; i < tamPob; ++i) {
    FunPARETO(&pob[i]);
  }
}

void MicroAG::FunPARETO(Individuo* candidato) {
  if (candidato->violacion > 0) {
    return;
  }
  // A value that is not a finite number cannot be placed on the grid.
  if (!objetivosFinitos(candidato, nObj)) {
    return;
  }
  if (nPareto == 0) {
    gPARETO(candidato);
    return;
  }
  if (dominaAPareto(candidato) != 0) {
    return;
  }
  if (nPareto + 1 < tamPareto) {
    gPARETO(candidato);
    return;
  }
  if (nPareto + 1 == tamPareto) {
    gPARETO(candidato);
    actualizaLoc();
    return;
  }
  const long long masLleno = buscaMasPoblado();
  const long long celda = cualLoc(candidato);
  if (celda == -1) {
    const int k = buscaIndConLoc(masLleno);
    if (k == -1) {
      throw microag::DiagnosticStop("diagnostic stop: no archive member is in grid cell " +
                                        std::to_string(masLleno) +
                                        ", the most crowded, and the candidate is outside the grid",
                                    "aqui se sale\n");
    }
    copiaxxx(&pareto[k], candidato);
    actualizaLoc();
    return;
  }
  if (masPoblado(masLleno, celda) == 0) {
    return;
  }
  const int k = buscaIndConLoc(masLleno);
  if (k == -1) {
    const std::string cell = std::to_string(masLleno);
    const std::string count = std::to_string(cuentaLoc[masLleno]);
    throw microag::DiagnosticStop("diagnostic stop: grid cell " + cell + " counts " + count +
                                      " archive members but holds none",
                                  cell + " -1 " + count + "\naqui se sale2\n");
  }
  candidato->loc = celda;
  copiaxxx(&pareto[k], candidato);
  --cuentaLoc[masLleno];
  ++cuentaLoc[celda];
}

int MicroAG::dominaAPareto(Individuo* candidato) {
  const bool lleno = nPareto == tamPareto;
  int dominados = 0;
  for (int i = 0; i < nPareto; ++i) {
    const int codigo = Domina(candidato, &pareto[i]);
    if (codigo == microag::kEsDominado || codigo == microag::kIguales) {
      dominados = -1;
      break;
    }
    marcasPareto[i] = 0;
    if (codigo == microag::kDomina && dominados == 0) {
      // The candidate takes the place of the first member it dominates.
      if (lleno) {
        --cuentaLoc[pareto[i].loc];
      }
      copiaxxx(&pareto[i], candidato);
      candidato->loc = lleno ? cualLoc(candidato) : 0;
      if (candidato->loc == -1) {
        actualizaLoc();
      } else {
        pareto[i].loc = candidato->loc;
        if (lleno) {
          ++cuentaLoc[candidato->loc];
        }
      }
      dominados = 1;
    } else if (codigo == microag::kDomina) {
      marcasPareto[i] = 1;
      ++dominados;
    }
  }
  if (dominados > 1) {
    eliminaDominados(marcasPareto.data());
  }
  return dominados;
}

void MicroAG::eliminaDominados(int* marcas) {
  // Compacts in place: a kept member moves only to a lower or equal slot, so
  // no member is overwritten before it has been moved.
  const int miembros = nPareto;
  nPareto = 0;
  for (int i = 0; i < miembros; ++i) {
    if (marcas[i] != 1) {
      if (nPareto != i) {
        copia(pareto[nPareto].cromosoma, pareto[i].cromosoma, nBits);
        copia(pareto[nPareto].objetivos, pareto[i].objetivos, nObj);
        pareto[nPareto].violacion = pareto[i].violacion;
      }
      pareto[nPareto].loc = 0;
      ++nPareto;
    }
  }
}

void MicroAG::gPARETO(Individuo* individuo) {
  copiaxxx(&pareto[nPareto], individuo);
  ++nPareto;
}
