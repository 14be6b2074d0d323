// Presets: configurations chosen for a purpose, applied over a configuration
// whose problem (its variables and number of objectives) is already set.
//
// "study", the recommended configuration and the programs' default, chosen
// from the quality benchmark over the whole training suite (bench/quality/,
// docs/quality.md, docs/research-notes.md): per-variable Gray code and
// crossover, SBX in half of the crossed pairs, polynomial mutation in place of
// the mutation of digits, variable resets, no child repeating a parent, the
// nearest-neighbour displacement, one micro-generation per cycle, a memory as
// large as the archive refilled from it every cycle, the grid's divisions by
// the number of objectives, and the cycles that make as many evaluations as
// the configuration's. Each parameter's value is in its row of the registry
// (src/engine/parameter_names.cpp; docs/command-line.md's table). The
// archive's capacity, the population and the problem stay as they are.
//
// "classic", the engine's built-in configuration as it is: nothing changed.
//
// "expensive", for models that allow a few hundred evaluations: the study
// preset with expensiveValues() over it (the screening of children by a
// model of the objectives, a small memory, no share of the refill for the
// ends of the front), and cycles for the budget of the configuration before
// it when that is at most kExpensiveLargestBudget, else for
// kExpensiveEvaluations; a budget given after the preset replaces them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

// What the "expensive" preset sets over the study preset: parameters by
// their engine names.
const std::vector<std::pair<const char*, double>>& expensiveValues();
// The evaluations that the "expensive" preset's cycles make when the
// configuration's budget is larger than kExpensiveLargestBudget.
constexpr std::int64_t kExpensiveEvaluations = 300;
constexpr std::int64_t kExpensiveLargestBudget = 10000;

}  // namespace microag
