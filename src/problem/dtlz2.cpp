#include <microag/problem/dtlz2.hpp>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluateDtlz2(const double* x, int n, int nObj, double* f) {
  double g = 0.0;
  for (int i = nObj - 1; i < n; ++i) {
    g += (x[i] - 0.5) * (x[i] - 0.5);
  }
  // f[m] is (1 + g) times cos(x_j pi / 2) for j from 0 to M - m - 2 and, but
  // for f[0], sin(x_{M-m-1} pi / 2): one running product serves them all.
  double product = 1.0 + g;
  for (int j = 0; j < nObj - 1; ++j) {
    const double angle = x[j] * pi / 2.0;
    f[nObj - 1 - j] = product * std::sin(angle);
    product *= std::cos(angle);
  }
  f[0] = product;
}

// The positive part of the unit sphere in nObj objectives. In 2 objectives,
// the quarter circle: the objectives at x = (t, 0.5), thinned. In 3 or more,
// the simplex lattice of Das and Dennis with the most divisions that give at
// most kMostFrontPoints points, projected onto the sphere. In 1 objective,
// the single point 1.
ClosedFormFront unitSphereFront(int m) {
  const std::string origin = "closed form: {points} points of the unit sphere's positive part";
  if (m == 1) {
    return {{1.0}, false, {}, origin};
  }
  if (m == 2) {
    return {sampleCurve([](double t, double f[2]) {
              const double x[2] = {t, 0.5};
              evaluateDtlz2(x, 2, 2, f);
            }),
            true,
            {},
            origin + " evenly spread"};
  }
  const auto nObj = static_cast<std::size_t>(m);
  const SimplexLattice lattice = simplexLattice(m, kMostFrontPoints);
  ClosedFormFront front{{}, false, {}, origin + " (simplex lattice)"};
  for (std::size_t at = 0; at < lattice.weights.size(); at += nObj) {
    const unsigned* weights = lattice.weights.data() + at;
    double norm = 0.0;
    for (std::size_t k = 0; k < nObj; ++k) {
      norm += static_cast<double>(weights[k]) * weights[k];
    }
    norm = std::sqrt(norm);
    for (std::size_t k = 0; k < nObj; ++k) {
      front.points.push_back(weights[k] / norm);
    }
  }
  return front;
}

Problem dtlz2Problem() {
  return {"dtlz2",
          "DTLZ2 (Deb, Thiele, Laumanns, Zitzler 2002): spherical front; M + 9 variables for M "
          "objectives",
          3,
          true,
          0,
          [](int nObj) { return identicalVariables(nObj + 9, 0.0, 1.0); },
          [](int nObj) { return nObj; },
          evaluateDtlz2,
          nullptr,
          nullptr,
          {unitSphereFront, std::nullopt},
          [](int, int n) { return identicalVariables(n, 0.0, 1.0); }};
}

}  // namespace microag
