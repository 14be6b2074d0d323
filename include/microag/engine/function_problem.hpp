// A problem without a class of its own: the engine on a configuration, with
// function objects (a lambda, say) for the objectives and, optionally, the
// constraint measure, both of the decoded variables. The final archive goes to
// the output file, when one is named, in the result file's format
// (result_file.hpp).
#pragma once

#include <functional>
#include <vector>

#include <microag/engine/MicroAG.hpp>

namespace microag {

class FunctionProblem : public MicroAG {
 public:
  // Given the ngenes decoded variables x, writes the nObj objectives to f.
  using Objectives = std::function<void(const double* x, double* f)>;
  // Given the ngenes decoded variables x, the constraint measure: 0 violates
  // nothing, larger is worse. It must depend on x alone.
  using Constraints = std::function<int(const double* x)>;

  // Refuses the configuration as MicroAG does; an empty `objetivos` is
  // refused with std::invalid_argument. A null outputFileName keeps the results
  // in memory (solutions()).
  FunctionProblem(const Configuration& c, Objectives objetivos, Constraints restricciones = nullptr,
                  const char* outputFileName = nullptr);

  void evalua(int* cromosoma, double* objetivos) override;
  // 0 for every chromosome without a constraint function.
  int restricciones(int* cromosoma) override;
  void salida(Individuo* individuals) override;

 private:
  // The chromosome's variables, in a buffer sized at construction that the
  // next call overwrites: decoding allocates nothing.
  const double* decoded(const int* cromosoma);

  Objectives objectives_;
  Constraints constraints_;
  std::vector<double> x_;
};

}  // namespace microag
