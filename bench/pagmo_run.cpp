// One run of pagmo2's NSGA-II or MOEA/D, a peer of the micro-GA, on the
// problems that bench/compare.sh times: Kursawe (with the catalogue's
// formula), and pagmo2's own ZDT1 (30 variables) and DTLZ2. A population of
// 100 evolves for as many generations as the given number of evaluations
// allows, rounded up; the final population's objective vectors go to
// OUTPUT_FILE, one line each.
//
//   pagmo_run nsga2|moead kursawe|zdt1|dtlz2 EVALUATIONS OUTPUT_FILE [OBJECTIVES]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/moead.hpp>
#include <pagmo/algorithms/nsga2.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>
#include <pagmo/problems/dtlz.hpp>
#include <pagmo/problems/zdt.hpp>
#include <string>
#include <utility>

#include <microag/problem/kursawe.hpp>

namespace {

// Kursawe's problem: three variables in [-5, 5], the formula of truss2.
struct Kursawe {
  pagmo::vector_double fitness(const pagmo::vector_double& x) const {
    double f[2];
    microag::evaluateKursawe(x.data(), f);
    return {f[0], f[1]};
  }
  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    return {{-5.0, -5.0, -5.0}, {5.0, 5.0, 5.0}};
  }
  pagmo::vector_double::size_type get_nobj() const { return 2; }
};

pagmo::problem problem(const std::string& name, unsigned nObj) {
  if (name == "kursawe") {
    return pagmo::problem(Kursawe{});
  }
  if (name == "zdt1") {
    return pagmo::problem(pagmo::zdt(1u, 30u));
  }
  if (name == "dtlz2") {
    // The catalogue's DTLZ2: M + 9 variables.
    return pagmo::problem(pagmo::dtlz(2u, nObj + 9u, nObj));
  }
  throw std::invalid_argument("unknown problem " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::cerr << "usage: " << argv[0]
              << " nsga2|moead kursawe|zdt1|dtlz2 EVALUATIONS OUTPUT_FILE [OBJECTIVES]\n";
    return 2;
  }
  const std::string algorithm = argv[1];
  const long evaluations = std::atol(argv[3]);
  const unsigned nObj = argc == 6 ? static_cast<unsigned>(std::atoi(argv[5])) : 3u;
  constexpr unsigned kPopulation = 100;
  constexpr unsigned kSeed = 1;
  // The initial population costs one generation's evaluations.
  const unsigned generations =
      static_cast<unsigned>((evaluations + kPopulation - 1) / kPopulation) - 1;
  // The grid of weights fits 100 members only with 2 objectives; with more,
  // low-discrepancy weights.
  const bool twoObjectives = std::string(argv[2]) != "dtlz2";
  pagmo::algorithm something =
      algorithm == "moead"
          ? pagmo::algorithm(pagmo::moead(generations, twoObjectives ? "grid" : "low discrepancy",
                                          "tchebycheff", 20u, 1.0, 0.5, 20.0, 0.9, 2u, true, kSeed))
          : pagmo::algorithm(pagmo::nsga2(generations, 0.95, 10.0, 0.01, 50.0, kSeed));
  pagmo::population pop(problem(argv[2], nObj), kPopulation, kSeed);
  pop = something.evolve(pop);
  std::ofstream salida(argv[4]);
  for (const pagmo::vector_double& f : pop.get_f()) {
    for (const double v : f) {
      salida << v << " ";
    }
    salida << "\n";
  }
  return salida ? 0 : 1;
}
