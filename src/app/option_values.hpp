// The values of the microag program's options, read by their rows of the
// option table. Each reader throws InvalidOption naming the option (as
// GivenOptions::name gives it), the text and what is accepted.
#pragma once

#include <cstdint>
#include <string>

#include <microag/engine/configuration.hpp>
#include "app/given_options.hpp"
#include "app/option_table.hpp"

namespace microag {

// The value of an option of one value from its text: that of the command
// line, or one of a file that is a text (a name, a path, "K/L"). `name`
// names the option in a refusal.
OptionValue readText(const OptionRow& row, const std::string& name, const std::string& text);
// An integer of the row's range, from a number read elsewhere (a JSON
// file's); `text` is how a refusal quotes it.
std::int64_t checkRange(const OptionRow& row, const std::string& name, const std::string& text,
                        std::int64_t value);
// The refusal of an integer out of the row's range.
[[noreturn]] void refuseRange(const OptionRow& row, const std::string& name,
                              const std::string& text);
// One name of the row's names.
NameIndex readName(const OptionRow& row, const std::string& name, const std::string& text);
// LO:HI:PREC, the bounds and the decimal digits of precision of a variable.
Variable readVariable(const std::string& option, const std::string& text);
// LO:HI, a whole-number variable's least and greatest values.
Variable readIntegerVariable(const std::string& option, const std::string& text);
// A,B,...: a choice variable's values, numbers (choiceVariable) or, when any
// one is not a number, labels (labelVariable).
Variable readChoiceVariable(const std::string& option, const std::string& text);
// A whole-number variable of those bounds, or why it cannot be one ("" when
// it can): both whole, LO at most HI, within 2^52 of 0.
std::string integerRefusal(double low, double high);
// A choice of those items, or why it cannot be one ("" when it can): at least
// one, none empty, none twice.
std::string choiceRefusal(const std::vector<std::string>& items);
// The choice of those items, numbers when every one is, else labels.
Variable choiceOf(const std::vector<std::string>& items);
// The variable as --integer, --choice or --variable writes it: "1:100",
// "a,b,c", "0:1:4".
std::string variableText(const Variable& v);
// The refusal of a variable's text that is not LO:HI:PREC.
[[noreturn]] void refuseVariable(const std::string& option, const std::string& text);

// Throws InvalidOption with "<option> <text>: <accepted>".
[[noreturn]] void refuseOption(const std::string& option, const std::string& text,
                               const std::string& accepted);

}  // namespace microag
