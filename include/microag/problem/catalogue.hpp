// The problems that ship with the engine, by name. Each problem's facts are
// written once, in its own source: its name, source and front, its number of
// objectives, its default variables, its formulas and how its reference front
// is had. Everything that names the problems reads this catalogue: the
// listing of `microag --list-problems`, the construction of its engine, the
// reference fronts and their generator (indicators/), microag-assess, the
// Python module and the tests. docs/adding-a-problem.md gives the steps to
// add one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>

namespace microag {

// The nObj objectives of the n decoded variables x, into f.
using ObjectivesFunction = void (*)(const double* x, int n, int nObj, double* f);
// The number of constraints the decoded variables x violate.
using ViolationsFunction = int (*)(const double* x);
// The constraint measure of the n decoded variables x in nObj objectives, for
// a problem whose constraints depend on them (C-DTLZ): 0 when feasible,
// larger for a larger violation.
using ScaledViolationsFunction = int (*)(const double* x, int n, int nObj);

// A reference front known in closed form, as the problem gives it for nObj
// objectives; the indicators layer (indicators/reference_fronts.hpp) makes
// the reference of it.
struct ClosedFormFront {
  std::vector<double> points;  // nObj values a point, one point after another
  // The points sample a curve densely: the reference keeps the non-dominated
  // ones, thinned to about 1000 spread evenly along the front.
  bool thin = false;
  // The hypervolume's reference point; empty: the front's nadir point moved
  // out by a tenth of its extent.
  std::vector<double> referencePoint;
  // How the front was found, for reports; "{points}" stands for the number
  // of points that the reference keeps.
  std::string origin;
};

// A reference front without a closed form: it ships as the data file
// src/indicators/fronts/<name>.txt, which microag-generate-fronts computes
// (the build's target reference-fronts) from the problem's own objectives
// and constraints: the non-dominated feasible points of a grid of step
// gridStep over the default decision space, refined twice.
struct SampledFront {
  double gridStep;
  // Consecutive groups of variables, each with constraints of its own and
  // adding a part of its own to each objective, by their sizes: the front of
  // each group is computed with the other variables held at groupBase (a
  // feasible point), and the fronts are added. Empty: one group.
  std::vector<int> groupSizes;
  std::vector<double> groupBase;
};

// How a problem's reference front is had: exactly one of the two.
struct ReferenceFront {
  ClosedFormFront (*closedForm)(int nObj);
  std::optional<SampledFront> sampled;
};

// The position-related variables of a WFG problem: the first k of its n
// variables, which place a point along the front; the other l = n - k set its
// distance from it.
struct PositionCount {
  int (*byDefault)(int nObj);
  int defaultDistance;  // l of the default variables, which are k + l
  // Why k position-related variables of n in nObj objectives cannot be;
  // empty when they can.
  std::string (*refusal)(int nObj, int n, int k);
  // The objectives with k position-related variables, working in `scratch`
  // (it allocates nothing once it holds n + nObj values).
  void (*objectives)(const double* x, int n, int nObj, int k, double* f,
                     std::vector<double>& scratch);
};

struct Problem {
  std::string name;
  std::string description;  // its source and the shape of its front, one line
  int nObj;                 // default number of objectives
  bool scalableObjectives;  // whether another number of objectives may be asked for
  int nConstraints;         // number of constraints, 0 for none
  // The default variables for the given number of objectives.
  std::vector<Variable> (*variables)(int nObj);
  // The fewest variables whose objectives the problem can evaluate.
  int (*minimumVariables)(int nObj);
  ObjectivesFunction objetivos;
  ViolationsFunction violations;  // nullptr for an unconstrained problem
  // A problem with a class of its own constructs it here; nullptr: the
  // engine on the two functions above (FunctionProblem).
  std::unique_ptr<MicroAG> (*derived)(const Configuration& c, const char* outputFileName);
  ReferenceFront referenceFront;
  // The problem's own variables at any count n from minimumVariables(nObj) on
  // (--variable-count); nullptr: its variables are a fixed set.
  std::vector<Variable> (*variablesOfCount)(int nObj, int n) = nullptr;
  // For a problem with position-related variables (WFG); nullptr for others.
  const PositionCount* positions = nullptr;
  // For a constrained problem whose measure depends on n and nObj, in place
  // of violations; nullptr for others.
  ScaledViolationsFunction scaledViolations = nullptr;
};

// Whether the problem has constraints: violations or scaledViolations.
bool isConstrained(const Problem& p);
// The problem's constraint measure at the n decoded variables x in nObj
// objectives, from violations or scaledViolations; 0 for an unconstrained
// problem.
int problemViolations(const Problem& p, const double* x, int n, int nObj);

// Every problem, in a fixed order, truss2 first.
const std::vector<Problem>& catalogue();
// The problem of that name, matched without regard to case, or nullptr.
const Problem* findProblem(const std::string& name);
// Whether two names are the same without regard to (ASCII) case.
bool sameNameAnyCase(const std::string& a, const std::string& b);
// The names among `candidates` that a slip of typing explains best: those
// nearest to `text` in edits (a letter put in, left out, changed, or two
// neighbours swapped; case aside), when they are no further than a third of
// its length (and at least one edit); empty when none is.
// For a "did you mean" hint.
std::vector<std::string> nearestNames(const std::string& text,
                                      const std::vector<std::string>& candidates);
// The names joined as a hint reads them: "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& names);
// The problems' names in the catalogue's order, separated by ", ": what a
// refused problem name is told to be one of.
std::string problemNames();
// The problem's engine on a configuration that validateConfiguration accepts;
// the final archive goes to the output file in the result file's format, or
// stays in memory when outputFileName is null. positionCount is the number of
// position-related variables of a problem that has them (empty: its default
// for c.nObj); it is refused with std::invalid_argument when the problem has
// none or cannot take that many (positionRefusal).
std::unique_ptr<MicroAG> createProblem(const Problem& p, const Configuration& c,
                                       const char* outputFileName,
                                       std::optional<int> positionCount = std::nullopt);

// Why the problem cannot have k position-related variables of n in nObj
// objectives; empty when it can. A problem without them refuses any k.
std::string positionRefusal(const Problem& p, int nObj, int n, int k);

// The problem's evaluation of a chromosome of the engine, safe to run on
// several threads at once (ThreadPoolEvaluator): the catalogue's formulas
// read only their variables. It gives what the engine's evalua and
// restricciones give, bit for bit; positionCount as createProblem takes it.
ConcurrentEvaluation concurrentEvaluation(const Problem& p, const MicroAG& engine,
                                          std::optional<int> positionCount = std::nullopt);

// The variables in a few words, consecutive equal ones together:
// "x1..x30 in [0, 1] at precision 4"; variables over [0, c i], as WFG's, as
// "x1..x24, xi in [0, 2i] at precision 4".
std::string variablesSummary(const std::vector<Variable>& variables);
// One line per problem: its name, its objectives, its default variables, its
// constraints and its description.
std::string catalogueList();

}  // namespace microag
