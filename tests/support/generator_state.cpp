/*
 * Copies the generator's four globals out and back as one unit; restoring only some of them would
 * mix two states and change the coming draws.
 */
#include "support/generator_state.hpp"

#include <algorithm>

#include <microag/random/random.hpp>

bool GeneratorState::operator==(const GeneratorState& other) const {
  return table == other.table && j == other.j && pendingNormal == other.pendingNormal &&
         computeNormal == other.computeNormal;
}

GeneratorState saveGenerator() {
  GeneratorState state{};
  // The 55 entries fill the table exactly.
  std::copy(oldrand, oldrand + 55, state.table.begin());
  state.j = jrand;
  state.pendingNormal = rndx2;
  state.computeNormal = rndcalcflag;
  return state;
}

void restoreGenerator(const GeneratorState& state) {
  std::copy(state.table.begin(), state.table.end(), oldrand);
  jrand = state.j;
  rndx2 = state.pendingNormal;
  rndcalcflag = state.computeNormal;
}
