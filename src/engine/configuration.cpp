// The built-in configuration, the validation of a configuration and the sizes
// derived from it.
#include "engine/configuration.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "encoding/Representacion.hpp"

namespace microag {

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

// The sum of the variables' digit counts, with iguales as the encoding reads
// it.
long long sumaDigitos(int base, int ngenes, const double* linf, const double* lsup,
                      const int* precision, int iguales) {
  long long nBits = 0;
  for (int i = 0; i < ngenes; ++i) {
    const int s = iguales == 1 ? 0 : i;
    nBits += Representacion::cuentaDigitos(linf[s], lsup[s], precision[s], base);
  }
  return nBits;
}

// Chromosome length of the variables, refusing a layout the engine cannot
// decode or cross.
void validaVariables(int base, int ngenes, const double* linf, const double* lsup,
                     const int* precision, int iguales) {
  if (linf == nullptr || lsup == nullptr || precision == nullptr) {
    rechaza("linf, lsup and precision", "null", "must be arrays of ngenes entries");
  }
  for (int i = 0; i < ngenes; ++i) {
    const int s = iguales == 1 ? 0 : i;
    if (!std::isfinite(linf[s]) || !std::isfinite(lsup[s])) {
      rechaza("variable " + std::to_string(i), "[" + texto(linf[s]) + ", " + texto(lsup[s]) + "]",
              "bounds must be finite numbers");
    }
  }
  const long long nBits = sumaDigitos(base, ngenes, linf, lsup, precision, iguales);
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

ArreglosVariables::ArreglosVariables(const std::vector<Variable>& variables) {
  for (const Variable& v : variables) {
    linf.push_back(v.linf);
    lsup.push_back(v.lsup);
    precision.push_back(v.precision);
  }
}

int cuentaReemplazables(double pNoReemplazable, int tamMemoria) {
  return static_cast<int>(std::floor((1.0 - pNoReemplazable) * tamMemoria));
}

double cuentaLocalidades(int nDivisiones, int nObj) {
  return std::floor(std::pow(static_cast<double>(nDivisiones), static_cast<double>(nObj)));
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
  if (cuentaLocalidades(nDivisiones, nObj) > std::numeric_limits<int>::max()) {
    rechaza("nDivisiones", nDivisiones,
            "nDivisiones to the power nObj (" + std::to_string(nObj) +
                ") must not exceed 2147483647 grid cells");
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

long long longitudCromosoma(const Configuracion& c) {
  const ArreglosVariables v(c.variables);
  return sumaDigitos(c.base, static_cast<int>(c.variables.size()), v.linf.data(), v.lsup.data(),
                     v.precision.data(), c.iguales);
}

std::int64_t evaluacionesDeLaCorrida(const Configuracion& c) {
  return static_cast<std::int64_t>(c.tamPob) + c.tamMemoria +
         static_cast<std::int64_t>(c.nCiclos) * c.nGenMicro * c.tamPob;
}

void validaConfiguracion(const Configuracion& c) {
  const ArreglosVariables v(c.variables);
  validaConfiguracion(c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
                      static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria,
                      c.nDivisiones, c.base, v.linf.data(), v.lsup.data(), v.precision.data(),
                      c.iguales, c.periodoElitismo, c.pNoReemplazable);
  if (c.modoGray == ModoGray::porVariable && c.base != 2) {
    rechaza(
        "modoGray", "per-variable",
        "a Gray code needs binary digits: base must be 2 (here " + std::to_string(c.base) + ")");
  }
  const long long nBits = longitudCromosoma(c);
  if (c.mutacionesPorCromosoma && !(*c.mutacionesPorCromosoma >= 0.0 &&
                                    *c.mutacionesPorCromosoma <= static_cast<double>(nBits))) {
    rechaza("mutacionesPorCromosoma", texto(*c.mutacionesPorCromosoma) + "/L",
            "K of K/L must be from 0 to the chromosome's length L (" + std::to_string(nBits) +
                " genes)");
  }
  const auto ngenes = static_cast<double>(c.variables.size());
  if (!(c.nReinicios >= 0.0 && c.nReinicios <= ngenes)) {
    rechaza(
        "nReinicios", c.nReinicios,
        "must be from 0 to the number of variables (" + std::to_string(c.variables.size()) + ")");
  }
}

}  // namespace microag
