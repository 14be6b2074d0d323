// The options given, each read once into its typed value, from whichever
// source gave it: the command line first, then the file of --config, then
// the identity of the checkpoint of --resume, each one filling only what the
// sources before it left out. Each value keeps its text, for the messages
// that quote it, and its source, for the messages that name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <microag/engine/configuration.hpp>

namespace microag {

// A mutation probability given as K/L: K over the chromosome's length.
struct PerLength {
  double k;
};

// A name among those of its option's row (OptionRow::names), by index.
struct NameIndex {
  std::size_t index;
};

// flag: bool; integer, natural: std::int64_t; real: double; mutation: double
// or PerLength; name: NameIndex; path: std::string; variables: the list.
using OptionValue = std::variant<bool, std::int64_t, double, PerLength, NameIndex, std::string,
                                 std::vector<Variable>>;

struct GivenValue {
  OptionValue value;
  // As given, for the messages: one text, or one a variable.
  std::vector<std::string> texts;
  std::string origin;  // "" for the command line, else the file that gave it
};

// How a message names an option from that origin: "--cycles" from the
// command line (""), "run.json: configuration.cycles" from a file.
std::string optionName(const std::string& option, const std::string& origin);

class GivenOptions {
 public:
  bool given(const std::string& option) const { return values_.count(option) > 0; }
  // Gives the option, or gives it anew.
  void set(const std::string& option, GivenValue value);
  // The value of an option given, of the type its row reads.
  template <typename T>
  const T& value(const std::string& option) const {
    return std::get<T>(values_.at(option).value);
  }
  const GivenValue& at(const std::string& option) const { return values_.at(option); }
  // The text of an option of one value, "" when it is not given.
  std::string text(const std::string& option) const;
  // Whether a file gave the option.
  bool fromFile(const std::string& option) const;
  // How a message names the option: "--cycles" from the command line,
  // "run.json: configuration.cycles" from a configuration file.
  std::string name(const std::string& option) const;

  std::string outputFileName;  // OUTPUT_FILE
  // The names of the variables, objectives and constraints, as a problem
  // file (or a run's document) gives them; each list empty, or one a thing.
  struct Names {
    std::vector<std::string> variables;
    std::vector<std::string> objectives;
    std::vector<std::string> constraints;
    bool empty() const { return variables.empty() && objectives.empty() && constraints.empty(); }
  } names;

 private:
  std::map<std::string, GivenValue> values_;
};

}  // namespace microag
