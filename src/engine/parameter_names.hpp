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
struct EngineParameter {
  const char* name;             // the engine's name, as InvalidConfiguration gives it
  const char* option;           // the user's name, words joined by '-'
  const char* help;             // what it sets, in a few words
  int Configuration::*integer;  // the field, when it is an int
  double Configuration::*real;  // the field, when it is a double
  int minimum;                  // the smallest value, for an int
  // The engine's field that holds the parameter during a run (a saved state
  // names them): one of the two is set, as for the configuration's field.
  int MicroAG::*engineInt;
  double MicroAG::*engineReal;
  // A variation beyond the engine's own algorithm (or the lockstep
  // micro-populations), which a saved state names only when its value
  // differs from the engine's own, variationDefault.
  bool variation = false;
  double variationDefault = 0.0;
};

// In the engine's constructor order. The number of objectives, the variables
// and iguales are not here: each caller has its own way to give them.
inline constexpr EngineParameter kEngineParameters[] = {
    {"nCiclos", "cycles", "cycles of the run", &Configuration::nCiclos, nullptr, minimum::nCiclos,
     &MicroAG::nCiclos, nullptr},
    {"nGenMicro", "micro-generations", "micro-generations per cycle", &Configuration::nGenMicro,
     nullptr, minimum::nGenMicro, &MicroAG::nGenMicro, nullptr},
    {"tamPob", "population", "micro-population size (even)", &Configuration::tamPob, nullptr,
     minimum::tamPob, &MicroAG::tamPob, nullptr},
    {"pCruza", "crossover", "crossover probability of a pair", nullptr, &Configuration::pCruza, 0,
     nullptr, &MicroAG::pCruza},
    {"pMuta", "mutation",
     "mutation probability of a gene, or K/L: K over the chromosome's length L", nullptr,
     &Configuration::pMuta, 0, nullptr, &MicroAG::pMuta},
    {"tamPareto", "archive", "capacity of the Pareto archive", &Configuration::tamPareto, nullptr,
     minimum::tamPareto, &MicroAG::tamPareto, nullptr},
    {"tamMemoria", "memory", "size of the population memory", &Configuration::tamMemoria, nullptr,
     minimum::tamMemoria, &MicroAG::tamMemoria, nullptr},
    {"nDivisiones", "divisions", "grid divisions per objective", &Configuration::nDivisiones,
     nullptr, minimum::nDivisiones, &MicroAG::nDivisiones, nullptr},
    {"base", "base", "digits of a gene (2: Gray-coded binary)", &Configuration::base, nullptr,
     minimum::base, &MicroAG::base, nullptr},
    {"periodoElitismo", "elitism-period", "cycles between refills of the memory from the archive",
     &Configuration::periodoElitismo, nullptr, minimum::periodoElitismo, &MicroAG::periodoElitismo,
     nullptr},
    {"pNoReemplazable", "non-replaceable", "share of the memory that is never replaced", nullptr,
     &Configuration::pNoReemplazable, 0, nullptr, &MicroAG::pNoReemplazable},
    {"nReinicios", "variable-resets",
     "expected variables of a child drawn anew after its mutation (0: none)", nullptr,
     &Configuration::nReinicios, 0, nullptr, &MicroAG::nReinicios, true, 0.0},
    {"sbxShare", "sbx-share",
     "share of the crossed pairs crossed by SBX on the decoded values (0: none)", nullptr,
     &Configuration::sbxShare, 0, nullptr, &MicroAG::sbxShare, true, 0.0},
    {"sbxEta", "sbx-index", "distribution index of SBX", nullptr, &Configuration::sbxEta, 0,
     nullptr, &MicroAG::sbxEta, true, 20.0},
    {"polynomialMutations", "polynomial-mutations",
     "expected variables of a child moved by polynomial mutation, in place of the mutation of "
     "digits (0: digits mutated)",
     nullptr, &Configuration::polynomialMutations, 0, nullptr, &MicroAG::polynomialMutations, true,
     0.0},
    {"polynomialEta", "polynomial-index", "distribution index of polynomial mutation", nullptr,
     &Configuration::polynomialEta, 0, nullptr, &MicroAG::polynomialEta, true, 20.0},
    {"microPopulations", "micro-populations",
     "micro-populations evolving in lockstep against the one memory and archive: each "
     "micro-generation evaluates the children of all of them as one batch; a cycle is a cycle of "
     "all of them",
     &Configuration::microPopulations, nullptr, minimum::microPopulations,
     &MicroAG::microPopulations, nullptr, true, 1.0},
};

// A parameter that takes one of a few named values: the variations that are
// not numbers.
struct EngineChoice {
  const char* name;    // the engine's name, as InvalidConfiguration gives it
  const char* option;  // the user's name, words joined by '-'
  const char* help;    // what it sets, in a few words
  // The values' user names, the first the engine's own algorithm.
  std::vector<std::string> values;
  int (*index)(const Configuration&);  // the index of the configuration's value
  void (*set)(Configuration&, int);    // sets the value of that index
};

// The Gray code (modoGray: "chromosome", "per-variable"), the crossover
// (cruce: "two-point", "per-variable"), the archive's displacement
// ("lowest-cell", "keep-extremes", "nearest-neighbour") and the switches
// offerEveryChild, flipDuplicates and mutationBySkips ("off", "on").
const std::vector<EngineChoice>& engineChoices();
// The index of the value of that user name in e.values, or -1.
int valueIndex(const EngineChoice& e, const std::string& value);
// "a, b or c": the values for a message.
std::string valueList(const EngineChoice& e);

// K of a mutation probability written "K/L" (K a decimal number, L the
// chromosome's length), or nothing when the text is not of that form.
std::optional<double> readPerLength(const std::string& text);

// The entry of the engine's parameter of that name, or nullptr.
const EngineParameter* findParameter(const std::string& name);

}  // namespace microag
