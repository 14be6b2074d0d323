// The microag program's options, one row each: the command line declares them
// from here, and the command line's texts, a configuration file's values and
// a checkpoint's identity are all read through the same rows into typed
// values (given_options.hpp). A configuration file or a JSON result names an
// option by its key, the option's name without the dashes ("cycles",
// "mutation"; "variables" for the list of --variable).
//
// Adding an option is one row in optionTable() (option_table.cpp), in the
// place where --help lists it, and the use of its value in options.cpp; the
// engine's parameters come from their registry (engine/parameter_names.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include "engine/parameter_names.hpp"

namespace microag {

// How an option's value is read.
enum class OptionType {
  flag,       // a switch, true when given
  integer,    // a decimal integer from minimum to maximum
  natural,    // the same, written without a sign (a seed, an index)
  real,       // a decimal number
  mutation,   // a probability, or K/L: K over the chromosome's length
  name,       // one of `names`
  path,       // a file's name, or any text
  variables,  // LO:HI:PREC, repeated: a list of variables
};

// Where a JSON document (--config, a checkpoint's identity) gives the option.
enum class OptionKey {
  none,           // nowhere: the command line only
  document,       // a key of the document itself ("problem", "seed")
  configuration,  // a key of its "configuration"
};

struct OptionRow {
  std::string option;  // "--cycles"
  OptionType type;
  OptionKey key;
  const char* typeName;      // what --help shows for the value: "N", "FILE"
  std::string help;          // --help's text
  std::string defaultText;   // --help's default, "" for none
  std::int64_t minimum = 0;  // for an integer
  std::int64_t maximum = 0;
  std::vector<std::string> names;  // for a name: those accepted
  std::string namesRefusal;        // for a name: what a message says is accepted
  // The row of the registry of the engine parameter (or choice) that the
  // option sets; nullptr for none.
  const Parameter* parameter = nullptr;
  // Given once for each value ("--report a.md --report a.tex"): a list.
  bool repeated = false;
};

// In the order of --help.
const std::vector<OptionRow>& optionTable();
// The row of an option of the table ("--cycles").
const OptionRow& optionRow(const std::string& option);
// The row of a key of a document's "configuration", or nullptr.
const OptionRow* rowOfConfigurationKey(const std::string& key);

constexpr const char* kProblem = "--problem";
constexpr const char* kSeed = "--seed";
constexpr const char* kCycles = "--cycles";
constexpr const char* kMutation = "--mutation";
constexpr const char* kPreset = "--preset";
constexpr const char* kVariable = "--variable";
constexpr const char* kSameVariables = "--same-variables";
constexpr const char* kInteger = "--integer";
constexpr const char* kChoice = "--choice";
constexpr const char* kConstraints = "--constraints";
constexpr const char* kProblemFile = "--problem-file";
constexpr const char* kObjectives = "--objectives";
constexpr const char* kVariableCount = "--variable-count";
constexpr const char* kPositionCount = "--position-count";
// The most variables --variable-count gives.
constexpr std::int64_t kMostVariables = 100000;
constexpr const char* kEvaluations = "--evaluations";
constexpr const char* kSilent = "--quiet";
constexpr const char* kVerbose = "--verbose";
constexpr const char* kFormat = "--format";
constexpr const char* kRuns = "--runs";
constexpr const char* kJobs = "--jobs";
constexpr const char* kThreads = "--threads";
constexpr const char* kEvaluator = "--evaluator";
constexpr const char* kEvaluatorStart = "--evaluator-start";
constexpr const char* kEvaluatorTimeout = "--evaluator-timeout";
constexpr const char* kConfig = "--config";
constexpr const char* kArrayIndex = "--array-index";
constexpr const char* kIndicators = "--indicators";
constexpr const char* kCheckpoint = "--checkpoint";
constexpr const char* kCyclesBetweenCheckpoints = "--checkpoint-every";
constexpr const char* kResume = "--resume";
constexpr const char* kTrace = "--trace";
constexpr const char* kTraceEvery = "--trace-every";
constexpr const char* kResumeStudy = "--resume-study";
constexpr const char* kCompletionLog = "--completion-log";
constexpr const char* kReplay = "--replay";

// --help's default of the option under the configuration of the preset that
// will run: a preset's value, the engine's with classic.
std::string defaultUnder(const OptionRow& row, const Configuration& c);

// The engine's parameters as docs/command-line.md tables them, a Markdown
// table made from the registry: the option, what it sets (its engine name),
// its value in the engine's configuration (classic) and in the study preset.
std::string parameterTable();

// The table's options (and --help, --version, --list-problems) nearest to a
// misspelt one: "--seed", "" for none near.
std::string nearestOptions(const std::string& option);

// The key of an option in a JSON file: "--cycles" is "cycles", "--variable"
// is "variables".
std::string keyOf(const std::string& option);
// The option of a key: "cycles" is "--cycles", "variables" is "--variable".
std::string optionOfKey(const std::string& key);

}  // namespace microag
