// What the command line and a configuration file gave, as text, before it is
// read into values: both sources fill it, the command line first, and the
// values are then read and checked once, whatever their source.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace microag {

struct Texts {
  std::map<std::string, std::string> values;  // every option of one value, by name
  std::vector<std::string> variables;         // the --variable texts
  bool iguales = false;                       // --same-variables
  bool silent = false;                        // --quiet
  bool indicators = false;                    // --indicators
  std::string outputFileName;
  std::set<std::string> givenNames;           // the options given, by name
  std::map<std::string, std::string> origin;  // the configuration file an option came from

  bool given(const std::string& option) const { return givenNames.count(option) > 0; }
  // The switch of that name (--same-variables, --quiet, --indicators).
  bool& flag(const std::string& option);
  // The option's text, "" when it has none.
  std::string value(const std::string& option) const;
  // How a message names the option: "--cycles" from the command line,
  // "run.json: configuration.cycles" from a configuration file.
  std::string name(const std::string& option) const;
};

}  // namespace microag
