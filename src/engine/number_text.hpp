// Numbers as text, read and written the same way everywhere: a number is read
// only when it is the whole text, and a double is written as the shortest
// text that reads back as the same double.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace microag {

// Whether the whole text is a number of type T, in std::from_chars' syntax
// (no blank, no leading '+'), read into `value`. An empty text is none.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && rest == end;
}

// The shortest text that reads back as the same double (std::to_chars), so
// that 1.0000001 is not shown as 1: "0.1", "1e+300", "inf", "-nan".
std::string roundTripText(double value);

}  // namespace microag
