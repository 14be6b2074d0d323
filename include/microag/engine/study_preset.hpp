// Presets: configurations chosen for a purpose, applied over a configuration
// whose problem (its variables and number of objectives) is already set.
//
// "study", the recommended configuration and the programs' default, chosen
// from the quality benchmark over the whole training suite (bench/quality/,
// docs/quality.md, docs/research-notes.md). Over the engine's own algorithm
// it sets:
//   modoGray perVariable, base 2   a changed digit moves only its own variable
//   cruce perVariable, pCruza 1    children swap whole variables, every pair,
//   sbxShare 0.5, sbxEta 20          or, in half of the pairs, SBX on the
//                                    decoded values
//   polynomialMutations 1, eta 20  polynomial mutation of one variable per
//                                  child on average, in place of digit
//                                  mutation, written back at the variables'
//                                  own precision
//   nReinicios 0.3                 0.3 variables per child drawn anew
//   flipDuplicates                 no child repeats a parent
//   displacement nearestNeighbour  a full archive keeps the best member in
//                                  each objective and gives up the member
//                                  nearest to another: the ends of the front
//                                  stay
//   nGenMicro 1                    one micro-generation per cycle: the archive's
//                                  progress reaches the parents at once
//   periodoElitismo 1              the memory refilled from the archive every
//   pNoReemplazable 0                cycle, all of it,
//   tamMemoria = tamPareto           with room for the whole archive
//   nDivisiones 60, 8 or 4         for 1-2, 3, or 4 and more objectives
//   nCiclos                        the fewest that make as many evaluations as
//                                  the configuration's (11,988 cycles for the
//                                  built-in one's 48,054)
// The archive's capacity, the population and the problem stay as they are.
//
// "classic", the engine's built-in configuration as it is: nothing changed.
#pragma once

#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>

namespace microag {

struct Preset {
  const char* name;  // the user's name: "study"
  const char* help;  // what it is for, in a few words
  void (*apply)(Configuration& c);
};

// The preset that the programs and the Python module apply when none is
// named: "study".
extern const char* const kDefaultPreset;

// Every preset, by name.
const std::vector<Preset>& presets();
// The preset of that name, or nullptr.
const Preset* findPreset(const std::string& name);

// The "study" preset, as described above.
void applyStudyPreset(Configuration& c);

}  // namespace microag
