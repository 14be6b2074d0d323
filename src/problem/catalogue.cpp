/*
 * Holds the one list of built-in problems and serves it by name, as text and as something that can
 * be run. Names typed by a user are matched without regard to case, and nearestNames looks for
 * close spellings. Two routes lead from an entry to evaluation: createProblem wraps the entry's
 * functions in an engine object, while concurrentEvaluation returns a function that decodes a
 * chromosome in buffers of the calling thread. Both capture the functions they need by value and,
 * for problems with position-related variables, fall back on the same default count. The listing
 * functions walk the catalogue in its own order.
 */
#include <microag/problem/catalogue.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include <microag/engine/function_problem.hpp>
#include <microag/problem/binh_korn.hpp>
#include <microag/problem/c_dtlz.hpp>
#include <microag/problem/dtlz.hpp>
#include <microag/problem/dtlz2.hpp>
#include <microag/problem/kursawe.hpp>
#include <microag/problem/osyczka_kundu.hpp>
#include <microag/problem/srinivas.hpp>
#include <microag/problem/tanaka.hpp>
#include <microag/problem/truss2.hpp>
#include <microag/problem/uf.hpp>
#include <microag/problem/wfg.hpp>
#include <microag/problem/zdt.hpp>

namespace microag {

namespace {

// Takes zero-based indices, both included, and writes one-based names: (0, 4) gives "x1..x5", (2,
// 2) gives "x3".
std::string range(std::size_t first, std::size_t last) {
  const std::string x = "x" + std::to_string(first + 1);
  return first == last ? x : x + ".." + "x" + std::to_string(last + 1);
}

}  // namespace

// Unconstrained problems first, then the constrained ones.
const std::vector<Problem>& catalogue() {
  // Built once, on the first call, even if several threads arrive together. The vector is not
  // changed afterwards, so the pointers findProblem hands out stay good until the program ends.
  static const std::vector<Problem> problems = {
      truss2Problem(), kursaweProblem(),  zdtProblem(1),         zdtProblem(2),
      zdtProblem(3),   zdtProblem(4),     zdtProblem(6),         dtlzProblem(1),
      dtlz2Problem(),  dtlzProblem(3),    dtlzProblem(4),        dtlzProblem(5),
      dtlzProblem(6),  dtlzProblem(7),    wfgProblem(1),         wfgProblem(2),
      wfgProblem(3),   wfgProblem(4),     wfgProblem(5),         wfgProblem(6),
      wfgProblem(7),   wfgProblem(8),     wfgProblem(9),         ufProblem(1),
      ufProblem(2),    ufProblem(3),      ufProblem(4),          ufProblem(5),
      ufProblem(6),    ufProblem(7),      ufProblem(8),          ufProblem(9),
      ufProblem(10),   binhKornProblem(), osyczkaKunduProblem(), srinivasProblem(),
      tanakaProblem(), cDtlzProblem(1),   cDtlzProblem(2),       cDtlzProblem(3),
  };
  return problems;
}

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool sameNameAnyCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: std::tolower is undefined for a negative char other than EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns the candidates tied at the smallest distance, in their given order, or nothing when all
// lie beyond the starting limit.
std::vector<std::string> nearestNames(const std::string& text,
                                      const std::vector<std::string>& candidates) {
  const auto same = [&](std::size_t i, const std::string& to, std::size_t j) {
    return std::tolower(static_cast<unsigned char>(text[i])) ==
           std::tolower(static_cast<unsigned char>(to[j]));
  };
  // The edits (a letter put in, left out, changed, or two neighbours
  // swapped) from the text to a name, one row of the table at a time.
  const auto distance = [&](const std::string& to) {
    // Three rows are enough: row is being filled for the first i letters of the text, last belongs
    // to i - 1 and before to i - 2, which only the swap of neighbours needs.
    std::vector<std::size_t> before(to.size() + 1);
    std::vector<std::size_t> last(to.size() + 1);
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j) {
      row[j] = j;
    }
    for (std::size_t i = 1; i <= text.size(); ++i) {
      // The two swaps move each row back by one without copying. What lands in row is stale, and
      // is overwritten from row[0] on.
      before.swap(last);
      last.swap(row);
      row[0] = i;
      for (std::size_t j = 1; j <= to.size(); ++j) {
        // In order: a letter of the text dropped, a letter of the name put in, and a letter
        // matched at no cost or changed at a cost of 1.
        row[j] =
            std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same(i - 1, to, j - 1) ? 0 : 1)});
        // Two swapped neighbours cost 1 rather than two changes: "ztd1" is at distance 1 from
        // "zdt1".
        if (i > 1 && j > 1 && same(i - 1, to, j - 2) && same(i - 2, to, j - 1)) {
          row[j] = std::min(row[j], before[j - 2] + 1);
        }
      }
    }
    return row[to.size()];
  };
  // The limit grows with the text: 1 edit for up to 5 letters, 2 for 6 to 8. It then shrinks to
  // the best distance found.
  std::size_t best = std::max<std::size_t>(1, text.size() / 3);
  std::vector<std::string> nearest;
  for (const std::string& candidate : candidates) {
    const std::size_t d = distance(candidate);
    // A strictly nearer name discards the earlier ones. As best now equals d, the test below adds
    // the name itself.
    if (d < best) {
      best = d;
      nearest.clear();
    }
    if (d == best) {
      nearest.push_back(candidate);
    }
  }
  return nearest;
}

// Gives "a", "a or b" or "a, b or c", and an empty string for no names.
std::string alternatives(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    joined += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return joined;
}

// The result points into the catalogue, so the caller must not delete it.
const Problem* findProblem(const std::string& name) {
  for (const Problem& p : catalogue()) {
    if (sameNameAnyCase(p.name, name)) {
      return &p;
    }
  }
  return nullptr;
}

bool isConstrained(const Problem& p) {
  return p.violations != nullptr || p.scaledViolations != nullptr;
}

// The scaled form takes precedence and receives n and nObj; the plain form sees only x. A problem
// with neither counts 0 violations.
int problemViolations(const Problem& p, const double* x, int n, int nObj) {
  if (p.scaledViolations != nullptr) {
    return p.scaledViolations(x, n, nObj);
  }
  return p.violations != nullptr ? p.violations(x) : 0;
}

std::string problemNames() {
  std::string names;
  for (const Problem& p : catalogue()) {
    names += (names.empty() ? "" : ", ") + p.name;
  }
  return names;
}

// createProblem reads an empty string as acceptance. The first branch also guarantees that a
// problem without positions is refused before they are dereferenced.
std::string positionRefusal(const Problem& p, int nObj, int n, int k) {
  if (p.positions == nullptr) {
    return p.name + " has no position-related variables: only the WFG problems take them";
  }
  return p.positions->refusal(nObj, n, k);
}

std::unique_ptr<MicroAG> createProblem(const Problem& p, const Configuration& c,
                                       const char* outputFileName,
                                       std::optional<int> positionCount) {
  // An explicit position count skips the derived engine, so that the count is either applied or
  // refused below, not silently ignored.
  if (p.derived != nullptr && !positionCount) {
    return p.derived(c, outputFileName);
  }
  const int n = static_cast<int>(c.variables.size());
  const int m = c.nObj;
  if (p.positions != nullptr || positionCount) {
    // The argument of value_or is evaluated even when a count is given, hence the null test inside
    // it. The 0 is a mere placeholder: positionRefusal rejects such a problem next.
    const int k = positionCount.value_or(p.positions != nullptr ? p.positions->byDefault(m) : 0);
    const std::string refusal = positionRefusal(p, m, n, k);
    if (!refusal.empty()) {
      throw std::invalid_argument(refusal);
    }
    const auto objectives = p.positions->objectives;
    // The closure keeps its own copy of this buffer between calls, which is why the lambda is
    // mutable.
    std::vector<double> scratch(static_cast<std::size_t>(n + m));
    return std::make_unique<FunctionProblem>(
        c,
        [objectives, n, m, k, scratch](const double* x, double* f) mutable {
          objectives(x, n, m, k, f, scratch);
        },
        FunctionProblem::Constraints{}, outputFileName);
  }
  const ObjectivesFunction objetivos = p.objetivos;
  FunctionProblem::Constraints restricciones;
  if (p.violations != nullptr) {
    restricciones = p.violations;
  } else if (p.scaledViolations != nullptr) {
    const ScaledViolationsFunction scaled = p.scaledViolations;
    // Binds n and m, since the constraint function is called with x alone.
    restricciones = [scaled, n, m](const double* x) { return scaled(x, n, m); };
  }
  return std::make_unique<FunctionProblem>(
      c, [objetivos, n, m](const double* x, double* f) { objetivos(x, n, m, f); },
      std::move(restricciones), outputFileName);
}

// Variables x_i over [0, c i], all of one precision, as WFG's: "x1..x24, xi in
// [0, 2i] at precision 4"; empty for others.
std::string risingBounds(const std::vector<Variable>& variables) {
  // One or two variables are too few to show a rising pattern; variablesSummary then lists them as
  // ranges.
  if (variables.size() < 3) {
    return "";
  }
  // The first upper bound serves as c: bounds 2, 4, 6 give "[0, 2i]". The comparison is exact, so
  // one differing bound sends the whole list back to plain ranges.
  const double step = variables.front().lsup;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const Variable& v = variables[i];
    if (v.linf != 0.0 || v.lsup != step * static_cast<double>(i + 1) ||
        v.precision != variables.front().precision) {
      return "";
    }
  }
  std::ostringstream text;
  text << range(0, variables.size() - 1) << ", xi in [0, " << step << "i] at precision "
       << variables.front().precision;
  return text.str();
}

// The returned function writes the objectives to f and returns the number of violations. It keeps
// a pointer to the engine, which must outlive it.
ConcurrentEvaluation concurrentEvaluation(const Problem& p, const MicroAG& engine,
                                          std::optional<int> positionCount) {
  const ObjectivesFunction objetivos = p.objetivos;
  const ViolationsFunction violations = p.violations;
  const ScaledViolationsFunction scaled = p.scaledViolations;
  const int n = engine.ngenes;
  const int m = engine.nObj;
  const MicroAG* decoding = &engine;
  if (p.positions != nullptr) {
    // As createProblem evaluates it: with its k, each thread in scratch of its own.
    const auto objectives = p.positions->objectives;
    const int k = positionCount.value_or(p.positions->byDefault(m));
    return [objectives, n, m, k, decoding](const int* cromosoma, double* f) {
      thread_local std::vector<double> x;
      thread_local std::vector<double> scratch;
      // The thread's buffer outlives the call and may have been sized for another problem, so it
      // is resized each time.
      x.resize(static_cast<std::size_t>(n));
      decoding->problemValues(cromosoma, x.data());
      objectives(x.data(), n, m, k, f, scratch);
      return 0;
    };
  }
  return [objetivos, violations, scaled, n, m, decoding](const int* cromosoma, double* f) {
    // Each thread decodes into a buffer of its own.
    thread_local std::vector<double> x;
    x.resize(static_cast<std::size_t>(n));
    decoding->problemValues(cromosoma, x.data());
    objetivos(x.data(), n, m, f);
    // Same precedence as in problemViolations.
    if (scaled != nullptr) {
      return scaled(x.data(), n, m);
    }
    return violations != nullptr ? violations(x.data()) : 0;
  };
}

std::string variablesSummary(const std::vector<Variable>& variables) {
  const std::string rising = risingBounds(variables);
  if (!rising.empty()) {
    return rising;
  }
  const auto iguales = [](const Variable& a, const Variable& b) {
    return a.linf == b.linf && a.lsup == b.lsup && a.precision == b.precision;
  };
  // A precision common to all variables is written once at the end, otherwise after each range. On
  // an empty list all_of is true without calling the lambda, so front() needs the guard further
  // down.
  const bool onePrecision = std::all_of(variables.begin(), variables.end(), [&](const Variable& v) {
    return v.precision == variables.front().precision;
  });
  std::ostringstream text;
  for (std::size_t i = 0; i < variables.size();) {
    std::size_t end = i;
    // Extends the run while the next variable equals its first; end is the last index included.
    // Ten variables with only the first different give two ranges, x1 and x2..x10.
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
    // width is the longest name, so the subtraction cannot wrap and leaves at least two blanks.
    // The second line's indent of width + 4 puts it right under the description.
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
