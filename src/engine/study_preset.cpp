#include <microag/engine/study_preset.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/parameter_names.hpp"

namespace microag {

const std::vector<std::pair<const char*, double>>& expensiveValues() {
  // No share of the refill for the ends: with a memory of 20 and a few
  // hundred evaluations it lost at 100 and 300 (docs/research-notes.md).
  static const std::vector<std::pair<const char*, double>> values = {
      {"screening", 20},
      {"screeningHistory", 10},
      {"tamMemoria", 20},
      {"extremeShare", 0},
  };
  return values;
}

namespace {

void applyClassicPreset(Configuration& /*c*/) {}

// The study preset with the screening of children by a model of the
// objectives and a memory small enough to leave most of a few hundred
// evaluations to the search. The budget of the configuration before the
// preset stays when it is an expensive model's (at most
// kExpensiveLargestBudget); a larger one, the built-in configuration's
// among them, becomes kExpensiveEvaluations. Applied again over its own
// configuration, it changes nothing, as a resumed run's check needs.
void applyExpensivePreset(Configuration& c) {
  const std::int64_t before = runEvaluations(c);
  applyStudyPreset(c);
  for (const auto& [name, value] : expensiveValues()) {
    findParameter(name)->field.set(c, value);
  }
  const std::int64_t budget = before <= kExpensiveLargestBudget ? before : kExpensiveEvaluations;
  c.nCiclos = 0;
  const std::int64_t lacks = budget - runEvaluations(c);
  const std::int64_t perCycle = std::max<std::int64_t>(1, evaluationsPerCycle(c));
  c.nCiclos = static_cast<int>(std::max<std::int64_t>(0, (lacks + perCycle - 1) / perCycle));
}

}  // namespace

const std::vector<Preset>& presets() {
  static const std::vector<Preset> all = {
      {"study", "the recommended configuration, the default; see the README", applyStudyPreset},
      {"classic", "the engine's built-in configuration, as the engine has it", applyClassicPreset},
      {"expensive",
       "for expensive models and budgets of 100 to 2,000 evaluations: the study preset whose "
       "children are screened by a model of the objectives; 300 evaluations unless a budget "
       "is given",
       applyExpensivePreset},
  };
  return all;
}

const char* const kDefaultPreset = "study";

const Preset* findPreset(const std::string& name) {
  for (const Preset& p : presets()) {
    if (name == p.name) {
      return &p;
    }
  }
  return nullptr;
}

void applyStudyPreset(Configuration& c) {
  // The values first, then what derives from them, then the cycles of the
  // budget of the configuration as it was.
  const std::int64_t budget = runEvaluations(c);
  for (const PresetKind stage :
       {PresetKind::value, PresetKind::perLength, PresetKind::derived, PresetKind::fromBudget}) {
    for (const Parameter& p : parameterRegistry()) {
      if (p.study.kind != stage) {
        continue;
      }
      if (stage == PresetKind::perLength) {
        c.mutacionesPorCromosoma = p.study.value;
      } else {
        p.field.set(c, stage == PresetKind::value ? p.study.value : p.study.derive(c, budget));
      }
    }
  }
}

}  // namespace microag
