#include "app/option_values.hpp"

#include <charconv>
#include <system_error>

#include "app/options.hpp"

namespace microag {

namespace {

// Whether the whole text is a number of type T, read into valor.
template <typename T>
bool leeNumero(const std::string& texto, T& valor) {
  const char* fin = texto.data() + texto.size();
  const auto [resto, error] = std::from_chars(texto.data(), fin, valor);
  return error == std::errc() && resto == fin;
}

template <typename T>
T leeEnteroEntre(const std::string& opcion, const std::string& texto, T minimo) {
  T valor = 0;
  if (!leeNumero(texto, valor) || valor < minimo) {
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
  if (!leeNumero(texto, valor)) {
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
  const bool leida = segundo != std::string::npos && leeNumero(texto.substr(0, primero), v.linf) &&
                     leeNumero(texto.substr(primero + 1, segundo - primero - 1), v.lsup) &&
                     leeNumero(texto.substr(segundo + 1), v.precision);
  if (!leida) {
    rechazaOpcion(opcion, texto,
                  "must be LO:HI:PREC, the lower and upper bounds (decimal numbers) and the "
                  "decimal digits of precision (an integer)");
  }
  return v;
}

std::string textoExacto(double valor) {
  char cifras[32];
  const std::to_chars_result fin = std::to_chars(cifras, cifras + sizeof cifras, valor);
  return std::string(cifras, fin.ptr);
}

}  // namespace microag
