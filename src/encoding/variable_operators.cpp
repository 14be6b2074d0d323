#include <microag/encoding/variable_operators.hpp>

#include <algorithm>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>
#include "encoding/kept_threshold.hpp"
#include "random/trials.hpp"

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

// Both run their trials flip(p) over the variables by trials::run, the
// successes handled as they come.
void crossPerVariable(const Representacion& r, int* a, int* b) {
  thread_local KeptThreshold kept;
  const FlipThreshold& half = kept.of(0.5f);
  VariableStarts starts(r);
  const int n = r.ngenes;
  trials::run(n, half, [&](int v) {
    const int start = starts.at(v);
    std::swap_ranges(a + start, a + start + r.bitsVar[v], b + start);
    return true;
  });
}

int resetVariables(const Representacion& r, int* cromosoma, float p) {
  int changed = 0;
  thread_local KeptThreshold kept;
  const FlipThreshold& threshold = kept.of(p);
  VariableStarts starts(r);
  const int n = r.ngenes;
  trials::run(n, threshold, [&](int v) {
    const int start = starts.at(v);
    for (int i = start; i < start + r.bitsVar[v]; ++i) {
      const int digit = rnd(0, r.base - 1);
      changed += digit != cromosoma[i] ? 1 : 0;
      cromosoma[i] = digit;
    }
    return true;
  });
  return changed;
}

}  // namespace microag
