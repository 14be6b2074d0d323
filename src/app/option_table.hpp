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
struct OpcionDelMotor {
  std::string opcion;
  const char* parametro;  // the engine's name, as ConfiguracionInvalida gives it
  const char* ayuda;
  int Configuracion::*entero;   // the field, when it is an int
  double Configuracion::*real;  // the field, when it is a double
  int minimo;                   // the smallest value, for an int
};

// In the order of the engine's constructor.
const std::vector<OpcionDelMotor>& opcionesDelMotor();

constexpr const char* kProblema = "--problem";
constexpr const char* kSemilla = "--seed";
constexpr const char* kVariable = "--variable";
constexpr const char* kMismasVariables = "--same-variables";
constexpr const char* kObjetivos = "--objectives";
constexpr const char* kEvaluaciones = "--evaluations";
constexpr const char* kSilencioso = "--quiet";
constexpr const char* kFormato = "--format";
constexpr const char* kCorridas = "--runs";
constexpr const char* kTrabajos = "--jobs";
constexpr const char* kConfig = "--config";
constexpr const char* kIndiceArreglo = "--array-index";
constexpr const char* kIndicadores = "--indicators";
constexpr const char* kCheckpoint = "--checkpoint";
constexpr const char* kCiclosEntreCheckpoints = "--checkpoint-every";
constexpr const char* kReanuda = "--resume";

// The key of an option in a JSON file: "--cycles" is "cycles", "--variable"
// is "variables".
std::string claveDe(const std::string& opcion);
// The option of a key: "cycles" is "--cycles", "variables" is "--variable".
std::string opcionDeLaClave(const std::string& clave);

}  // namespace microag
