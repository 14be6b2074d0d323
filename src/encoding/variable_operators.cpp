#include <microag/encoding/variable_operators.hpp>

#include <algorithm>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>
#include "encoding/kept_threshold.hpp"

namespace microag {

namespace {

// The first digit of each variable in turn, as a run of trials reaches it.
class VariableStarts {
 public:
  explicit VariableStarts(const Representacion& r) : r_(r) {}

  // The first digit of variable v, v rising from call to call.
  int at(int v) {
    for (; next_ < v; ++next_) {
      start_ += r_.bitsVar[next_];
    }
    return start_;
  }

 private:
  const Representacion& r_;
  int next_ = 0;
  int start_ = 0;
};

}  // namespace

// Both run their trials as failedTrials does, in one call up to the next
// success.
void crossPerVariable(const Representacion& r, int* a, int* b) {
  thread_local KeptThreshold kept;
  const FlipThreshold& half = kept.of(0.5f);
  VariableStarts starts(r);
  const int n = r.ngenes;
  for (int v = failedTrials(half, n); v < n; v += 1 + failedTrials(half, n - v - 1)) {
    const int start = starts.at(v);
    std::swap_ranges(a + start, a + start + r.bitsVar[v], b + start);
  }
}

int resetVariables(const Representacion& r, int* cromosoma, float p) {
  int changed = 0;
  thread_local KeptThreshold kept;
  const FlipThreshold& threshold = kept.of(p);
  VariableStarts starts(r);
  const int n = r.ngenes;
  for (int v = failedTrials(threshold, n); v < n; v += 1 + failedTrials(threshold, n - v - 1)) {
    const int start = starts.at(v);
    for (int i = start; i < start + r.bitsVar[v]; ++i) {
      const int digit = rnd(0, r.base - 1);
      changed += digit != cromosoma[i] ? 1 : 0;
      cromosoma[i] = digit;
    }
  }
  return changed;
}

}  // namespace microag
