// The test problem that the truss2 program carries: Kursawe's two-objective
// function of three real variables (kursawe.hpp). Variables 0, 1 and 2 are
// decoded; any further variables have no effect.
#pragma once

#include <microag/engine/MicroAG.hpp>
#include <microag/problem/catalogue.hpp>

class truss2 : public MicroAG {
 public:
  // The engine's 18 parameters, passed on unchanged. Fewer than 3 variables or
  // other than 2 objectives are refused with InvalidConfiguration before the
  // engine prints anything: evalua reads three variables and writes two
  // objectives.
  truss2(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta, int ngenes, int nObj,
         int tamPareto, int tamMemoria, int nDivisiones, int base, const double* linf,
         const double* lsup, const int* precision, int iguales, int periodoElitismo,
         double pNoReemplazable, const char* outputFileName);

  void evalua(int* cromosoma, double* objetivos) override;
  // The result file's format (engine/result_file.hpp).
  void salida(Individuo* individuals) override;
};

namespace microag {

// truss2 in the catalogue, with the built-in configuration's variables.
Problem truss2Problem();

}  // namespace microag
