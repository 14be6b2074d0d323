// ZDT4 (E. Zitzler, K. Deb and L. Thiele, 2000; the family's shape is in
// zdt.hpp): the convex front of ZDT1 behind 21^9 local fronts of a multimodal
// distance; the global front is reached where every variable but x1 is 0.
#pragma once

#include "problem/catalogue.hpp"
#include "problem/catalogue_problem.hpp"

// The objectives of ZDT4 at the n >= 2 variables x, into f[0] and f[1].
void evaluaZDT4(const double* x, int n, double f[2]);

class zdt4 : public ProblemaDelCatalogo {
 public:
  using ProblemaDelCatalogo::ProblemaDelCatalogo;

  // Reads all ngenes variables.
  void evalua(int* cromosoma, double* objetivos) override;
};

// Two objectives; by default 10 variables, x1 in [0, 1] and the others in [-5, 5] at precision 4.
Problema problemaZDT4();
