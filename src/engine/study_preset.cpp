#include <microag/engine/study_preset.hpp>

#include <cstdint>

#include "engine/parameter_names.hpp"

namespace microag {

namespace {

void applyClassicPreset(Configuration& /*c*/) {}

}  // namespace

const std::vector<Preset>& presets() {
  static const std::vector<Preset> all = {
      {"study", "the recommended configuration, the default; see the README", applyStudyPreset},
      {"classic", "the engine's built-in configuration, as the engine has it", applyClassicPreset},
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
