#include "app/option_texts.hpp"

#include "app/option_table.hpp"

namespace microag {

std::string Textos::valor(const std::string& opcion) const {
  const auto v = valores.find(opcion);
  return v == valores.end() ? "" : v->second;
}

std::string Textos::nombre(const std::string& opcion) const {
  const auto o = origen.find(opcion);
  return o == origen.end() ? opcion : o->second + ": " + claveDe(opcion);
}

}  // namespace microag
