// The peers of the quality benchmark: pagmo2's NSGA-II or MOEA/D on a
// problem of the catalogue, with its own formulas and bounds (continuous
// variables), for a budget of evaluations; the non-dominated objective
// vectors of the final population go to a file in the result file's format,
// which microag-assess reads.
//
// Usage: pagmo_front nsga2|nsga2-deb|moead PROBLEM OBJECTIVES SEED EVALUATIONS OUTPUT_FILE
//        [VARIABLES [POPULATION]]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pagmo/algorithms/moead.hpp>
#include <pagmo/algorithms/nsga2.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>
#include <pagmo/utils/multi_objective.hpp>
#include <string>
#include <utility>
#include <vector>

#include <microag/problem/catalogue.hpp>

namespace {

// A catalogue problem as pagmo2 sees it: its default variables' bounds, its
// objectives. The catalogue's problems of the benchmark are unconstrained.
class CatalogueProblem {
 public:
  CatalogueProblem() = default;
  // With a count n, the problem's own variables at that count (its
  // --variable-count); 0 keeps its default variables.
  CatalogueProblem(const microag::Problem& p, int nObj, int n) : problem_(&p), nObj_(nObj) {
    const std::vector<microag::Variable> variables =
        n > 0 && p.variablesOfCount != nullptr ? p.variablesOfCount(nObj, n) : p.variables(nObj);
    for (const microag::Variable& v : variables) {
      linf_.push_back(v.linf);
      lsup_.push_back(v.lsup);
    }
  }

  pagmo::vector_double fitness(const pagmo::vector_double& x) const {
    pagmo::vector_double f(static_cast<std::size_t>(nObj_));
    problem_->objetivos(x.data(), static_cast<int>(x.size()), nObj_, f.data());
    return f;
  }
  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    return {linf_, lsup_};
  }
  pagmo::vector_double::size_type get_nobj() const {
    return static_cast<pagmo::vector_double::size_type>(nObj_);
  }
  std::string get_name() const { return problem_->name; }

 private:
  const microag::Problem* problem_ = nullptr;
  int nObj_ = 2;
  pagmo::vector_double linf_;
  pagmo::vector_double lsup_;
};

// MOEA/D's "grid" weights need a population of C(H + M - 1, M - 1) for some
// H: the smallest such size of at least 100 (100 for two objectives, 105 for
// three, 126 for five).
pagmo::population::size_type populationSize(const std::string& algorithm, int nObj) {
  if (algorithm != "moead" || nObj < 2) {
    return 100;
  }
  for (unsigned h = 1;; ++h) {
    // C(h + M - 1, M - 1), exactly, by the product formula.
    pagmo::population::size_type size = 1;
    for (unsigned i = 1; i < static_cast<unsigned>(nObj); ++i) {
      size = size * (h + i) / i;
    }
    if (size >= 100) {
      return size;
    }
  }
}

pagmo::algorithm algorithm(const std::string& name, unsigned generations, unsigned seed,
                           std::size_t variables) {
  if (name == "nsga2") {
    return pagmo::algorithm(pagmo::nsga2(generations, 0.95, 10., 0.01, 50., seed));
  }
  if (name == "nsga2-deb") {
    // Deb's usual settings: pc 0.9, eta_c 20, pm 1/n, eta_m 20.
    return pagmo::algorithm(
        pagmo::nsga2(generations, 0.9, 20., 1.0 / static_cast<double>(variables), 20., seed));
  }
  return pagmo::algorithm(
      pagmo::moead(generations, "grid", "tchebycheff", 20u, 1.0, 0.5, 20., 0.9, 2u, true, seed));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || argc > 9) {
    std::cerr << "usage: " << argv[0]
              << " nsga2|nsga2-deb|moead PROBLEM OBJECTIVES SEED EVALUATIONS OUTPUT_FILE"
                 " [VARIABLES [POPULATION]]\n";
    return 2;
  }
  const std::string name = argv[1];
  const microag::Problem* problem = microag::findProblem(argv[2]);
  if ((name != "nsga2" && name != "nsga2-deb" && name != "moead") || problem == nullptr) {
    std::cerr << argv[0] << ": unknown algorithm or problem\n";
    return 2;
  }
  const int nObj = std::atoi(argv[3]);
  const auto seed = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
  const long evaluations = std::atol(argv[5]);
  const int count = argc >= 8 ? std::atoi(argv[7]) : 0;
  if (count > 0 && problem->variablesOfCount == nullptr) {
    std::cerr << argv[0] << ": " << problem->name << " has a fixed set of variables\n";
    return 2;
  }

  // The initial population costs one evaluation per member, every generation
  // as many again: the most generations that stay within the budget.
  const pagmo::population::size_type size =
      argc == 9 ? static_cast<pagmo::population::size_type>(std::atol(argv[8]))
                : populationSize(name, nObj);
  const auto generations = static_cast<unsigned>(evaluations / static_cast<long>(size) - 1);
  pagmo::population population(pagmo::problem(CatalogueProblem(*problem, nObj, count)), size, seed);
  const std::size_t variables =
      count > 0 ? static_cast<std::size_t>(count) : problem->variables(nObj).size();
  population = algorithm(name, generations, seed, variables).evolve(population);

  const std::vector<pagmo::vector_double>& f = population.get_f();
  std::ofstream salida(argv[6]);
  const std::vector<pagmo::vector_double::size_type> firstFront =
      std::get<0>(pagmo::fast_non_dominated_sorting(f)).front();
  for (const auto i : firstFront) {
    for (const double value : f[i]) {
      salida << value << " ";
    }
    salida << "\n";
  }
  std::cout << population.get_problem().get_fevals() << " evaluations\n";
  return salida ? 0 : 1;
}
