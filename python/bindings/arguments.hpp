// The Python module's arguments read into the engine's configuration: the
// engine's parameters by their keywords (cycles, micro_generations, ...), the
// variables, the number of objectives and the seed. A value of the wrong type
// is a TypeError naming the keyword; a value that the engine cannot run with
// is a RefusedParameter, which the module raises as
// microag.ConfigurationError (a ValueError).
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include "engine/parameter_names.hpp"

namespace microag::python {

namespace py = pybind11;

// A refused argument, named by its keyword ("population", "variables[2]")
// instead of the engine's name; the message reads as the engine's refusals.
class RefusedParameter : public InvalidConfiguration {
 public:
  using InvalidConfiguration::InvalidConfiguration;
};

// The name of the value's type, for a message.
std::string typeName(py::handle value);
// An integer (a Python int, a NumPy integer; not a bool) from minimum to
// maximum: a TypeError naming it when it is not an integer, a
// RefusedParameter when it is out of range.
long long readInteger(py::handle value, const std::string& name, long long minimum,
                      long long maximum);

// The keyword of an engine parameter: its user name with '_' for '-'.
std::string keyword(const std::string& option);
std::string keyword(const Parameter& p);
// The keyword of the preset applied before the other parameters.
inline constexpr const char* kPreset = "preset";
// The keyword of the mutation: a probability or the text "K/L".
inline constexpr const char* kMutation = "mutation";
// The keyword of the flag that gives every variable the first one's bounds.
inline constexpr const char* kSameVariables = "same_variables";

// Sets the fields that the keywords name: the preset first (the default one,
// kDefaultPreset, when none or None is given), then the engine's parameters
// (mutation a probability or "K/L"), the named choices (gray,
// crossover_type...: a str) and same_variables. `function` names the caller
// in the TypeError for an unknown keyword, which names the nearest of its
// keywords. A parameter given that changes nothing under the configuration
// it joins gets a warnings.warn naming it. Returns the preset's name.
std::string applyParameters(Configuration& c, const py::dict& parameters,
                            const std::string& function);
// The variables: a sequence of (lo, hi, precision), each refusal naming
// variables[i].
std::vector<Variable> readVariables(py::handle variables);
// The number of objectives (n_obj), an integer.
int readObjectiveCount(py::handle nObj);
// The seed, an integer from 0 to 4294967295.
std::uint32_t readSeed(py::handle seedValue);

// Refuses a variable given with its lower bound above its upper one.
void requireOrderedBounds(const Configuration& c);
// validateConfiguration, its refusal in the keywords' terms (the one place
// where the engine's refusals are phrased for Python).
void validateConfigurationPython(const Configuration& c, VariableDigits digits);

// The configuration as the keywords that give it: every engine parameter
// (mutation as "K/L" when it was given so), the choices, same_variables,
// n_obj and variables.
py::dict asKeywords(const Configuration& c);

}  // namespace microag::python
