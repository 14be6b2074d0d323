// The subtractive generator's whole state, saved and put back: a test reads
// the draws an operation is about to make and then lets the operation make
// them, or tells whether an operation drew at all.
#pragma once

#include <array>

struct GeneratorState {
  std::array<double, 55> table;  // oldrand
  int j;                         // jrand
  double pendingNormal;          // rndx2
  int computeNormal;             // rndcalcflag
  bool operator==(const GeneratorState& other) const;
};

GeneratorState saveGenerator();
void restoreGenerator(const GeneratorState& state);

// Runs the function on the coming draws, puts the generator back where it
// was, and returns the function's result: the next draws are those the
// function saw.
template <typename Function>
auto nextDraws(Function&& function) {
  const GeneratorState before = saveGenerator();
  auto result = function();
  restoreGenerator(before);
  return result;
}
