// The variation of a pair of children (crossover, mutation, resets) with the
// remedies among the operators of a micro-generation: real-coded variation
// on the decoded values (SBX, polynomial mutation), the flip of a child
// identical to a parent, and the offer of every child to an archive that is
// not full. Each remedy is off in the engine's own algorithm.
#include <algorithm>
#include <vector>

#include <microag/encoding/real_variation.hpp>
#include <microag/encoding/variable_operators.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/random/random.hpp>

namespace {

bool sameDigits(const int* a, const int* b, int howMany) {
  return std::equal(a, a + howMany, b);
}

// One digit of the chromosome, drawn at random, made another digit.
void changeOneDigit(int* cromosoma, int nBits, int base) {
  const int position = rnd(0, nBits - 1);
  const int other = rnd(1, base - 1);
  cromosoma[position] = (cromosoma[position] + other) % base;
}

}  // namespace

void MicroAG::varyPair(Individuo& child1, Individuo& child2) {
  const auto n = static_cast<std::size_t>(nBits);
  if (flipDuplicates) {
    parentDigits.resize(2 * n);
    copia(parentDigits.data(), child1.cromosoma, nBits);
    copia(parentDigits.data() + n, child2.cromosoma, nBits);
  }
  if (flip(static_cast<float>(pCruza)) == 1) {
    ++nCruzas;
    if (sbxShare > 0.0 && flip(static_cast<float>(sbxShare)) == 1) {
      microag::simulatedBinaryCrossover(*this, child1.cromosoma, child2.cromosoma, sbxEta);
    } else if (cruce == microag::Crossover::perVariable) {
      microag::crossPerVariable(*this, child1.cromosoma, child2.cromosoma);
    } else {
      crossTwoPoints(child1.cromosoma, child2.cromosoma);
    }
  }
  if (polynomialMutations > 0.0) {
    const auto p = static_cast<float>(polynomialMutations / ngenes);
    nMutaciones += microag::polynomialMutation(*this, child1.cromosoma, p, polynomialEta);
    nMutaciones += microag::polynomialMutation(*this, child2.cromosoma, p, polynomialEta);
  } else {
    nMutaciones += muta(child1.cromosoma, static_cast<float>(pMuta));
    nMutaciones += muta(child2.cromosoma, static_cast<float>(pMuta));
  }
  if (nReinicios > 0.0) {
    const auto p = static_cast<float>(nReinicios / ngenes);
    nMutaciones += microag::resetVariables(*this, child1.cromosoma, p);
    nMutaciones += microag::resetVariables(*this, child2.cromosoma, p);
  }
  if (flipDuplicates && nBits > 0) {
    for (Individuo* child : {&child1, &child2}) {
      if (sameDigits(child->cromosoma, parentDigits.data(), nBits) ||
          sameDigits(child->cromosoma, parentDigits.data() + n, nBits)) {
        changeOneDigit(child->cromosoma, nBits, base);
        ++nMutaciones;
      }
    }
  }
}
