// Checking a run's configuration before anything is built: every limit the
// engine relies on, with a message that names the parameter, its value and
// what is accepted.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class ConfiguracionInvalida : public std::invalid_argument {
 public:
  // The message reads "<parametro> = <valor>: <aceptado>".
  ConfiguracionInvalida(std::string parametro, std::string valor, std::string aceptado)
      : std::invalid_argument(parametro + " = " + valor + ": " + aceptado),
        parametro_(std::move(parametro)),
        valor_(std::move(valor)),
        aceptado_(std::move(aceptado)) {}
  // The engine's name of the refused parameter, such as "tamPob".
  const std::string& parametro() const { return parametro_; }
  // The refused value, as text.
  const std::string& valor() const { return valor_; }
  // What the engine accepts instead.
  const std::string& aceptado() const { return aceptado_; }

 private:
  std::string parametro_;
  std::string valor_;
  std::string aceptado_;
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
// Number of grid cells, nDivisiones to the power nObj, exactly; -1 when it
// exceeds the largest long long (2^63 - 1), beyond which cell numbers cannot
// be held.
long long cuentaLocalidades(int nDivisiones, int nObj);
