// Texts read in parts: a list such as "f1<=0.2, f2<=0.5", its parts
// separated by one character and each without the blanks around it.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace microag {

// The text without its leading and trailing blanks.
inline std::string trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
    ++begin;
  }
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
    --end;
  }
  return text.substr(begin, end - begin);
}

// The parts between separators, each trimmed: "a, b," gives "a", "b", "".
inline std::vector<std::string> trimmedParts(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace microag
