// The command line of a table of options (OptionRow): each row declared to
// CLI11, and the texts CLI11 read for the rows given, each read into its
// typed value. microag's table (optionTable()) and microag-assess's are
// declared and read through here.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>
#include <vector>

#include "app/given_options.hpp"
#include "app/option_table.hpp"

namespace microag {

// The texts that CLI11 reads, before each is read into its value.
struct OptionTexts {
  std::map<std::string, std::string> values;              // the options of one value
  std::map<std::string, std::vector<std::string>> lists;  // --variable, and the repeated ones
  std::map<std::string, bool> flags;
};

// Declares the row: a switch, a list (one value each time it is given), or
// an option of one value (the last one given counts) with its default for
// --help: `shown`, or when that is empty the row's own.
void declareRow(CLI::App& app, const OptionRow& row, OptionTexts& texts,
                const std::string& shown = "");

// Every row that the command line gives, read into its value (readText), in
// the order of the rows. A list keeps its texts, and the value of its last.
void readGivenRows(const CLI::App& app, const std::vector<OptionRow>& rows,
                   const OptionTexts& texts, GivenOptions& given);

}  // namespace microag
