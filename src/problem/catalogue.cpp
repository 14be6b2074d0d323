#include <microag/problem/catalogue.hpp>

#include <algorithm>
#include <sstream>

#include <microag/engine/function_problem.hpp>
#include <microag/problem/binh_korn.hpp>
#include <microag/problem/dtlz2.hpp>
#include <microag/problem/kursawe.hpp>
#include <microag/problem/osyczka_kundu.hpp>
#include <microag/problem/srinivas.hpp>
#include <microag/problem/tanaka.hpp>
#include <microag/problem/truss2.hpp>
#include <microag/problem/zdt.hpp>

namespace microag {

namespace {

std::string range(std::size_t first, std::size_t last) {
  const std::string x = "x" + std::to_string(first + 1);
  return first == last ? x : x + ".." + "x" + std::to_string(last + 1);
}

}  // namespace

// Unconstrained problems first, then the constrained ones.
const std::vector<Problem>& catalogue() {
  static const std::vector<Problem> problems = {
      truss2Problem(),   kursaweProblem(),      zdtProblem(1),     zdtProblem(2),
      zdtProblem(3),     zdtProblem(4),         zdtProblem(6),     dtlz2Problem(),
      binhKornProblem(), osyczkaKunduProblem(), srinivasProblem(), tanakaProblem(),
  };
  return problems;
}

const Problem* findProblem(const std::string& name) {
  for (const Problem& p : catalogue()) {
    if (p.name == name) {
      return &p;
    }
  }
  return nullptr;
}

std::string problemNames() {
  std::string names;
  for (const Problem& p : catalogue()) {
    names += (names.empty() ? "" : ", ") + p.name;
  }
  return names;
}

std::unique_ptr<MicroAG> createProblem(const Problem& p, const Configuration& c,
                                       const char* outputFileName) {
  if (p.derived != nullptr) {
    return p.derived(c, outputFileName);
  }
  const int n = static_cast<int>(c.variables.size());
  const int m = c.nObj;
  const ObjectivesFunction objetivos = p.objetivos;
  FunctionProblem::Constraints restricciones;
  if (p.violations != nullptr) {
    restricciones = p.violations;
  }
  return std::make_unique<FunctionProblem>(
      c, [objetivos, n, m](const double* x, double* f) { objetivos(x, n, m, f); },
      std::move(restricciones), outputFileName);
}

ConcurrentEvaluation concurrentEvaluation(const Problem& p, const MicroAG& engine) {
  const ObjectivesFunction objetivos = p.objetivos;
  const ViolationsFunction violations = p.violations;
  const int n = engine.ngenes;
  const int m = engine.nObj;
  const MicroAG* decoding = &engine;
  return [objetivos, violations, n, m, decoding](const int* cromosoma, double* f) {
    // Each thread decodes into a buffer of its own.
    thread_local std::vector<double> x;
    x.resize(static_cast<std::size_t>(n));
    decoding->decodeAll(cromosoma, x.data());
    objetivos(x.data(), n, m, f);
    return violations != nullptr ? violations(x.data()) : 0;
  };
}

std::string variablesSummary(const std::vector<Variable>& variables) {
  const auto iguales = [](const Variable& a, const Variable& b) {
    return a.linf == b.linf && a.lsup == b.lsup && a.precision == b.precision;
  };
  const bool onePrecision = std::all_of(variables.begin(), variables.end(), [&](const Variable& v) {
    return v.precision == variables.front().precision;
  });
  std::ostringstream text;
  for (std::size_t i = 0; i < variables.size();) {
    std::size_t end = i;
    while (end + 1 < variables.size() && iguales(variables[end + 1], variables[i])) {
      ++end;
    }
    const Variable& v = variables[i];
    text << (i > 0 ? ", " : "") << range(i, end) << " in [" << v.linf << ", " << v.lsup << "]";
    if (!onePrecision) {
      text << " at precision " << v.precision;
    }
    i = end + 1;
  }
  if (onePrecision && !variables.empty()) {
    text << " at precision " << variables.front().precision;
  }
  return text.str();
}

std::string catalogueList() {
  std::size_t width = 0;
  for (const Problem& p : catalogue()) {
    width = std::max(width, p.name.size());
  }
  std::string list;
  for (const Problem& p : catalogue()) {
    list += "  " + p.name + std::string(width + 2 - p.name.size(), ' ') + p.description + "\n" +
            std::string(width + 4, ' ') + std::to_string(p.nObj) +
            (p.scalableObjectives ? " objectives (any number with --objectives)" : " objectives") +
            "; " + variablesSummary(p.variables(p.nObj)) + "; " +
            (p.nConstraints == 0 ? std::string("no constraints")
                                 : std::to_string(p.nConstraints) + " constraints") +
            "\n";
  }
  return list;
}

}  // namespace microag
