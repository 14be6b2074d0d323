// The values of the microag program's options, read from their text. Each
// reader throws OpcionInvalida naming the option (as Textos::nombre gives it),
// the text and what is accepted.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include <microag/engine/configuration.hpp>

namespace microag {

// A decimal integer from minimo to the largest int.
int leeEntero(const std::string& opcion, const std::string& texto, int minimo);
// A decimal integer from minimo to the largest 64-bit integer.
std::int64_t leeEntero64(const std::string& opcion, const std::string& texto, std::int64_t minimo);
// A decimal real number.
double leeReal(const std::string& opcion, const std::string& texto);
// A decimal integer from 0 to 4294967295: what srand takes.
std::uint32_t leeSemilla(const std::string& opcion, const std::string& texto);
// LO:HI:PREC, the bounds and the decimal digits of precision of a variable.
Variable leeVariable(const std::string& opcion, const std::string& texto);

// Throws OpcionInvalida with "<opcion> <texto>: <aceptado>".
[[noreturn]] void rechazaOpcion(const std::string& opcion, const std::string& texto,
                                const std::string& aceptado);

}  // namespace microag
