#include <microag/engine/function_problem.hpp>

#include <stdexcept>
#include <utility>

#include <microag/engine/result_file.hpp>

namespace microag {

namespace {

// The configuration, once the objective function is known to be there: it is
// checked before the engine prints or creates anything.
const Configuracion& exigeObjetivos(const Configuracion& c,
                                    const ProblemaDeFunciones::Objetivos& objetivos) {
  if (!objetivos) {
    throw std::invalid_argument("ProblemaDeFunciones: the objective function is empty");
  }
  return c;
}

}  // namespace

ProblemaDeFunciones::ProblemaDeFunciones(const Configuracion& c, Objetivos objetivos,
                                         Restricciones restricciones, const char* archivoSalida)
    : MicroAG(exigeObjetivos(c, objetivos), archivoSalida),
      objetivos_(std::move(objetivos)),
      restricciones_(std::move(restricciones)),
      x_(static_cast<std::size_t>(ngenes)) {}

const double* ProblemaDeFunciones::decodificadas(const int* cromosoma) {
  decodificaTodas(cromosoma, x_.data());
  return x_.data();
}

void ProblemaDeFunciones::evalua(int* cromosoma, double* objetivos) {
  objetivos_(decodificadas(cromosoma), objetivos);
}

int ProblemaDeFunciones::restricciones(int* cromosoma) {
  return restricciones_ ? restricciones_(decodificadas(cromosoma)) : 0;
}

void ProblemaDeFunciones::salida(Individuo* individuos) {
  escribeObjetivosPorLinea(*this, individuos);
}

}  // namespace microag
