// Validation of a run's configuration and the sizes derived from it.
#include "engine/configuration.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "encoding/Representacion.hpp"

namespace {

std::string texto(long long valor) {
  return std::to_string(valor);
}
std::string texto(int valor) {
  return std::to_string(valor);
}
std::string texto(const std::string& valor) {
  return valor;
}
// The shortest text that reads back as the same double, so that a refused
// 1.0000001 is not shown as 1.
std::string texto(double valor) {
  char cifras[32];
  const std::to_chars_result fin = std::to_chars(cifras, cifras + sizeof cifras, valor);
  return std::string(cifras, fin.ptr);
}

template <typename Valor>
[[noreturn]] void rechaza(const std::string& parametro, Valor valor, const std::string& aceptado) {
  throw ConfiguracionInvalida(parametro, texto(valor), aceptado);
}

void exigeMinimo(const char* parametro, int valor, int minimo) {
  if (valor < minimo) {
    rechaza(parametro, valor, "must be at least " + std::to_string(minimo));
  }
}

void exigeProbabilidad(const char* parametro, double valor) {
  if (!(valor >= 0.0 && valor <= 1.0)) {
    rechaza(parametro, valor, "must be a probability from 0 to 1");
  }
}

// Chromosome length of the variables, refusing a layout the engine cannot
// decode or cross.
void validaVariables(int base, int ngenes, const double* linf, const double* lsup,
                     const int* precision, int iguales) {
  if (linf == nullptr || lsup == nullptr || precision == nullptr) {
    rechaza("linf, lsup and precision", "null", "must be arrays of ngenes entries");
  }
  long long nBits = 0;
  for (int i = 0; i < ngenes; ++i) {
    const int s = iguales == 1 ? 0 : i;
    if (!std::isfinite(linf[s]) || !std::isfinite(lsup[s])) {
      rechaza("variable " + std::to_string(i), "[" + texto(linf[s]) + ", " + texto(lsup[s]) + "]",
              "bounds must be finite numbers");
    }
    nBits += Representacion::cuentaDigitos(linf[s], lsup[s], precision[s], base);
  }
  if (nBits < 4) {
    rechaza("nBits", nBits,
            "the variables' bounds and precisions must give a chromosome of at least 4 genes");
  }
  // cuentaDigitos reports a variable that needs more digits than an int holds
  // as the largest int.
  if (nBits >= std::numeric_limits<int>::max()) {
    rechaza("nBits", nBits, "the chromosome must have fewer genes than an int can count");
  }
}

}  // namespace

int cuentaReemplazables(double pNoReemplazable, int tamMemoria) {
  return static_cast<int>(std::floor((1.0 - pNoReemplazable) * tamMemoria));
}

long long cuentaLocalidades(int nDivisiones, int nObj) {
  long long celdas = 1;
  for (int i = 0; i < nObj; ++i) {
    if (nDivisiones != 0 && celdas > std::numeric_limits<long long>::max() / nDivisiones) {
      return -1;
    }
    celdas *= nDivisiones;
  }
  return celdas;
}

void validaConfiguracion(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta,
                         int ngenes, int nObj, int tamPareto, int tamMemoria, int nDivisiones,
                         int base, const double* linf, const double* lsup, const int* precision,
                         int iguales, int periodoElitismo, double pNoReemplazable) {
  exigeMinimo("nCiclos", nCiclos, 0);
  exigeMinimo("nGenMicro", nGenMicro, 0);
  if (tamPob < 2 || tamPob % 2 != 0) {
    rechaza("tamPob", tamPob, "must be an even number, at least 2");
  }
  exigeProbabilidad("pCruza", pCruza);
  exigeProbabilidad("pMuta", pMuta);
  exigeMinimo("ngenes", ngenes, 1);
  exigeMinimo("nObj", nObj, 1);
  exigeMinimo("tamPareto", tamPareto, 2);
  exigeMinimo("tamMemoria", tamMemoria, 1);
  exigeMinimo("nDivisiones", nDivisiones, 2);
  if (cuentaLocalidades(nDivisiones, nObj) < 0) {
    rechaza("nDivisiones", nDivisiones,
            "nDivisiones to the power nObj (" + std::to_string(nObj) +
                ") must not exceed 9223372036854775807 grid cells, the most that a 64-bit cell "
                "number can tell apart");
  }
  exigeMinimo("base", base, 2);
  validaVariables(base, ngenes, linf, lsup, precision, iguales);
  exigeMinimo("periodoElitismo", periodoElitismo, 1);
  exigeProbabilidad("pNoReemplazable", pNoReemplazable);
  if (cuentaReemplazables(pNoReemplazable, tamMemoria) < 1) {
    rechaza("pNoReemplazable", pNoReemplazable,
            "must leave at least one replaceable slot: (1 - pNoReemplazable) * tamMemoria (" +
                std::to_string(tamMemoria) + ") must be at least 1");
  }
}
