// ZDT6 (E. Zitzler, K. Deb and L. Thiele, 2000; the family's shape is in
// zdt.hpp): the non-convex front f2 = 1 - f1^2, f1 from 0.2807753 to 1,
// reached where every variable but x1 is 0; solutions are sparse near the
// front and crowd towards f1 = 1.
#pragma once

#include "problem/catalogue.hpp"
#include "problem/catalogue_problem.hpp"

// The objectives of ZDT6 at the n >= 2 variables x, into f[0] and f[1].
void evaluaZDT6(const double* x, int n, double f[2]);

class zdt6 : public ProblemaDelCatalogo {
 public:
  using ProblemaDelCatalogo::ProblemaDelCatalogo;

  // Reads all ngenes variables.
  void evalua(int* cromosoma, double* objetivos) override;
};

// Two objectives; by default 10 variables in [0, 1] at precision 4.
Problema problemaZDT6();
