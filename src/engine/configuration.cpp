// The built-in configuration, the validation of a configuration and the sizes
// derived from it.
#include <microag/engine/configuration.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <microag/encoding/Representacion.hpp>
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"
#include "engine/run_memory.hpp"

namespace microag {

namespace {

// The overloads of text() let the refuse() templates accept a count, a real number or ready-made
// text and show it without a conversion at the call.
std::string text(long long value) {
  return std::to_string(value);
}
std::string text(int value) {
  return std::to_string(value);
}
std::string text(const std::string& value) {
  return value;
}
// A refused 1.0000001 is not shown as 1.
std::string text(double value) {
  return roundTripText(value);
}

using Details = InvalidConfiguration::Details;

// Both forms of refuse() throw, so the code after a failed check can rely on the condition it
// tested. The accepted text comes in parts, which keeps parameter names apart from the words
// around them.
template <typename Value>
[[noreturn]] void refuse(const std::string& parameter, Value value,
                         std::vector<RefusalPart> accepted, const Details& details = {}) {
  throw InvalidConfiguration(parameter, text(value), std::move(accepted), details);
}

template <typename Value>
[[noreturn]] void refuse(const std::string& parameter, Value value, const std::string& accepted,
                         const Details& details = {}) {
  refuse(parameter, value, std::vector<RefusalPart>{{accepted}}, details);
}

// The engine's name of a parameter, in a refusal's text.
RefusalPart parameterPart(const char* parameter) {
  return {parameter, true};
}

// Variables are numbered from 0 here, the same number that ofVariable() stores in the details.
std::string variableName(int i) {
  return "variable " + std::to_string(i);
}

Details ofVariable(int i) {
  Details d;
  d.variableIndex = i;
  return d;
}

// Leaving `highest` empty says that the refusal has no upper limit to report, as for
// requireMinimum().
Details range(double lowest, std::optional<double> highest = std::nullopt) {
  Details d;
  d.lowest = lowest;
  d.highest = highest;
  return d;
}

void requireMinimum(const char* parameter, int value, int minimum) {
  if (value < minimum) {
    refuse(parameter, value, "must be at least " + std::to_string(minimum), range(minimum));
  }
}

// The range of the parameter's row of the registry (parameter_names.hpp), up
// to the number of variables where it says so.
void requireRange(const char* parameter, double value, std::size_t variables = 0) {
  // The name must have a row in the registry, because the pointer is followed directly. ngenes and
  // nObj go through requireMinimum() with their own limits instead.
  const ParameterRange& r = findParameter(parameter)->range;
  if (findParameter(parameter)->type == ParameterType::integer) {
    const auto minimum = static_cast<int>(r.minimum);
    // The remainder is compared with 0 and not with 1, since a negative odd number leaves -1. For
    // 5 the remainder is 1, and the refusal states both conditions at once.
    if (r.even && (value < minimum || static_cast<long long>(value) % 2 != 0)) {
      refuse(parameter, static_cast<int>(value),
             "must be an even number, at least " + std::to_string(minimum), range(minimum));
    }
    // An integer parameter has only a lower limit here; an upper one that depends on other
    // parameters is checked where those are known, as for microPopulations.
    requireMinimum(parameter, static_cast<int>(value), minimum);
    return;
  }
  if (r.upper == Upper::none) {
    // The comparison is written as a negation so that NaN, which fails every ordering, is refused
    // too. Infinity passes the comparison and is caught by isfinite.
    if (!(value >= r.minimum) || !std::isfinite(value)) {
      refuse(parameter, value, "must be a finite number", range(r.minimum));
    }
    return;
  }
  if (r.upper == Upper::variables) {
    // This limit comes from the configuration, so the caller must pass the number of variables;
    // the default of 0 would leave nothing above 0 acceptable.
    const auto most = static_cast<double>(variables);
    if (!(value >= r.minimum && value <= most)) {
      refuse(parameter, value,
             "must be from " + text(r.minimum) + " to the number of variables (" +
                 std::to_string(variables) + ")",
             range(r.minimum, most));
    }
    return;
  }
  // Negated for the same reason as above: NaN must end in the refusal and not slip past two false
  // comparisons.
  if (!(value >= r.minimum && value <= r.maximum)) {
    refuse(
        parameter, value,
        "must be " + std::string(r.words) + " from " + text(r.minimum) + " to " + text(r.maximum),
        range(r.minimum, r.maximum));
  }
}

// The sum of the variables' digit counts, with iguales as the encoding reads
// it.
long long digitSum(int base, int ngenes, const double* linf, const double* lsup,
                   const int* precision, int iguales) {
  // Held in a long long because countDigits may report the largest int for a variable, and two of
  // those would already overflow an int.
  long long nBits = 0;
  for (int i = 0; i < ngenes; ++i) {
    // With iguales 1 entry 0 is read for each gene, so the sum is ngenes times the first
    // variable's digits and the other entries do not matter.
    const int s = iguales == 1 ? 0 : i;
    nBits += Representacion::countDigits(linf[s], lsup[s], precision[s], base);
  }
  return nBits;
}

// Refuses a layout the engine cannot decode or cross; returns the chromosome
// length.
long long validateVariables(int base, int ngenes, const double* linf, const double* lsup,
                            const int* precision, int iguales) {
  // Comes before anything reads an entry of the arrays.
  if (linf == nullptr || lsup == nullptr || precision == nullptr) {
    refuse("linf, lsup and precision", "null", "must be arrays of ngenes entries");
  }
  const auto input = [iguales](int i) { return iguales == 1 ? 0 : i; };
  const auto limits = [&](int s) { return "[" + text(linf[s]) + ", " + text(lsup[s]) + "]"; };
  // The bounds must be known to be finite before digitSum() hands them to countDigits.
  for (int i = 0; i < ngenes; ++i) {
    const int s = input(i);
    if (!std::isfinite(linf[s]) || !std::isfinite(lsup[s])) {
      refuse(variableName(i), limits(s), "bounds must be finite numbers", ofVariable(i));
    }
  }
  const long long nBits = digitSum(base, ngenes, linf, lsup, precision, iguales);
  // Variables that get no digit are tolerated here as long as the others bring the total to 4;
  // requireDigits() is the stricter check of each one.
  if (nBits < 4) {
    refuse("nBits", nBits,
           "the variables' bounds and precisions must give a chromosome of at least 4 genes",
           range(4));
  }
  // countDigits reports a variable that needs more digits than an int holds
  // as the largest int.
  if (nBits >= std::numeric_limits<int>::max()) {
    refuse("nBits", nBits, "the chromosome must have fewer genes than an int can count");
  }
  // A variable decodes through base to the power of its digit count: where
  // that is infinite, every value would decode to the lower bound.
  for (int i = 0; i < ngenes; ++i) {
    const int s = input(i);
    const int digits = Representacion::countDigits(linf[s], lsup[s], precision[s], base);
    // In base 2, 1023 digits still give a finite power and 1024 do not; in base 10 the last finite
    // one is 308.
    if (!std::isfinite(std::pow(static_cast<double>(base), static_cast<double>(digits)))) {
      refuse(variableName(i), limits(s) + " at precision " + text(precision[s]),
             {{"needs " + std::to_string(digits) + " digits in "},
              parameterPart("base"),
              {" " + std::to_string(base) + ", and " + std::to_string(base) + " to the power " +
               std::to_string(digits) + " is beyond a double: lower the precision or the "},
              parameterPart("base")},
             ofVariable(i));
    }
  }
  return nBits;
}

// Refuses a whole-number variable or a choice that cannot be: bounds that are
// not whole numbers in order (below 2^52 in size), a choice of no value, of
// values that are not finite, or of both values and labels; and typed
// variables with iguales, which gives every variable the first one's bounds.
void validateTypedVariables(const Configuration& c) {
  // Below 2^52 neighbouring doubles are at most 0.5 apart, so the half unit that VariableArrays
  // adds on either side of a whole number is held exactly.
  constexpr double largest = 4503599627370496.0;  // 2^52
  for (std::size_t i = 0; i < c.variables.size(); ++i) {
    const Variable& v = c.variables[i];
    const int index = static_cast<int>(i);
    if (v.kind == VariableKind::real) {
      continue;
    }
    if (c.iguales == 1) {
      refuse(variableName(index), v.kind == VariableKind::integer ? "integer" : "choice",
             "a whole-number or choice variable cannot go with iguales 1, which gives every "
             "variable the first one's bounds",
             ofVariable(index));
    }
    if (v.kind == VariableKind::integer) {
      // NaN fails the comparison with its own floor. Infinity equals its floor, and it is the size
      // test that refuses it. Equal bounds pass: the variable then has a single value.
      if (!(std::floor(v.linf) == v.linf && std::floor(v.lsup) == v.lsup && v.linf <= v.lsup &&
            std::fabs(v.linf) < largest && std::fabs(v.lsup) < largest)) {
        refuse(variableName(index), "integer [" + text(v.linf) + ", " + text(v.lsup) + "]",
               "a whole-number variable's bounds must be whole numbers below 2^52 in size, the "
               "lower at most the upper",
               ofVariable(index));
      }
      continue;
    }
    // When both lists are filled the count is that of the values, but the next test refuses such a
    // choice anyway.
    const std::size_t count = v.values.empty() ? v.labels.size() : v.values.size();
    const bool finite =
        std::all_of(v.values.begin(), v.values.end(), [](double x) { return std::isfinite(x); });
    // The bounds of a choice are those of its index: three values need 0 and 2. An empty list
    // gives an upper bound of -1 in choiceVariable() and is refused here by its count of 0.
    if (count == 0 || (!v.values.empty() && !v.labels.empty()) || !finite || v.linf != 0.0 ||
        v.lsup != static_cast<double>(count) - 1.0) {
      refuse(variableName(index), "choice of " + std::to_string(count),
             "a choice takes at least one value, all of them finite numbers or all labels, its "
             "index from 0 to the count less 1",
             ofVariable(index));
    }
  }
}

// Refuses a variable that gets no digit; with iguales every variable has the
// first one's bounds. Runs after the rest of the check, which has refused no
// variables, non-finite bounds and a base below 2.
void requireDigits(const Configuration& c) {
  // With iguales 1 the bounds after the first are not read, so a fault in them is no reason to
  // refuse the run.
  const std::size_t used = c.iguales == 1 ? 1 : c.variables.size();
  for (std::size_t i = 0; i < used; ++i) {
    const Variable& v = c.variables[i];
    if (v.kind != VariableKind::real ||
        Representacion::countDigits(v.linf, v.lsup, v.precision, c.base) > 0) {
      continue;  // a typed variable spans a whole unit at least
    }
    Details d = ofVariable(static_cast<int>(i));
    // This text stands for bounds in the right order but too close, such as [0, 0.001] at
    // precision 2, where 0.01 is needed. Reversed and equal bounds replace it below, because a
    // finer precision would not help them.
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
    refuse(variableName(static_cast<int>(i)),
           "[" + text(v.linf) + ", " + text(v.lsup) + "] at precision " + text(v.precision),
           accepted, d);
  }
}

}  // namespace

// Because of its last two variables this configuration passes validateConfiguration() only when
// digits are not required; otherwise requireDigits() refuses variable 3 for reversed bounds.
Configuration builtInConfiguration() {
  Configuration c;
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

// Lays the variables out as the parallel arrays that the array form of validateConfiguration()
// takes. A whole-number variable from 1 to 3 becomes [0.5, 3.5], so each value has a full unit
// around it and even a single value has a width. Precision 0, as the typed factories set it, is
// raised to 1.
VariableArrays::VariableArrays(const std::vector<Variable>& variables) {
  for (const Variable& v : variables) {
    const bool whole = v.kind != VariableKind::real;
    linf.push_back(whole ? v.linf - 0.5 : v.linf);
    lsup.push_back(whole ? v.lsup + 0.5 : v.lsup);
    precision.push_back(whole ? std::max(v.precision, 1) : v.precision);
  }
}

// Nothing is checked here or in the two factories below: validateTypedVariables() judges the
// bounds and lists when the configuration is validated.
Variable integerVariable(double low, double high) {
  return {low, high, 0, VariableKind::integer, {}, {}};
}

Variable choiceVariable(std::vector<double> values) {
  // The size is read before the list is moved into the variable; afterwards it could no longer be
  // relied on.
  const double last = static_cast<double>(values.size()) - 1.0;
  return {0.0, last, 0, VariableKind::choice, std::move(values), {}};
}

Variable labelVariable(std::vector<std::string> labels) {
  const double last = static_cast<double>(labels.size()) - 1.0;
  return {0.0, last, 0, VariableKind::choice, {}, std::move(labels)};
}

// Gives one domain per variable in the same order, or an empty list when all are real, which also
// covers having no variables. A single typed variable is enough for the real ones to get an entry
// too, so that indices match.
std::vector<VariableDomain> variableDomains(const std::vector<Variable>& variables) {
  std::vector<VariableDomain> domains;
  if (std::all_of(variables.begin(), variables.end(),
                  [](const Variable& v) { return v.kind == VariableKind::real; })) {
    return domains;
  }
  for (const Variable& v : variables) {
    VariableDomain d;
    // These are the variable's own bounds, without the half units that VariableArrays adds.
    d.low = v.linf;
    d.high = v.lsup;
    if (v.kind == VariableKind::integer) {
      d.kind = VariableDomain::Kind::integer;
    } else if (v.kind == VariableKind::choice) {
      d.kind = VariableDomain::Kind::choice;
      d.values = v.values;
      // Labels are not numbers, so each one is represented by its index: three labels give the
      // values 0, 1 and 2.
      if (d.values.empty()) {
        for (std::size_t i = 0; i < v.labels.size(); ++i) {
          d.values.push_back(static_cast<double>(i));
        }
      }
    }
    domains.push_back(std::move(d));
  }
  return domains;
}

// The built-in 0.3 and 50 give 35 replaceable slots. Rounding down can reach 0, which
// validateConfiguration() refuses.
int countReplaceable(double pNoReemplazable, int tamMemoria) {
  return static_cast<int>(std::floor((1.0 - pNoReemplazable) * tamMemoria));
}

long long countCells(int nDivisiones, int nObj) {
  long long cells = 1;
  for (int i = 0; i < nObj; ++i) {
    // Compares with the quotient before multiplying, since a signed overflow would be undefined.
    // Ten divisions fit with 18 objectives, and with 19 the result is -1. The test for 0 avoids a
    // division by zero.
    if (nDivisiones != 0 && cells > std::numeric_limits<long long>::max() / nDivisiones) {
      return -1;
    }
    cells *= nDivisiones;
  }
  return cells;
}

// The order of the checks matters beyond which refusal comes first: each derived size is computed
// after the parameters it is made of have passed. The grid needs nObj and nDivisiones, the digit
// counts need the base, and the replaceable slots need tamMemoria.
void validateConfiguration(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta,
                           int ngenes, int nObj, int tamPareto, int tamMemoria, int nDivisiones,
                           int base, const double* linf, const double* lsup, const int* precision,
                           int iguales, int periodoElitismo, double pNoReemplazable) {
  requireRange("nCiclos", nCiclos);
  requireRange("nGenMicro", nGenMicro);
  requireRange("tamPob", tamPob);
  requireRange("pCruza", pCruza);
  requireRange("pMuta", pMuta);
  requireMinimum("ngenes", ngenes, 1);
  requireMinimum("nObj", nObj, minimum::nObj);
  requireRange("tamPareto", tamPareto);
  requireRange("tamMemoria", tamMemoria);
  requireRange("nDivisiones", nDivisiones);
  if (countCells(nDivisiones, nObj) < 0) {
    refuse("nDivisiones", nDivisiones,
           "a grid of " + std::to_string(nDivisiones) + " divisions in each of " +
               std::to_string(nObj) +
               " objectives has more than 9223372036854775807 cells, the most that a 64-bit "
               "cell number tells apart: use fewer divisions or fewer objectives");
  }
  requireRange("base", base);
  const long long nBits = validateVariables(base, ngenes, linf, lsup, precision, iguales);
  requireRange("periodoElitismo", periodoElitismo);
  requireRange("pNoReemplazable", pNoReemplazable);
  // For example, 0.9 with a tamMemoria of 5 leaves half a slot, which rounds down to none.
  if (countReplaceable(pNoReemplazable, tamMemoria) < 1) {
    refuse("pNoReemplazable", pNoReemplazable,
           {{"must leave at least one replaceable slot: (1 - "},
            parameterPart("pNoReemplazable"),
            {") * "},
            parameterPart("tamMemoria"),
            {" (" + std::to_string(tamMemoria) + ") must be at least 1"}});
  }
  // Last, because the estimate is made from sizes that must already be valid, the chromosome
  // length among them.
  requireMemory(runMemory(tamPob, nObj, nBits, tamPareto, tamMemoria), machineMemory());
}

long long chromosomeLength(const Configuration& c) {
  // Measures the widened arrays, as the validation does, so that both arrive at the same length
  // for typed variables.
  const VariableArrays v(c.variables);
  return digitSum(c.base, static_cast<int>(c.variables.size()), v.linf.data(), v.lsup.data(),
                  v.precision.data(), c.iguales);
}

namespace {

// The lockstep micro-populations: at least one, their individuals countable
// by an int and held in the machine's memory.
void validateMicroPopulations(const Configuration& c, long long nBits) {
  const int k = c.microPopulations;
  requireRange("microPopulations", k);
  // One micro-population needs no more than the memory already checked by the array form of
  // validateConfiguration().
  if (k == 1) {
    return;
  }
  // Relies on tamPob having passed its own check, since it divides by it. With a tamPob of 4 the
  // limit is 2147483647 / 8, or 268435455.
  const int most = std::numeric_limits<int>::max() / (2 * c.tamPob);
  if (k > most) {
    refuse("microPopulations", k,
           {{"must be at most " + std::to_string(most) + " with "},
            parameterPart("tamPob"),
            {" = " + std::to_string(c.tamPob) +
             ": the micro-populations' individuals must be fewer than an int counts"}},
           range(1, most));
  }
  // The memory is estimated again, this time with all k micro-populations counted.
  requireMemory(runMemory(c.tamPob, c.nObj, nBits, c.tamPareto, c.tamMemoria, k), machineMemory());
}

// The region's objectives among the run's: each bound's from f1 to fN, the
// aspiration point of N values; every value finite (the text's reader
// refuses others, a caller of the engine may set them).
void validateRegion(const Configuration& c) {
  const std::string objectives = "the number of objectives (" + std::to_string(c.nObj) + ")";
  for (const ObjectiveBound& b : c.aim.bounds) {
    if (!std::isfinite(b.value)) {
      refuse("aimBounds", boundsText(c.aim.bounds),
             "'" + boundText(b) + "' must bound by a finite number");
    }
    // Objectives count from 0 here, so a run of 2 accepts 0 and 1.
    if (b.objective >= static_cast<std::size_t>(c.nObj)) {
      refuse("aimBounds", boundsText(c.aim.bounds),
             "'" + boundText(b) + "' names an objective past " + objectives);
    }
  }
  if (!std::all_of(c.aim.point.begin(), c.aim.point.end(),
                   [](double v) { return std::isfinite(v); })) {
    refuse("aimPoint", pointText(c.aim.point), "must hold finite numbers");
  }
  // An empty point means that no aspiration point is set, and it passes.
  if (!c.aim.point.empty() && c.aim.point.size() != static_cast<std::size_t>(c.nObj)) {
    refuse("aimPoint", pointText(c.aim.point),
           "must have one value per objective: " + std::to_string(c.aim.point.size()) +
               " values for " + objectives);
  }
}

}  // namespace

// Typed variables are checked first, on the bounds as given: once VariableArrays has widened them
// they are no longer whole numbers. The array form then establishes the ranges that the later
// checks build on.
void validateConfiguration(const Configuration& c, VariableDigits digits) {
  validateTypedVariables(c);
  const VariableArrays v(c.variables);
  validateConfiguration(c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
                        static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria,
                        c.nDivisiones, c.base, v.linf.data(), v.lsup.data(), v.precision.data(),
                        c.iguales, c.periodoElitismo, c.pNoReemplazable);
  if (c.modoGray == GrayMode::perVariable && c.base != 2) {
    refuse("modoGray", "per-variable",
           {{"a Gray code needs binary digits: "},
            parameterPart("base"),
            {" must be 2 (here " + std::to_string(c.base) + ")"}});
  }
  const long long nBits = chromosomeLength(c);
  // Skipped when the optional is not set. The negated range also refuses NaN.
  if (c.mutacionesPorCromosoma && !(*c.mutacionesPorCromosoma >= 0.0 &&
                                    *c.mutacionesPorCromosoma <= static_cast<double>(nBits))) {
    refuse("mutacionesPorCromosoma", text(*c.mutacionesPorCromosoma) + "/L",
           "K of K/L must be from 0 to the chromosome's length L (" + std::to_string(nBits) +
               " genes)",
           range(0.0, static_cast<double>(nBits)));
  }
  // Every row's range, the variations' among them (the engine's own were
  // checked above in constructor order), and a choice one of its values.
  for (const Parameter& p : parameterRegistry()) {
    if (p.type == ParameterType::text) {
      continue;  // read when it was set; the region is checked below
    }
    const double value = p.field.get(c);
    if (p.type != ParameterType::choice) {
      // Passes the number of variables, which the rows limited by it need.
      requireRange(p.name, value, c.variables.size());
    } else if (p.choiceIndex(value) < 0) {
      refuse(p.name, static_cast<int>(value), "must be " + p.valueList());
    }
  }
  validateMicroPopulations(c, nBits);
  validateRegion(c);
  // Digits are demanded only on request, and last, so that a more basic fault is reported before a
  // variable that is merely too narrow.
  if (digits == VariableDigits::required) {
    requireDigits(c);
  }
}

// The built-in configuration with one micro-population makes 54 evaluations at the start and 16 in
// each of 3000 cycles: 48054.
std::int64_t runEvaluations(const Configuration& c) {
  return initialEvaluations(c) + static_cast<std::int64_t>(c.nCiclos) * evaluationsPerCycle(c);
}

std::int64_t initialEvaluations(const Configuration& c) {
  return static_cast<std::int64_t>(c.tamPob) + c.tamMemoria;
}

std::int64_t evaluationsPerCycle(const Configuration& c) {
  // The cast on the first factor makes the whole product 64-bit; a cast of the finished product
  // would come after an int had overflowed.
  return static_cast<std::int64_t>(c.nGenMicro) * c.tamPob * c.microPopulations;
}

// The fewest cycles that reach the given number of evaluations: 0 when the initial ones are
// enough, and -1 when a cycle adds none and the number can never be reached.
std::int64_t cyclesForEvaluations(const Configuration& c, std::int64_t evaluations) {
  const std::int64_t lacks = evaluations - initialEvaluations(c);
  if (lacks <= 0) {
    return 0;
  }
  const std::int64_t perCycle = evaluationsPerCycle(c);
  if (perCycle <= 0) {
    return -1;
  }
  // Rounds up: for 100 evaluations with 54 at the start and 16 a cycle, 46 are lacking, and 46 /
  // 16 is 2 with 14 left over, so 3 cycles. Testing the remainder avoids adding to `lacks`, which
  // could overflow near the largest value.
  return lacks / perCycle + (lacks % perCycle != 0 ? 1 : 0);
}

}  // namespace microag
