#include "problem/kursawe.hpp"

#include "problem/truss2.hpp"

void kursawe::evalua(int* cromosoma, double* objetivos) {
  evaluaKursawe(decodificaVariables(cromosoma), objetivos);
}

Problema problemaKursawe() {
  return {"kursawe",
          "Kursawe (1991): disconnected front; 3 variables in [-5, 5] at precision 3",
          2,
          false,
          [](int) {
            return std::vector<Variable>(3, Variable{-5.0, 5.0, 3});
          },
          [](int) { return 3; },
          construyeProblema<kursawe>};
}
