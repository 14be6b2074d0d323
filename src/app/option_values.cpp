/*
 * Reads option texts into typed values, with readText choosing the reader by the row's type. Each
 * refusal ends in refuseOption, which throws, so the code after a refusal can count on the check
 * having passed. integerRefusal and choiceRefusal return their reason instead, and the caller adds
 * the option and the text to it. variableText goes the other way, from a variable to its text.
 */
#include "app/option_values.hpp"

#include <cmath>

#include "app/options.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

std::int64_t readInteger(const OptionRow& row, const std::string& name, const std::string& text) {
  // A natural number is written without a sign, as srand's unsigned seed.
  if (row.type == OptionType::natural) {
    std::uint64_t value = 0;
    // The limit is tested before the cast to a signed type: 18446744073709551615 would turn into
    // -1 there. This needs a row maximum of 0 or more.
    if (!parseWhole(text, value) || value > static_cast<std::uint64_t>(row.maximum)) {
      refuseRange(row, name, text);
    }
    return checkRange(row, name, text, static_cast<std::int64_t>(value));
  }
  std::int64_t value = 0;
  if (!parseWhole(text, value)) {
    refuseRange(row, name, text);
  }
  return checkRange(row, name, text, value);
}

OptionValue readMutation(const std::string& name, const std::string& text) {
  if (const std::optional<double> k = readPerLength(text)) {
    return PerLength{*k};
  }
  // A slash here means a K/L that could not be read, so the refusal explains that form instead of
  // asking for a decimal number.
  if (text.find('/') != std::string::npos) {
    refuseOption(name, text,
                 "must be a probability, or K/L for K over the chromosome's length (1/L)");
  }
  double value = 0.0;
  if (!parseWhole(text, value)) {
    refuseOption(name, text, "must be a decimal number");
  }
  return value;
}

}  // namespace

void refuseOption(const std::string& option, const std::string& text, const std::string& accepted) {
  // An empty text is quoted as "", so that the message still shows that a value was given.
  throw InvalidOption(option + " " + (text.empty() ? "\"\"" : text) + ": " + accepted);
}

void refuseRange(const OptionRow& row, const std::string& name, const std::string& text) {
  refuseOption(name, text,
               "must be an integer from " + std::to_string(row.minimum) + " to " +
                   std::to_string(row.maximum));
}

std::int64_t checkRange(const OptionRow& row, const std::string& name, const std::string& text,
                        std::int64_t value) {
  // Both ends of the range are accepted.
  if (value < row.minimum || value > row.maximum) {
    refuseRange(row, name, text);
  }
  return value;
}

// The result is a position in row.names, which options.cpp uses to index the presets, the
// catalogue or a parameter's values. The names must therefore stay in the order of those lists.
NameIndex readName(const OptionRow& row, const std::string& name, const std::string& text) {
  // Names are matched without regard to case (--problem ZDT1 is zdt1); a
  // misspelt one is told the nearest.
  for (std::size_t i = 0; i < row.names.size(); ++i) {
    if (sameNameAnyCase(row.names[i], text)) {
      return NameIndex{i};
    }
  }
  // Looked up before the nearest names, so that such a text gets its own reason and not a
  // suggestion.
  if (row.parameter != nullptr) {
    if (const RetiredOption* r = findRetired(row.parameter->option, text)) {
      refuseOption(name, text, retiredReason(*r));
    }
  }
  const std::vector<std::string> nearest = nearestNames(text, row.names);
  refuseOption(name, text,
               nearest.empty()
                   ? row.namesRefusal
                   : "did you mean " + alternatives(nearest) + "? (" + row.namesRefusal + ")");
}

OptionValue readText(const OptionRow& row, const std::string& name, const std::string& text) {
  switch (row.type) {
    case OptionType::integer:
    case OptionType::natural:
      return readInteger(row, name, text);
    // Only the form is checked: minimum and maximum serve the integer types. A limit on a real
    // belongs where the value is used, as readEvaluator does for --evaluator-timeout.
    case OptionType::real: {
      double value = 0.0;
      if (!parseWhole(text, value)) {
        refuseOption(name, text, "must be a decimal number");
      }
      return value;
    }
    case OptionType::mutation:
      return readMutation(name, text);
    case OptionType::name:
      return readName(row, name, text);
    case OptionType::variables:
      // One text gives a list of one variable; readGivenRows builds longer lists itself, text by
      // text.
      return std::vector<Variable>{readVariable(name, text)};
    case OptionType::flag:
      return true;
    case OptionType::path:
      break;
  }
  return text;
}

void refuseVariable(const std::string& option, const std::string& text) {
  refuseOption(option, text,
               "must be LO:HI:PREC, the lower and upper bounds (decimal numbers) and the "
               "decimal digits of precision (an integer)");
}

Variable readVariable(const std::string& option, const std::string& text) {
  const std::string::size_type first = text.find(':');
  // second is npos whenever first is, so the test below needs to look only at second.
  const std::string::size_type second =
      first == std::string::npos ? first : text.find(':', first + 1);
  Variable v{0.0, 0.0, 0};
  // In "0:1:4" the colons are at 1 and 3, so the parts are "0", one character from 2, and "4". The
  // npos test must come first, as the substr calls rely on both positions. The order of the bounds
  // and the sign of PREC are not looked at here; variables() in options.cpp refuses a negative
  // PREC.
  const bool wasRead = second != std::string::npos && parseWhole(text.substr(0, first), v.linf) &&
                       parseWhole(text.substr(first + 1, second - first - 1), v.lsup) &&
                       parseWhole(text.substr(second + 1), v.precision);
  if (!wasRead) {
    refuseVariable(option, text);
  }
  return v;
}

std::string integerRefusal(double low, double high) {
  constexpr double kLargestWhole = 4503599627370496.0;  // 2^52
  // Written as a negated "within" test so that a NaN, for which every comparison is false, is
  // refused along with the infinities.
  if (!(std::fabs(low) <= kLargestWhole && std::fabs(high) <= kLargestWhole) ||
      low != std::floor(low) || high != std::floor(high)) {
    return "the bounds must be whole numbers within 2^52 of 0";
  }
  // Equal bounds pass: 3:3 is a variable with one value.
  if (low > high) {
    return "the lower bound must be at most the upper one";
  }
  return "";
}

Variable readIntegerVariable(const std::string& option, const std::string& text) {
  const std::string::size_type colon = text.find(':');
  double low = 0.0;
  double high = 0.0;
  // The bounds are read as decimal numbers, so 1.5:3 gets past this form check and is refused by
  // integerRefusal, whose message says what is wrong with it.
  if (colon == std::string::npos || !parseWhole(text.substr(0, colon), low) ||
      !parseWhole(text.substr(colon + 1), high)) {
    refuseOption(option, text, "must be LO:HI, the least and greatest whole values");
  }
  const std::string refusal = integerRefusal(low, high);
  if (!refusal.empty()) {
    refuseOption(option, text, refusal);
  }
  return integerVariable(low, high);
}

std::string choiceRefusal(const std::vector<std::string>& items) {
  if (items.empty()) {
    return "must list at least one value";
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Emptiness is tested before repetition, so "a,," is told that value 2 is empty, counting from
    // 1, and not that something is listed twice.
    if (items[i].empty()) {
      return "value " + std::to_string(i + 1) + " is empty";
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (items[j] == items[i]) {
        return "'" + items[i] + "' is listed twice";
      }
    }
  }
  return "";
}

Variable choiceOf(const std::vector<std::string>& items) {
  std::vector<double> values;
  for (const std::string& item : items) {
    double v = 0.0;
    // One item that is not a finite number makes the whole list labels: 1,2,x gives three labels,
    // and the numbers read so far are dropped. The items should have passed choiceRefusal first.
    if (!parseWhole(item, v) || !std::isfinite(v)) {
      return labelVariable(items);
    }
    values.push_back(v);
  }
  return choiceVariable(std::move(values));
}

Variable readChoiceVariable(const std::string& option, const std::string& text) {
  std::vector<std::string> items;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type comma = text.find(',', start);
    // Empty parts are kept for choiceRefusal to report: "a," gives "a" and "". After the last
    // comma, npos as the length takes the rest of the text.
    items.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  // Splitting an empty text gives one empty item; passing no items instead gets the message that
  // at least one value is needed.
  const std::string refusal = choiceRefusal(text.empty() ? std::vector<std::string>() : items);
  if (!refusal.empty()) {
    refuseOption(option, text, "A,B,...: " + refusal);
  }
  return choiceOf(items);
}

std::string variableText(const Variable& v) {
  if (v.kind == VariableKind::integer) {
    return roundTripText(v.linf) + ":" + roundTripText(v.lsup);
  }
  if (v.kind == VariableKind::choice) {
    std::string text;
    // Labels, when there are any, mark a choice of texts; otherwise its values are numbers.
    if (!v.labels.empty()) {
      for (const std::string& l : v.labels) {
        // The comma is left out only while text is empty, which relies on the first label not
        // being empty, as choiceRefusal requires.
        text += (text.empty() ? "" : ",") + l;
      }
    } else {
      for (const double x : v.values) {
        text += (text.empty() ? "" : ",") + roundTripText(x);
      }
    }
    return text;
  }
  return roundTripText(v.linf) + ":" + roundTripText(v.lsup) + ":" + std::to_string(v.precision);
}

}  // namespace microag
