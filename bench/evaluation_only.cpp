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
  const long evaluations = std::atol(argv[2]);
  const int nObj = argc == 4 ? std::atoi(argv[3]) : 0;
  const std::unique_ptr<MicroAG> engine = catalogueEngine(argv[1], nObj);
  // A few random chromosomes, made before the evaluations, taken in turn.
  constexpr int kChromosomes = 64;
  std::vector<int*> chromosomes;
  for (int i = 0; i < kChromosomes; ++i) {
    chromosomes.push_back(engine->genera());
  }
  std::vector<double> objetivos(static_cast<std::size_t>(engine->nObj));
  double sum = 0.0;
  for (long k = 0; k < evaluations; ++k) {
    engine->evalua(chromosomes[static_cast<std::size_t>(k % kChromosomes)], objetivos.data());
    sum += objetivos[0];
  }
  for (int* c : chromosomes) {
    delete[] c;
  }
  // Printing the sum keeps the evaluations from being optimised away.
  std::cout << sum << "\n";
  return 0;
}
