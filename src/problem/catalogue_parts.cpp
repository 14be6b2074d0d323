/*
 * Supplies the building blocks of the catalogue's problems: default variables, violation counts,
 * and point sets from which closed-form fronts are made. Points are stored flat, one after
 * another, so callers step through them by the number of objectives or dimensions. The lattice and
 * the grid are refined until one more step would pass the requested size, and nonDominatedPoints
 * filters such a flat list.
 */
#include "problem/catalogue_parts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace microag {

std::vector<Variable> identicalVariables(int howMany, double linf, double lsup) {
  return std::vector<Variable>(static_cast<std::size_t>(howMany),
                               Variable{linf, lsup, cataloguePrecision});
}

int countViolations(std::initializer_list<double> slacks) {
  int violated = 0;
  for (const double h : slacks) {
    // Written as a negation because every comparison with NaN is false: h < 0.0 would let it
    // through.
    if (!(h >= 0.0)) {
      ++violated;
    }
  }
  return violated;
}

std::vector<double> sampleCurve(void (*objectives)(double t, double f[2])) {
  constexpr int intervals = 100000;
  std::vector<double> points;
  points.reserve(2 * (intervals + 1));
  double f[2];
  for (int i = 0; i <= intervals; ++i) {
    // Dividing the index, rather than adding up a step, makes t exactly 0 and 1 at the ends.
    objectives(i / static_cast<double>(intervals), f);
    points.insert(points.end(), f, f + 2);
  }
  return points;
}

namespace {

// Appends every a of a.size() whole numbers from 0 that sum to `rest` in the
// places from k on.
void compositions(std::vector<unsigned>& a, std::size_t k, unsigned rest,
                  std::vector<unsigned>& out) {
  // The last place takes all that is left, so each row sums exactly. Three places and a rest of 2
  // give 002, 011, 020, 101, 110, 200.
  if (k + 1 == a.size()) {
    a[k] = rest;
    out.insert(out.end(), a.begin(), a.end());
    return;
  }
  for (unsigned v = 0; v <= rest; ++v) {
    a[k] = v;
    compositions(a, k + 1, rest - v, out);
  }
}

// The number of points of the simplex lattice: C(divisions + m - 1, m - 1).
double latticePoints(std::size_t m, unsigned divisions) {
  double c = 1.0;
  for (std::size_t k = 1; k < m; ++k) {
    // Multiplying before dividing keeps each partial result a whole binomial: m = 3 with 2
    // divisions gives 3, then 3 * 4 / 2 = 6.
    c = c * static_cast<double>(divisions + k) / static_cast<double>(k);
  }
  return c;
}

// a is no worse than b in every objective and better in one.
bool dominates(const double* a, const double* b, std::size_t m) {
  bool better = false;
  for (std::size_t k = 0; k < m; ++k) {
    // Smaller is better. Equal points do not dominate each other.
    if (a[k] > b[k]) {
      return false;
    }
    better = better || a[k] < b[k];
  }
  return better;
}

}  // namespace

SimplexLattice simplexLattice(int nObj, std::size_t mostPoints) {
  const auto m = static_cast<std::size_t>(nObj);
  unsigned divisions = 1;
  // Looks one division ahead: for m = 3 and at most 10 points it stops at 3, as 4 would give 15.
  // It relies on nObj >= 2, since in one dimension the count stays 1.
  while (latticePoints(m, divisions + 1) <= static_cast<double>(mostPoints)) {
    ++divisions;
  }
  SimplexLattice lattice{divisions, {}};
  std::vector<unsigned> a(m);
  compositions(a, 0, divisions, lattice.weights);
  return lattice;
}

std::vector<double> unitGrid(int dims, std::size_t mostPoints) {
  const auto d = static_cast<std::size_t>(dims);
  std::size_t side = 2;
  // In 2 dimensions with at most 5000 points, side ends at 70: 70 * 70 is 4900, 71 * 71 is 5041.
  while (std::pow(static_cast<double>(side + 1), dims) <= static_cast<double>(mostPoints)) {
    ++side;
  }
  std::size_t count = 1;
  for (std::size_t k = 0; k < d; ++k) {
    count *= side;
  }
  std::vector<double> points;
  points.reserve(count * d);
  for (std::size_t i = 0; i < count; ++i) {
    // Reads i as a number in base side, lowest digit first: with side 3, i = 5 gives digits 2 and
    // 1, the point (1, 0.5).
    std::size_t rest = i;
    for (std::size_t k = 0; k < d; ++k) {
      points.push_back(static_cast<double>(rest % side) / static_cast<double>(side - 1));
      rest /= side;
    }
  }
  return points;
}

std::vector<double> nonDominatedPoints(const std::vector<double>& points, int nObj) {
  const auto m = static_cast<std::size_t>(nObj);
  const std::size_t count = points.size() / m;
  std::vector<double> kept;
  if (m == 2) {
    // By f1, then f2, then order: a point is kept exactly when its f2 is
    // below every f2 before it; the kept ones in their own order.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const double* p = points.data() + 2 * a;
      const double* q = points.data() + 2 * b;
      // The index breaks ties, so the first of equal points leads and the later ones fail the
      // strict test below.
      return p[0] != q[0] ? p[0] < q[0] : (p[1] != q[1] ? p[1] < q[1] : a < b);
    });
    std::vector<char> keep(count, 0);
    double least = std::numeric_limits<double>::infinity();
    for (const std::size_t i : order) {
      const double f2 = points[2 * i + 1];
      if (f2 < least) {
        keep[i] = 1;
        least = f2;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (keep[i] != 0) {
        kept.insert(kept.end(), points.begin() + static_cast<std::ptrdiff_t>(2 * i),
                    points.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
      }
    }
    return kept;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double* p = points.data() + i * m;
    bool keep = true;
    // Comparing a point with itself is harmless: it does not dominate itself, and j < i is false.
    for (std::size_t j = 0; j < count && keep; ++j) {
      const double* q = points.data() + j * m;
      // Of equal points, the first is kept.
      keep = !dominates(q, p, m) && !(j < i && std::equal(p, p + m, q));
    }
    if (keep) {
      kept.insert(kept.end(), p, p + m);
    }
  }
  return kept;
}

}  // namespace microag
