#include "app/option_values.hpp"

#include "app/options.hpp"
#include "engine/number_text.hpp"

namespace microag {

namespace {

template <typename T>
T readIntegerBetween(const std::string& option, const std::string& text, T minimum) {
  T value = 0;
  if (!parseWhole(text, value) || value < minimum) {
    refuseOption(option, text,
                 "must be an integer from " + std::to_string(minimum) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
  }
  return value;
}

}  // namespace

void refuseOption(const std::string& option, const std::string& text, const std::string& accepted) {
  throw InvalidOption(option + " " + (text.empty() ? "\"\"" : text) + ": " + accepted);
}

int readInteger(const std::string& option, const std::string& text, int minimum) {
  return readIntegerBetween(option, text, minimum);
}

std::int64_t readInteger64(const std::string& option, const std::string& text,
                           std::int64_t minimum) {
  return readIntegerBetween(option, text, minimum);
}

double readReal(const std::string& option, const std::string& text) {
  double value = 0.0;
  if (!parseWhole(text, value)) {
    refuseOption(option, text, "must be a decimal number");
  }
  return value;
}

std::uint32_t readSeed(const std::string& option, const std::string& text) {
  return readIntegerBetween<std::uint32_t>(option, text, 0);
}

Variable readVariable(const std::string& option, const std::string& text) {
  const std::string::size_type first = text.find(':');
  const std::string::size_type second =
      first == std::string::npos ? first : text.find(':', first + 1);
  Variable v{0.0, 0.0, 0};
  const bool wasRead = second != std::string::npos && parseWhole(text.substr(0, first), v.linf) &&
                       parseWhole(text.substr(first + 1, second - first - 1), v.lsup) &&
                       parseWhole(text.substr(second + 1), v.precision);
  if (!wasRead) {
    refuseOption(option, text,
                 "must be LO:HI:PREC, the lower and upper bounds (decimal numbers) and the "
                 "decimal digits of precision (an integer)");
  }
  return v;
}

}  // namespace microag
