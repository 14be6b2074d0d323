// Text for a message, one line on a terminal: the control bytes of a name or
// of a file's content (a newline, an escape sequence, a NUL byte) shown as
// escapes instead of acting, or of ending the message.
#pragma once

#include <string>
#include <string_view>

namespace microag {

// The text with each control byte (0 to 31, and 127) written as \n, \r, \t
// or \xHH; every other byte as it is.
inline std::string visibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      const char* const digits = "0123456789abcdef";
      shown += {'\\', 'x', digits[byte >> 4], digits[byte & 0xf]};
    }
  }
  return shown;
}

}  // namespace microag
