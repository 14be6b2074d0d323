// A catalogue problem's objectives and constraint measure at points that
// another program sends (the DEAP peers of the quality benchmark,
// deap_front.py): the first line out holds the variables' lower bounds, the
// second their upper bounds; then each line of n values read gives one line
// of the nObj objectives followed by the constraint measure (0: feasible,
// larger: a larger violation).
//
// Usage: catalogue_points PROBLEM OBJECTIVES [VARIABLES]
// (VARIABLES: the problem's own variables at that count, its --variable-count)
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <microag/problem/catalogue.hpp>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: " << argv[0] << " PROBLEM OBJECTIVES [VARIABLES]\n";
    return 2;
  }
  const microag::Problem* problem = microag::findProblem(argv[1]);
  const int nObj = std::atoi(argv[2]);
  if (problem == nullptr || problem->derived != nullptr || nObj < 1) {
    std::cerr << argv[0] << ": unknown problem, one with a class of its own, or no objectives\n";
    return 2;
  }
  const int count = argc == 4 ? std::atoi(argv[3]) : 0;
  if (count > 0 && problem->variablesOfCount == nullptr) {
    std::cerr << argv[0] << ": " << problem->name << " has a fixed set of variables\n";
    return 2;
  }
  const std::vector<microag::Variable> variables =
      count > 0 ? problem->variablesOfCount(nObj, count) : problem->variables(nObj);
  const int n = static_cast<int>(variables.size());
  std::cout.precision(std::numeric_limits<double>::max_digits10);
  for (const bool upper : {false, true}) {
    for (const microag::Variable& v : variables) {
      std::cout << (upper ? v.lsup : v.linf) << " ";
    }
    std::cout << "\n";
  }
  std::cout.flush();
  std::vector<double> x(static_cast<std::size_t>(n));
  std::vector<double> f(static_cast<std::size_t>(nObj));
  while (true) {
    for (double& value : x) {
      if (!(std::cin >> value)) {
        return std::cin.eof() ? 0 : 1;
      }
    }
    problem->objetivos(x.data(), n, nObj, f.data());
    for (const double value : f) {
      std::cout << value << " ";
    }
    std::cout << microag::problemViolations(*problem, x.data(), n, nObj) << "\n";
    std::cout.flush();
  }
}
