// Checking a run's configuration before anything is built: every limit the
// engine relies on, with a message that names the parameter, its value and
// what is accepted.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class ConfiguracionInvalida : public std::invalid_argument {
 public:
  ConfiguracionInvalida(std::string parametro, const std::string& mensaje)
      : std::invalid_argument(mensaje), parametro_(std::move(parametro)) {}
  // The engine's name of the refused parameter, such as "tamPob".
  const std::string& parametro() const { return parametro_; }

 private:
  std::string parametro_;
};

// Throws ConfiguracionInvalida for the first parameter, in constructor order,
// that the engine cannot run with.
void validaConfiguracion(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta,
                         int ngenes, int nObj, int tamPareto, int tamMemoria, int nDivisiones,
                         int base, const double* linf, const double* lsup, const int* precision,
                         int iguales, int periodoElitismo, double pNoReemplazable);

// Number of replaceable memory slots: (1 - pNoReemplazable) * tamMemoria,
// rounded down.
int cuentaReemplazables(double pNoReemplazable, int tamMemoria);
// Number of grid cells, nDivisiones to the power nObj, as a double so that a
// count beyond an int can be seen.
double cuentaLocalidades(int nDivisiones, int nObj);
