/*
 * Formats a double in a stack buffer that fits even the longest shortest form, 24 characters.
 */
#include "engine/number_text.hpp"

namespace microag {

std::string roundTripText(double value) {
  char digits[32];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, end.ptr);
}

}  // namespace microag
