// The hypervolume against independent computations: a single point's box,
// fronts of whole numbers measured by counting unit cells, the sampled linear
// front x1 + ... + xM = 1 whose value has a closed form, pagmo2's value on
// the same fronts when pagmo2 is installed, and the defined answers for
// empty fronts, points that do not beat the reference point, NaN and
// infinities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <microag/indicators/hypervolume.hpp>

#ifdef MICROAG_CON_PAGMO
#include <pagmo/utils/hypervolume.hpp>
#endif

using microag::Frente;
using microag::hipervolumen;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points with whole coordinates from 0 to lado, drawn with a fixed seed.
Frente frenteEntero(std::size_t m, std::size_t n, unsigned lado, std::uint32_t semilla) {
  std::mt19937 azar(semilla);
  Frente f(m);
  std::vector<double> p(m);
  for (std::size_t i = 0; i < n; ++i) {
    for (double& v : p) {
      v = static_cast<double>(azar() % (lado + 1));
    }
    f.agrega(p);
  }
  return f;
}

// The number of unit cells [c, c + 1] with whole c in [0, r)^m that some point
// dominates: the hypervolume of a front of whole numbers with reference point
// (r, ..., r), counted cell by cell.
double celdasDominadas(const Frente& f, unsigned r) {
  const std::size_t m = f.nObj();
  std::vector<unsigned> celda(m, 0);
  double cuenta = 0;
  while (true) {
    for (std::size_t i = 0; i < f.tam(); ++i) {
      bool cubre = true;
      for (std::size_t k = 0; k < m && cubre; ++k) {
        cubre = f[i][k] <= celda[k];
      }
      if (cubre) {
        ++cuenta;
        break;
      }
    }
    std::size_t k = 0;
    while (k < m && ++celda[k] == r) {
      celda[k++] = 0;
    }
    if (k == m) {
      return cuenta;
    }
  }
}

// The lattice points of x1 + ... + xm = 1 with coordinates in steps of 1/n.
Frente simplexMuestreado(std::size_t m, unsigned n) {
  Frente f(m);
  std::vector<unsigned> a(m, 0);
  std::vector<double> p(m);
  while (true) {
    unsigned suma = 0;
    for (std::size_t k = 0; k + 1 < m; ++k) {
      suma += a[k];
    }
    if (suma <= n) {
      for (std::size_t k = 0; k + 1 < m; ++k) {
        p[k] = a[k] / static_cast<double>(n);
      }
      p[m - 1] = (n - suma) / static_cast<double>(n);
      f.agrega(p);
    }
    std::size_t k = 0;
    while (k + 1 < m && ++a[k] > n) {
      a[k++] = 0;
    }
    if (k + 1 == m) {
      return f;
    }
  }
}

// With reference point (1, ..., 1) the sampled simplex dominates the cells of
// side 1/n whose corner indices sum to n or more: 1 - C(n + m - 1, m) / n^m.
double volumenSimplexMuestreado(std::size_t m, unsigned n) {
  double combinaciones = 1.0;
  for (std::size_t k = 1; k <= m; ++k) {
    combinaciones = combinaciones * static_cast<double>(n - 1 + k) / static_cast<double>(k);
  }
  return 1.0 - combinaciones / std::pow(static_cast<double>(n), static_cast<double>(m));
}

TEST(Hipervolumen, UnPuntoEsSuCajaEnCadaNumeroDeObjetivos) {
  const std::vector<double> p = {0.5, -2.0, 3.25, 0.0, 1.5, -0.75};
  const std::vector<double> r = {1.0, 0.0, 4.0, 2.0, 2.0, 0.25};
  for (std::size_t m = 1; m <= p.size(); ++m) {
    double caja = 1.0;
    for (std::size_t k = 0; k < m; ++k) {
      caja *= r[k] - p[k];
    }
    const Frente f(m, std::vector<double>(p.begin(), p.begin() + static_cast<long>(m)));
    EXPECT_DOUBLE_EQ(
        hipervolumen(f, std::vector<double>(r.begin(), r.begin() + static_cast<long>(m))), caja)
        << m << " objectives";
  }
}

TEST(Hipervolumen, FrentesEnterosValenSusCeldasDominadas) {
  // Small grids make duplicates, dominated points and points on the
  // reference point's faces (coordinate 7) common.
  for (std::size_t m = 1; m <= 5; ++m) {
    for (std::uint32_t semilla = 1; semilla <= 8; ++semilla) {
      const Frente f = frenteEntero(m, 5 + 6 * semilla, 7, semilla);
      EXPECT_EQ(hipervolumen(f, std::vector<double>(m, 7.0)), celdasDominadas(f, 7))
          << m << " objectives, seed " << semilla;
    }
  }
}

TEST(Hipervolumen, SimplexMuestreadoTieneSuFormaCerrada) {
  const std::vector<std::pair<std::size_t, unsigned>> casos = {
      {2, 1000}, {3, 40}, {4, 12}, {5, 7}, {6, 5}};
  for (const auto& [m, n] : casos) {
    const Frente f = simplexMuestreado(m, n);
    EXPECT_NEAR(hipervolumen(f, std::vector<double>(m, 1.0)), volumenSimplexMuestreado(m, n), 1e-12)
        << m << " objectives, " << n << " steps";
  }
}

TEST(Hipervolumen, NoDependeDelOrdenNiDePuntosDominados) {
  for (std::size_t m = 2; m <= 5; ++m) {
    const Frente base = simplexMuestreado(m, 6);
    std::vector<std::size_t> orden(base.tam());
    for (std::size_t i = 0; i < orden.size(); ++i) {
      orden[i] = i;
    }
    std::shuffle(orden.begin(), orden.end(), std::mt19937(static_cast<std::uint32_t>(m)));
    Frente mezclado(m);
    std::vector<double> peor(m);
    for (const std::size_t i : orden) {
      mezclado.agrega(base[i]);
      mezclado.agrega(base[i]);  // a duplicate
      for (std::size_t k = 0; k < m; ++k) {
        peor[k] = base[i][k] + 0.01;
      }
      mezclado.agrega(peor);  // dominated by the point
    }
    const std::vector<double> r(m, 1.0);
    EXPECT_NEAR(hipervolumen(mezclado, r), hipervolumen(base, r), 1e-12) << m << " objectives";
  }
}

TEST(Hipervolumen, RespuestasDefinidasEnLosBordes) {
  const std::vector<double> r = {1.0, 1.0, 1.0, 1.0};
  struct Caso {
    const char* nombre;
    Frente frente;
    double esperado;
  };
  const std::vector<Caso> casos = {
      {"empty front", Frente(4), 0.0},
      {"empty front without objectives", Frente(), 0.0},
      {"equal to the reference point in one objective", Frente{{0.5, 0.5, 1.0, 0.5}}, 0.0},
      {"worse than the reference point", Frente{{2.0, 0.0, 0.0, 0.0}}, 0.0},
      {"NaN point next to a box", Frente{{kNaN, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}}, 0.0625},
      {"+inf point next to a box", Frente{{kInf, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}}, 0.0625},
      {"-inf in a contributing point", Frente{{-kInf, 0.5, 0.5, 0.5}}, kInf},
      {"-inf in a point that does not contribute", Frente{{-kInf, 2.0, 0.5, 0.5}}, 0.0},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(hipervolumen(c.frente, r), c.esperado) << c.nombre;
  }
}

TEST(Hipervolumen, RechazaUnPuntoDeReferenciaInvalido) {
  const Frente f{{0.0, 0.0}};
  EXPECT_THROW(hipervolumen(f, {}), std::invalid_argument);
  EXPECT_THROW(hipervolumen(f, {1.0}), std::invalid_argument);
  EXPECT_THROW(hipervolumen(f, {1.0, 1.0, 1.0}), std::invalid_argument);
  EXPECT_THROW(hipervolumen(f, {1.0, kNaN}), std::invalid_argument);
  EXPECT_THROW(hipervolumen(f, {kInf, 1.0}), std::invalid_argument);
}

TEST(Hipervolumen, CoincideConPagmo) {
#ifdef MICROAG_CON_PAGMO
  for (std::size_t m = 2; m <= 6; ++m) {
    for (std::uint32_t semilla = 1; semilla <= 4; ++semilla) {
      // Points near the sphere's positive orthant: most of them non-dominated.
      std::mt19937 azar(semilla * 100 + static_cast<std::uint32_t>(m));
      std::uniform_real_distribution<double> u(0.0, 1.0);
      const std::size_t n = m <= 3 ? 300 : 60;
      std::vector<std::vector<double>> puntos;
      Frente f(m);
      for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> p(m);
        double norma = 0.0;
        for (double& v : p) {
          v = u(azar);
          norma += v * v;
        }
        for (double& v : p) {
          v = v / std::sqrt(norma) * (1.0 + 0.1 * u(azar));
        }
        puntos.push_back(p);
        f.agrega(p);
      }
      const std::vector<double> r(m, 1.2);
      const double dePagmo = pagmo::hypervolume(puntos, true).compute(r);
      EXPECT_NEAR(hipervolumen(f, r), dePagmo, 1e-12 * dePagmo) << m << " objectives";
    }
  }
#else
  GTEST_SKIP() << "pagmo2 is not installed";
#endif
}

}  // namespace
