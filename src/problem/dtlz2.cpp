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

namespace {

// The most points that the lattice of a front of 3 or more objectives may
// have.
constexpr std::size_t kMostLatticePoints = 5000;

// Calls visit(a) for every a of a.size() whole numbers from 0 that sum to
// `rest` in the places from k on.
template <class Visit>
void compositions(std::vector<unsigned>& a, std::size_t k, unsigned rest, Visit& visit) {
  if (k + 1 == a.size()) {
    a[k] = rest;
    visit(a);
    return;
  }
  for (unsigned v = 0; v <= rest; ++v) {
    a[k] = v;
    compositions(a, k + 1, rest - v, visit);
  }
}

// The number of points of the simplex lattice: C(divisions + m - 1, m - 1).
double latticePoints(std::size_t m, unsigned divisions) {
  double c = 1.0;
  for (std::size_t k = 1; k < m; ++k) {
    c = c * static_cast<double>(divisions + k) / static_cast<double>(k);
  }
  return c;
}

// The positive part of the unit sphere in nObj objectives. In 2 objectives,
// the quarter circle: the objectives at x = (t, 0.5), thinned. In 3 or more,
// the simplex lattice of Das and Dennis with the most divisions that give at
// most kMostLatticePoints points, projected onto the sphere. In 1 objective,
// the single point 1.
ClosedFormFront sphere(int m) {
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
  unsigned divisions = 1;
  while (latticePoints(nObj, divisions + 1) <= static_cast<double>(kMostLatticePoints)) {
    ++divisions;
  }
  ClosedFormFront front{{}, false, {}, origin + " (simplex lattice)"};
  std::vector<unsigned> a(nObj);
  auto project = [&](const std::vector<unsigned>& weights) {
    double norm = 0.0;
    for (const unsigned w : weights) {
      norm += static_cast<double>(w) * w;
    }
    norm = std::sqrt(norm);
    for (std::size_t k = 0; k < nObj; ++k) {
      front.points.push_back(weights[k] / norm);
    }
  };
  compositions(a, 0, divisions, project);
  return front;
}

}  // namespace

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
          {sphere, std::nullopt}};
}

}  // namespace microag
