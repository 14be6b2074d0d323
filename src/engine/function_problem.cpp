/*
 * Runs user-supplied functions as a problem for the engine: a chromosome is decoded into real
 * values, which go to the objective or constraint function. Real-valued constraints are summed
 * into one violation, then mapped to an integer that keeps its order. The buffers x_ and g_ are
 * reused by successive evaluations, so calls on one object must not overlap.
 */
#include <microag/engine/function_problem.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include <microag/engine/result_file.hpp>

namespace microag {

namespace {

// The configuration, once the objective function is known to be there: it is
// checked before the engine prints or creates anything.
const Configuration& requireObjectives(const Configuration& c,
                                       const FunctionProblem::Objectives& objetivos) {
  if (!objetivos) {
    throw std::invalid_argument("FunctionProblem: the objective function is empty");
  }
  return c;
}

// The same, once the number of constraints is known to be 0 or more.
const Configuration& requireCount(const Configuration& c, int nConstraints) {
  if (nConstraints < 0) {
    throw std::invalid_argument("FunctionProblem: the number of constraints is " +
                                std::to_string(nConstraints) + "; it must be 0 or more");
  }
  return c;
}

}  // namespace

// For positive floats the bit pattern, read as an integer, grows with the value: 0.5 gives
// 1056964608 and 1.0 gives 1065353216. Doubles that round to the same float tie.
int violationMeasure(double violation) {
  if (violation == 0.0) {
    return 0;
  }
  if (!(violation > 0.0)) {
    // Not a number: the worst.
    return std::numeric_limits<int>::max();
  }
  float single = static_cast<float>(violation);
  // A tiny violation such as 1e-60 rounds to zero as a float; the smallest denormal makes it 1, so
  // it is not taken for feasible.
  if (single == 0.0f) {
    single = std::numeric_limits<float>::denorm_min();
  }
  std::int32_t bits = 0;
  std::memcpy(&bits, &single, sizeof bits);
  return bits;
}

// The base is initialised first, so both checks run before objetivos is moved from and before a
// negative count could become a huge size for g_.
FunctionProblem::FunctionProblem(const Configuration& c, Objectives objetivos,
                                 RealConstraints constraints, int nConstraints,
                                 const char* outputFileName)
    : MicroAG(requireCount(requireObjectives(c, objetivos), nConstraints), outputFileName),
      objectives_(std::move(objetivos)),
      realConstraints_(std::move(constraints)),
      x_(static_cast<std::size_t>(ngenes)),
      g_(static_cast<std::size_t>(nConstraints)) {}

double FunctionProblem::violation(const double* x) {
  if (!realConstraints_) {
    return 0.0;
  }
  realConstraints_(x, g_.data());
  double sum = 0.0;
  for (const double g : g_) {
    // Without this test a NaN would count as 0, since NaN > 0.0 is false.
    if (std::isnan(g)) {
      return std::numeric_limits<double>::infinity();
    }
    // Only positive values violate: -1, 0.5 and 2 add up to 2.5.
    sum += g > 0.0 ? g : 0.0;
  }
  return sum;
}

FunctionProblem::FunctionProblem(const Configuration& c, Objectives objetivos,
                                 Constraints restricciones, const char* outputFileName)
    : MicroAG(requireObjectives(c, objetivos), outputFileName),
      objectives_(std::move(objetivos)),
      constraints_(std::move(restricciones)),
      x_(static_cast<std::size_t>(ngenes)) {}

// The pointer is into x_, so the next decoding overwrites its values.
const double* FunctionProblem::decoded(const int* cromosoma) {
  problemValues(cromosoma, x_.data());
  return x_.data();
}

void FunctionProblem::evalua(int* cromosoma, double* objetivos) {
  objectives_(decoded(cromosoma), objetivos);
}

int FunctionProblem::restricciones(int* cromosoma) {
  // With neither constraint function set, every individual measures 0.
  if (realConstraints_) {
    return violationMeasure(violation(decoded(cromosoma)));
  }
  return constraints_ ? constraints_(decoded(cromosoma)) : 0;
}

void FunctionProblem::salida(Individuo* individuals) {
  writeObjectivesPerLine(*this, individuals);
}

}  // namespace microag
