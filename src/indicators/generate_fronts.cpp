// microag-generate-fronts PROBLEM OUTPUT_FILE, or --all DIRECTORY: computes
// the reference front of a problem of the catalogue whose Pareto front has no
// closed form (its entry's referenceFront.sampled), or of every such problem
// into DIRECTORY/<name>.txt, from the problem's own objectives and
// constraints, and writes it as a front file: a first line "# <how it was
// computed>", then one point per line, its objectives in shortest round-trip
// form. The files in src/indicators/fronts come from it (the build's target
// reference-fronts rewrites them).
//
// Method: the non-dominated feasible points of a grid of the entry's step
// over the problem's default decision space, refined twice by grids ten times
// finer within one step of the previous grid around its non-dominated points
// (thinned first to 5000 spread evenly along the front, which bounds the
// work), then thinned to about 1000 points spread evenly along the front. A
// problem whose variables fall into independent groups, each with
// constraints of its own and adding its own part to both objectives
// (Osyczka-Kundu), has the front of each group computed so, and the fronts'
// sums filtered again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <microag/indicators/reference_fronts.hpp>
#include <microag/problem/catalogue.hpp>
#include "engine/number_text.hpp"
#include "indicators/staircase.hpp"
#include "indicators/thinning.hpp"

namespace {

using namespace microag;
using Variables = std::vector<double>;
// The non-dominated points found so far, by f1, with their variables.
using Archive = Staircase<Variables>;
// Writes the two objectives of x into f and says whether x is feasible.
using Assessment = std::function<bool(const double* x, double f[2])>;

constexpr int kRefinements = 2;
constexpr int kFineness = 10;  // each refining grid's step is the previous one's over this
// How many points a front keeps in the middle of the computation (before a
// refinement, and each of Osyczka-Kundu's groups before their fronts are
// added): enough that nothing is lost that the final thinning keeps.
constexpr std::size_t kIntermediatePoints = 5000;

struct Box {
  Variables linf;
  Variables lsup;
};

void offer(const Assessment& evalua, const Variables& x, Archive& file) {
  double f[2];
  if (evalua(x.data(), f)) {
    file.add(f[0], f[1], x);
  }
}

// Every point whose k-th variable is one of values[k].
void walk(const std::vector<Variables>& values, const Assessment& evalua, Archive& file) {
  Variables x(values.size());
  std::vector<std::size_t> i(values.size(), 0);
  while (true) {
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = values[k][i[k]];
    }
    offer(evalua, x, file);
    std::size_t k = 0;
    while (k < i.size() && ++i[k] == values[k].size()) {
      i[k++] = 0;
    }
    if (k == i.size()) {
      return;
    }
  }
}

// The grid of the box whose step is the nearest to step that divides each
// side evenly.
void walkBox(const Box& box, double step, const Assessment& evalua, Archive& file) {
  std::vector<Variables> values(box.linf.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double side = box.lsup[k] - box.linf[k];
    const long n = std::max(1L, std::lround(side / step));
    for (long j = 0; j <= n; ++j) {
      values[k].push_back(box.linf[k] + side * static_cast<double>(j) / static_cast<double>(n));
    }
  }
  walk(values, evalua, file);
}

Front objetivos(const Archive& file) {
  Front f(2);
  for (const auto& [f1, stair] : file.points()) {
    f.add(std::vector<double>{f1, stair.y});
  }
  return f;
}

// The archive's points that thinning keeps (the archive is keyed by f1).
Archive thinned(const Archive& file, std::size_t points) {
  const Front thin = microag::thinFront(objetivos(file), points);
  Archive result;
  for (std::size_t i = 0; i < thin.size(); ++i) {
    const auto& stair = file.points().at(thin[i][0]);
    result.add(thin[i][0], stair.y, stair.datum);
  }
  return result;
}

// The archive together with, around each of its points that thinning keeps,
// the grid of step step / kFineness within step of it, inside the box.
Archive refine(const Archive& file, const Box& box, double step, const Assessment& evalua) {
  Archive refined = file;
  std::vector<Variables> values;
  const Archive centres = thinned(file, kIntermediatePoints);
  for (const auto& [f1, stair] : centres.points()) {
    const Variables& centre = stair.datum;
    values.assign(centre.size(), {});
    for (std::size_t k = 0; k < centre.size(); ++k) {
      for (int j = -kFineness; j <= kFineness; ++j) {
        const double v = centre[k] + step * j / kFineness;
        if (v >= box.linf[k] && v <= box.lsup[k]) {
          values[k].push_back(v);
        }
      }
    }
    walk(values, evalua, refined);
  }
  return refined;
}

Archive gridFront(const Box& box, double step, const Assessment& evalua) {
  Archive file;
  walkBox(box, step, evalua, file);
  for (int r = 0; r < kRefinements; ++r, step /= kFineness) {
    file = refine(file, box, step, evalua);
  }
  return file;
}

Box problemBox(const Problem& p) {
  Box box;
  for (const Variable& v : p.variables(2)) {
    box.linf.push_back(v.linf);
    box.lsup.push_back(v.lsup);
  }
  return box;
}

// The two objectives of the problem's n variables x, and whether x is
// feasible.
bool evaluates(const Problem& p, int n, const double* x, double f[2]) {
  p.objetivos(x, n, 2, f);
  return problemViolations(p, x, n, 2) == 0;
}

std::string gridDescription(double step) {
  std::ostringstream text;
  text << "a grid of step " << step << " over the default decision space, refined twice around "
       << "its non-dominated points by grids " << kFineness << " times finer (final step "
       << step / std::pow(kFineness, kRefinements) << ")";
  return text.str();
}

struct Computed {
  Archive file;
  std::string method;
};

Computed simpleProblem(const Problem& p, double step) {
  const int n = static_cast<int>(p.variables(2).size());
  const Assessment e = [&p, n](const double* x, double f[2]) { return evaluates(p, n, x, f); };
  return {gridFront(problemBox(p), step, e),
          "the non-dominated feasible points of " + gridDescription(step)};
}

std::string numberWord(std::size_t n) {
  const char* const words[] = {"no",   "one", "two",   "three", "four",
                               "five", "six", "seven", "eight", "nine"};
  return n < sizeof words / sizeof words[0] ? words[n] : std::to_string(n);
}

// "(x1, x2), (x3, x4) and (x5, x6)" for groups of sizes 2, 2 and 2.
std::string groupsInWords(const std::vector<int>& sizes) {
  std::string text;
  int first = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    text += g == 0 ? "(" : g + 1 == sizes.size() ? " and (" : ", (";
    for (int k = 0; k < sizes[g]; ++k) {
      text += (k == 0 ? "x" : ", x") + std::to_string(first + k + 1);
    }
    text += ")";
    first += sizes[g];
  }
  return text;
}

// Each group of variables varies with the others held at a feasible base
// point b; as each objective is a sum of one part per group,
// f(x) = f(x_1, b) + ... + f(x_G, b) - (G - 1) f(b), and x is feasible exactly
// when each group is.
Computed groupedFront(const Problem& p, const SampledFront& sampled) {
  const double step = sampled.gridStep;
  const Variables& base = sampled.groupBase;
  const Box everything = problemBox(p);
  const int n = static_cast<int>(everything.linf.size());
  // Groups that do not cover the variables exactly would be read past.
  int grouped = 0;
  for (const int size : sampled.groupSizes) {
    grouped = size > 0 && grouped >= 0 ? grouped + size : -1;
  }
  if (grouped != n || base.size() != everything.linf.size()) {
    const std::string what = p.name + ": the groups of its variables and their base point";
    throw std::invalid_argument(what + " must cover its " + std::to_string(n) + " variables");
  }
  double fBase[2];
  evaluates(p, n, base.data(), fBase);

  Archive sum;
  sum.add(fBase[0], fBase[1], base);
  std::size_t firstVariable = 0;
  for (const int size : sampled.groupSizes) {
    const auto g = firstVariable;
    const auto count = static_cast<std::size_t>(size);
    firstVariable += count;
    const auto from = static_cast<std::ptrdiff_t>(g);
    const auto to = static_cast<std::ptrdiff_t>(g + count);
    const Box box = {Variables(everything.linf.begin() + from, everything.linf.begin() + to),
                     Variables(everything.lsup.begin() + from, everything.lsup.begin() + to)};
    const Assessment inGroup = [&](const double* x, double f[2]) {
      Variables complete = base;
      std::copy(x, x + count, complete.begin() + from);
      return evaluates(p, n, complete.data(), f);
    };
    const Archive group = thinned(gridFront(box, step, inGroup), kIntermediatePoints);
    Archive fresh;
    for (const auto& [s1, s] : sum.points()) {
      for (const auto& [g1, q] : group.points()) {
        Variables x = s.datum;
        std::copy(q.datum.begin(), q.datum.end(), x.begin() + from);
        fresh.add(s1 + g1 - fBase[0], s.y + q.y - fBase[1], x);
      }
    }
    sum = thinned(fresh, kIntermediatePoints);
  }
  // Evaluated once more as a whole, so that the front holds the problem's own
  // values.
  Archive evaluated;
  for (const auto& [f1, stair] : sum.points()) {
    offer([&p, n](const double* x, double f[2]) { return evaluates(p, n, x, f); }, stair.datum,
          evaluated);
  }
  return {evaluated, "the non-dominated sums of the fronts of its " +
                         numberWord(sampled.groupSizes.size()) +
                         " independent groups of variables, " + groupsInWords(sampled.groupSizes) +
                         ", each the non-dominated feasible points of " + gridDescription(step) +
                         " thinned to " + std::to_string(kIntermediatePoints) + " points"};
}

// The names of the catalogue's problems whose front is computed.
std::string sampledNames() {
  std::string names;
  for (const Problem& p : catalogue()) {
    if (p.referenceFront.sampled) {
      names += (names.empty() ? "" : ", ") + p.name;
    }
  }
  return names;
}

Computed compute(const std::string& name) {
  const Problem* p = findProblem(name);
  if (p == nullptr || !p->referenceFront.sampled) {
    throw std::invalid_argument("'" + name +
                                "' is not a problem whose front is computed: must be one of " +
                                sampledNames());
  }
  const SampledFront& sampled = *p->referenceFront.sampled;
  if (sampled.groupSizes.empty()) {
    return simpleProblem(*p, sampled.gridStep);
  }
  return groupedFront(*p, sampled);
}

// Writes the front file of the named problem; the exit status, the reason of
// a failure on stderr.
int writeFront(const char* program, const std::string& name, const std::string& path) {
  Computed computed;
  try {
    computed = compute(name);
  } catch (const std::invalid_argument& e) {
    std::cerr << program << ": " << e.what() << "\n";
    return 2;
  }
  const Front front = microag::thinFront(objetivos(computed.file), kFrontPoints2);
  std::ostringstream text;
  text << "# computed: " << computed.method << "; thinned to " << front.size()
       << " points spread evenly along the front\n";
  for (std::size_t i = 0; i < front.size(); ++i) {
    text << roundTripText(front[i][0]) << " " << roundTripText(front[i][1]) << "\n";
  }
  std::ofstream salida(path);
  salida << text.str();
  salida.close();
  if (!salida) {
    std::cerr << program << ": " << path << ": cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Use: " << argv[0] << " PROBLEM OUTPUT_FILE\n"
              << "     " << argv[0] << " --all DIRECTORY\n";
    return 2;
  }
  if (std::string(argv[1]) != "--all") {
    return writeFront(argv[0], argv[1], argv[2]);
  }
  for (const Problem& p : catalogue()) {
    if (p.referenceFront.sampled) {
      const int status = writeFront(argv[0], p.name, std::string(argv[2]) + "/" + p.name + ".txt");
      if (status != 0) {
        return status;
      }
    }
  }
  return 0;
}
