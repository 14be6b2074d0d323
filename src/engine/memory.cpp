// The micro-populations, the population memory and its refill from the
// archive. The memory's slots 0 to nReemplazable - 1 are replaceable; the
// others keep their random start individuals for the whole run.
#include <vector>

#include "engine/MicroAG.hpp"
#include "random/random.hpp"

void MicroAG::generaPoblacion() {
  pob = new Individuo[tamPob]();
  nuevaPob = new Individuo[tamPob]();
  for (int i = 0; i < tamPob; ++i) {
    creaIndividuo(pob[i], genera());
    creaIndividuo(nuevaPob[i], genera());
    evalua(pob[i].cromosoma, pob[i].objetivos);
    ++nEvaluaciones;
  }
  iniciaMemoria();
}

void MicroAG::iniciaMemoria() {
  memoria = new Individuo[tamMemoria]();
  pareto = new Individuo[tamPareto]();
  for (int i = 0; i < tamPareto; ++i) {
    creaIndividuo(pareto[i], inicializa());
  }
  for (int i = 0; i < tamMemoria; ++i) {
    creaIndividuo(memoria[i], genera());
    evalua(memoria[i].cromosoma, memoria[i].objetivos);
    ++nEvaluaciones;
    FunPARETO(&memoria[i]);
  }
}

void MicroAG::obtPoblacion() {
  for (int i = 0; i < tamPob; ++i) {
    copiaxxx(&pob[i], &memoria[rnd(0, tamMemoria - 1)]);
  }
}

void MicroAG::memoriza(Individuo* candidato) {
  // Only an individual equal to the slot's occupant replaces it.
  if (Domina(&memoria[posMemoria], candidato) == microag::kIguales) {
    copiaxxx(&memoria[posMemoria], candidato);
  }
  posMemoria = posMemoria == nReemplazable - 1 ? 0 : posMemoria + 1;
}

void MicroAG::memorizarMejores(int primero, int segundo) {
  memoriza(&pob[primero]);
  if (segundo != -1) {
    memoriza(&pob[segundo]);
  }
}

void MicroAG::sdoElitismo(long ciclosCompletos) {
  if (nPareto == 0) {
    return;
  }
  if (ciclosCompletos % periodoElitismo != 0) {
    return;
  }
  int siguiente = 0;
  if (nPareto == tamPareto) {
    // Share the replaceable part out among the occupied cells of the grid.
    std::vector<int> ocupadaDeCelda(static_cast<std::size_t>(nLocalidades));
    std::vector<int> cuentaOcupada;
    for (int celda = 0; celda < nLocalidades; ++celda) {
      if (cuentaLoc[celda] > 0) {
        ocupadaDeCelda[celda] = static_cast<int>(cuentaOcupada.size());
        cuentaOcupada.push_back(cuentaLoc[celda]);
      }
    }
    const int ocupadas = static_cast<int>(cuentaOcupada.size());
    const int cuota = nReemplazable / ocupadas;
    std::vector<int> presupuesto(cuentaOcupada.size(), cuota);
    std::vector<int> copiasPorMiembro(cuentaOcupada.size());
    for (int k = 0; k < ocupadas; ++k) {
      copiasPorMiembro[k] = cuentaOcupada[k] > cuota ? 1 : cuota / cuentaOcupada[k];
    }
    for (int m = 0; m < nPareto; ++m) {
      const int k = ocupadaDeCelda[pareto[m].loc];
      for (int copias = 0; copias < copiasPorMiembro[k] && presupuesto[k] > 0; ++copias) {
        copiaxxx(&memoria[siguiente], &pareto[m]);
        --presupuesto[k];
        ++siguiente;
      }
    }
  }
  // The rest of the replaceable part cycles through the archive from member 0.
  for (int m = 0; siguiente < nReemplazable; ++siguiente, m = (m + 1) % nPareto) {
    copiaxxx(&memoria[siguiente], &pareto[m]);
  }
}
