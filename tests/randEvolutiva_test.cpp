// Tests of the secondary generator on the C library's rand: how its first
// draw seeds rand, how it scales rand's values, and which region, sign and
// number of draws each Gaussian deviate takes. Expected values come from rand
// itself, so they hold for whatever sequence the platform's rand yields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "random/randEvolutiva.hpp"

namespace {

double escala(int valor) {
  return static_cast<double>(valor) / 2147483647.0;
}

// The first draws of rand's sequence for a seed, scaled as randreal2 does.
std::vector<double> secuencia(unsigned semilla, int cuantos) {
  std::srand(semilla);
  std::vector<double> tiradas;
  for (int i = 0; i < cuantos; ++i) {
    tiradas.push_back(escala(std::rand()));
  }
  return tiradas;
}

// Puts rand at the start of a seed's sequence. The module's first draw of the
// process seeds rand on its own, so it is taken first.
void empiezaSecuencia(unsigned semilla) {
  randreal2();
  std::srand(semilla);
}

// The smallest seed whose first draws satisfy the condition.
template <typename Condicion>
unsigned buscaSemilla(int cuantas, Condicion condicion) {
  for (unsigned semilla = 1;; ++semilla) {
    if (condicion(secuencia(semilla, cuantas))) {
      return semilla;
    }
  }
}

constexpr double limiteCentral = 0.919544406;

double densidad(double y) {
  return 0.39894228 * std::exp(-0.5 * y * y);
}

// A region outside the centre: the first draws that choose it, the value that
// a trial's first draw gives, and whether the trial's second draw rejects it.
struct Region {
  const char* nombre;
  double desdeU;
  double hastaU;
  double (*valor)(double u1);
  bool (*rechaza)(double y, double u2);
};

const Region regiones[] = {
    {"inner", limiteCentral, 0.925852334, [](double u1) { return 0.289729574 * u1; },
     [](double y, double u2) { return densidad(y) - 0.382544556 < 0.0163977244 * u2; }},
    {"middle", 0.925852334, 0.949990709, [](double u1) { return 0.289729574 + 1.55066917 * u1; },
     [](double y, double u2) {
       return (densidad(y) - 0.443299126) + 0.209694057 * y < 0.0159745227 * u2;
     }},
    {"outer", 0.949990709, 0.965487131, [](double u1) { return 1.84039875 + 0.273629336 * u1; },
     [](double y, double u2) {
       return (densidad(y) - 0.443299126) + 0.209694057 * y < 0.0427025816 * u2;
     }},
    {"tail", 0.965487131, 1.0, [](double u1) { return std::sqrt(4.46911474 - 2.0 * std::log(u1)); },
     [](double y, double u2) { return y * u2 > 2.11402808; }},
};

constexpr int tiradasLeidas = 40;

// The deviate (for sigma 1) that a region gives for a sequence of draws, and
// how many draws it takes; 0 draws when no trial is accepted before the last
// draw of the sequence, which is kept to check what follows.
struct Desviacion {
  double x;
  int tiradas;
};

Desviacion desviacionEsperada(const Region& region, const std::vector<double>& u) {
  for (int k = 2; k + 2 < static_cast<int>(u.size()); k += 2) {
    const double y = region.valor(u[static_cast<std::size_t>(k)]);
    if (!region.rechaza(y, u[static_cast<std::size_t>(k + 1)])) {
      return {u[1] >= 0.5 ? -y : y, k + 2};
    }
  }
  return {0.0, 0};
}

}  // namespace

// Each case runs in a fresh process, where no draw has seeded rand yet.
TEST(RandReal2, FirstDrawOfTheProcessSeedsRandWithTheStoredSeed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int semilla : {12345, 12345, 7}) {
    EXPECT_EXIT(
        {
          std::srand(99);
          initrandom(semilla);
          const double primera = randreal2();
          std::exit(primera == secuencia(static_cast<unsigned>(semilla), 1)[0] ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "seed " << semilla;
  }
}

TEST(RandReal2, InitrandomAfterTheFirstDrawChangesNothing) {
  const double esperada = secuencia(99, 1)[0];
  randreal2();
  std::srand(99);
  initrandom(12345);
  EXPECT_EQ(randreal2(), esperada);
}

TEST(RandReal2, ScalesEachRandValueByItsLargest) {
  const std::vector<double> esperadas = secuencia(2024, 1000);
  empiezaSecuencia(2024);
  for (const double esperada : esperadas) {
    const double r = randreal2();
    ASSERT_EQ(r, esperada);
    ASSERT_LE(r, 1.0);
  }
}

TEST(Randint, TruncatesTheScaledDrawAndCoversTheRange) {
  const std::vector<double> u = secuencia(31, 1000);
  empiezaSecuencia(31);
  bool visto[10] = {};
  for (const double r : u) {
    const int valor = randint(0, 9);
    ASSERT_EQ(valor, static_cast<int>(r * 10));
    ASSERT_GE(valor, 0);
    ASSERT_LE(valor, 9);
    visto[valor] = true;
  }
  for (int valor = 0; valor < 10; ++valor) {
    EXPECT_TRUE(visto[valor]) << valor;
  }
}

TEST(Randint, SingleValueRangeStillDrawsOnce) {
  const std::vector<double> u = secuencia(5, 2);
  empiezaSecuencia(5);
  EXPECT_EQ(randint(3, 3), 3);
  EXPECT_EQ(randint(-4, 5), static_cast<int>(u[1] * 10) - 4);
}

TEST(Gauss, CentralRegionUsesTwoDrawsAndNoSignStep) {
  // The first draw lies just below the region's limit and the second would
  // call for a minus sign elsewhere.
  const unsigned semilla = buscaSemilla(3, [](const std::vector<double>& u) {
    return u[0] >= limiteCentral - 1e-4 && u[0] < limiteCentral && u[1] >= 0.5;
  });
  const std::vector<double> u = secuencia(semilla, 3);
  const double x = 2.40375766 * (u[1] + 0.825339283 * u[0]) - 2.11402808;
  for (const double sigma : {1.0, 2.5, -1.0}) {
    empiezaSecuencia(semilla);
    EXPECT_EQ(Gauss(sigma), sigma * x) << "sigma " << sigma;
    EXPECT_EQ(randreal2(), u[2]) << "sigma " << sigma;
  }
}

TEST(Gauss, ZeroFactorGivesZeroAndStillDraws) {
  const unsigned semilla =
      buscaSemilla(3, [](const std::vector<double>& u) { return u[0] < limiteCentral; });
  const std::vector<double> u = secuencia(semilla, 3);
  empiezaSecuencia(semilla);
  EXPECT_EQ(Gauss(0.0), 0.0);
  EXPECT_EQ(randreal2(), u[2]);
}

TEST(Gauss, OtherRegionsRepeatTheirTrialAndTakeTheSignOfTheSecondDraw) {
  struct Caso {
    bool cercaDelLimite;  // the first draw lies just above the region's lower limit
    bool negativo;
    bool rechazaLaPrimera;
  };
  const Caso casos[] = {{true, false, false}, {false, true, true}, {false, false, true}};
  for (const Region& region : regiones) {
    for (const Caso& caso : casos) {
      const auto elige = [&](const std::vector<double>& u) {
        const double hasta = caso.cercaDelLimite ? region.desdeU + 1e-4 : region.hastaU;
        const Desviacion d = desviacionEsperada(region, u);
        return u[0] >= region.desdeU && u[0] < hasta && (u[1] >= 0.5) == caso.negativo &&
               d.tiradas > 0 && (d.tiradas > 4) == caso.rechazaLaPrimera;
      };
      const unsigned semilla = buscaSemilla(tiradasLeidas, elige);
      const std::vector<double> u = secuencia(semilla, tiradasLeidas);
      const Desviacion esperada = desviacionEsperada(region, u);
      for (const double sigma : {1.0, -3.0}) {
        empiezaSecuencia(semilla);
        EXPECT_EQ(Gauss(sigma), sigma * esperada.x) << region.nombre << " seed " << semilla;
        EXPECT_EQ(randreal2(), u[static_cast<std::size_t>(esperada.tiradas)])
            << region.nombre << " seed " << semilla;
      }
    }
  }
}

TEST(N, AddsTheMeanToTheScaledDeviate) {
  empiezaSecuencia(77);
  const double x = Gauss(2.0);
  empiezaSecuencia(77);
  EXPECT_EQ(N(5.0, 2.0), x + 5.0);
}
