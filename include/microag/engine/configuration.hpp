// A run's configuration as one value (the engine's parameters in constructor
// order, the decision variables as a vector), the built-in configuration, and
// the check of a configuration before anything is built: every limit the
// engine relies on, with a message that names the parameter, its value and
// what is accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <microag/encoding/per_variable_gray.hpp>
#include <microag/encoding/variable_operators.hpp>

namespace microag {

// A decision variable: its bounds and its decimal digits of precision.
struct Variable {
  double linf;
  double lsup;
  int precision;
};

inline bool operator==(const Variable& a, const Variable& b) {
  return a.linf == b.linf && a.lsup == b.lsup && a.precision == b.precision;
}
inline bool operator!=(const Variable& a, const Variable& b) { return !(a == b); }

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

  // Variations beyond the engine's own algorithm, for studies that compare
  // fronts at equal evaluations (docs/quality.md).
  // The defaults are the engine's own algorithm, exactly.
  ModoGray modoGray = ModoGray::cromosoma;  // how base-2 digits are read
  Cruce cruce = Cruce::dosPuntos;           // how a pair of children is crossed
  // K of a mutation probability K/L, L the chromosome's length: when set, it
  // takes the place of pMuta.
  std::optional<double> mutacionesPorCromosoma;
  // The expected number of a child's variables drawn anew after its mutation:
  // each variable with probability nReinicios / ngenes.
  double nReinicios = 0.0;
};

// The smallest value the engine accepts for each integer parameter (tamPob
// must also be even).
namespace minimo {
constexpr int nCiclos = 0;
constexpr int nGenMicro = 0;
constexpr int tamPob = 2;
constexpr int nObj = 1;
constexpr int tamPareto = 2;
constexpr int tamMemoria = 1;
constexpr int nDivisiones = 2;
constexpr int base = 2;
constexpr int periodoElitismo = 1;
}  // namespace minimo

// The built-in configuration of the truss2 program: 3000 cycles of 4
// micro-generations of 4 individuals, an archive of 100, a memory of 50, a
// 25-division grid, binary Gray-coded genes and truss2's five variables.
Configuracion configuracionIncorporada();

// A part of the text of what a refusal accepts: words, or the engine's name
// of a parameter, which a caller may give in its own terms instead.
struct RefusalPart {
  std::string text;
  bool isParameter = false;
};

// Why a variable that the problem decodes is refused for getting no digit.
enum class VariableFault {
  reversedBounds,  // linf above lsup
  equalBounds,     // linf equal to lsup
  tooNarrow,       // lsup - linf below 10^-precision
};

class ConfiguracionInvalida : public std::invalid_argument {
 public:
  // How a caller names an engine parameter, from its engine name.
  using ParameterNamer = std::function<std::string(const std::string& parametro)>;
  // The fields beyond the parameter, its value and the text of what is
  // accepted.
  struct Details {
    std::optional<int> variableIndex;  // for a refusal of one variable
    std::optional<VariableFault> variableFault;
    std::optional<double> lowest;  // the accepted range's ends, where it is one
    std::optional<double> highest;
  };

  // The message reads "<parametro> = <valor>: <aceptado>".
  ConfiguracionInvalida(std::string parametro, std::string valor, std::string aceptado)
      : ConfiguracionInvalida(std::move(parametro), std::move(valor),
                              std::vector<RefusalPart>{{std::move(aceptado)}}, Details{}) {}
  ConfiguracionInvalida(std::string parametro, std::string valor, std::vector<RefusalPart> aceptado,
                        Details details)
      : std::invalid_argument(parametro + " = " + valor + ": " + joinParts(aceptado, nullptr)),
        parametro_(std::move(parametro)),
        valor_(std::move(valor)),
        aceptado_(std::move(aceptado)),
        details_(details) {}
  // The engine's name of the refused parameter, such as "tamPob"; for one
  // variable, "variable <index>" (variableIndex gives the index).
  const std::string& parametro() const { return parametro_; }
  // The refused value, as text.
  const std::string& valor() const { return valor_; }
  // What the engine accepts instead, naming parameters by their engine names.
  std::string aceptado() const { return joinParts(aceptado_, nullptr); }
  // The same, with every parameter it names given by `name`.
  std::string aceptado(const ParameterNamer& name) const { return joinParts(aceptado_, &name); }
  const std::optional<int>& variableIndex() const { return details_.variableIndex; }
  const std::optional<VariableFault>& variableFault() const { return details_.variableFault; }
  const std::optional<double>& lowest() const { return details_.lowest; }
  const std::optional<double>& highest() const { return details_.highest; }

 private:
  static std::string joinParts(const std::vector<RefusalPart>& parts, const ParameterNamer* name) {
    std::string text;
    for (const RefusalPart& p : parts) {
      text += p.isParameter && name != nullptr ? (*name)(p.text) : p.text;
    }
    return text;
  }

  std::string parametro_;
  std::string valor_;
  std::vector<RefusalPart> aceptado_;
  Details details_;
};

// Throws ConfiguracionInvalida for the first parameter, in constructor order,
// that the engine cannot run with; last, for the parameter behind the largest
// part of a run that would not fit in the machine's memory (run_memory.hpp).
// The engine's constructor calls it first.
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
// Whether the check of a configuration value also refuses a variable that
// gets no digit, which would decode to 0/0: a problem that decodes every
// variable it is given needs it (truss2's own last two variables get none and
// are never decoded). With iguales only the first variable counts.
enum class VariableDigits { unchecked, required };
// The same check of a configuration value, and of its variations: a
// per-variable Gray code needs base 2, mutacionesPorCromosoma lies from 0 to
// the chromosome's length and nReinicios from 0 to the number of variables;
// last, when asked, a variable that gets no digit (VariableFault says why).
void validaConfiguracion(const Configuracion& c, VariableDigits digits = VariableDigits::unchecked);
// The chromosome's length of the configuration's variables, base and iguales.
long long longitudCromosoma(const Configuracion& c);
// The evaluations a run of the configuration makes: evaluacionesIniciales
// (pob and the memory, before the first cycle) plus nCiclos times
// evaluacionesPorCiclo (every micro-generation evaluates nuevaPob).
std::int64_t evaluacionesDeLaCorrida(const Configuracion& c);
std::int64_t evaluacionesIniciales(const Configuracion& c);
std::int64_t evaluacionesPorCiclo(const Configuracion& c);
// The fewest whole cycles with which a run of the configuration (whatever its
// nCiclos) makes at least `evaluaciones` evaluations; -1 when no number of
// cycles does (no evaluation in a cycle).
std::int64_t ciclosParaEvaluaciones(const Configuracion& c, std::int64_t evaluaciones);

// The variables as the three arrays that the engine's constructor takes.
struct ArreglosVariables {
  explicit ArreglosVariables(const std::vector<Variable>& variables);
  std::vector<double> linf;
  std::vector<double> lsup;
  std::vector<int> precision;
};

// Constructs a problem of class P, whose constructor takes `antes...` and then
// the engine's 18 parameters, on the configuration. A null output file name
// keeps the results in memory only.
// The configuration's variations are checked first and applied after the
// construction (MicroAG::aplicaVariaciones).
template <class P, class... Antes>
std::unique_ptr<P> construyeProblema(const Configuracion& c, const char* archivoSalida,
                                     Antes&&... antes) {
  validaConfiguracion(c);
  const ArreglosVariables v(c.variables);
  auto problema = std::make_unique<P>(
      std::forward<Antes>(antes)..., c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
      static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria, c.nDivisiones,
      c.base, v.linf.data(), v.lsup.data(), v.precision.data(), c.iguales, c.periodoElitismo,
      c.pNoReemplazable, archivoSalida);
  problema->aplicaVariaciones(c);
  return problema;
}

}  // namespace microag
