/*
 * Builds a configuration from the built-in defaults plus an optional preset, then runs an engine
 * on it and copies its solutions into a Result of parallel x, f and cv vectors.
 */
#include <microag/microag.hpp>

#include <limits>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>

namespace microag {

Configuration configuration(std::vector<Variable> variables, int objectives,
                            const std::string& preset) {
  Configuration c = builtInConfiguration();
  c.variables = std::move(variables);
  c.nObj = objectives;
  if (!preset.empty()) {
    const Preset* p = findPreset(preset);
    if (p == nullptr) {
      throw std::invalid_argument("preset '" + preset + "': there is no preset of that name");
    }
    // Applied last, so whatever the preset sets replaces the defaults and the arguments above.
    p->apply(c);
  }
  return c;
}

Front Result::front() const {
  // The first row fixes the front's dimension; with no rows it is 0.
  Front front(f.empty() ? 0 : f.front().size());
  for (const std::vector<double>& objectives : f) {
    front.add(objectives);
  }
  return front;
}

Result runEngine(const Configuration& c, const RunSettings& settings,
                 const std::function<std::unique_ptr<MicroAG>(const Configuration&)>& build) {
  Configuration adjusted = c;
  // Zero or a negative budget keeps the configuration's own nCiclos.
  if (settings.evaluations > 0) {
    const std::int64_t cycles = cyclesForEvaluations(c, settings.evaluations);
    // Checked before the cast to int below, which could not hold a larger count.
    if (cycles < 0 || cycles > std::numeric_limits<int>::max()) {
      throw std::invalid_argument("evaluations = " + std::to_string(settings.evaluations) +
                                  ": no number of cycles of this configuration makes them");
    }
    adjusted.nCiclos = static_cast<int>(cycles);
  }
  // Set before build, so that the engine is constructed under this seed.
  setSeedTime(static_cast<std::time_t>(settings.seed));
  std::unique_ptr<MicroAG> engine;
  {
    // Lives only while build runs; Alg runs after it is destroyed.
    const ReportDestination destination(settings.report);
    engine = build(adjusted);
  }
  engine->Alg();
  Result r;
  r.evaluations = engine->evaluationCount;
  for (Solution& s : engine->solutions()) {
    r.x.push_back(std::move(s.variables));
    r.f.push_back(std::move(s.objetivos));
    r.cv.push_back(s.constraint);
  }
  return r;
}

}  // namespace microag
