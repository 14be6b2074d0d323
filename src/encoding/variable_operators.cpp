#include <microag/encoding/variable_operators.hpp>

#include <algorithm>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>
#include "encoding/variable_starts.hpp"
#include "encoding/variable_trials.hpp"

namespace microag {

// Both run their trials flip(p) over the variables by eachVariableTrial, the
// successes handled as they come.
void crossPerVariable(const Representacion& r, int* a, int* b) {
  VariableStarts starts(r);
  const int n = r.ngenes;
  // Variables exchanged one after another are adjacent digits: each run of
  // them is exchanged as one range once it ends.
  int runStart = 0;
  int runEnd = 0;
  eachVariableTrial(n, 0.5f, [&](int v) {
    const int start = starts.at(v);
    const int count = std::max(r.bitsVar[v], 0);
    if (start != runEnd) {
      swapDigits(a + runStart, b + runStart, runEnd - runStart);
      runStart = start;
    }
    runEnd = start + count;
  });
  swapDigits(a + runStart, b + runStart, runEnd - runStart);
}

int resetVariables(const Representacion& r, int* cromosoma, float p) {
  int changed = 0;
  VariableStarts starts(r);
  const int n = r.ngenes;
  eachVariableTrial(n, p, [&](int v) {
    const int start = starts.at(v);
    for (int i = start; i < start + r.bitsVar[v]; ++i) {
      const int digit = rnd(0, r.base - 1);
      changed += digit != cromosoma[i] ? 1 : 0;
      cromosoma[i] = digit;
    }
  });
  return changed;
}

}  // namespace microag
