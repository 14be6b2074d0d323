// The test problem that the program carries: Kursawe's two-objective function
// of three real variables (F. Kursawe, "A variant of evolution strategies for
// vector optimization", PPSN I, 1991), both objectives minimised. Variables 0,
// 1 and 2 are decoded; any further variables have no effect.
#pragma once

#include "engine/MicroAG.hpp"

class truss2 : public MicroAG {
 public:
  // The engine's 18 parameters, passed on unchanged. Fewer than 3 variables or
  // other than 2 objectives are refused with ConfiguracionInvalida before the
  // engine prints anything: evalua reads three variables and writes two
  // objectives.
  truss2(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta, int ngenes, int nObj,
         int tamPareto, int tamMemoria, int nDivisiones, int base, const double* linf,
         const double* lsup, const int* precision, int iguales, int periodoElitismo,
         double pNoReemplazable, const char* archivoSalida);

  void evalua(int* cromosoma, double* objetivos) override;
  // One line per archive member: its objective values, each followed by one
  // blank, in the stream's default format (six significant digits).
  void salida(Individuo* individuos) override;
};

// Kursawe's objectives of three variables, into f[0] and f[1].
void evaluaKursawe(const double x[3], double f[2]);

// The output file's format: one line per archive member (the first nPareto
// individuals), its nObj objective values each followed by one blank.
void escribeObjetivosPorLinea(MicroAG& motor, const Individuo* individuos);
