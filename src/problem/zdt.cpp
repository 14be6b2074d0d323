#include <microag/problem/zdt.hpp>

#include <cmath>
#include <stdexcept>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

double media(const double* x, int n) {
  double suma = 0.0;
  for (int i = 0; i < n; ++i) {
    suma += x[i];
  }
  return suma / n;
}

// 1 + 9 times the mean of the other variables: ZDT1, ZDT2 and ZDT3.
double gLineal(const double* resto, int n) {
  return 1.0 + 9.0 * media(resto, n);
}

// 1 + 10 (n - 1) + the sum of xi^2 - 10 cos(4 pi xi): a local front wherever
// the other variables sit on local minima of the cosine.
double gMultimodal(const double* resto, int n) {
  double g = 1.0 + 10.0 * n;
  for (int i = 0; i < n; ++i) {
    g += resto[i] * resto[i] - 10.0 * std::cos(4.0 * pi * resto[i]);
  }
  return g;
}

double gZDT6(const double* resto, int n) {
  return 1.0 + 9.0 * std::pow(media(resto, n), 0.25);
}

double hConvexa(double f1, double g) {
  return 1.0 - std::sqrt(f1 / g);
}

double hNoConvexa(double f1, double g) {
  return 1.0 - (f1 / g) * (f1 / g);
}

double hDiscontinua(double f1, double g) {
  return 1.0 - std::sqrt(f1 / g) - (f1 / g) * std::sin(10.0 * pi * f1);
}

struct MiembroZDT {
  int id;
  const char* descripcion;
  int nVariables;        // default number of variables
  bool segundasAmplias;  // x2.. in [-5, 5] instead of [0, 1]
  double (*g)(const double* resto, int n);
  double (*h)(double f1, double g);
};

constexpr MiembroZDT kFamilia[] = {
    {1, "ZDT1 (Zitzler, Deb, Thiele 2000): convex front", 30, false, gLineal, hConvexa},
    {2, "ZDT2 (Zitzler, Deb, Thiele 2000): non-convex front", 30, false, gLineal, hNoConvexa},
    {3, "ZDT3 (Zitzler, Deb, Thiele 2000): front in five pieces", 30, false, gLineal, hDiscontinua},
    {4, "ZDT4 (Zitzler, Deb, Thiele 2000): convex front behind many local fronts", 10, true,
     gMultimodal, hConvexa},
    {6, "ZDT6 (Zitzler, Deb, Thiele 2000): non-convex front, non-uniform density", 10, false, gZDT6,
     hNoConvexa},
};

[[noreturn]] void rechaza(int id) {
  throw std::invalid_argument("ZDT" + std::to_string(id) + ": the family has 1, 2, 3, 4 and 6");
}

const MiembroZDT& miembro(int id) {
  for (const MiembroZDT& m : kFamilia) {
    if (m.id == id) {
      return m;
    }
  }
  rechaza(id);
}

double f1ZDT(int id, double x1) {
  if (id == 6) {
    return 1.0 - std::exp(-4.0 * x1) * std::pow(std::sin(6.0 * pi * x1), 6.0);
  }
  return x1;
}

// The catalogue's functions take no state: one instance per member.
template <int Id>
void objetivosDe(const double* x, int n, int /*nObj*/, double* f) {
  evaluaZDT(Id, x, n, f);
}

template <int Id>
std::vector<Variable> variablesDe(int /*nObj*/) {
  const MiembroZDT& m = miembro(Id);
  std::vector<Variable> v =
      variablesIguales(m.nVariables, m.segundasAmplias ? -5.0 : 0.0, m.segundasAmplias ? 5.0 : 1.0);
  v[0] = Variable{0.0, 1.0, precisionCatalogo};
  return v;
}

// Every ZDT problem reaches its front where all variables but x1 are 0.
template <int Id>
ClosedFormFront frontOf(int /*nObj*/) {
  return {sampleCurve([](double t, double f[2]) {
            const double x[2] = {t, 0.0};
            evaluaZDT(Id, x, 2, f);
          }),
          true,
          {},
          "closed form: the objectives at x = (t, 0) for 100001 values of t in [0, 1], the "
          "non-dominated ones thinned to {points} points"};
}

template <int Id>
Problema problemaDe() {
  return {"zdt" + std::to_string(Id),
          miembro(Id).descripcion,
          2,
          false,
          0,
          variablesDe<Id>,
          [](int) { return 2; },
          objetivosDe<Id>,
          nullptr,
          nullptr,
          {frontOf<Id>, std::nullopt}};
}

}  // namespace

void evaluaZDT(int id, const double* x, int n, double f[2]) {
  const MiembroZDT& m = miembro(id);
  const double f1 = f1ZDT(id, x[0]);
  const double g = m.g(x + 1, n - 1);
  f[0] = f1;
  f[1] = g * m.h(f1, g);
}

Problema problemaZDT(int id) {
  switch (id) {
    case 1:
      return problemaDe<1>();
    case 2:
      return problemaDe<2>();
    case 3:
      return problemaDe<3>();
    case 4:
      return problemaDe<4>();
    case 6:
      return problemaDe<6>();
    default:
      rechaza(id);
  }
}

}  // namespace microag
