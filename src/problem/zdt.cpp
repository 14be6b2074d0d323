#include <microag/problem/zdt.hpp>

#include <cmath>
#include <stdexcept>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

double mean(const double* x, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    sum += x[i];
  }
  return sum / n;
}

// 1 + 9 times the mean of the other variables: ZDT1, ZDT2 and ZDT3.
double linearG(const double* rest, int n) {
  return 1.0 + 9.0 * mean(rest, n);
}

// 1 + 10 (n - 1) + the sum of xi^2 - 10 cos(4 pi xi): a local front wherever
// the other variables sit on local minima of the cosine.
double gMultimodal(const double* rest, int n) {
  double g = 1.0 + 10.0 * n;
  for (int i = 0; i < n; ++i) {
    g += rest[i] * rest[i] - 10.0 * std::cos(4.0 * pi * rest[i]);
  }
  return g;
}

double gZDT6(const double* rest, int n) {
  return 1.0 + 9.0 * std::pow(mean(rest, n), 0.25);
}

double hConvex(double f1, double g) {
  return 1.0 - std::sqrt(f1 / g);
}

double hNonConvex(double f1, double g) {
  return 1.0 - (f1 / g) * (f1 / g);
}

double hDiscontinuous(double f1, double g) {
  return 1.0 - std::sqrt(f1 / g) - (f1 / g) * std::sin(10.0 * pi * f1);
}

struct ZdtMember {
  int id;
  const char* description;
  int nVariables;    // default number of variables
  bool wideSeconds;  // x2.. in [-5, 5] instead of [0, 1]
  double (*g)(const double* rest, int n);
  double (*h)(double f1, double g);
};

constexpr ZdtMember kFamily[] = {
    {1, "ZDT1 (Zitzler, Deb, Thiele 2000): convex front", 30, false, linearG, hConvex},
    {2, "ZDT2 (Zitzler, Deb, Thiele 2000): non-convex front", 30, false, linearG, hNonConvex},
    {3, "ZDT3 (Zitzler, Deb, Thiele 2000): front in five pieces", 30, false, linearG,
     hDiscontinuous},
    {4, "ZDT4 (Zitzler, Deb, Thiele 2000): convex front behind many local fronts", 10, true,
     gMultimodal, hConvex},
    {6, "ZDT6 (Zitzler, Deb, Thiele 2000): non-convex front, non-uniform density", 10, false, gZDT6,
     hNonConvex},
};

[[noreturn]] void refuse(int id) {
  throw std::invalid_argument("ZDT" + std::to_string(id) + ": the family has 1, 2, 3, 4 and 6");
}

const ZdtMember& member(int id) {
  for (const ZdtMember& m : kFamily) {
    if (m.id == id) {
      return m;
    }
  }
  refuse(id);
}

double f1ZDT(int id, double x1) {
  if (id == 6) {
    return 1.0 - std::exp(-4.0 * x1) * std::pow(std::sin(6.0 * pi * x1), 6.0);
  }
  return x1;
}

// The catalogue's functions take no state: one instance per member.
template <int Id>
void objectivesOf(const double* x, int n, int /*nObj*/, double* f) {
  evaluateZdt(Id, x, n, f);
}

// The member's n variables: x1 in [0, 1], the others in [0, 1] or [-5, 5].
template <int Id>
std::vector<Variable> variablesOfCount(int /*nObj*/, int n) {
  const ZdtMember& m = member(Id);
  std::vector<Variable> v =
      identicalVariables(n, m.wideSeconds ? -5.0 : 0.0, m.wideSeconds ? 5.0 : 1.0);
  v[0] = Variable{0.0, 1.0, cataloguePrecision};
  return v;
}

template <int Id>
std::vector<Variable> variablesOf(int nObj) {
  return variablesOfCount<Id>(nObj, member(Id).nVariables);
}

// Every ZDT problem reaches its front where all variables but x1 are 0.
template <int Id>
ClosedFormFront frontOf(int /*nObj*/) {
  return {sampleCurve([](double t, double f[2]) {
            const double x[2] = {t, 0.0};
            evaluateZdt(Id, x, 2, f);
          }),
          true,
          {},
          "closed form: the objectives at x = (t, 0) for 100001 values of t in [0, 1], the "
          "non-dominated ones thinned to {points} points"};
}

template <int Id>
Problem problemOf() {
  return {"zdt" + std::to_string(Id),
          member(Id).description,
          2,
          false,
          0,
          variablesOf<Id>,
          [](int) { return 2; },
          objectivesOf<Id>,
          nullptr,
          nullptr,
          {frontOf<Id>, std::nullopt},
          variablesOfCount<Id>};
}

}  // namespace

void evaluateZdt(int id, const double* x, int n, double f[2]) {
  const ZdtMember& m = member(id);
  const double f1 = f1ZDT(id, x[0]);
  const double g = m.g(x + 1, n - 1);
  f[0] = f1;
  f[1] = g * m.h(f1, g);
}

Problem zdtProblem(int id) {
  if (auto problem = familyMember<Problem, 1, 2, 3, 4, 6>(
          id, [](auto tag) { return problemOf<decltype(tag)::value>(); })) {
    return *problem;
  }
  refuse(id);
}

}  // namespace microag
