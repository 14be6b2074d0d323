// The micro-populations, the population memory and its refill from the
// archive. The memory's slots 0 to nReemplazable - 1 are replaceable; the
// others keep their random start individuals for the whole run.
#include <microag/engine/MicroAG.hpp>
#include <microag/random/random.hpp>

void MicroAG::generaPoblacion() {
  pob = new Individuo[tamPob]();
  nuevaPob = new Individuo[tamPob]();
  for (int i = 0; i < tamPob; ++i) {
    creaIndividuo(pob[i], genera());
    creaIndividuo(nuevaPob[i], genera());
    evaluaIndividuo(pob[i]);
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
    evaluaIndividuo(memoria[i]);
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
  int ocupadas = 0;
  if (nPareto == tamPareto) {
    for (int k = 0; k < cuentaLoc.guardadas(); ++k) {
      ocupadas += cuentaLoc.cuentaGuardada(k) > 0 ? 1 : 0;
    }
  }
  if (ocupadas > 0) {
    // Share the replaceable part out among the occupied cells of the grid:
    // each cell has the same budget of copies, spent on its members in
    // archive order. (A member whose cell counts no member, which only an
    // inconsistent grid has, gets no copy.)
    const int cuota = nReemplazable / ocupadas;
    presupuestoCelda.assign(static_cast<std::size_t>(cuentaLoc.guardadas()), cuota);
    for (int m = 0; m < nPareto; ++m) {
      const int k = cuentaLoc.entrada(pareto[m].loc);
      const int cuenta = k == -1 ? 0 : cuentaLoc.cuentaGuardada(k);
      if (cuenta <= 0) {
        continue;
      }
      const int copiasPorMiembro = cuenta > cuota ? 1 : cuota / cuenta;
      int& presupuesto = presupuestoCelda[static_cast<std::size_t>(k)];
      for (int copias = 0; copias < copiasPorMiembro && presupuesto > 0; ++copias) {
        copiaxxx(&memoria[siguiente], &pareto[m]);
        --presupuesto;
        ++siguiente;
      }
    }
  }
  // The rest of the replaceable part cycles through the archive from member 0.
  for (int m = 0; siguiente < nReemplazable; ++siguiente, m = (m + 1) % nPareto) {
    copiaxxx(&memoria[siguiente], &pareto[m]);
  }
}
