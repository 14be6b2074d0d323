/*
 * Scales each input by the range of the fitted points and solves one dense linear system for the
 * kernel weights and the linear tail of all outputs together. A fit first drops the old model,
 * then builds the new one aside and installs it only on success, so after a false return there is
 * none. Prediction dereferences the model unchecked and therefore needs a successful fit before
 * it.
 */
#include "engine/surrogate.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <Eigen/Dense>

namespace microag {

struct Surrogate::Model {
  int d = 0;
  int m = 0;
  std::vector<double> low;
  std::vector<double> scale;
  Eigen::MatrixXd centres;  // one scaled point a row
  Eigen::MatrixXd weights;  // n kernel weights, then 1 + d tail coefficients; a column an output
  // Scratch that predict overwrites although it is const: two threads must not predict on one
  // object at once.
  mutable Eigen::VectorXd scaled;
  mutable Eigen::VectorXd basis;
};

Surrogate::Surrogate() = default;
Surrogate::~Surrogate() = default;

namespace {

double cubic(double r) {
  return r * r * r;
}

}  // namespace

bool Surrogate::fit(const std::vector<double>& x, const std::vector<double>& y, int d, int m) {
  model_.reset();
  const auto du = static_cast<std::size_t>(d);
  const auto mu = static_cast<std::size_t>(m);
  const std::size_t n = du == 0 ? 0 : x.size() / du;
  auto model = std::make_unique<Model>();
  model->d = d;
  model->m = m;
  model->low.assign(du, 0.0);
  model->scale.assign(du, 1.0);
  for (std::size_t j = 0; j < du; ++j) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (std::size_t i = 0; i < n; ++i) {
      lo = std::min(lo, x[i * du + j]);
      hi = std::max(hi, x[i * du + j]);
    }
    model->low[j] = lo;
    // Inputs from 2 to 6 give a scale of 0.25, so 5 becomes 0.75; a constant input keeps 1, which
    // avoids a division by zero.
    model->scale[j] = hi > lo ? 1.0 / (hi - lo) : 1.0;
  }
  // The distinct points, scaled.
  std::vector<std::size_t> kept;
  Eigen::MatrixXd points(static_cast<Eigen::Index>(n), d);
  // Compared with a squared distance summed over d inputs: for d = 4 the bound is 4e-12, a
  // distance of 2e-6.
  const double tooNear = 1e-12 * d;
  for (std::size_t i = 0; i < n; ++i) {
    // The next free row: a rejected point's row is overwritten by the next candidate.
    const auto row = static_cast<Eigen::Index>(kept.size());
    for (std::size_t j = 0; j < du; ++j) {
      points(row, static_cast<Eigen::Index>(j)) = (x[i * du + j] - model->low[j]) * model->scale[j];
    }
    bool distinct = true;
    for (Eigen::Index k = 0; k < row && distinct; ++k) {
      distinct = (points.row(k) - points.row(row)).squaredNorm() > tooNear;
    }
    if (distinct) {
      kept.push_back(i);
    }
  }
  const auto nk = static_cast<Eigen::Index>(kept.size());
  if (nk < d + 2) {
    return false;
  }
  model->centres = points.topRows(nk);
  const Eigen::Index size = nk + d + 1;
  // The corner block and the kernel diagonal stay zero; the last d + 1 equations make the weights
  // sum to zero, also when multiplied by each input.
  Eigen::MatrixXd system = Eigen::MatrixXd::Zero(size, size);
  for (Eigen::Index a = 0; a < nk; ++a) {
    for (Eigen::Index b = 0; b < a; ++b) {
      const double phi = cubic((model->centres.row(a) - model->centres.row(b)).norm());
      system(a, b) = phi;
      system(b, a) = phi;
    }
    system(a, nk) = 1.0;
    system(nk, a) = 1.0;
    for (Eigen::Index j = 0; j < d; ++j) {
      system(a, nk + 1 + j) = model->centres(a, j);
      system(nk + 1 + j, a) = model->centres(a, j);
    }
  }
  Eigen::MatrixXd right = Eigen::MatrixXd::Zero(size, m);
  for (Eigen::Index a = 0; a < nk; ++a) {
    for (std::size_t o = 0; o < mu; ++o) {
      right(a, static_cast<Eigen::Index>(o)) = y[kept[static_cast<std::size_t>(a)] * mu + o];
    }
  }
  const Eigen::PartialPivLU<Eigen::MatrixXd> lu(system);
  model->weights = lu.solve(right);
  // The LU does not report a singular matrix; infinities or NaNs in the solution are the sign.
  if (!model->weights.allFinite()) {
    return false;
  }
  model->scaled.resize(d);
  model->basis.resize(size);
  model_ = std::move(model);
  return true;
}

void Surrogate::predict(const double* x, double* y) const {
  Model& model = *model_;
  const Eigen::Index nk = model.centres.rows();
  for (Eigen::Index j = 0; j < model.d; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    model.scaled(j) = (x[ju] - model.low[ju]) * model.scale[ju];
  }
  for (Eigen::Index a = 0; a < nk; ++a) {
    model.basis(a) = cubic((model.centres.row(a).transpose() - model.scaled).norm());
  }
  // The same order as the system's columns: kernels, constant, inputs.
  model.basis(nk) = 1.0;
  model.basis.segment(nk + 1, model.d) = model.scaled;
  for (Eigen::Index o = 0; o < model.m; ++o) {
    y[o] = model.weights.col(o).dot(model.basis);
  }
}

}  // namespace microag
