#include <microag/engine/function_problem.hpp>

#include <stdexcept>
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

}  // namespace

FunctionProblem::FunctionProblem(const Configuration& c, Objectives objetivos,
                                 Constraints restricciones, const char* outputFileName)
    : MicroAG(requireObjectives(c, objetivos), outputFileName),
      objectives_(std::move(objetivos)),
      constraints_(std::move(restricciones)),
      x_(static_cast<std::size_t>(ngenes)) {}

const double* FunctionProblem::decoded(const int* cromosoma) {
  decodeAll(cromosoma, x_.data());
  return x_.data();
}

void FunctionProblem::evalua(int* cromosoma, double* objetivos) {
  objectives_(decoded(cromosoma), objetivos);
}

int FunctionProblem::restricciones(int* cromosoma) {
  return constraints_ ? constraints_(decoded(cromosoma)) : 0;
}

void FunctionProblem::salida(Individuo* individuals) {
  writeObjectivesPerLine(*this, individuals);
}

}  // namespace microag
