#include <microag/engine/study_preset.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace microag {

namespace {

// Grid divisions per objective for an archive of 100, by the number of
// objectives: the most that keep a few members in each occupied cell. With
// fewer members than cells most of them sit alone, and a newcomer then
// always displaces the member of the lowest-numbered cell.
int studyDivisions(int nObj) {
  if (nObj <= 2) {
    return 60;
  }
  return nObj == 3 ? 8 : 4;
}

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
  const std::int64_t budget = runEvaluations(c);
  c.base = 2;
  c.modoGray = GrayMode::perVariable;
  c.cruce = Crossover::perVariable;
  c.pCruza = 1.0;
  c.mutacionesPorCromosoma = 0.5;
  c.nReinicios = 0.3;
  c.nGenMicro = 1;
  c.periodoElitismo = 1;
  c.pNoReemplazable = 0.0;
  c.tamMemoria = c.tamPareto;
  c.nDivisiones = studyDivisions(c.nObj);
  c.displacement = Displacement::nearestNeighbour;
  c.flipDuplicates = true;
  c.polynomialMutations = 1.0;
  c.polynomialEta = 20.0;
  c.sbxShare = 0.5;
  c.sbxEta = 20.0;
  // The fewest cycles that reach the budget; a population the engine would
  // refuse is left to its check.
  const std::int64_t perCycle = std::max<std::int64_t>(1, evaluationsPerCycle(c));
  const std::int64_t lacks = std::max<std::int64_t>(0, budget - c.tamMemoria - c.tamPob);
  const std::int64_t cycles = (lacks + perCycle - 1) / perCycle;
  c.nCiclos = static_cast<int>(std::min<std::int64_t>(cycles, std::numeric_limits<int>::max()));
}

}  // namespace microag
