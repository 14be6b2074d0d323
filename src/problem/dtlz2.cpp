#include <microag/problem/dtlz2.hpp>

#include <cmath>

#include "problem/catalogue_parts.hpp"

namespace microag {

void evaluaDTLZ2(const double* x, int n, int nObj, double* f) {
  double g = 0.0;
  for (int i = nObj - 1; i < n; ++i) {
    g += (x[i] - 0.5) * (x[i] - 0.5);
  }
  // f[m] is (1 + g) times cos(x_j pi / 2) for j from 0 to M - m - 2 and, but
  // for f[0], sin(x_{M-m-1} pi / 2): one running product serves them all.
  double producto = 1.0 + g;
  for (int j = 0; j < nObj - 1; ++j) {
    const double angulo = x[j] * pi / 2.0;
    f[nObj - 1 - j] = producto * std::sin(angulo);
    producto *= std::cos(angulo);
  }
  f[0] = producto;
}

Problema problemaDTLZ2() {
  return {"dtlz2",
          "DTLZ2 (Deb, Thiele, Laumanns, Zitzler 2002): spherical front; M + 9 variables for M "
          "objectives",
          3,
          true,
          0,
          [](int nObj) { return variablesIguales(nObj + 9, 0.0, 1.0); },
          [](int nObj) { return nObj; },
          evaluaDTLZ2,
          nullptr,
          nullptr};
}

}  // namespace microag
