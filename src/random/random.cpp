#include <microag/random/random.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
double subtractModulo1(double a, double b) {
  const double x = a - b;
  return x + static_cast<double>(x < 0.0);
}

// The largest double x with static_cast<float>(x) <= p: NaN (nothing passes)
// for a p that is not a number. Rounding to float keeps order, so the values
// that pass are those below the midpoint between p and the next float up, and
// the midpoint itself when it rounds to p: when p's last significand bit is 0.
double largestPassing(float p) {
  constexpr double halfMaxUlp = 0x1p103;  // half the spacing of floats at FLT_MAX
  if (std::isnan(p)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (p == std::numeric_limits<float>::infinity()) {
    return std::numeric_limits<double>::infinity();
  }
  if (p == -std::numeric_limits<float>::infinity()) {
    // The values that round to -inf; the midpoint rounds to it, being even.
    return -(static_cast<double>(FLT_MAX) + halfMaxUlp);
  }
  // Two neighbouring floats and their midpoint are exact in double.
  const double middle =
      p == FLT_MAX
          ? static_cast<double>(p) + halfMaxUlp
          : (static_cast<double>(p) +
             static_cast<double>(std::nextafter(p, std::numeric_limits<float>::infinity()))) /
                2;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &p, sizeof bits);
  return (bits & 1U) == 0 ? middle
                          : std::nextafter(middle, -std::numeric_limits<double>::infinity());
}

// The first of the n table values from oldrand[from] on that passes against
// the threshold, or n: four at a time, with one branch for the four.
int firstPassing(int from, int n, double threshold) {
  const double* t = oldrand + from;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    if ((t[k] <= threshold) | (t[k + 1] <= threshold) | (t[k + 2] <= threshold) |
        (t[k + 3] <= threshold)) {
      break;
    }
  }
  for (; k < n; ++k) {
    if (t[k] <= threshold) {
      return k;
    }
  }
  return n;
}

}  // namespace

void advance_random() {
  for (int j = 0; j < 24; ++j) {
    oldrand[j] = subtractModulo1(oldrand[j], oldrand[j + 31]);
  }
  for (int j = 24; j < 55; ++j) {
    oldrand[j] = subtractModulo1(oldrand[j], oldrand[j - 24]);
  }
}

void warmup_random(float seed) {
  oldrand[54] = seed;
  double fresh = 1.0e-9;
  double previous = seed;
  for (int j = 1; j <= 54; ++j) {
    const int k = (21 * j) % 54;
    oldrand[k] = fresh;
    fresh = subtractModulo1(previous, fresh);
    previous = oldrand[k];
  }
  advance_random();
  advance_random();
  advance_random();
  jrand = 0;
}

void randomize() {
  for (double& value : oldrand) {
    value = 0.0;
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

// A run mutates every child with the same probability: the last threshold
// is kept, keyed by the float's bits.
microag::FlipThreshold::FlipThreshold(float p) {
  thread_local bool known = false;
  thread_local std::uint32_t lastBits = 0;
  thread_local double last = 0.0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &p, sizeof bits);
  if (!known || bits != lastBits) {
    last = largestPassing(p);
    lastBits = bits;
    known = true;
  }
  value = last;
}

int microag::failedTrials(float p, int howMany) {
  return failedTrials(FlipThreshold(p), howMany);
}

int microag::failedTrials(const FlipThreshold& threshold, int howMany) {
  // The trials read the table entries after jrand up to entry 54, then the
  // refreshed table from entry 1, as randomperc hands them out.
  int failed = 0;
  while (failed < howMany) {
    if (jrand >= 54) {
      jrand = 0;
      advance_random();
    }
    const int available = 54 - jrand;
    const int n = available < howMany - failed ? available : howMany - failed;
    const int k = firstPassing(jrand + 1, n, threshold.value);
    if (k < n) {
      jrand += k + 1;
      return failed + k;
    }
    jrand += n;
    failed += n;
  }
  return failed;
}

int rnd(int low, int high) {
  if (low >= high) {
    return low;
  }
  // The product of a float and an int below 2^29 is exact in double.
  const double product = static_cast<double>(randomperc()) * (high - low + 1);
  const int i = static_cast<int>(product) + low;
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
    const double angle = 6.2831853072 * static_cast<double>(randomperc());
    rndx2 = radio * std::sin(angle);
    rndcalcflag = 0;
    return radio * std::cos(angle);
  }
  rndcalcflag = 1;
  return rndx2;
}

double noise(double mean, double deviation) {
  return randomnormaldeviate() * deviation + mean;
}
