// DTLZ2 (K. Deb, L. Thiele, M. Laumanns and E. Zitzler, "Scalable
// multi-objective optimization test problems", CEC 2002) for any number M of
// objectives: the first M - 1 variables place a point on the positive part of
// a sphere, the others (k = n - M + 1 of them) set its radius 1 + g, where g is
// their squared distance from 0.5. The Pareto front is the unit sphere's
// positive orthant, reached where every variable from x_M on is 0.5.
#pragma once

#include "problem/catalogue.hpp"
#include "problem/catalogue_problem.hpp"

// The nObj objectives of DTLZ2 at the n >= nObj variables x, into f.
void evaluaDTLZ2(const double* x, int n, int nObj, double* f);

class dtlz2 : public ProblemaDelCatalogo {
 public:
  using ProblemaDelCatalogo::ProblemaDelCatalogo;

  // Reads all ngenes variables and writes nObj objectives.
  void evalua(int* cromosoma, double* objetivos) override;
};

// Three objectives by default, and any other number on request; M + 9
// variables (k = 10) in [0, 1] at precision 4.
Problema problemaDTLZ2();
