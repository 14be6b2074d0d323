// The built-in configuration, the validation of a configuration and the sizes
// derived from it.
#include <microag/engine/configuration.hpp>

#include <cmath>
#include <limits>
#include <sstream>

#include <microag/encoding/Representacion.hpp>
#include "engine/number_text.hpp"
#include "engine/run_memory.hpp"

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
// A refused 1.0000001 is not shown as 1.
std::string texto(double valor) {
  return roundTripText(valor);
}

using Details = ConfiguracionInvalida::Details;

template <typename Valor>
[[noreturn]] void rechaza(const std::string& parametro, Valor valor,
                          std::vector<RefusalPart> aceptado, const Details& details = {}) {
  throw ConfiguracionInvalida(parametro, texto(valor), std::move(aceptado), details);
}

template <typename Valor>
[[noreturn]] void rechaza(const std::string& parametro, Valor valor, const std::string& aceptado,
                          const Details& details = {}) {
  rechaza(parametro, valor, std::vector<RefusalPart>{{aceptado}}, details);
}

// The engine's name of a parameter, in a refusal's text.
RefusalPart parameterPart(const char* parametro) {
  return {parametro, true};
}

std::string variableName(int i) {
  return "variable " + std::to_string(i);
}

Details ofVariable(int i) {
  Details d;
  d.variableIndex = i;
  return d;
}

Details range(double lowest, std::optional<double> highest = std::nullopt) {
  Details d;
  d.lowest = lowest;
  d.highest = highest;
  return d;
}

void exigeMinimo(const char* parametro, int valor, int minimo) {
  if (valor < minimo) {
    rechaza(parametro, valor, "must be at least " + std::to_string(minimo), range(minimo));
  }
}

void exigeProbabilidad(const char* parametro, double valor) {
  if (!(valor >= 0.0 && valor <= 1.0)) {
    rechaza(parametro, valor, "must be a probability from 0 to 1", range(0.0, 1.0));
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

// Refuses a layout the engine cannot decode or cross; returns the chromosome
// length.
long long validaVariables(int base, int ngenes, const double* linf, const double* lsup,
                          const int* precision, int iguales) {
  if (linf == nullptr || lsup == nullptr || precision == nullptr) {
    rechaza("linf, lsup and precision", "null", "must be arrays of ngenes entries");
  }
  const auto entrada = [iguales](int i) { return iguales == 1 ? 0 : i; };
  const auto limites = [&](int s) { return "[" + texto(linf[s]) + ", " + texto(lsup[s]) + "]"; };
  for (int i = 0; i < ngenes; ++i) {
    const int s = entrada(i);
    if (!std::isfinite(linf[s]) || !std::isfinite(lsup[s])) {
      rechaza(variableName(i), limites(s), "bounds must be finite numbers", ofVariable(i));
    }
  }
  const long long nBits = sumaDigitos(base, ngenes, linf, lsup, precision, iguales);
  if (nBits < 4) {
    rechaza("nBits", nBits,
            "the variables' bounds and precisions must give a chromosome of at least 4 genes",
            range(4));
  }
  // cuentaDigitos reports a variable that needs more digits than an int holds
  // as the largest int.
  if (nBits >= std::numeric_limits<int>::max()) {
    rechaza("nBits", nBits, "the chromosome must have fewer genes than an int can count");
  }
  // A variable decodes through base to the power of its digit count: where
  // that is infinite, every value would decode to the lower bound.
  for (int i = 0; i < ngenes; ++i) {
    const int s = entrada(i);
    const int digitos = Representacion::cuentaDigitos(linf[s], lsup[s], precision[s], base);
    if (!std::isfinite(std::pow(static_cast<double>(base), static_cast<double>(digitos)))) {
      rechaza(variableName(i), limites(s) + " at precision " + texto(precision[s]),
              {{"needs " + std::to_string(digitos) + " digits in "},
               parameterPart("base"),
               {" " + std::to_string(base) + ", and " + std::to_string(base) + " to the power " +
                std::to_string(digitos) + " is beyond a double: lower the precision or the "},
               parameterPart("base")},
              ofVariable(i));
    }
  }
  return nBits;
}

// Refuses a variable that gets no digit; with iguales every variable has the
// first one's bounds. Runs after the rest of the check, which has refused no
// variables, non-finite bounds and a base below 2.
void requireDigits(const Configuracion& c) {
  const std::size_t used = c.iguales == 1 ? 1 : c.variables.size();
  for (std::size_t i = 0; i < used; ++i) {
    const Variable& v = c.variables[i];
    if (Representacion::cuentaDigitos(v.linf, v.lsup, v.precision, c.base) > 0) {
      continue;
    }
    Details d = ofVariable(static_cast<int>(i));
    std::string accepted =
        "must give at least one digit: lsup - linf must be at least 10^-precision";
    d.variableFault = VariableFault::tooNarrow;
    if (v.linf > v.lsup) {
      d.variableFault = VariableFault::reversedBounds;
      accepted = "the bounds are reversed: linf must be below lsup";
    } else if (v.linf == v.lsup) {
      d.variableFault = VariableFault::equalBounds;
      accepted = "the bounds are equal: lsup must be above linf";
    }
    rechaza(variableName(static_cast<int>(i)),
            "[" + texto(v.linf) + ", " + texto(v.lsup) + "] at precision " + texto(v.precision),
            accepted, d);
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
  exigeMinimo("nCiclos", nCiclos, minimo::nCiclos);
  exigeMinimo("nGenMicro", nGenMicro, minimo::nGenMicro);
  if (tamPob < minimo::tamPob || tamPob % 2 != 0) {
    rechaza("tamPob", tamPob, "must be an even number, at least 2", range(minimo::tamPob));
  }
  exigeProbabilidad("pCruza", pCruza);
  exigeProbabilidad("pMuta", pMuta);
  exigeMinimo("ngenes", ngenes, 1);
  exigeMinimo("nObj", nObj, minimo::nObj);
  exigeMinimo("tamPareto", tamPareto, minimo::tamPareto);
  exigeMinimo("tamMemoria", tamMemoria, minimo::tamMemoria);
  exigeMinimo("nDivisiones", nDivisiones, minimo::nDivisiones);
  if (cuentaLocalidades(nDivisiones, nObj) < 0) {
    rechaza("nDivisiones", nDivisiones,
            "a grid of " + std::to_string(nDivisiones) + " divisions in each of " +
                std::to_string(nObj) +
                " objectives has more than 9223372036854775807 cells, the most that a 64-bit "
                "cell number tells apart: use fewer divisions or fewer objectives");
  }
  exigeMinimo("base", base, minimo::base);
  const long long nBits = validaVariables(base, ngenes, linf, lsup, precision, iguales);
  exigeMinimo("periodoElitismo", periodoElitismo, minimo::periodoElitismo);
  exigeProbabilidad("pNoReemplazable", pNoReemplazable);
  if (cuentaReemplazables(pNoReemplazable, tamMemoria) < 1) {
    rechaza("pNoReemplazable", pNoReemplazable,
            {{"must leave at least one replaceable slot: (1 - "},
             parameterPart("pNoReemplazable"),
             {") * "},
             parameterPart("tamMemoria"),
             {" (" + std::to_string(tamMemoria) + ") must be at least 1"}});
  }
  exigeMemoria(memoriaDeLaCorrida(tamPob, nObj, nBits, tamPareto, tamMemoria),
               memoriaDeLaMaquina());
}

long long longitudCromosoma(const Configuracion& c) {
  const ArreglosVariables v(c.variables);
  return sumaDigitos(c.base, static_cast<int>(c.variables.size()), v.linf.data(), v.lsup.data(),
                     v.precision.data(), c.iguales);
}

void validaConfiguracion(const Configuracion& c, VariableDigits digits) {
  const ArreglosVariables v(c.variables);
  validaConfiguracion(c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
                      static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria,
                      c.nDivisiones, c.base, v.linf.data(), v.lsup.data(), v.precision.data(),
                      c.iguales, c.periodoElitismo, c.pNoReemplazable);
  if (c.modoGray == ModoGray::porVariable && c.base != 2) {
    rechaza("modoGray", "per-variable",
            {{"a Gray code needs binary digits: "},
             parameterPart("base"),
             {" must be 2 (here " + std::to_string(c.base) + ")"}});
  }
  const long long nBits = longitudCromosoma(c);
  if (c.mutacionesPorCromosoma && !(*c.mutacionesPorCromosoma >= 0.0 &&
                                    *c.mutacionesPorCromosoma <= static_cast<double>(nBits))) {
    rechaza("mutacionesPorCromosoma", texto(*c.mutacionesPorCromosoma) + "/L",
            "K of K/L must be from 0 to the chromosome's length L (" + std::to_string(nBits) +
                " genes)",
            range(0.0, static_cast<double>(nBits)));
  }
  const auto ngenes = static_cast<double>(c.variables.size());
  if (!(c.nReinicios >= 0.0 && c.nReinicios <= ngenes)) {
    rechaza(
        "nReinicios", c.nReinicios,
        "must be from 0 to the number of variables (" + std::to_string(c.variables.size()) + ")",
        range(0.0, ngenes));
  }
  if (digits == VariableDigits::required) {
    requireDigits(c);
  }
}

std::int64_t evaluacionesDeLaCorrida(const Configuracion& c) {
  return evaluacionesIniciales(c) + static_cast<std::int64_t>(c.nCiclos) * evaluacionesPorCiclo(c);
}

std::int64_t evaluacionesIniciales(const Configuracion& c) {
  return static_cast<std::int64_t>(c.tamPob) + c.tamMemoria;
}

std::int64_t evaluacionesPorCiclo(const Configuracion& c) {
  return static_cast<std::int64_t>(c.nGenMicro) * c.tamPob;
}

std::int64_t ciclosParaEvaluaciones(const Configuracion& c, std::int64_t evaluaciones) {
  const std::int64_t faltan = evaluaciones - evaluacionesIniciales(c);
  if (faltan <= 0) {
    return 0;
  }
  const std::int64_t porCiclo = evaluacionesPorCiclo(c);
  if (porCiclo <= 0) {
    return -1;
  }
  return faltan / porCiclo + (faltan % porCiclo != 0 ? 1 : 0);
}

}  // namespace microag
