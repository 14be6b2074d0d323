// The bare cost of a run's evaluations: a problem of the catalogue decodes and
// evaluates a given number of chromosomes, and nothing else happens. A run of
// microag is timed against it with the same number of evaluations.
//
//   evaluation_only PROBLEM EVALUATIONS [OBJECTIVES]
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "bench_support.hpp"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: " << argv[0] << " PROBLEM EVALUATIONS [OBJECTIVES]\n";
    return 2;
  }
  const long evaluaciones = std::atol(argv[2]);
  const int nObj = argc == 4 ? std::atoi(argv[3]) : 0;
  const std::unique_ptr<MicroAG> motor = motorDelCatalogo(argv[1], nObj);
  // A few random chromosomes, made before the evaluations, taken in turn.
  constexpr int kCromosomas = 64;
  std::vector<int*> cromosomas;
  for (int i = 0; i < kCromosomas; ++i) {
    cromosomas.push_back(motor->genera());
  }
  std::vector<double> objetivos(static_cast<std::size_t>(motor->nObj));
  double suma = 0.0;
  for (long k = 0; k < evaluaciones; ++k) {
    motor->evalua(cromosomas[static_cast<std::size_t>(k % kCromosomas)], objetivos.data());
    suma += objetivos[0];
  }
  for (int* c : cromosomas) {
    delete[] c;
  }
  // Printing the sum keeps the evaluations from being optimised away.
  std::cout << suma << "\n";
  return 0;
}
