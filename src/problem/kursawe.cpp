/*
 * Computes two sums in one pass over three variables and packages them as a catalogue problem
 * without constraints.
 */
#include <microag/problem/kursawe.hpp>

#include <cmath>

namespace microag {

void evaluateKursawe(const double x[3], double f[2]) {
  double f1 = 0.0;
  double f2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    // Pairs stop at i = 1 because x[i + 1] is read; at x = (0, 0, 0) f1 ends at -20 and f2 at 0.
    if (i < 2) {
      f1 = f1 + (-10) * std::exp(-0.2 * std::sqrt(std::pow(x[i], 2.0) + std::pow(x[i + 1], 2.0)));
    }
    // Without fabs, pow would give NaN for a negative x[i], as 0.8 is not an integer.
    const double t = 5 * std::sin(std::pow(x[i], 3.0)) + std::pow(std::fabs(x[i]), 0.8);
    f2 = f2 + t;
  }
  f[0] = f1;
  f[1] = f2;
}

Problem kursaweProblem() {
  return {"kursawe",
          "Kursawe (1991): disconnected front",
          2,
          false,
          0,
          [](int) {
            return std::vector<Variable>(3, Variable{-5.0, 5.0, 3});
          },
          [](int) { return 3; },
          [](const double* x, int, int, double* f) { evaluateKursawe(x, f); },
          nullptr,
          nullptr,
          {nullptr, SampledFront{0.05, {}, {}}}};
}

}  // namespace microag
