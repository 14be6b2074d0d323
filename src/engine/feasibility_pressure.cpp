// The memory's pressure toward the feasible region while no feasible
// individual is known: the replaceable slots keep the least-violating
// individuals offered (Deb's rule: less violation beats more).
#include <microag/engine/population_memory.hpp>

namespace microag {

void PopulationMemory::keepLeastViolating(const Individuo& candidate) {
  int worst = -1;
  for (int slot = 0; slot < replaceable; ++slot) {
    const Individuo& held = slots[slot];
    if (held.violacion == candidate.violacion && dominance(held, candidate, nObj) == kEqual) {
      // Already kept: a second copy would only narrow the memory.
      return;
    }
    if (worst == -1 || held.violacion > slots[worst].violacion) {
      worst = slot;
    }
  }
  if (worst != -1 && candidate.violacion < slots[worst].violacion) {
    noteWrite(&slots[worst]);
    copyIndividual(slots[worst], candidate, nBits, nObj);
  }
}

}  // namespace microag
