#include "problem/zdt.hpp"

#include <cmath>

void objetivosZDT(double f1, double g, double (*h)(double f1, double g), double f[2]) {
  f[0] = f1;
  f[1] = g * h(f1, g);
}

double mediaZDT(const double* x, int n) {
  double suma = 0.0;
  for (int i = 0; i < n; ++i) {
    suma += x[i];
  }
  return suma / n;
}

double distanciaLineal(const double* resto, int n) {
  return 1.0 + 9.0 * mediaZDT(resto, n);
}

double hConvexa(double f1, double g) {
  return 1.0 - std::sqrt(f1 / g);
}

double hNoConvexa(double f1, double g) {
  return 1.0 - (f1 / g) * (f1 / g);
}
