#include "problem/catalogue_parts.hpp"

namespace microag {

std::vector<Variable> identicalVariables(int howMany, double linf, double lsup) {
  return std::vector<Variable>(static_cast<std::size_t>(howMany),
                               Variable{linf, lsup, cataloguePrecision});
}

int countViolations(std::initializer_list<double> slacks) {
  int violated = 0;
  for (const double h : slacks) {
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
    objectives(i / static_cast<double>(intervals), f);
    points.insert(points.end(), f, f + 2);
  }
  return points;
}

}  // namespace microag
