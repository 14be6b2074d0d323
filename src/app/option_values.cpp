#include "app/option_values.hpp"

#include "app/options.hpp"
#include "engine/number_text.hpp"

namespace microag {

namespace {

template <typename T>
T leeEnteroEntre(const std::string& opcion, const std::string& texto, T minimo) {
  T valor = 0;
  if (!parseWhole(texto, valor) || valor < minimo) {
    rechazaOpcion(opcion, texto,
                  "must be an integer from " + std::to_string(minimo) + " to " +
                      std::to_string(std::numeric_limits<T>::max()));
  }
  return valor;
}

}  // namespace

void rechazaOpcion(const std::string& opcion, const std::string& texto,
                   const std::string& aceptado) {
  throw OpcionInvalida(opcion + " " + (texto.empty() ? "\"\"" : texto) + ": " + aceptado);
}

int leeEntero(const std::string& opcion, const std::string& texto, int minimo) {
  return leeEnteroEntre(opcion, texto, minimo);
}

std::int64_t leeEntero64(const std::string& opcion, const std::string& texto, std::int64_t minimo) {
  return leeEnteroEntre(opcion, texto, minimo);
}

double leeReal(const std::string& opcion, const std::string& texto) {
  double valor = 0.0;
  if (!parseWhole(texto, valor)) {
    rechazaOpcion(opcion, texto, "must be a decimal number");
  }
  return valor;
}

std::uint32_t leeSemilla(const std::string& opcion, const std::string& texto) {
  return leeEnteroEntre<std::uint32_t>(opcion, texto, 0);
}

Variable leeVariable(const std::string& opcion, const std::string& texto) {
  const std::string::size_type primero = texto.find(':');
  const std::string::size_type segundo =
      primero == std::string::npos ? primero : texto.find(':', primero + 1);
  Variable v{0.0, 0.0, 0};
  const bool leida = segundo != std::string::npos && parseWhole(texto.substr(0, primero), v.linf) &&
                     parseWhole(texto.substr(primero + 1, segundo - primero - 1), v.lsup) &&
                     parseWhole(texto.substr(segundo + 1), v.precision);
  if (!leida) {
    rechazaOpcion(opcion, texto,
                  "must be LO:HI:PREC, the lower and upper bounds (decimal numbers) and the "
                  "decimal digits of precision (an integer)");
  }
  return v;
}

}  // namespace microag
