/*
 * Stores each option's value with its texts and origin, and builds from the origin the name that
 * messages use. Here an option not given yields an empty text, false or its bare name, not an
 * exception.
 */
#include "app/given_options.hpp"

#include <utility>

#include "app/option_table.hpp"

namespace microag {

void GivenOptions::set(const std::string& option, GivenValue value) {
  values_[option] = std::move(value);
}

std::string GivenOptions::text(const std::string& option) const {
  const auto v = values_.find(option);
  // A flag from a file has no text, and a list of variables has one per variable; both give "".
  const bool one = v != values_.end() && !v->second.texts.empty() &&
                   !std::holds_alternative<std::vector<Variable>>(v->second.value);
  return one ? v->second.texts.front() : "";
}

bool GivenOptions::fromFile(const std::string& option) const {
  const auto v = values_.find(option);
  return v != values_.end() && !v->second.origin.empty();
}

std::string optionName(const std::string& option, const std::string& origin) {
  if (origin.empty()) {
    return option;
  }
  // Keys at the document's top level go without the "configuration." prefix.
  const bool inDocument = optionRow(option).key == OptionKey::document;
  return origin + ": " + (inDocument ? "" : "configuration.") + keyOf(option);
}

std::string GivenOptions::name(const std::string& option) const {
  const auto v = values_.find(option);
  return v == values_.end() ? option : optionName(option, v->second.origin);
}

}  // namespace microag
