// Tests of the subtractive generator: the stream that a seed gives, the order
// in which the lag table is handed out and refreshed, and the integer,
// Bernoulli, real and normal draws built on the uniform draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <microag/random/random.hpp>
#include "support/generator_state.hpp"

namespace {

void siembra(float semilla) {
  Rseed = semilla;
  randomize();
}

// Makes the next randomperc() hand out the given table value (jrand must lie
// below 54, as it does right after seeding).
void fijaSiguiente(double valor) {
  oldrand[jrand + 1] = valor;
}

const float primerasDeMedio[] = {0.737237334f, 0.240862176f, 0.615054071f, 0.388438374f,
                                 0.0687394366f};

}  // namespace

TEST(RandomPerc, SeedHalfGivesTheKnownStream) {
  siembra(0.5f);
  for (const float esperado : primerasDeMedio) {
    EXPECT_EQ(randomperc(), esperado);
  }
  for (int i = 6; i < 3000; ++i) {
    randomperc();
  }
  EXPECT_EQ(randomperc(), 0.14986673f);
}

TEST(RandomPerc, SeedingAgainRestartsTheStream) {
  siembra(0.5f);
  for (int i = 0; i < 100; ++i) {
    randomperc();
  }
  siembra(0.5f);
  EXPECT_EQ(randomperc(), primerasDeMedio[0]);
}

TEST(RandomPerc, HandsOutEntriesOneTo54ThenEntryOneOfTheRefreshedTable) {
  siembra(0.5f);
  EXPECT_EQ(jrand, 0);
  const std::array<double, 55> tabla = guardaGenerador().tabla;
  for (int i = 1; i <= 54; ++i) {
    EXPECT_EQ(randomperc(), static_cast<float>(tabla[i])) << "draw " << i;
  }
  // Entry 1 of the refreshed table is entry 1 minus entry 32, modulo 1.
  double refrescada = tabla[1] - tabla[32];
  if (refrescada < 0.0) {
    refrescada += 1.0;
  }
  EXPECT_EQ(randomperc(), static_cast<float>(refrescada));
  EXPECT_EQ(jrand, 1);
}

TEST(RandomPerc, RoundsTheTableValueToTheNearestFloat) {
  struct Caso {
    double tabla;
    float esperado;
  };
  const Caso casos[] = {
      {1.0 - std::ldexp(1.0, -25), 1.0f},  // halfway: ties to even
      {1.0 - std::ldexp(1.0, -26), 1.0f},
      {1.0 - std::ldexp(1.0, -24), 1.0f - std::ldexp(1.0f, -24)},
      {0.1, 0.1f},
  };
  for (const Caso& caso : casos) {
    siembra(0.5f);
    fijaSiguiente(caso.tabla);
    EXPECT_EQ(randomperc(), caso.esperado) << caso.tabla;
  }
}

TEST(RandomPerc, SeedOneGivesDrawsWithinTheUnitInterval) {
  siembra(1.0f);
  EXPECT_NE(randomperc(), primerasDeMedio[0]);
  for (int i = 0; i < 100000; ++i) {
    const float r = randomperc();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f);
  }
}

TEST(Rnd, FirstDrawsFromSeedHalf) {
  struct Caso {
    int low;
    int high;
    int esperados[5];
  };
  const Caso casos[] = {{0, 9, {7, 2, 6, 3, 0}}, {0, 1, {1, 0, 1, 0, 0}}};
  for (const Caso& caso : casos) {
    siembra(0.5f);
    for (const int esperado : caso.esperados) {
      EXPECT_EQ(rnd(caso.low, caso.high), esperado) << caso.low << ".." << caso.high;
    }
  }
}

TEST(Rnd, RangeWithoutWidthReturnsTheLowerEndAndDrawsNothing) {
  siembra(0.5f);
  EXPECT_EQ(rnd(5, 5), 5);
  EXPECT_EQ(rnd(7, 3), 7);
  EXPECT_EQ(randomperc(), primerasDeMedio[0]);
}

TEST(Rnd, ScalesTheDrawInDoublePrecision) {
  struct Caso {
    double tabla;
    int low;
    int high;
    int esperado;
  };
  // A product formed in float would round up to the next integer in the
  // first two cases; a draw of 1.0 gives the upper end, not one past it.
  const Caso casos[] = {
      {0.7f, 0, 9, 6}, {0.833333313f, 0, 5, 4}, {1.0, 0, 9, 9}, {1.0, -3, 4, 4}, {0.0, -3, 4, -3},
  };
  for (const Caso& caso : casos) {
    siembra(0.5f);
    fijaSiguiente(caso.tabla);
    EXPECT_EQ(rnd(caso.low, caso.high), caso.esperado)
        << caso.tabla << " over " << caso.low << ".." << caso.high;
  }
}

TEST(Flip, SucceedsWhenTheDrawDoesNotExceedTheProbability) {
  struct Caso {
    double tabla;
    float p;
    int esperado;
  };
  const Caso casos[] = {
      {0.25, 0.25f, 1}, {0.25, std::nextafter(0.25f, 0.0f), 0}, {0.7f, 0.7f, 1}, {1.0, 1.0f, 1},
      {0.0, 0.0f, 1},   {std::ldexp(1.0, -40), 0.0f, 0},
  };
  for (const Caso& caso : casos) {
    siembra(0.5f);
    fijaSiguiente(caso.tabla);
    EXPECT_EQ(flip(caso.p), caso.esperado) << caso.tabla << " against " << caso.p;
  }
}

// ensayosFallidos(p, n) against n calls of flip(p) from the same state: the
// same count and the same next draw, across table refills; the rounding of
// the draw to float decides as in flip.
TEST(EnsayosFallidos, TakesTheDrawsOfTheFlipsItReplaces) {
  struct Caso {
    float p;
    int cuantos;
  };
  const Caso casos[] = {{0.02f, 500}, {0.3f, 50}, {1.0f, 10}, {0.0f, 200}, {0.5f, 0}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(::testing::Message() << "p " << caso.p << ", " << caso.cuantos << " trials");
    siembra(0.5f);
    for (int inicio = 0; inicio < 120; ++inicio) {
      double tabla[55];
      std::copy(oldrand, oldrand + 55, tabla);
      const int j = jrand;
      int esperados = 0;
      while (esperados < caso.cuantos && flip(caso.p) == 0) {
        ++esperados;
      }
      const float siguiente = randomperc();
      std::copy(tabla, tabla + 55, oldrand);
      jrand = j;
      ASSERT_EQ(microag::ensayosFallidos(caso.p, caso.cuantos), esperados) << "from " << inicio;
      ASSERT_EQ(randomperc(), siguiente) << "from " << inicio;
    }
  }
  siembra(0.5f);
  fijaSiguiente(std::nextafter(0.25, 1.0));  // rounds to the float 0.25
  EXPECT_EQ(microag::ensayosFallidos(0.25f, 3), 0);
}

// A value passes when its float does not exceed p: probed at p, at the
// midpoints with its neighbouring floats (which round to the even one) and a
// double on either side of each, for ordinary and extreme p.
TEST(EnsayosFallidos, AValuePassesExactlyWhenItsFloatDoesNotExceedP) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float ps[] = {0.0f,
                      -0.0f,
                      std::numeric_limits<float>::denorm_min(),
                      -std::numeric_limits<float>::denorm_min(),
                      std::numeric_limits<float>::min(),
                      0.0196078f,
                      0.25f,
                      0.7f,
                      std::nextafter(1.0f, 0.0f),
                      1.0f,
                      -1.5f,
                      3e38f,
                      std::numeric_limits<float>::max(),
                      -std::numeric_limits<float>::max(),
                      inf,
                      -inf,
                      nan};
  const double dinf = std::numeric_limits<double>::infinity();
  for (const float p : ps) {
    std::vector<double> sondas = {0.0, 1.0, 0.5, dinf, -dinf};
    const double centro = p;
    for (const float vecino : {std::nextafter(p, inf), std::nextafter(p, -inf)}) {
      const double medio = (centro + static_cast<double>(vecino)) / 2;
      for (const double x : {centro, medio}) {
        sondas.insert(sondas.end(), {x, std::nextafter(x, dinf), std::nextafter(x, -dinf)});
      }
    }
    sondas.push_back(static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103);
    sondas.push_back(-(static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103));
    for (const double x : sondas) {
      siembra(0.5f);
      fijaSiguiente(x);
      const int esperado = static_cast<float>(x) <= p ? 0 : 1;
      EXPECT_EQ(microag::ensayosFallidos(p, 1), esperado) << x << " against " << p;
    }
  }
}

TEST(Rndreal, MapsTheDrawOntoTheRange) {
  const double tablas[] = {0.0, 0.5, 1.0};
  const double esperados[] = {2.0, 3.0, 4.0};
  for (int i = 0; i < 3; ++i) {
    siembra(0.5f);
    fijaSiguiente(tablas[i]);
    EXPECT_EQ(rndreal(2.0f, 4.0f), esperados[i]);
  }
}

TEST(RandomNormalDeviate, PairDrawsRadiusThenAngleAndHandsOutCosineFirst) {
  const auto radio = [](float r) { return std::sqrt(-2.0 * std::log(static_cast<double>(r))); };
  const auto angulo = [](float r) { return 6.2831853072 * static_cast<double>(r); };
  const float* u = primerasDeMedio;
  siembra(0.5f);
  initrandomnormaldeviate();
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[0]) * std::cos(angulo(u[1])));
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[0]) * std::sin(angulo(u[1])));
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[2]) * std::cos(angulo(u[3])));
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[2]) * std::sin(angulo(u[3])));
  EXPECT_EQ(randomperc(), u[4]);
}

TEST(RandomNormalDeviate, NoiseScalesAndShiftsTheDeviate) {
  siembra(0.5f);
  initrandomnormaldeviate();
  const double desviado = randomnormaldeviate();
  siembra(0.5f);
  initrandomnormaldeviate();
  EXPECT_DOUBLE_EQ(noise(10.0, 2.0), desviado * 2.0 + 10.0);
}
