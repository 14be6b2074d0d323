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
  // Given the ngenes decoded variables x, writes the values g of the
  // problem's constraints g_i(x) <= 0, as many as the constructor was told.
  using RealConstraints = std::function<void(const double* x, double* g)>;

  // Refuses the configuration as MicroAG does; an empty `objetivos` is
  // refused with std::invalid_argument. A null outputFileName keeps the results
  // in memory (solutions()).
  FunctionProblem(const Configuration& c, Objectives objetivos, Constraints restricciones = nullptr,
                  const char* outputFileName = nullptr);

  // The same with real-valued constraints: nConstraints values g_i(x), each
  // satisfied when at most 0. A negative nConstraints is refused with
  // std::invalid_argument.
  FunctionProblem(const Configuration& c, Objectives objetivos, RealConstraints constraints,
                  int nConstraints, const char* outputFileName = nullptr);

  void evalua(int* cromosoma, double* objetivos) override;
  // 0 for every chromosome without a constraint function; with real-valued
  // constraints, violationMeasure of their violation.
  int restricciones(int* cromosoma) override;
  // The violation of the decoded variables x under the real-valued
  // constraints: the sum of max(0, g_i(x)), infinite where a g_i is not a
  // number; 0 without them.
  double violation(const double* x);
  void salida(Individuo* individuals) override;

 private:
  // The chromosome's variables, in a buffer sized at construction that the
  // next call overwrites: decoding allocates nothing.
  const double* decoded(const int* cromosoma);

  Objectives objectives_;
  Constraints constraints_;
  RealConstraints realConstraints_;
  std::vector<double> x_;
  std::vector<double> g_;
};

// The engine's integer constraint measure of a real violation: 0 for none,
// otherwise a positive integer that never decreases as the violation grows
// (its single-precision bit pattern), so that the engine's comparisons of
// measures order violations as their values do, to single precision.
int violationMeasure(double violation);

}  // namespace microag
