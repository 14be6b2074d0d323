#include <microag/encoding/variable_operators.hpp>

#include <utility>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>

namespace microag {

void crossPerVariable(const Representacion& r, int* a, int* b) {
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int end = start + r.bitsVar[v];
    if (flip(0.5f) == 1) {
      for (int i = start; i < end; ++i) {
        std::swap(a[i], b[i]);
      }
    }
    start = end;
  }
}

int resetVariables(const Representacion& r, int* cromosoma, float p) {
  int changed = 0;
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int end = start + r.bitsVar[v];
    if (flip(p) == 1) {
      for (int i = start; i < end; ++i) {
        const int digit = rnd(0, r.base - 1);
        changed += digit != cromosoma[i] ? 1 : 0;
        cromosoma[i] = digit;
      }
    }
    start = end;
  }
  return changed;
}

}  // namespace microag
