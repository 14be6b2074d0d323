#include "app/option_table.hpp"

#include "engine/parameter_names.hpp"

namespace microag {

const std::vector<OpcionDelMotor>& opcionesDelMotor() {
  static const std::vector<OpcionDelMotor> opciones = [] {
    std::vector<OpcionDelMotor> todas;
    for (const ParametroDelMotor& p : kParametrosDelMotor) {
      todas.push_back(
          {std::string("--") + p.opcion, p.nombre, p.ayuda, p.entero, p.real, p.minimo});
    }
    return todas;
  }();
  return opciones;
}

std::string claveDe(const std::string& opcion) {
  return opcion == kVariable ? "variables" : opcion.substr(2);
}

std::string opcionDeLaClave(const std::string& clave) {
  return clave == "variables" ? kVariable : "--" + clave;
}

}  // namespace microag
