// The microag program's options by name: the command line declares them from
// here, and a configuration file or a JSON result names each by its key, the
// option's name without the dashes ("cycles", "mutation"; "variables" for the
// list of --variable).
#pragma once

#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>

namespace microag {

// An option that sets one engine parameter of the configuration directly:
// "--" and the parameter's user name (engine/parameter_names.hpp).
struct EngineOption {
  std::string option;
  const char* parameter;  // the engine's name, as InvalidConfiguration gives it
  const char* help;
  int Configuration::*integer;  // the field, when it is an int
  double Configuration::*real;  // the field, when it is a double
  int minimum;                  // the smallest value, for an int
};

// In the order of the engine's constructor.
const std::vector<EngineOption>& engineOptions();

constexpr const char* kProblem = "--problem";
constexpr const char* kSeed = "--seed";
constexpr const char* kVariable = "--variable";
constexpr const char* kSameVariables = "--same-variables";
constexpr const char* kObjectives = "--objectives";
constexpr const char* kEvaluations = "--evaluations";
constexpr const char* kSilent = "--quiet";
constexpr const char* kFormat = "--format";
constexpr const char* kRuns = "--runs";
constexpr const char* kJobs = "--jobs";
constexpr const char* kConfig = "--config";
constexpr const char* kArrayIndex = "--array-index";
constexpr const char* kIndicators = "--indicators";
constexpr const char* kCheckpoint = "--checkpoint";
constexpr const char* kCyclesBetweenCheckpoints = "--checkpoint-every";
constexpr const char* kResume = "--resume";
constexpr const char* kTrace = "--trace";
constexpr const char* kTraceEvery = "--trace-every";
constexpr const char* kResumeStudy = "--resume-study";

// The key of an option in a JSON file: "--cycles" is "cycles", "--variable"
// is "variables".
std::string keyOf(const std::string& option);
// The option of a key: "cycles" is "--cycles", "variables" is "--variable".
std::string optionOfKey(const std::string& key);

}  // namespace microag
