// The base of the catalogue's problems: a MicroAG that decodes every variable
// of a chromosome into a buffer of its own and writes the final archive in the
// truss2 program's format; and the pieces the problems' defaults and
// constraints share.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/MicroAG.hpp"
#include "problem/configuration.hpp"

// Decimal digits of precision of the catalogue's default variables (truss2 and
// kursawe aside): a variable over [0, 1] gets 14 binary digits, one over
// [-5, 5] gets 17.
constexpr int precisionCatalogo = 4;

constexpr double pi = 3.14159265358979323846;

// That many variables over [linf, lsup] at the catalogue's precision.
std::vector<Variable> variablesIguales(int cuantas, double linf, double lsup);

class ProblemaDelCatalogo : public MicroAG {
 public:
  // The engine's 18 parameters, passed on unchanged.
  using MicroAG::MicroAG;

  // One line per archive member: its objective values, each followed by one
  // blank, in the stream's default format (six significant digits).
  void salida(Individuo* individuos) override;

 protected:
  // The ngenes variables of the chromosome, in a buffer sized at construction
  // that the next call overwrites: decoding allocates nothing.
  const double* decodificaVariables(const int* cromosoma);

 private:
  std::vector<double> decodificadas = std::vector<double>(static_cast<std::size_t>(ngenes));
};

// Number of constraints violated, each given by its slack: a constraint holds
// when its slack is 0 or above; a slack that is not a number is a violation.
int cuentaViolaciones(std::initializer_list<double> holguras);
