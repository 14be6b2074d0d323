// The shape shared by the ZDT test problems (E. Zitzler, K. Deb and L. Thiele,
// "Comparison of multiobjective evolutionary algorithms: empirical results",
// Evolutionary Computation 8(2), 2000): f1 depends on x1 alone, a distance g
// on the other variables is 1 on the Pareto front and larger off it, and
// f2 = g * h(f1, g). Each problem needs at least two variables.
#pragma once

// f[0] = f1 and f[1] = g * h(f1, g).
void objetivosZDT(double f1, double g, double (*h)(double f1, double g), double f[2]);
// Mean of the n variables x.
double mediaZDT(const double* x, int n);
// 1 + 9 times the mean of the n variables: the distance of ZDT1, ZDT2 and ZDT3.
double distanciaLineal(const double* resto, int n);
// 1 - sqrt(f1 / g): the convex front f2 = 1 - sqrt(f1) of ZDT1 and ZDT4.
double hConvexa(double f1, double g);
// 1 - (f1 / g)^2: the non-convex front f2 = 1 - f1^2 of ZDT2 and ZDT6.
double hNoConvexa(double f1, double g);

// The fewest variables a ZDT problem evaluates.
constexpr int minimoVariablesZDT = 2;
