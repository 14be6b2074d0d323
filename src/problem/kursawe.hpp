// Kursawe's two-objective function of three real variables (F. Kursawe, "A
// variant of evolution strategies for vector optimization", PPSN I, 1991) on
// its usual domain [-5, 5]^3: the objectives of truss2 without truss2's narrow
// bounds. Its front is disconnected.
#pragma once

#include "problem/catalogue.hpp"
#include "problem/catalogue_problem.hpp"

class kursawe : public ProblemaDelCatalogo {
 public:
  using ProblemaDelCatalogo::ProblemaDelCatalogo;

  // Variables 0, 1 and 2; any further variables have no effect.
  void evalua(int* cromosoma, double* objetivos) override;
};

// Two objectives; three variables in [-5, 5] at precision 3 (14 binary digits
// each).
Problema problemaKursawe();
