// One solution of the engine, and the dominance of one over another.
#pragma once

#include <limits>

#include <microag/engine/dominance.hpp>

// One solution. The engine's individuals own their two arrays for the whole
// run and are copied into one another; within the archive, and within the
// memory, two individuals may trade their arrays instead (a compaction, a
// refill), so a pointer to an individual's arrays holds only until the
// engine next changes that set.
struct Individuo {
  double* objetivos;  // nObj objective values, all minimised
  int* cromosoma;     // nBits digits
  long long loc;      // grid cell of an archive member while the archive is full
  int violacion;      // restricciones of the chromosome, measured when it was evaluated
};

namespace microag {

// The constraint measure of an individual whose evaluation failed (batch.hpp),
// its objectives all infinite: every evaluated individual dominates it, the
// archive refuses it, and the memory is never given it.
inline constexpr int kFailedMeasure = std::numeric_limits<int>::max();
inline bool failedEvaluation(const Individuo& ind) {
  return ind.violacion == kFailedMeasure;
}

// Dominance code of a over b (dominance.hpp), as MicroAG::Domina gives it:
// the constraint measures kept in violacion decide first, the smaller
// dominating; on equal measures the objectives: kDomina, kIsDominated, kEqual
// (all equal, a NaN counting as equal), or kIncomparable at the first
// objective that contradicts an earlier strict difference.
inline int dominance(const Individuo& a, const Individuo& b, int nObj) {
  if (a.violacion < b.violacion) {
    return kDomina;
  }
  if (b.violacion < a.violacion) {
    return kIsDominated;
  }
  // Neither dominates from the first objective at which each has been
  // strictly better somewhere; later objectives are not read. The flags are
  // gathered without a branch on each comparison, whose outcome is a coin
  // toss.
  int aBetter = 0;
  int bBetter = 0;
  for (int i = 0; i < nObj; ++i) {
    aBetter |= a.objetivos[i] < b.objetivos[i] ? 1 : 0;
    bBetter |= b.objetivos[i] < a.objetivos[i] ? 1 : 0;
    if ((aBetter & bBetter) != 0) {
      return kIncomparable;
    }
  }
  if (aBetter != 0) {
    return kDomina;
  }
  return bBetter != 0 ? kIsDominated : kEqual;
}

// Copies the chromosome (nBits digits), the objectives (nObj values), loc and
// violacion of origin into destination's own arrays.
void copyIndividual(Individuo& destination, const Individuo& origin, int nBits, int nObj);

// Releases the arrays of howMany individuals and the array itself; sets the
// pointer to nullptr. Safe on nullptr.
void freeIndividuals(Individuo*& individuals, int howMany);

}  // namespace microag
