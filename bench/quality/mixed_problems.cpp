// Mixed problems of whole-number and choice variables: microag (the study
// preset, its variables declared whole or a choice) against pagmo2's NSGA-II
// on the same formulas, its variables continuous and rounded inside the
// objectives, at equal evaluations; the hypervolume of each final front
// against a fixed reference point, over 11 seeds (docs/quality.md).
//
// Usage: mixed_problems [SEEDS]
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <pagmo/algorithms/nsga2.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>
#include <pagmo/utils/multi_objective.hpp>
#include <string>
#include <utility>
#include <vector>

#include <microag/microag.hpp>

namespace {

// A problem on the values its variables stand for (whole numbers, a
// choice's value).
struct Mixed {
  std::string name;
  std::vector<microag::Variable> variables;
  void (*objectives)(const double* x, double* f);
  std::vector<double> referencePoint;
  long evaluations;
};

// Knapsack-like: ten kinds of item, 0 to 4 of each, and a container of
// three (its value factor and its own weight): the most value for the least
// weight.
constexpr int kKinds = 10;
constexpr double kValue[kKinds] = {12, 7, 9, 15, 4, 11, 8, 13, 6, 10};
constexpr double kWeight[kKinds] = {9, 4, 7, 12, 2, 8, 5, 11, 3, 6};
constexpr double kFactor[3] = {1.0, 1.3, 1.6};
constexpr double kContainer[3] = {0.0, 20.0, 45.0};

void knapsack(const double* x, double* f) {
  double value = 0.0;
  double weight = 0.0;
  for (int i = 0; i < kKinds; ++i) {
    value += kValue[i] * x[i];
    weight += kWeight[i] * x[i];
  }
  const auto c = static_cast<std::size_t>(x[kKinds]);
  f[0] = -value * kFactor[c];
  f[1] = weight + kContainer[c];
}

// ZDT1 on a grid: 30 whole numbers 0 to 100, each standing for n / 100.
void zdt1Grid(const double* x, double* f) {
  double sum = 0.0;
  for (int i = 1; i < 30; ++i) {
    sum += x[i] / 100.0;
  }
  const double g = 1.0 + 9.0 * sum / 29.0;
  f[0] = x[0] / 100.0;
  f[1] = g * (1.0 - std::sqrt(f[0] / g));
}

std::vector<Mixed> problems() {
  std::vector<microag::Variable> pack(kKinds, microag::integerVariable(0, 4));
  pack.push_back(microag::labelVariable({"crate", "box", "van"}));
  double heaviest = kContainer[2];
  for (const double w : kWeight) {
    heaviest += 4.0 * w;
  }
  return {{"knapsack (10 whole, 1 choice)", pack, knapsack, {0.0, heaviest + 1.0}, 10000},
          {"zdt1 on a grid of 101 (30 whole)",
           std::vector<microag::Variable>(30, microag::integerVariable(0, 100)),
           zdt1Grid,
           {1.1, 1.1},
           20000}};
}

// The problem as pagmo2 sees it: continuous variables over [low - 0.5,
// high + 0.5] (each whole value gets an interval of its own, as microag
// encodes it), rounded to the nearest whole value before the objectives.
class Rounded {
 public:
  Rounded() = default;
  explicit Rounded(const Mixed* m) : m_(m) {}
  pagmo::vector_double fitness(const pagmo::vector_double& x) const {
    std::vector<double> whole(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      const microag::Variable& v = m_->variables[i];
      whole[i] = std::min(v.lsup, std::max(v.linf, std::round(x[i])));
    }
    pagmo::vector_double f(2);
    m_->objectives(whole.data(), f.data());
    return f;
  }
  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    pagmo::vector_double low;
    pagmo::vector_double high;
    for (const microag::Variable& v : m_->variables) {
      low.push_back(v.linf - 0.5);
      high.push_back(v.lsup + 0.5);
    }
    return {low, high};
  }
  pagmo::vector_double::size_type get_nobj() const { return 2; }

 private:
  const Mixed* m_ = nullptr;
};

double pagmoHypervolume(const Mixed& m, unsigned seed) {
  const pagmo::population::size_type size = 100;
  const auto generations = static_cast<unsigned>(m.evaluations / 100 - 1);
  pagmo::population population(pagmo::problem(Rounded(&m)), size, seed);
  const double n = static_cast<double>(m.variables.size());
  population =
      pagmo::algorithm(pagmo::nsga2(generations, 0.9, 20., 1.0 / n, 20., seed)).evolve(population);
  microag::Front front(2);
  const auto& f = population.get_f();
  const auto sorted = pagmo::fast_non_dominated_sorting(f);
  for (const auto i : std::get<0>(sorted).front()) {
    front.add(f[i]);
  }
  return microag::hypervolume(front, m.referencePoint);
}

double microagHypervolume(const Mixed& m, unsigned seed) {
  const microag::Configuration c = microag::configuration(m.variables, 2);
  const microag::Result r = microag::minimize(
      c, [&](const double* x, double* f) { m.objectives(x, f); }, {seed, m.evaluations});
  return microag::hypervolume(r.front(), m.referencePoint);
}

struct Summary {
  double median, low, high;  // the median and the quartiles
};

Summary summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) {
    const double i = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(i));
    const auto hi = static_cast<std::size_t>(std::ceil(i));
    return v[lo] + (v[hi] - v[lo]) * (i - static_cast<double>(lo));
  };
  return {at(0.5), at(0.25), at(0.75)};
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 11;
  std::cout << "| problem | evaluations | microag HV median [IQR] | NSGA-II (rounded) HV median "
               "[IQR] | microag better in |\n|---|---|---|---|---|\n";
  for (const Mixed& m : problems()) {
    std::vector<double> ours;
    std::vector<double> theirs;
    int better = 0;
    for (int s = 1; s <= seeds; ++s) {
      ours.push_back(microagHypervolume(m, static_cast<unsigned>(s)));
      theirs.push_back(pagmoHypervolume(m, static_cast<unsigned>(s)));
      better += ours.back() > theirs.back() ? 1 : 0;
    }
    const Summary a = summary(ours);
    const Summary b = summary(theirs);
    std::cout << std::setprecision(6) << "| " << m.name << " | " << m.evaluations << " | "
              << a.median << " [" << a.low << ", " << a.high << "] | " << b.median << " [" << b.low
              << ", " << b.high << "] | " << better << " of " << seeds << " seeds |\n";
  }
  return 0;
}
