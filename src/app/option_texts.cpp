#include "app/option_texts.hpp"

#include "app/option_table.hpp"

namespace microag {

std::string Texts::value(const std::string& option) const {
  const auto v = values.find(option);
  return v == values.end() ? "" : v->second;
}

bool& Texts::flag(const std::string& option) {
  if (option == kSameVariables) {
    return iguales;
  }
  return option == kSilent ? silent : indicators;
}

std::string Texts::name(const std::string& option) const {
  const auto o = origin.find(option);
  if (o == origin.end()) {
    return option;
  }
  // The problem and the seed are keys of the document, the others of its
  // "configuration".
  const bool up = option == kProblem || option == kSeed;
  return o->second + ": " + (up ? "" : "configuration.") + keyOf(option);
}

}  // namespace microag
