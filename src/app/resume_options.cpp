#include "app/resume_options.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/config_file.hpp"
#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "engine/checkpoint.hpp"
#include <microag/engine/study_preset.hpp>

namespace microag {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kPreset = "--preset";

struct Ajuste {
  std::string clave;   // as the document names it: "seed", "cycles"
  std::string opcion;  // the option that sets it
  const Json* guardado;
  const Json* dado;
};

const Json* busca(const Json& objeto, const std::string& clave) {
  const auto valor = objeto.find(clave);
  return valor == objeto.end() ? nullptr : &*valor;
}

// Every setting of the two documents, the problem and the seed first, then
// the configuration's in the saved order, then any only the other has.
std::vector<Ajuste> ajustes(const Json& guardado, const Json& dado) {
  std::vector<Ajuste> todos;
  for (const char* clave : {"problem", "seed"}) {
    todos.push_back({clave, opcionDeLaClave(clave), busca(guardado, clave), busca(dado, clave)});
  }
  const Json& g = guardado["configuration"];
  const Json& d = dado["configuration"];
  for (const auto& [clave, valor] : g.items()) {
    todos.push_back({clave, opcionDeLaClave(clave), &valor, busca(d, clave)});
  }
  for (const auto& [clave, valor] : d.items()) {
    if (busca(g, clave) == nullptr) {
      todos.push_back({clave, opcionDeLaClave(clave), nullptr, &valor});
    }
  }
  return todos;
}

std::string texto(const Json* valor) {
  return valor == nullptr ? "none" : valor->dump();
}

}  // namespace

CheckpointLeido leeCheckpoint(const std::string& ruta, Textos& textos) {
  errno = 0;
  std::ifstream archivo(ruta, std::ios::binary);
  if (!archivo) {
    const int error = errno;
    rechazaOpcion(
        kReanuda, ruta,
        std::string("cannot be read: ") + (error != 0 ? std::strerror(error) : "unknown error"));
  }
  CheckpointLeido leido{ruta, "", ""};
  try {
    // Read no further than its header's length: a device that never ends is
    // refused at its first bytes.
    leido.contenido = leeCheckpointEntero(archivo);
    std::istringstream contenido(leido.contenido);
    leido.identidad = identidadGuardada(contenido);
  } catch (const std::runtime_error& rechazo) {
    rechazaOpcion(kReanuda, ruta, rechazo.what());
  }
  leeDocumentoDeConfiguracion(ruta, leido.identidad, textos);
  return leido;
}

namespace {

// Refuses a configuration other than the checkpoint's run, naming the first
// setting that differs and `causa(option)`, what gives it.
void exigeLaMismaCorrida(const Opciones& o, const Configuracion& c,
                         const CheckpointLeido& checkpoint,
                         const std::function<std::string(const std::string&)>& causa) {
  const Resultado corrida{o.problema->nombre, *o.semilla, c, o.evaluaciones, 0, 0, 0.0, {}, {}};
  const std::string dada = documentoDeCorrida(corrida, o.formato, o.silencioso, o.indicadores);
  if (dada == checkpoint.identidad) {
    return;
  }
  const Json guardado = Json::parse(checkpoint.identidad);
  const Json actual = Json::parse(dada);
  for (const Ajuste& a : ajustes(guardado, actual)) {
    if (a.guardado == nullptr || a.dado == nullptr || *a.guardado != *a.dado) {
      rechazaOpcion(kReanuda, checkpoint.ruta,
                    "the run saved has " + a.clave + " " + texto(a.guardado) + ", not " +
                        texto(a.dado) + " as " + causa(a.opcion) +
                        ": a resumed run keeps the options it was started with");
    }
  }
  rechazaOpcion(kReanuda, checkpoint.ruta, "the options give another run than the one saved");
}

}  // namespace

void exigeLaCorridaDelCheckpoint(const Opciones& o, const CheckpointLeido& checkpoint,
                                 const Textos& textos) {
  exigeLaMismaCorrida(o, o.configuracion, checkpoint, [&](const std::string& opcion) {
    return textos.dada(opcion) ? textos.nombre(opcion) + " gives" : std::string("the options give");
  });
  // The run's own settings, read from the checkpoint, override a preset's:
  // the preset must be the run's already, as any option given must.
  if (textos.dada(kPreset)) {
    const Preset* preset = buscaPreset(textos.valor(kPreset));
    if (preset != nullptr) {
      Configuracion conPreset = o.configuracion;
      preset->aplica(conPreset);
      const std::string causa = textos.nombre(kPreset) + " " + textos.valor(kPreset) + " gives";
      exigeLaMismaCorrida(o, conPreset, checkpoint, [&](const std::string&) { return causa; });
    }
  }
}

}  // namespace microag
