// Presets: configurations chosen for a purpose, applied over a configuration
// whose problem (its variables and number of objectives) is already set.
//
// "study", the recommended configuration for studies that compare fronts at
// equal evaluations, chosen from the quality benchmark (bench/quality/run.sh,
// docs/quality.md). Over the engine's own algorithm
// it sets:
//   modoGray perVariable, base 2   a changed digit moves only its own variable
//   cruce perVariable, pCruza 1    children swap whole variables, every pair
//   mutacionesPorCromosoma 0.5     half a gene per child on average (0.5/L)
//   nReinicios 0.3                 0.3 variables per child drawn anew: escapes
//                                  local fronts (ZDT4) at a small cost elsewhere
//   nGenMicro 1                    one micro-generation per cycle: the archive's
//                                  progress reaches the parents at once
//   periodoElitismo 1              the memory refilled from the archive every
//   pNoReemplazable 0                cycle, all of it,
//   tamMemoria = tamPareto           with room for the whole archive
//   nDivisiones 60, 8 or 4         for 1-2, 3, or 4 and more objectives: a few
//                                  members per occupied cell of the grid
//   nCiclos                        the fewest that make as many evaluations as
//                                  the configuration's (11,988 cycles for the
//                                  built-in one's 48,054)
// The archive's capacity, the population and the problem stay as they are.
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

// Every preset, by name.
const std::vector<Preset>& presets();
// The preset of that name, or nullptr.
const Preset* findPreset(const std::string& name);

// The "study" preset, as described above.
void applyStudyPreset(Configuration& c);

}  // namespace microag
