#include "app/variation_options.hpp"

#include "app/option_values.hpp"
#include "engine/parameter_names.hpp"
#include <microag/engine/study_preset.hpp>

namespace microag {

namespace {

constexpr const char* kPreset = "--preset";
constexpr const char* kMutacion = "--mutation";

std::string comoOpcion(const EleccionDelMotor& e) {
  return std::string("--") + e.opcion;
}

std::string nombresDePresets() {
  std::string nombres;
  for (const Preset& p : presets()) {
    nombres += (nombres.empty() ? "" : ", ") + std::string(p.nombre);
  }
  return nombres;
}

}  // namespace

void declaraOpcionesDeVariacion(CLI::App& app, TextosDeVariacion& textos) {
  std::string ayuda = "apply a preset, then the options given:";
  for (const Preset& p : presets()) {
    ayuda += std::string(" ") + p.nombre + " (" + p.ayuda + ")";
  }
  app.add_option(kPreset, textos[kPreset], ayuda)->type_name("NAME")->take_last();
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    app.add_option(comoOpcion(e), textos[comoOpcion(e)],
                   std::string(e.ayuda) + ": " + listaDeValores(e))
        ->type_name("NAME")
        ->default_str(e.valores.front())
        ->take_last();
  }
}

void aplicaPresetDado(const TextosDeVariacion& textos, const std::set<std::string>& dadas,
                      Configuracion& c) {
  if (dadas.count(kPreset) == 0) {
    return;
  }
  const std::string& nombre = textos.at(kPreset);
  const Preset* p = buscaPreset(nombre);
  if (p == nullptr) {
    rechazaOpcion(kPreset, nombre, "must be " + nombresDePresets());
  }
  p->aplica(c);
}

void aplicaEleccionesDadas(const TextosDeVariacion& textos, const std::set<std::string>& dadas,
                           Configuracion& c) {
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    const std::string opcion = comoOpcion(e);
    if (dadas.count(opcion) == 0) {
      continue;
    }
    const std::string& valor = textos.at(opcion);
    const int indice = indiceDeValor(e, valor);
    if (indice < 0) {
      rechazaOpcion(opcion, valor, "must be " + listaDeValores(e));
    }
    e.fija(c, indice);
  }
}

bool aplicaPorLongitud(const std::string& opcion, const std::string& texto, Configuracion& c) {
  if (opcion != kMutacion) {
    return false;
  }
  c.mutacionesPorCromosoma = leePorLongitud(texto);
  if (!c.mutacionesPorCromosoma && texto.find('/') != std::string::npos) {
    rechazaOpcion(opcion, texto,
                  "must be a probability, or K/L for K over the chromosome's length (1/L)");
  }
  return c.mutacionesPorCromosoma.has_value();
}

std::string opcionDeVariacion(const std::string& parametro) {
  if (parametro == "mutacionesPorCromosoma") {
    return kMutacion;
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    if (parametro == e.nombre) {
      return comoOpcion(e);
    }
  }
  return "";
}

}  // namespace microag
