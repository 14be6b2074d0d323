// A cubic radial-basis-function model with a linear tail, fitted to the
// evaluated points that a run holds, for the screening of children
// (screening.cpp). It interpolates each output through the distinct points;
// the inputs are scaled to the points' own range, so that no variable's
// units weigh more than another's. Its fit is a dense solve by LU with
// partial pivoting (Eigen), deterministic and without draws.
#pragma once

#include <memory>
#include <vector>

namespace microag {

class Surrogate {
 public:
  Surrogate();
  ~Surrogate();
  Surrogate(const Surrogate&) = delete;
  Surrogate& operator=(const Surrogate&) = delete;

  // Fits the model to n points of d inputs (row by row in x) and m outputs
  // (row by row in y). Points nearer than a millionth of the range to an
  // earlier one are left out. False, and nothing fitted, when fewer than
  // d + 2 distinct points remain or the system is singular.
  bool fit(const std::vector<double>& x, const std::vector<double>& y, int d, int m);
  // The m predicted outputs of an input of d values.
  void predict(const double* x, double* y) const;

 private:
  struct Model;
  std::unique_ptr<Model> model_;
};

}  // namespace microag
