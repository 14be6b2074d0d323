#include "random/random.hpp"

#include <cmath>

double oldrand[55];
int jrand = 0;
float Rseed = 0.0f;
double rndx2 = 0.0;
int rndcalcflag = 0;

namespace {

// Subtraction modulo 1 of two table values, in double precision. Adding the
// comparison's 0 or 1 takes no branch, whose outcome would be a coin toss. It
// equals adding 1 only below 0 because the table never holds -0 (which adding
// 0 would turn into +0): a difference of two values of [0, 1] is -0 only when
// the first is -0, and the seed is a draw of [0, 1], never -0.
double restaModulo1(double a, double b) {
  const double x = a - b;
  return x + static_cast<double>(x < 0.0);
}

}  // namespace

void advance_random() {
  for (int j = 0; j < 24; ++j) {
    oldrand[j] = restaModulo1(oldrand[j], oldrand[j + 31]);
  }
  for (int j = 24; j < 55; ++j) {
    oldrand[j] = restaModulo1(oldrand[j], oldrand[j - 24]);
  }
}

void warmup_random(float semilla) {
  oldrand[54] = semilla;
  double nuevo = 1.0e-9;
  double previo = semilla;
  for (int j = 1; j <= 54; ++j) {
    const int k = (21 * j) % 54;
    oldrand[k] = nuevo;
    nuevo = restaModulo1(previo, nuevo);
    previo = oldrand[k];
  }
  advance_random();
  advance_random();
  advance_random();
  jrand = 0;
}

void randomize() {
  for (double& valor : oldrand) {
    valor = 0.0;
  }
  jrand = 0;
  warmup_random(Rseed);
}

float randomperc() {
  ++jrand;
  if (jrand >= 55) {
    jrand = 1;
    advance_random();
  }
  return static_cast<float>(oldrand[jrand]);
}

int flip(float p) {
  return randomperc() <= p ? 1 : 0;
}

int microag::ensayosFallidos(float p, int cuantos) {
  // The index stays in a register for the whole run of trials.
  int j = jrand;
  int fallidos = 0;
  for (; fallidos < cuantos; ++fallidos) {
    ++j;
    if (j >= 55) {
      j = 1;
      advance_random();
    }
    if (static_cast<float>(oldrand[j]) <= p) {
      break;
    }
  }
  jrand = j;
  return fallidos;
}

int rnd(int low, int high) {
  if (low >= high) {
    return low;
  }
  // The product of a float and an int below 2^29 is exact in double.
  const double producto = static_cast<double>(randomperc()) * (high - low + 1);
  const int i = static_cast<int>(producto) + low;
  return i > high ? high : i;
}

double rndreal(float lo, float hi) {
  return static_cast<double>(randomperc()) * (static_cast<double>(hi) - lo) + lo;
}

void initrandomnormaldeviate() {
  rndcalcflag = 1;
}

double randomnormaldeviate() {
  if (rndcalcflag != 0) {
    const double radio = std::sqrt(-2.0 * std::log(static_cast<double>(randomperc())));
    const double angulo = 6.2831853072 * static_cast<double>(randomperc());
    rndx2 = radio * std::sin(angulo);
    rndcalcflag = 0;
    return radio * std::cos(angulo);
  }
  rndcalcflag = 1;
  return rndx2;
}

double noise(double media, double desviacion) {
  return randomnormaldeviate() * desviacion + media;
}
