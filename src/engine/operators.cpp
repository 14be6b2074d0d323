// Pareto dominance and the operators of one micro-generation: tournament
// selection, two-point crossover with mutation, and elitism.
#include <microag/encoding/variable_operators.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/random/random.hpp>

int MicroAG::Domina(Individuo* a, Individuo* b) {
  // The constraint measures were taken when the individuals were evaluated.
  if (a->violacion < b->violacion) {
    return microag::kDomina;
  }
  if (b->violacion < a->violacion) {
    return microag::kEsDominado;
  }
  // Neither dominates from the first objective at which each has been
  // strictly better somewhere; later objectives are not read. The flags are
  // gathered without a branch on each comparison, whose outcome is a coin
  // toss.
  int aMejor = 0;
  int bMejor = 0;
  for (int i = 0; i < nObj; ++i) {
    aMejor |= a->objetivos[i] < b->objetivos[i] ? 1 : 0;
    bMejor |= b->objetivos[i] < a->objetivos[i] ? 1 : 0;
    if ((aMejor & bMejor) != 0) {
      return microag::kNoComparables;
    }
  }
  if (aMejor != 0) {
    return microag::kDomina;
  }
  return bMejor != 0 ? microag::kEsDominado : microag::kIguales;
}

void MicroAG::seleccion() {
  // Every index is drawn before the first comparison.
  for (int& indice : indicesTorneo) {
    indice = rnd(0, tamPob - 1);
  }
  for (int k = 0; k < tamPob; ++k) {
    Individuo* primero = &pob[indicesTorneo[2 * k]];
    Individuo* segundo = &pob[indicesTorneo[2 * k + 1]];
    const int codigo = Domina(primero, segundo);
    const bool ganaPrimero = codigo == microag::kDomina || codigo == microag::kIguales ||
                             (codigo == microag::kNoComparables && flip(0.5f) == 1);
    copiaxxx(&nuevaPob[k], ganaPrimero ? primero : segundo);
  }
}

void MicroAG::cruzaDosPuntos(int* a, int* b) {
  const int corte1 = rnd(1, nBits - 2);
  int corte2 = rnd(1, nBits - 2);
  while (corte2 == corte1) {
    corte2 = rnd(1, nBits - 2);
  }
  if (corte1 < corte2) {
    cruza(a, b, corte1, corte2);
  } else {
    cruza(a, b, corte2, corte1);
  }
}

void MicroAG::cruzaYMutacion() {
  for (int i = 0; i + 1 < tamPob; i += 2) {
    Individuo& hijo1 = nuevaPob[i];
    Individuo& hijo2 = nuevaPob[i + 1];
    if (flip(static_cast<float>(pCruza)) == 1) {
      ++nCruzas;
      if (cruce == microag::Cruce::porVariable) {
        microag::cruzaPorVariable(*this, hijo1.cromosoma, hijo2.cromosoma);
      } else {
        cruzaDosPuntos(hijo1.cromosoma, hijo2.cromosoma);
      }
    }
    nMutaciones += muta(hijo1.cromosoma, static_cast<float>(pMuta));
    nMutaciones += muta(hijo2.cromosoma, static_cast<float>(pMuta));
    if (nReinicios > 0.0) {
      const auto p = static_cast<float>(nReinicios / ngenes);
      nMutaciones += microag::reiniciaVariables(*this, hijo1.cromosoma, p);
      nMutaciones += microag::reiniciaVariables(*this, hijo2.cromosoma, p);
    }
    evaluaIndividuo(hijo1);
    evaluaIndividuo(hijo2);
  }
}

int MicroAG::mejorI(Individuo* p) {
  for (int i = 1; i < tamPob; ++i) {
    if (Domina(&p[0], &p[i]) == microag::kEsDominado) {
      return i;
    }
  }
  return 0;
}

void MicroAG::elitismo() {
  Individuo* lider = &pob[mejorI(pob)];
  for (int i = 0; i < tamPob; ++i) {
    const int codigo = Domina(lider, &nuevaPob[i]);
    if (codigo == microag::kIguales) {
      return;
    }
    if (codigo == microag::kDomina) {
      copiaxxx(&nuevaPob[i], lider);
      return;
    }
  }
}

void MicroAG::Mejores(int* primero, int* segundo) {
  *segundo = -1;
  *primero = mejorI(pob);
  for (int i = 0; i < tamPob; ++i) {
    if (i == *primero) {
      continue;
    }
    const int codigo = Domina(&pob[*primero], &pob[i]);
    if (codigo == microag::kEsDominado || codigo == microag::kNoComparables) {
      *segundo = i;
      return;
    }
  }
}

int MicroAG::pobUniforme() {
  for (int i = 0; i + 1 < tamPob; i += 2) {
    if (Domina(&pob[i], &pob[i + 1]) != microag::kIguales) {
      return 0;
    }
  }
  return 1;
}
