// The problem that the options declare, for an outside program to evaluate
// (--evaluator, or microag ask and tell): its variables (--variable,
// --integer, --choice), its objectives (--objectives) and its constraints
// (--constraints), or a problem file (--problem-file) that gives them with
// their names. It is not a problem of the catalogue: it has no formulas and
// no reference front.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <microag/problem/catalogue.hpp>
#include "app/given_options.hpp"

namespace microag {

// The name that results, checkpoints and --problem give it.
constexpr const char* kDeclaredProblem = "declared";

// The declared problem: 2 objectives unless told otherwise, no variables of
// its own, any number of objectives. The engine's own evaluation of it throws
// EvaluationError: its points are evaluated by an outside program.
const Problem& declaredProblem();

// The names of a problem's variables, objectives and constraints.
using ProblemNames = GivenOptions::Names;

}  // namespace microag
