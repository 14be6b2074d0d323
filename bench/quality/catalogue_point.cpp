// The catalogue's formulas for a peer outside C++ (bench/quality/
// optuna_front.py): the first line out is the variables' bounds, "low high"
// for each; then for each line in of the variables' values, a line out of the
// objectives and the constraint measure (0: feasible).
//
// Usage: catalogue_point PROBLEM OBJECTIVES [VARIABLES]
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <microag/problem/catalogue.hpp>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: " << argv[0] << " PROBLEM OBJECTIVES [VARIABLES]\n";
    return 2;
  }
  const microag::Problem* problem = microag::findProblem(argv[1]);
  if (problem == nullptr) {
    std::cerr << argv[0] << ": " << argv[1] << ": unknown problem\n";
    return 2;
  }
  const int nObj = std::atoi(argv[2]);
  const int count = argc == 4 ? std::atoi(argv[3]) : 0;
  if (count > 0 && problem->variablesOfCount == nullptr) {
    std::cerr << argv[0] << ": " << problem->name << " has a fixed set of variables\n";
    return 2;
  }
  const std::vector<microag::Variable> variables =
      count > 0 ? problem->variablesOfCount(nObj, count) : problem->variables(nObj);
  std::cout.precision(std::numeric_limits<double>::max_digits10);
  for (const microag::Variable& v : variables) {
    std::cout << v.linf << " " << v.lsup << " ";
  }
  std::cout << std::endl;
  const auto n = static_cast<int>(variables.size());
  std::vector<double> x(variables.size());
  std::vector<double> f(static_cast<std::size_t>(nObj));
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream values(line);
    for (double& value : x) {
      values >> value;
    }
    if (!values) {
      std::cerr << argv[0] << ": a line of fewer than " << n << " values\n";
      return 2;
    }
    problem->objetivos(x.data(), n, nObj, f.data());
    for (const double value : f) {
      std::cout << value << " ";
    }
    std::cout << microag::problemViolations(*problem, x.data(), n, nObj) << std::endl;
  }
  return 0;
}
