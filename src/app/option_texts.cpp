#include "app/option_texts.hpp"

#include "app/option_table.hpp"

namespace microag {

std::string Textos::valor(const std::string& opcion) const {
  const auto v = valores.find(opcion);
  return v == valores.end() ? "" : v->second;
}

bool& Textos::interruptor(const std::string& opcion) {
  if (opcion == kMismasVariables) {
    return iguales;
  }
  return opcion == kSilencioso ? silencioso : indicadores;
}

std::string Textos::nombre(const std::string& opcion) const {
  const auto o = origen.find(opcion);
  if (o == origen.end()) {
    return opcion;
  }
  // The problem and the seed are keys of the document, the others of its
  // "configuration".
  const bool arriba = opcion == kProblema || opcion == kSemilla;
  return o->second + ": " + (arriba ? "" : "configuration.") + claveDe(opcion);
}

}  // namespace microag
