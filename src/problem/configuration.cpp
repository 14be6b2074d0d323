/*
 * Supplies the built-in run parameters and splits a variable list into three parallel arrays,
 * through which a configuration reaches the overload of validaConfiguracion that takes separate
 * values.
 */
#include "problem/configuration.hpp"

Configuracion configuracionIncorporada() {
  Configuracion c;
  c.nCiclos = 3000;
  c.nGenMicro = 4;
  c.tamPob = 4;
  c.pCruza = 0.7;
  c.pMuta = 0.0196078431372549;  // the double nearest to 1/51
  c.nObj = 2;
  c.tamPareto = 100;
  c.tamMemoria = 50;
  c.nDivisiones = 25;
  c.base = 2;
  // The last two variables have their lower bound above the upper: they get
  // no digit and are never decoded.
  c.variables = {{0.05, 0.15, 2},
                 {0.070710678, 0.15, 2},
                 {0.070710678, 0.15, 2},
                 {1.05, 1.015, 2},
                 {1.05, 1.015, 2}};
  c.iguales = 0;
  c.periodoElitismo = 50;
  c.pNoReemplazable = 0.3;
  return c;
}

// Entry i of all three arrays comes from variable i, so their lengths stay equal; an empty list
// leaves them empty.
ArreglosVariables::ArreglosVariables(const std::vector<Variable>& variables) {
  for (const Variable& v : variables) {
    linf.push_back(v.linf);
    lsup.push_back(v.lsup);
    precision.push_back(v.precision);
  }
}

void validaConfiguracion(const Configuracion& c) {
  // The call below receives pointers into v's vectors, so v has to stay alive until it returns.
  const ArreglosVariables v(c.variables);
  validaConfiguracion(c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
                      static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria,
                      c.nDivisiones, c.base, v.linf.data(), v.lsup.data(), v.precision.data(),
                      c.iguales, c.periodoElitismo, c.pNoReemplazable);
}
