// The engine's parameters as a user names them, the variations beyond its own
// algorithm included. The programs' options are
// "--" followed by the name ("--micro-generations"); the Python module's
// keywords are the name with '_' for '-' ("micro_generations"). A refusal of
// the configuration names the engine's parameter ("nGenMicro"), in its
// fields and in the parts of its text that name parameters; a caller looks
// up the user's name in this table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>

namespace microag {

// A parameter that sets one field of the configuration.
struct ParametroDelMotor {
  const char* nombre;           // the engine's name, as ConfiguracionInvalida gives it
  const char* opcion;           // the user's name, words joined by '-'
  const char* ayuda;            // what it sets, in a few words
  int Configuracion::*entero;   // the field, when it is an int
  double Configuracion::*real;  // the field, when it is a double
  int minimo;                   // the smallest value, for an int
  // The engine's field that holds the parameter during a run (a saved state
  // names them): one of the two is set, as for the configuration's field.
  int MicroAG::*engineInt;
  double MicroAG::*engineReal;
};

// In the engine's constructor order. The number of objectives, the variables
// and iguales are not here: each caller has its own way to give them.
inline constexpr ParametroDelMotor kParametrosDelMotor[] = {
    {"nCiclos", "cycles", "cycles of the run", &Configuracion::nCiclos, nullptr, minimo::nCiclos,
     &MicroAG::nCiclos, nullptr},
    {"nGenMicro", "micro-generations", "micro-generations per cycle", &Configuracion::nGenMicro,
     nullptr, minimo::nGenMicro, &MicroAG::nGenMicro, nullptr},
    {"tamPob", "population", "micro-population size (even)", &Configuracion::tamPob, nullptr,
     minimo::tamPob, &MicroAG::tamPob, nullptr},
    {"pCruza", "crossover", "crossover probability of a pair", nullptr, &Configuracion::pCruza, 0,
     nullptr, &MicroAG::pCruza},
    {"pMuta", "mutation",
     "mutation probability of a gene, or K/L: K over the chromosome's length L", nullptr,
     &Configuracion::pMuta, 0, nullptr, &MicroAG::pMuta},
    {"tamPareto", "archive", "capacity of the Pareto archive", &Configuracion::tamPareto, nullptr,
     minimo::tamPareto, &MicroAG::tamPareto, nullptr},
    {"tamMemoria", "memory", "size of the population memory", &Configuracion::tamMemoria, nullptr,
     minimo::tamMemoria, &MicroAG::tamMemoria, nullptr},
    {"nDivisiones", "divisions", "grid divisions per objective", &Configuracion::nDivisiones,
     nullptr, minimo::nDivisiones, &MicroAG::nDivisiones, nullptr},
    {"base", "base", "digits of a gene (2: Gray-coded binary)", &Configuracion::base, nullptr,
     minimo::base, &MicroAG::base, nullptr},
    {"periodoElitismo", "elitism-period", "cycles between refills of the memory from the archive",
     &Configuracion::periodoElitismo, nullptr, minimo::periodoElitismo, &MicroAG::periodoElitismo,
     nullptr},
    {"pNoReemplazable", "non-replaceable", "share of the memory that is never replaced", nullptr,
     &Configuracion::pNoReemplazable, 0, nullptr, &MicroAG::pNoReemplazable},
    {"nReinicios", "variable-resets",
     "expected variables of a child drawn anew after its mutation (0: none)", nullptr,
     &Configuracion::nReinicios, 0, nullptr, &MicroAG::nReinicios},
};

// A parameter that takes one of a few named values: the variations that are
// not numbers.
struct EleccionDelMotor {
  const char* nombre;  // the engine's name, as ConfiguracionInvalida gives it
  const char* opcion;  // the user's name, words joined by '-'
  const char* ayuda;   // what it sets, in a few words
  // The values' user names, the first the engine's own algorithm.
  std::vector<std::string> valores;
  int (*indice)(const Configuracion&);  // the index of the configuration's value
  void (*fija)(Configuracion&, int);    // sets the value of that index
};

// The Gray code (modoGray: "chromosome", "per-variable") and the crossover
// (cruce: "two-point", "per-variable").
const std::vector<EleccionDelMotor>& eleccionesDelMotor();
// The index of the value of that user name in e.valores, or -1.
int indiceDeValor(const EleccionDelMotor& e, const std::string& valor);
// "a, b or c": the values for a message.
std::string listaDeValores(const EleccionDelMotor& e);

// K of a mutation probability written "K/L" (K a decimal number, L the
// chromosome's length), or nothing when the text is not of that form.
std::optional<double> leePorLongitud(const std::string& texto);

// The entry of the engine's parameter of that name, or nullptr.
const ParametroDelMotor* buscaParametro(const std::string& nombre);

}  // namespace microag
