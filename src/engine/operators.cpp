// The operators of one micro-generation: tournament selection, two-point
// crossover with mutation, and elitism.
#include <microag/engine/MicroAG.hpp>
#include <microag/random/random.hpp>

void MicroAG::seleccion() {
  // Every index is drawn before the first comparison.
  for (int& index : tournamentIndices) {
    index = rnd(0, tamPob - 1);
  }
  for (int k = 0; k < tamPob; ++k) {
    // Slots 2k and 2k + 1 hold the two rivals for place k, so tournamentIndices needs at least 2 *
    // tamPob entries.
    Individuo* first = &pob[tournamentIndices[2 * k]];
    Individuo* second = &pob[tournamentIndices[2 * k + 1]];
    const int code = Domina(first, second);
    // The coin is flipped only for an incomparable pair, since && stops before flip otherwise;
    // flipping for every pair would shift the random numbers drawn afterwards.
    const bool firstWins = code == microag::kDomina || code == microag::kEqual ||
                           (code == microag::kIncomparable && flip(0.5f) == 1);
    copiaxxx(&nuevaPob[k], firstWins ? first : second);
  }
}

void MicroAG::crossTwoPoints(int* a, int* b) {
  const int cut1 = rnd(1, nBits - 2);
  int cut2 = rnd(1, nBits - 2);
  while (cut2 == cut1) {
    cut2 = rnd(1, nBits - 2);
  }
  if (cut1 < cut2) {
    cruza(a, b, cut1, cut2);
  } else {
    cruza(a, b, cut2, cut1);
  }
}

void MicroAG::cruzaYMutacion() {
  if (screening > 1) {
    screenChildren();
    for (int i = 0; i + 1 < tamPob; i += 2) {
      evaluateIndividual(nuevaPob[i]);
      evaluateIndividual(nuevaPob[i + 1]);
    }
    return;
  }
  for (int i = 0; i + 1 < tamPob; i += 2) {
    Individuo& child1 = nuevaPob[i];
    Individuo& child2 = nuevaPob[i + 1];
    varyPair(child1, child2);
    evaluateIndividual(child1);
    evaluateIndividual(child2);
  }
}

// Compares the others with p[0] alone and returns the first that dominates it, or 0; a later one
// may still dominate the one returned.
int MicroAG::mejorI(Individuo* p) {
  for (int i = 1; i < tamPob; ++i) {
    if (Domina(&p[0], &p[i]) == microag::kIsDominated) {
      return i;
    }
  }
  return 0;
}

// Copies the leader at most once: over the first child it dominates, unless an equal child comes
// earlier. When neither turns up, nuevaPob stays as it is.
void MicroAG::elitismo() {
  Individuo* leader = &pob[mejorI(pob)];
  for (int i = 0; i < tamPob; ++i) {
    const int code = Domina(leader, &nuevaPob[i]);
    if (code == microag::kEqual) {
      return;
    }
    if (code == microag::kDomina) {
      copiaxxx(&nuevaPob[i], leader);
      return;
    }
  }
}

void MicroAG::Mejores(int* first, int* second) {
  *second = -1;
  *first = mejorI(pob);
  for (int i = 0; i < tamPob; ++i) {
    if (i == *first) {
      continue;
    }
    const int code = Domina(&pob[*first], &pob[i]);
    if (code == microag::kIsDominated || code == microag::kIncomparable) {
      *second = i;
      return;
    }
  }
}

// Only the partners 0-1, 2-3 and so on are compared, so A, A, B, B counts as uniform.
int MicroAG::pobUniforme() {
  for (int i = 0; i + 1 < tamPob; i += 2) {
    if (Domina(&pob[i], &pob[i + 1]) != microag::kEqual) {
      return 0;
    }
  }
  return 1;
}
