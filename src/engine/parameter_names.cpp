#include "engine/parameter_names.hpp"

#include <cctype>

namespace microag {

const ParametroDelMotor* buscaParametro(const std::string& nombre) {
  for (const ParametroDelMotor& p : kParametrosDelMotor) {
    if (nombre == p.nombre) {
      return &p;
    }
  }
  return nullptr;
}

std::string reemplazaPalabra(std::string texto, const std::string& palabra,
                             const std::string& por) {
  const auto esDeNombre = [&texto](std::string::size_type i) {
    return i < texto.size() && std::isalnum(static_cast<unsigned char>(texto[i])) != 0;
  };
  for (auto i = texto.find(palabra); i != std::string::npos; i = texto.find(palabra, i)) {
    if ((i > 0 && esDeNombre(i - 1)) || esDeNombre(i + palabra.size())) {
      i += palabra.size();
      continue;
    }
    texto.replace(i, palabra.size(), por);
    i += por.size();
  }
  return texto;
}

}  // namespace microag
