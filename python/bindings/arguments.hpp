// The Python module's arguments read into the engine's configuration: the
// engine's parameters by their keywords (cycles, micro_generations, ...), the
// variables, the number of objectives and the seed. A value of the wrong type
// is a TypeError naming the keyword; a value that the engine cannot run with
// is a ParametroRechazado, which the module raises as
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
class ParametroRechazado : public ConfiguracionInvalida {
 public:
  using ConfiguracionInvalida::ConfiguracionInvalida;
};

// The name of the value's type, for a message.
std::string nombreDeTipo(py::handle valor);
// An integer (a Python int, a NumPy integer; not a bool) from minimo to
// maximo: a TypeError naming it when it is not an integer, a
// ParametroRechazado when it is out of range.
long long leeEntero(py::handle valor, const std::string& nombre, long long minimo,
                    long long maximo);

// The keyword of an engine parameter: its user name with '_' for '-'.
std::string palabraClave(const std::string& opcion);
std::string palabraClave(const ParametroDelMotor& p);
// The keyword of the preset applied before the other parameters.
inline constexpr const char* kPreset = "preset";
// The keyword of the mutation: a probability or the text "K/L".
inline constexpr const char* kMutacion = "mutation";
// The keyword of the flag that gives every variable the first one's bounds.
inline constexpr const char* kMismasVariables = "same_variables";

// Sets the fields that the keywords name: the preset first, then the engine's
// parameters (mutation a probability or "K/L"), the named choices (gray,
// crossover_type: a str) and same_variables. `funcion` names the caller in the TypeError for an
// unknown keyword.
void aplicaParametros(Configuracion& c, const py::dict& parametros, const std::string& funcion);
// The variables: a sequence of (lo, hi, precision), each refusal naming
// variables[i].
std::vector<Variable> leeVariables(py::handle variables);
// The number of objectives (n_obj), an integer.
int leeNumeroDeObjetivos(py::handle nObj);
// The seed, an integer from 0 to 4294967295.
std::uint32_t leeSemilla(py::handle semilla);

// Refuses a variable given with its lower bound above its upper one.
void requireOrderedBounds(const Configuracion& c);
// validaConfiguracion, its refusal in the keywords' terms (the one place
// where the engine's refusals are phrased for Python).
void validaConfiguracionPython(const Configuracion& c, VariableDigits digits);

// The configuration as the keywords that give it: every engine parameter
// (mutation as "K/L" when it was given so), the choices, same_variables,
// n_obj and variables.
py::dict comoPalabrasClave(const Configuracion& c);

}  // namespace microag::python
