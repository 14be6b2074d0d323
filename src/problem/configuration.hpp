// A run's configuration as one value: the engine's parameters in constructor
// order, with the decision variables as vectors.
#pragma once

#include <memory>
#include <vector>

#include "engine/MicroAG.hpp"

struct Variable {
  double linf;
  double lsup;
  int precision;
};

struct Configuracion {
  int nCiclos;
  int nGenMicro;
  int tamPob;
  double pCruza;
  double pMuta;
  int nObj;
  int tamPareto;
  int tamMemoria;
  int nDivisiones;
  int base;
  std::vector<Variable> variables;  // their count is ngenes
  int iguales;
  int periodoElitismo;
  double pNoReemplazable;
};

// The program's built-in configuration: 3000 cycles of 4 micro-generations of
// 4 individuals, an archive of 100, a memory of 50, a 25-division grid, binary
// Gray-coded genes and the five variables of truss2.
Configuracion configuracionIncorporada();

// Throws ConfiguracionInvalida when the engine cannot run the configuration.
void validaConfiguracion(const Configuracion& c);

// The variables as the three arrays that the engine takes.
struct ArreglosVariables {
  explicit ArreglosVariables(const std::vector<Variable>& variables);
  std::vector<double> linf;
  std::vector<double> lsup;
  std::vector<int> precision;
};

// Constructs a problem of class P (derived from MicroAG, with the engine's
// 18-parameter constructor) on the configuration.
template <class P>
std::unique_ptr<MicroAG> construyeProblema(const Configuracion& c, const char* archivoSalida) {
  const ArreglosVariables v(c.variables);
  return std::make_unique<P>(
      c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta, static_cast<int>(c.variables.size()),
      c.nObj, c.tamPareto, c.tamMemoria, c.nDivisiones, c.base, v.linf.data(), v.lsup.data(),
      v.precision.data(), c.iguales, c.periodoElitismo, c.pNoReemplazable, archivoSalida);
}
