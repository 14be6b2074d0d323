#include "app/option_table.hpp"

namespace microag {

const std::vector<OpcionDelMotor>& opcionesDelMotor() {
  using C = Configuracion;
  static const std::vector<OpcionDelMotor> opciones = {
      {"--cycles", "nCiclos", "cycles of the run", &C::nCiclos, nullptr, minimo::nCiclos},
      {"--micro-generations", "nGenMicro", "micro-generations per cycle", &C::nGenMicro, nullptr,
       minimo::nGenMicro},
      {"--population", "tamPob", "micro-population size (even)", &C::tamPob, nullptr,
       minimo::tamPob},
      {"--crossover", "pCruza", "crossover probability of a pair", nullptr, &C::pCruza, 0},
      {"--mutation", "pMuta", "mutation probability of a gene", nullptr, &C::pMuta, 0},
      {"--archive", "tamPareto", "capacity of the Pareto archive", &C::tamPareto, nullptr,
       minimo::tamPareto},
      {"--memory", "tamMemoria", "size of the population memory", &C::tamMemoria, nullptr,
       minimo::tamMemoria},
      {"--divisions", "nDivisiones", "grid divisions per objective", &C::nDivisiones, nullptr,
       minimo::nDivisiones},
      {"--base", "base", "digits of a gene (2: Gray-coded binary)", &C::base, nullptr,
       minimo::base},
      {"--elitism-period", "periodoElitismo",
       "cycles between refills of the memory from the archive", &C::periodoElitismo, nullptr,
       minimo::periodoElitismo},
      {"--non-replaceable", "pNoReemplazable", "share of the memory that is never replaced",
       nullptr, &C::pNoReemplazable, 0},
  };
  return opciones;
}

std::string claveDe(const std::string& opcion) {
  return opcion == kVariable ? "variables" : opcion.substr(2);
}

std::string opcionDeLaClave(const std::string& clave) {
  return clave == "variables" ? kVariable : "--" + clave;
}

}  // namespace microag
