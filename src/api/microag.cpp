#include <microag/microag.hpp>

#include <limits>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>

namespace microag {

Configuracion configuration(std::vector<Variable> variables, int objectives,
                            const std::string& preset) {
  Configuracion c = configuracionIncorporada();
  c.variables = std::move(variables);
  c.nObj = objectives;
  if (!preset.empty()) {
    const Preset* p = buscaPreset(preset);
    if (p == nullptr) {
      throw std::invalid_argument("preset '" + preset + "': there is no preset of that name");
    }
    p->aplica(c);
  }
  return c;
}

Frente Result::front() const {
  Frente front(f.empty() ? 0 : f.front().size());
  for (const std::vector<double>& objectives : f) {
    front.agrega(objectives);
  }
  return front;
}

Result runEngine(const Configuracion& c, const RunSettings& settings,
                 const std::function<std::unique_ptr<MicroAG>(const Configuracion&)>& build) {
  Configuracion adjusted = c;
  if (settings.evaluations > 0) {
    const std::int64_t cycles = ciclosParaEvaluaciones(c, settings.evaluations);
    if (cycles < 0 || cycles > std::numeric_limits<int>::max()) {
      throw std::invalid_argument("evaluations = " + std::to_string(settings.evaluations) +
                                  ": no number of cycles of this configuration makes them");
    }
    adjusted.nCiclos = static_cast<int>(cycles);
  }
  fijaTiempoSemilla(static_cast<std::time_t>(settings.seed));
  std::unique_ptr<MicroAG> engine;
  {
    const DestinoInforme destination(settings.report);
    engine = build(adjusted);
  }
  engine->Alg();
  Result r;
  r.evaluations = engine->nEvaluaciones;
  for (Solucion& s : engine->soluciones()) {
    r.x.push_back(std::move(s.variables));
    r.f.push_back(std::move(s.objetivos));
    r.cv.push_back(s.restriccion);
  }
  return r;
}

}  // namespace microag
