/*
 * Supplies the one Problem object that stands for whatever the options declare. Its callbacks give
 * an empty variable list and an empty front, and its evaluation throws EvaluationError instead of
 * writing objectives, so the points must go to an outside program.
 */
#include "app/declared_problem.hpp"

#include <microag/engine/batch.hpp>

namespace microag {

namespace {

std::vector<Variable> noVariables(int) {
  return {};
}

int oneVariable(int) {
  return 1;
}

void outsideOnly(const double*, int, int, double*) {
  throw EvaluationError(
      "the declared problem's points are evaluated by an outside program: give --evaluator "
      "COMMAND, or use microag ask and tell");
}

ClosedFormFront noFront(int) {
  return {};
}

}  // namespace

// The object is built on the first call and shared by all later ones, so the reference stays valid
// while the program runs.
const Problem& declaredProblem() {
  static const Problem declared{kDeclaredProblem,
                                "the problem that --variable, --integer, --choice, --objectives "
                                "and --constraints (or --problem-file) declare, evaluated by an "
                                "outside program",
                                2,
                                true,
                                0,
                                noVariables,
                                oneVariable,
                                outsideOnly,
                                nullptr,
                                nullptr,
                                {noFront, std::nullopt}};
  return declared;
}

}  // namespace microag
