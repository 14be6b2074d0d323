#include "app/array_index.hpp"

#include <limits>

#include "app/option_values.hpp"

namespace microag {

namespace {

constexpr const char* kIndice = "--array-index";

}  // namespace

std::string archivoConIndice(const std::string& archivo, std::uint32_t indice) {
  const std::string::size_type carpeta = archivo.rfind('/');
  const std::string::size_type nombre = carpeta == std::string::npos ? 0 : carpeta + 1;
  std::string::size_type punto = archivo.rfind('.');
  // A dot that starts the name (".front") marks no extension.
  if (punto == std::string::npos || punto <= nombre) {
    punto = archivo.size();
  }
  return archivo.substr(0, punto) + "-" + std::to_string(indice) + archivo.substr(punto);
}

void aplicaIndiceDeArreglo(Opciones& o, const std::string& texto) {
  const std::uint32_t indice = leeSemilla(kIndice, texto);
  if (!o.semilla) {
    rechazaOpcion(kIndice, texto, "needs --seed, the seed of the array's run 0");
  }
  const std::uint32_t base = *o.semilla;
  if (indice > std::numeric_limits<std::uint32_t>::max() - base) {
    rechazaOpcion(kIndice, texto,
                  "the seed --seed + --array-index must not exceed 4294967295 (--seed is " +
                      std::to_string(base) + ")");
  }
  o.semilla = base + indice;
  o.archivoSalida = archivoConIndice(o.archivoSalida, indice);
}

}  // namespace microag
