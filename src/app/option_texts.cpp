/*
 * Binds each option row to a slot of OptionTexts that CLI11 fills as it parses, then turns the
 * slots of the options given into typed values. CLI11 keeps references to the slots, so the
 * OptionTexts must stay in place through the parse. Only rows declared first can be read back.
 */
#include "app/option_texts.hpp"

#include <utility>

#include "app/option_values.hpp"

namespace microag {

void declareRow(CLI::App& app, const OptionRow& row, OptionTexts& texts, const std::string& shown) {
  const char* option = row.option.c_str();
  if (row.type == OptionType::flag) {
    app.add_flag(option, texts.flags[row.option], row.help)->disable_flag_override();
  } else if (row.type == OptionType::variables || row.repeated) {
    // allow_extra_args(false) keeps a list option from taking the arguments after its value too,
    // such as OUTPUT_FILE.
    app.add_option(option, texts.lists[row.option], row.help)
        ->type_name(row.typeName)
        ->allow_extra_args(false);
  } else {
    CLI::Option* o =
        app.add_option(option, texts.values[row.option], row.help)->type_name(row.typeName);
    const std::string& text = shown.empty() ? row.defaultText : shown;
    if (!text.empty()) {
      o->default_str(text);
    }
    // CLI11 refuses a one-value option given twice unless told which to keep.
    o->take_last();
  }
}

void readGivenRows(const CLI::App& app, const std::vector<OptionRow>& rows,
                   const OptionTexts& texts, GivenOptions& given) {
  for (const OptionRow& row : rows) {
    if (app.get_option(row.option)->count() == 0) {
      continue;
    }
    // A switch keeps this true: its override is disabled, so --quiet=false never gets here.
    GivenValue v{true, {}, ""};
    if (row.type == OptionType::variables) {
      std::vector<Variable> variables;
      for (const std::string& text : texts.lists.at(row.option)) {
        variables.push_back(row.option == kInteger  ? readIntegerVariable(row.option, text)
                            : row.option == kChoice ? readChoiceVariable(row.option, text)
                                                    : readVariable(row.option, text));
      }
      v = {std::move(variables), texts.lists.at(row.option), ""};
    } else if (row.repeated) {
      const std::vector<std::string>& list = texts.lists.at(row.option);
      for (const std::string& text : list) {
        // Only the last value stays, but reading each text refuses a bad one anywhere in the list.
        v.value = readText(row, row.option, text);
      }
      v.texts = list;
    } else if (row.type != OptionType::flag) {
      const std::string& text = texts.values.at(row.option);
      v = {readText(row, row.option, text), {text}, ""};
    }
    given.set(row.option, std::move(v));
  }
}

}  // namespace microag
