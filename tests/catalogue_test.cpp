// The catalogue of problems: each formula at points on and off its front, the
// constrained problems' violation counts, the lookup by name, the defaults,
// evaluation through the encoding without allocating, and a short run of
// every problem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <microag/engine/seed_time.hpp>
#include <microag/problem/binh_korn.hpp>
#include <microag/problem/catalogue.hpp>
#include "problem/catalogue_parts.hpp"
#include <microag/problem/dtlz2.hpp>
#include <microag/problem/osyczka_kundu.hpp>
#include <microag/problem/srinivas.hpp>
#include <microag/problem/tanaka.hpp>
#include <microag/problem/zdt.hpp>
#include "support/allocation_counter.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

constexpr double kTolerancia = 1e-9;

void esperaObjetivos(const std::vector<double>& esperados, const double* obtenidos,
                     const std::string& caso) {
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    EXPECT_NEAR(obtenidos[i], esperados[i], kTolerancia * (1.0 + std::fabs(esperados[i])))
        << caso << ", objective " << i;
  }
}

// A 30-cycle run of the problem with its defaults for nObj objectives, or
// with the first nVariables of them when nVariables is above 0.
Configuracion configuracionCorta(const Problema& p, int nObj, int nVariables = 0) {
  Configuracion c = configuracionIncorporada();
  c.nCiclos = 30;
  c.nObj = nObj;
  c.variables = p.variables(nObj);
  if (nVariables > 0) {
    c.variables.resize(static_cast<std::size_t>(nVariables));
  }
  return c;
}

// Chromosomes whose every variable decodes to its lower bound (all digits 0)
// and to its upper bound (Gray digits that give binary digits all 1).
std::vector<int> cromosomaInferior(const MicroAG& m) {
  return std::vector<int>(m.nBits, 0);
}
std::vector<int> cromosomaSuperior(const MicroAG& m) {
  std::vector<int> c(m.nBits, 0);
  c[0] = 1;
  return c;
}

}  // namespace

TEST(CatalogueLookup, FindsEveryProblemByItsNameAndNoOther) {
  // truss2 first: the default problem of microag.
  ASSERT_FALSE(catalogo().empty());
  EXPECT_EQ(catalogo().front().nombre, "truss2");
  std::string names;
  for (const Problema& p : catalogo()) {
    EXPECT_EQ(buscaProblema(p.nombre), &p) << p.nombre << " is not unique";
    EXPECT_FALSE(p.nombre.empty());
    EXPECT_EQ(p.nombre.find_first_of(" ,\n"), std::string::npos) << '"' << p.nombre << '"';
    EXPECT_FALSE(p.descripcion.empty()) << p.nombre;
    EXPECT_EQ(p.descripcion.find('\n'), std::string::npos) << p.nombre;
    names += (names.empty() ? "" : ", ") + p.nombre;
  }
  EXPECT_EQ(problemNames(), names);
  for (const char* desconocido : {"", "zdt5", "ZDT1", "dtlz2 ", "binh"}) {
    EXPECT_EQ(buscaProblema(desconocido), nullptr) << '"' << desconocido << '"';
  }
}

TEST(CatalogueDefaults, GiveEachProblemItsStandardDomain) {
  struct Caso {
    std::string nombre;
    int nObj;
    bool escalable;
    std::size_t nVariables;
    int minimo;
    Variable primera;
    Variable ultima;
  };
  const std::vector<Caso> casos = {
      {"truss2", 2, false, 5, 3, {0.05, 0.15, 2}, {1.05, 1.015, 2}},
      {"kursawe", 2, false, 3, 3, {-5, 5, 3}, {-5, 5, 3}},
      {"zdt1", 2, false, 30, 2, {0, 1, 4}, {0, 1, 4}},
      {"zdt2", 2, false, 30, 2, {0, 1, 4}, {0, 1, 4}},
      {"zdt3", 2, false, 30, 2, {0, 1, 4}, {0, 1, 4}},
      {"zdt4", 2, false, 10, 2, {0, 1, 4}, {-5, 5, 4}},
      {"zdt6", 2, false, 10, 2, {0, 1, 4}, {0, 1, 4}},
      {"dtlz2", 3, true, 12, 3, {0, 1, 4}, {0, 1, 4}},
      {"binh-korn", 2, false, 2, 2, {0, 5, 4}, {0, 3, 4}},
      {"osyczka-kundu", 2, false, 6, 6, {0, 10, 4}, {0, 10, 4}},
      {"srinivas", 2, false, 2, 2, {-20, 20, 4}, {-20, 20, 4}},
      {"tanaka", 2, false, 2, 2, {0, pi, 4}, {0, pi, 4}},
  };
  for (const Caso& caso : casos) {
    const Problema* p = buscaProblema(caso.nombre);
    ASSERT_NE(p, nullptr) << caso.nombre;
    EXPECT_EQ(p->nObj, caso.nObj) << caso.nombre;
    EXPECT_EQ(p->objetivosEscalables, caso.escalable) << caso.nombre;
    EXPECT_EQ(p->minimoVariables(p->nObj), caso.minimo) << caso.nombre;
    const std::vector<Variable> v = p->variables(p->nObj);
    ASSERT_EQ(v.size(), caso.nVariables) << caso.nombre;
    for (const auto& [obtenida, esperada] :
         {std::pair{v.front(), caso.primera}, std::pair{v.back(), caso.ultima}}) {
      EXPECT_EQ(obtenida.linf, esperada.linf) << caso.nombre;
      EXPECT_EQ(obtenida.lsup, esperada.lsup) << caso.nombre;
      EXPECT_EQ(obtenida.precision, esperada.precision) << caso.nombre;
    }
  }
  const std::vector<Variable> osy = buscaProblema("osyczka-kundu")->variables(2);
  const std::vector<double> superiores = {10, 10, 5, 6, 5, 10};
  const std::vector<double> inferiores = {0, 0, 1, 0, 1, 0};
  for (std::size_t i = 0; i < osy.size(); ++i) {
    EXPECT_EQ(osy[i].linf, inferiores[i]) << "osyczka-kundu variable " << i;
    EXPECT_EQ(osy[i].lsup, superiores[i]) << "osyczka-kundu variable " << i;
  }
}

TEST(CatalogueDefaults, ListingSummarisesTheDefaultVariables) {
  EXPECT_EQ(resumenVariables(buscaProblema("zdt4")->variables(2)),
            "x1 in [0, 1], x2..x10 in [-5, 5] at precision 4");
  EXPECT_EQ(resumenVariables({{0, 1, 2}, {0, 1, 3}}),
            "x1 in [0, 1] at precision 2, x2 in [0, 1] at precision 3");
  const std::string lista = listaDelCatalogo();
  EXPECT_NE(lista.find("zdt1           ZDT1 (Zitzler, Deb, Thiele 2000): convex front\n"
                       "                 2 objectives; x1..x30 in [0, 1] at precision 4; no "
                       "constraints\n"),
            std::string::npos)
      << lista;
  EXPECT_NE(lista.find("; 6 constraints\n"), std::string::npos) << lista;
}

TEST(ZdtFormulas, TheFamilyHasNoFifthMember) {
  double f[2];
  const double x[2] = {0.5, 0.5};
  EXPECT_THROW(evaluaZDT(5, x, 2, f), std::invalid_argument);
  EXPECT_THROW(problemaZDT(5), std::invalid_argument);
}

TEST(CatalogueDefaults, Dtlz2TakesNineVariablesMoreThanItsObjectives) {
  const Problema* p = buscaProblema("dtlz2");
  ASSERT_NE(p, nullptr);
  for (const int m : {1, 2, 3, 5, 8}) {
    EXPECT_EQ(p->variables(m).size(), static_cast<std::size_t>(m + 9)) << m;
    EXPECT_EQ(p->minimoVariables(m), m) << m;
  }
}

TEST(ZdtFormulas, PointsWithOnlyX1SetLieOnTheFront) {
  struct Caso {
    int id;
    double (*frente)(double f1);
  };
  const Caso casos[] = {
      {1, [](double f1) { return 1 - std::sqrt(f1); }},
      {2, [](double f1) { return 1 - f1 * f1; }},
      {3, [](double f1) { return 1 - std::sqrt(f1) - f1 * std::sin(10 * pi * f1); }},
      {4, [](double f1) { return 1 - std::sqrt(f1); }},
      {6, [](double f1) { return 1 - f1 * f1; }},
  };
  for (const Caso& caso : casos) {
    for (const int n : {2, 10, 30}) {
      for (const double t : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) {
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        x[0] = t;
        double f[2];
        evaluaZDT(caso.id, x.data(), n, f);
        const std::string donde = "zdt" + std::to_string(caso.id) + " n " + std::to_string(n) +
                                  " x1 " + std::to_string(t);
        if (caso.id != 6) {
          EXPECT_DOUBLE_EQ(f[0], t) << donde;
        }
        EXPECT_NEAR(f[1], caso.frente(f[0]), kTolerancia) << donde;
      }
    }
  }
}

TEST(ZdtFormulas, PointsOffTheFrontGiveTheirKnownObjectives) {
  struct Caso {
    const char* nombre;
    int id;
    std::vector<double> x;
    std::vector<double> f;
  };
  auto punto = [](int n, double x1, double resto) {
    std::vector<double> x(static_cast<std::size_t>(n), resto);
    x[0] = x1;
    return x;
  };
  const std::vector<Caso> casos = {
      {"zdt1", 1, punto(30, 0.5, 0.5), {0.5, 3.8416876048223}},
      {"zdt1 at two variables", 1, {0.25, 1.0}, {0.25, 8.418861169915811}},
      {"zdt2", 2, punto(30, 0.5, 0.5), {0.5, 5.454545454545455}},
      {"zdt3", 3, punto(30, 0.25, 0.5), {0.25, 4.077396060044142}},
      {"zdt4", 4, punto(10, 0.5, 1.0), {0.5, 7.76393202250021}},
      {"zdt6", 6, punto(10, 0.1, 0.5), {0.5039560461397534, 8.538426083619132}},
  };
  for (const Caso& caso : casos) {
    double f[2];
    evaluaZDT(caso.id, caso.x.data(), static_cast<int>(caso.x.size()), f);
    esperaObjetivos(caso.f, f, caso.nombre);
  }
}

TEST(Dtlz2Formula, PointsWithTheDistanceVariablesAtOneHalfLieOnTheUnitSphere) {
  for (const int m : {2, 3, 5}) {
    for (const double posicion : {0.0, 0.2, 0.5, 0.7, 1.0}) {
      std::vector<double> x(static_cast<std::size_t>(m + 9), 0.5);
      for (int j = 0; j < m - 1; ++j) {
        x[j] = std::fmod(posicion + 0.3 * j, 1.0);
      }
      std::vector<double> f(static_cast<std::size_t>(m));
      evaluaDTLZ2(x.data(), m + 9, m, f.data());
      double cuadrados = 0.0;
      for (const double v : f) {
        EXPECT_GE(v, -kTolerancia);
        cuadrados += v * v;
      }
      EXPECT_NEAR(cuadrados, 1.0, kTolerancia) << m << " objectives, x0 " << posicion;
    }
  }
}

TEST(Dtlz2Formula, PointsGiveTheirKnownObjectives) {
  struct Caso {
    const char* nombre;
    int nObj;
    std::vector<double> x;
    std::vector<double> f;
  };
  auto punto = [](int nObj, std::vector<double> posicion, double distancia) {
    posicion.resize(static_cast<std::size_t>(nObj + 9), distancia);
    return posicion;
  };
  const std::vector<Caso> casos = {
      {"2 objectives on the front", 2, punto(2, {1.0 / 3}, 0.5), {std::sqrt(0.75), 0.5}},
      {"3 objectives on the front", 3, punto(3, {0.5, 0.5}, 0.5), {0.5, 0.5, std::sqrt(0.5)}},
      {"3 objectives off the front",
       3,
       punto(3, {0.5, 0.5}, 0.0),
       {1.75, 1.75, 3.5 * std::sqrt(0.5)}},
      {"4 objectives, x0 at 1", 4, punto(4, {1.0, 0.0, 0.0}, 0.5), {0.0, 0.0, 0.0, 1.0}},
      {"1 objective is the radius", 1, punto(1, {}, 1.0), {3.5}},
  };
  for (const Caso& caso : casos) {
    std::vector<double> f(static_cast<std::size_t>(caso.nObj));
    evaluaDTLZ2(caso.x.data(), static_cast<int>(caso.x.size()), caso.nObj, f.data());
    esperaObjetivos(caso.f, f.data(), caso.nombre);
  }
}

TEST(ConstrainedFormulas, CountTheConstraintsAPointViolates) {
  struct Caso {
    const char* nombre;
    int (*violaciones)(const double*);
    std::vector<double> x;
    int esperadas;
  };
  const std::vector<Caso> casos = {
      {"binh-korn inside both", violacionesBinhKorn, {1, 1}, 0},
      {"binh-korn on the first circle", violacionesBinhKorn, {0, 0}, 0},
      {"binh-korn outside the first circle", violacionesBinhKorn, {0, 3}, 1},
      {"binh-korn inside the second circle", violacionesBinhKorn, {8, -3}, 1},
      {"binh-korn both", violacionesBinhKorn, {10, -4}, 2},
      {"osyczka-kundu on every boundary", violacionesOsyczkaKundu, {5, 1, 5, 0, 5, 0}, 0},
      {"osyczka-kundu x1 + x2 below 2", violacionesOsyczkaKundu, {0, 0, 1, 0, 1, 0}, 1},
      {"osyczka-kundu x2 - x1 above 2", violacionesOsyczkaKundu, {0, 3, 3, 0, 5, 0}, 1},
      {"osyczka-kundu x1 - 3 x2 above 2", violacionesOsyczkaKundu, {5, 0, 3, 0, 5, 0}, 1},
      {"osyczka-kundu x1 + x2 above 6 and x4 too large",
       violacionesOsyczkaKundu,
       {10, 10, 5, 6, 5, 10},
       2},
      {"osyczka-kundu three", violacionesOsyczkaKundu, {0, 0, 3, 6, 3, 0}, 3},
      {"srinivas feasible", violacionesSrinivas, {0, 5}, 0},
      {"srinivas on the line", violacionesSrinivas, {-2.5, 2.5}, 0},
      {"srinivas below the line", violacionesSrinivas, {0, 0}, 1},
      {"srinivas outside the circle", violacionesSrinivas, {20, 20}, 1},
      {"srinivas both", violacionesSrinivas, {-20, -20}, 2},
      {"tanaka feasible", violacionesTanaka, {1, 0.5}, 0},
      {"tanaka on the disc's edge", violacionesTanaka, {1, 1}, 0},
      {"tanaka at the origin", violacionesTanaka, {0, 0}, 1},
      {"tanaka on the axis inside the curve", violacionesTanaka, {1, 0}, 1},
      {"tanaka outside the disc", violacionesTanaka, {pi, pi}, 1},
      {"tanaka both", violacionesTanaka, {0.9, -0.1}, 2},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(caso.violaciones(caso.x.data()), caso.esperadas) << caso.nombre;
  }
}

TEST(ConstrainedFormulas, PointsGiveTheirKnownObjectives) {
  struct Caso {
    const char* nombre;
    void (*evalua)(const double*, double*);
    std::vector<double> x;
    std::vector<double> f;
  };
  const std::vector<Caso> casos = {
      {"binh-korn", evaluaBinhKorn, {1, 1}, {8, 32}},
      {"binh-korn at the origin", evaluaBinhKorn, {0, 0}, {0, 50}},
      {"osyczka-kundu at its front's end", evaluaOsyczkaKundu, {5, 1, 5, 0, 5, 0}, {-274, 76}},
      {"osyczka-kundu", evaluaOsyczkaKundu, {1, 2, 3, 4, 5, 6}, {-45, 91}},
      {"srinivas", evaluaSrinivas, {0, 5}, {22, -16}},
      {"srinivas on its front", evaluaSrinivas, {-2.5, 2.5}, {24.5, -24.75}},
      {"tanaka", evaluaTanaka, {1, 0.5}, {1, 0.5}},
  };
  for (const Caso& caso : casos) {
    double f[2];
    caso.evalua(caso.x.data(), f);
    esperaObjetivos(caso.f, f, caso.nombre);
  }
}

TEST(CatalogueProblems, EvaluateTheirBoundsThroughTheEncoding) {
  struct Caso {
    std::string nombre;
    int nObj;
    int nVariables;  // 0: the defaults
    std::vector<double> inferior;
    std::vector<double> superior;
    int violacionesInferior;
    int violacionesSuperior;
  };
  const std::vector<Caso> casos = {
      {"truss2",
       2,
       0,
       {-19.630273029946494, 0.33541363043795624},
       {-19.16921998138568, 0.7082740521215226},
       0,
       0},
      {"kursawe",
       2,
       0,
       {-4.8623346886842835, 20.11230184299528},
       {-4.8623346886842835, 1.631088067335587},
       0,
       0},
      {"zdt1", 2, 0, {0, 1}, {1, 6.83772233983162}, 0, 0},
      {"zdt2", 2, 0, {0, 1}, {1, 9.9}, 0, 0},
      {"zdt3", 2, 0, {0, 1}, {1, 6.83772233983162}, 0, 0},
      {"zdt4", 2, 0, {0, 226}, {1, 210.9667036216271}, 0, 0},
      {"zdt4", 2, 3, {0, 51}, {1, 43.85857157145715}, 0, 0},
      {"zdt6", 2, 0, {1, 0}, {1, 9.9}, 0, 0},
      {"dtlz2", 3, 0, {3.5, 0, 0}, {0, 0, 3.5}, 0, 0},
      {"dtlz2", 4, 0, {3.5, 0, 0, 0}, {0, 0, 0, 3.5}, 0, 0},
      {"binh-korn", 2, 0, {0, 50}, {136, 4}, 0, 0},
      {"osyczka-kundu", 2, 0, {-120, 2}, {-1700, 386}, 1, 2},
      {"srinivas", 2, 0, {927, -621}, {687, -181}, 2, 1},
      {"tanaka", 2, 0, {0, 0}, {pi, pi}, 1, 1},
  };
  DirectorioTemporal dir;
  for (const Caso& caso : casos) {
    const Problema* p = buscaProblema(caso.nombre);
    ASSERT_NE(p, nullptr) << caso.nombre;
    const auto motor = creaProblema(*p, configuracionCorta(*p, caso.nObj, caso.nVariables),
                                    dir.archivo("salida").c_str());
    const std::string donde =
        caso.nombre + " with " + std::to_string(motor->ngenes) + " variables at the ";
    std::vector<double> f(static_cast<std::size_t>(caso.nObj));
    std::vector<int> c = cromosomaInferior(*motor);
    motor->evalua(c.data(), f.data());
    esperaObjetivos(caso.inferior, f.data(), donde + "lower bounds");
    EXPECT_EQ(motor->restricciones(c.data()), caso.violacionesInferior) << donde << "lower";
    c = cromosomaSuperior(*motor);
    motor->evalua(c.data(), f.data());
    esperaObjetivos(caso.superior, f.data(), donde + "upper bounds");
    EXPECT_EQ(motor->restricciones(c.data()), caso.violacionesSuperior) << donde << "upper";
  }
}

TEST(CatalogueProblems, EvaluateWithoutAllocating) {
  DirectorioTemporal dir;
  for (const Problema& p : catalogo()) {
    const auto motor =
        creaProblema(p, configuracionCorta(p, p.nObj), dir.archivo("salida").c_str());
    std::vector<int> inferior = cromosomaInferior(*motor);
    std::vector<int> superior = cromosomaSuperior(*motor);
    std::vector<double> f(static_cast<std::size_t>(p.nObj));
    EXPECT_EQ(cuentaAsignaciones([&] {
                for (int* c : {inferior.data(), superior.data()}) {
                  motor->evalua(c, f.data());
                  static_cast<void>(motor->restricciones(c));
                }
              }),
              0)
        << p.nombre;
  }
}

TEST(CatalogueProblems, ShortRunWritesAFeasibleFront) {
  DirectorioTemporal dir;
  for (const Problema& p : catalogo()) {
    const std::string archivo = dir.archivo(p.nombre + ".txt");
    fijaTiempoSemilla(20240601);
    const auto motor = creaProblema(p, configuracionCorta(p, p.nObj), archivo.c_str());
    motor->Alg();
    motor->terminaSalida();
    EXPECT_GE(motor->nPareto, 1) << p.nombre;
    for (int i = 0; i < motor->nPareto; ++i) {
      EXPECT_EQ(motor->restricciones(motor->pareto[i].cromosoma), 0) << p.nombre << " " << i;
    }
    std::istringstream lineas(leeArchivo(archivo));
    int cuantas = 0;
    for (std::string linea; std::getline(lineas, linea); ++cuantas) {
      std::istringstream valores(linea);
      int cuantos = 0;
      for (double v; valores >> v; ++cuantos) {
        EXPECT_TRUE(std::isfinite(v)) << p.nombre << ": " << linea;
      }
      EXPECT_EQ(cuantos, p.nObj) << p.nombre << ": " << linea;
    }
    EXPECT_EQ(cuantas, motor->nPareto) << p.nombre;
  }
  usaTiempoReal();
}
