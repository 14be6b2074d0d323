// The values of the microag program's options, read from their text. Each
// reader throws InvalidOption naming the option (as Texts::name gives it),
// the text and what is accepted.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include <microag/engine/configuration.hpp>

namespace microag {

// A decimal integer from minimum to the largest int.
int readInteger(const std::string& option, const std::string& text, int minimum);
// A decimal integer from minimum to the largest 64-bit integer.
std::int64_t readInteger64(const std::string& option, const std::string& text,
                           std::int64_t minimum);
// A decimal real number.
double readReal(const std::string& option, const std::string& text);
// A decimal integer from 0 to 4294967295: what srand takes.
std::uint32_t readSeed(const std::string& option, const std::string& text);
// LO:HI:PREC, the bounds and the decimal digits of precision of a variable.
Variable readVariable(const std::string& option, const std::string& text);

// Throws InvalidOption with "<opcion> <texto>: <aceptado>".
[[noreturn]] void refuseOption(const std::string& option, const std::string& text,
                               const std::string& accepted);

}  // namespace microag
