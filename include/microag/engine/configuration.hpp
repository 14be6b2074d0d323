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
#include <microag/encoding/variable_domain.hpp>
#include <microag/encoding/variable_operators.hpp>
#include <microag/engine/region.hpp>

namespace microag {

// Which member of a full archive a non-dominated newcomer displaces.
enum class Displacement {
  // The engine's own: the first member of the most crowded cell, the lowest
  // numbered one among equally crowded cells.
  lowestCell = 0,
  // Never the best member in an objective; among the members of the most
  // crowded cells, the one nearest to another member (L1 distance over the
  // objectives, each scaled by the archive's extent in it). A checkpoint
  // holds the number: 1 was keep-extremes, retired.
  nearestNeighbour = 2,
  // Never the best member in an objective; of the members and the newcomer,
  // the one that another comes nearest to dominating (IGD+'s distance, each
  // objective scaled by the extent), the newcomer then declined.
  nearlyDominated = 3,
};

// How the memory's refill chooses the archive members it copies.
enum class Refill {
  // The engine's own: shared out among the grid's occupied cells, then
  // cycling through the members.
  grid = 0,
  // Each replaceable slot has a direction of a simplex lattice and takes the
  // member of the least Tchebycheff distance along it, in objectives scaled
  // by the archive's extent: the members nearest the front in each direction.
  directions = 1,
};

// What a run does with a point whose evaluation failed (batch.hpp).
enum class OnFailure {
  stop = 0,   // the run ends, naming the point: the engine's own
  skip = 1,   // the point is recorded as failed and the run goes on
  retry = 2,  // the point is evaluated again, up to `retries` more times, then skipped
};

// What a decision variable takes: a real value, a whole number, or one of a
// list of values or labels.
enum class VariableKind { real, integer, choice };

// A decision variable: its bounds and its decimal digits of precision. A
// whole-number variable (integerVariable) takes every whole value from linf
// to lsup; a choice (choiceVariable, labelVariable) takes one of its values,
// or of its labels, whose index runs from linf = 0 to lsup = K - 1. The
// engine encodes both as real values (variable_domain.hpp).
struct Variable {
  double linf;
  double lsup;
  int precision;
  VariableKind kind = VariableKind::real;
  std::vector<double> values = {};       // a choice of values: what each index stands for
  std::vector<std::string> labels = {};  // a choice of labels: what each index names
};

inline bool operator==(const Variable& a, const Variable& b) {
  return a.linf == b.linf && a.lsup == b.lsup && a.precision == b.precision && a.kind == b.kind &&
         a.values == b.values && a.labels == b.labels;
}

// A whole-number variable over [low, high] (both whole, low <= high).
Variable integerVariable(double low, double high);
// A variable that takes one of the values (at least one); the problem
// receives the value.
Variable choiceVariable(std::vector<double> values);
// A variable that takes one of the labels (at least one); the problem
// receives its index, from 0.
Variable labelVariable(std::vector<std::string> labels);
// What each variable stands for once decoded, for the engine's encoding
// (Representacion::domains); empty when every variable is real.
std::vector<VariableDomain> variableDomains(const std::vector<Variable>& variables);
inline bool operator!=(const Variable& a, const Variable& b) {
  return !(a == b);
}

// Variations beyond the engine's own algorithm, for studies that compare
// fronts at equal evaluations (docs/quality.md), as a configuration gives
// them and the engine holds them. The defaults are the engine's own
// algorithm, exactly.
struct AlgorithmVariations {
  Crossover cruce = Crossover::twoPoint;  // how a pair of children is crossed
  // The expected number of a child's variables drawn anew after its mutation:
  // each variable with probability nReinicios / ngenes.
  double nReinicios = 0.0;

  // Remedies for fronts that stop short of their ends, archives left
  // under-filled and slow progress on many variables (docs/research-notes.md).
  // The defaults are the engine's own algorithm, exactly.
  // Which member a full archive gives up for a newcomer.
  Displacement displacement = Displacement::lowestCell;
  // A child identical to one of its parents after its variation gets one
  // digit changed, so that no evaluation repeats a parent.
  bool flipDuplicates = false;
  // The share of the crossed pairs crossed by simulated binary crossover on
  // the decoded values (the others by cruce), and its distribution index.
  double sbxShare = 0.0;
  double sbxEta = 20.0;
  // When above 0: polynomial mutation on the decoded values, in place of the
  // mutation of digits, each variable with probability
  // polynomialMutations / ngenes; and its distribution index.
  double polynomialMutations = 0.0;
  double polynomialEta = 20.0;

  // Micro-populations per cycle, evolving in lockstep against the one memory
  // and archive: each micro-generation's children of all of them make one
  // batch of microPopulations * tamPob evaluations, and a cycle evaluates
  // microPopulations times as many points. 1 is the engine's own algorithm.
  int microPopulations = 1;
  // The micro-populations asynchronous in place of lockstep: each goes on
  // as soon as its own children are evaluated (batch.hpp). Off is the
  // lockstep run, exactly.
  bool asynchronous = false;

  // For expensive models: each pair of children is bred this many times
  // from its parents, and only the two candidates that a model of the
  // objectives on the evaluated points predicts best are evaluated. 0 (or
  // 1) breeds each pair once, as the engine's own algorithm.
  int screening = 0;
  // The evaluated points that the screening's model is fitted to beside the
  // archive: the most recent, this many for each variable (a model of more
  // variables needs more points). The run keeps them, and its checkpoints
  // save them. 0 fits the model to the archive, the memory and the
  // micro-population alone.
  int screeningHistory = 0;
  // A region of interest (region.hpp): bounds on objectives, an aspiration
  // point, or both; none by default. A full archive then gives up first the
  // member farthest outside, and falls back to its displacement rule only
  // while every member is inside (aim.cpp). validateConfiguration checks its
  // objectives against nObj.
  Region aim;

  // While the archive holds no member (none found is feasible), the memory
  // keeps the least-violating individuals it is offered, each in place of
  // its most-violating replaceable slot, so that the micro-populations drawn
  // from it move toward the feasible region. Off is the engine's own
  // algorithm, exactly; once the archive holds a member the run is as
  // without it.
  bool feasibilityPressure = false;
  // How the refill chooses the members it copies.
  Refill refill = Refill::grid;
  // The share of the replaceable memory that the grid's refill gives to the
  // best member in each objective, before its share-out among the cells, so
  // that the micro-populations breed from the ends of the front more often
  // than one slot in a hundred. 0 is the engine's own algorithm.
  double extremeShare = 0.0;
  // What a failed evaluation does to the run, and the evaluations again of a
  // failed point with OnFailure::retry. Stop is the engine's own.
  OnFailure onFailure = OnFailure::stop;
  int retries = 1;
};

struct Configuration : AlgorithmVariations {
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

  // The variations that the engine does not hold as given (the encoding
  // holds the first and the last; the second sets pMuta): the defaults are
  // the engine's own algorithm, exactly.
  GrayMode modoGray = GrayMode::cromosoma;  // how base-2 digits are read
  // K of a mutation probability K/L, L the chromosome's length: when set, it
  // takes the place of pMuta.
  std::optional<double> mutacionesPorCromosoma;
};

// The fewest objectives the engine accepts. The other parameters' ranges are
// in their rows of the registry (src/engine/parameter_names.cpp).
namespace minimum {
constexpr int nObj = 1;
}  // namespace minimum

// The built-in configuration of the truss2 program: 3000 cycles of 4
// micro-generations of 4 individuals, an archive of 100, a memory of 50, a
// 25-division grid, binary Gray-coded genes and truss2's five variables.
Configuration builtInConfiguration();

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

class InvalidConfiguration : public std::invalid_argument {
 public:
  // How a caller names an engine parameter, from its engine name.
  using ParameterNamer = std::function<std::string(const std::string& parameter)>;
  // The fields beyond the parameter, its value and the text of what is
  // accepted.
  struct Details {
    std::optional<int> variableIndex;  // for a refusal of one variable
    std::optional<VariableFault> variableFault;
    std::optional<double> lowest;  // the accepted range's ends, where it is one
    std::optional<double> highest;
  };

  // The message reads "<parametro> = <valor>: <aceptado>".
  InvalidConfiguration(std::string parameter, std::string value, std::string accepted)
      : InvalidConfiguration(std::move(parameter), std::move(value),
                             std::vector<RefusalPart>{{std::move(accepted)}}, Details{}) {}
  InvalidConfiguration(std::string parameter, std::string value, std::vector<RefusalPart> accepted,
                       Details details)
      : std::invalid_argument(parameter + " = " + value + ": " + joinParts(accepted, nullptr)),
        parameter_(std::move(parameter)),
        value_(std::move(value)),
        accepted_(std::move(accepted)),
        details_(details) {}
  // The engine's name of the refused parameter, such as "tamPob"; for one
  // variable, "variable <index>" (variableIndex gives the index).
  const std::string& parameter() const { return parameter_; }
  // The refused value, as text.
  const std::string& value() const { return value_; }
  // What the engine accepts instead, naming parameters by their engine names.
  std::string accepted() const { return joinParts(accepted_, nullptr); }
  // The same, with every parameter it names given by `name`.
  std::string accepted(const ParameterNamer& name) const { return joinParts(accepted_, &name); }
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

  std::string parameter_;
  std::string value_;
  std::vector<RefusalPart> accepted_;
  Details details_;
};

// Throws InvalidConfiguration for the first parameter, in constructor order,
// that the engine cannot run with; last, for the parameter behind the largest
// part of a run that would not fit in the machine's memory (run_memory.hpp).
// The engine's constructor calls it first.
void validateConfiguration(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta,
                           int ngenes, int nObj, int tamPareto, int tamMemoria, int nDivisiones,
                           int base, const double* linf, const double* lsup, const int* precision,
                           int iguales, int periodoElitismo, double pNoReemplazable);

// Number of replaceable memory slots: (1 - pNoReemplazable) * tamMemoria,
// rounded down.
int countReplaceable(double pNoReemplazable, int tamMemoria);
// Number of grid cells, nDivisiones to the power nObj, exactly; -1 when it
// exceeds the largest long long (2^63 - 1), beyond which cell numbers cannot
// be held.
long long countCells(int nDivisiones, int nObj);
// Whether the check of a configuration value also refuses a variable that
// gets no digit, which would decode to 0/0: a problem that decodes every
// variable it is given needs it (truss2's own last two variables get none and
// are never decoded). With iguales only the first variable counts.
enum class VariableDigits { unchecked, required };
// The same check of a configuration value, and of its variations: a
// per-variable Gray code needs base 2, mutacionesPorCromosoma lies from 0 to
// the chromosome's length, nReinicios from 0 to the number of variables and
// microPopulations is at least 1, its micro-populations within the machine's
// memory; last, when asked, a variable that gets no digit (VariableFault says why).
void validateConfiguration(const Configuration& c,
                           VariableDigits digits = VariableDigits::unchecked);
// The chromosome's length of the configuration's variables, base and iguales.
long long chromosomeLength(const Configuration& c);
// The evaluations a run of the configuration makes: initialEvaluations
// (pob and the memory, before the first cycle) plus nCiclos times
// evaluationsPerCycle (every micro-generation evaluates the nuevaPob of each
// of the microPopulations micro-populations).
std::int64_t runEvaluations(const Configuration& c);
std::int64_t initialEvaluations(const Configuration& c);
std::int64_t evaluationsPerCycle(const Configuration& c);
// The fewest whole cycles with which a run of the configuration (whatever its
// nCiclos) makes at least `evaluations` evaluations; -1 when no number of
// cycles does (no evaluation in a cycle).
std::int64_t cyclesForEvaluations(const Configuration& c, std::int64_t evaluations);

// The variables as the three arrays that the engine's constructor takes: a
// whole-number variable and a choice over [low - 0.5, high + 0.5] at
// precision 1 (at least), so that every whole value gets digits of its own.
struct VariableArrays {
  explicit VariableArrays(const std::vector<Variable>& variables);
  std::vector<double> linf;
  std::vector<double> lsup;
  std::vector<int> precision;
};

// Constructs a problem of class P, whose constructor takes `before...` and then
// the engine's 18 parameters, on the configuration. A null output file name
// keeps the results in memory only.
// The configuration's variations are checked first and applied after the
// construction (MicroAG::applyVariations).
template <class P, class... Before>
std::unique_ptr<P> buildProblem(const Configuration& c, const char* outputFileName,
                                Before&&... before) {
  validateConfiguration(c);
  const VariableArrays v(c.variables);
  auto problem = std::make_unique<P>(
      std::forward<Before>(before)..., c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
      static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria, c.nDivisiones,
      c.base, v.linf.data(), v.lsup.data(), v.precision.data(), c.iguales, c.periodoElitismo,
      c.pNoReemplazable, outputFileName);
  problem->applyVariations(c);
  return problem;
}

}  // namespace microag
