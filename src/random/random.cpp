#include <microag/random/random.hpp>

#include "random/refresh.hpp"
#include "random/trials.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX where the compiler can target it for one function and tell at run time
// whether the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MICROAG_REFRESH_AVX 1
#endif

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

// One refresh of the table: entries 0 to 23 lose entry j + 31, then entries
// 24 to 54 entry j - 24, each modulo 1. No entry depends on another less than
// 24 places before it, so they are computed two or four at a time with the
// same operations as subtractModulo1 (a subtraction, a comparison with 0, the
// addition of 1 or 0), which gives the same doubles. With Passing, each new
// entry j is also compared with the threshold: bit j of the result.
template <bool Passing>
std::uint64_t refreshScalar(int firstFrom, int secondFrom, double threshold) {
  std::uint64_t bits = 0;
  const auto step = [&](int j, int lag) {
    oldrand[j] = subtractModulo1(oldrand[j], oldrand[j + lag]);
    if (Passing) {
      bits |= static_cast<std::uint64_t>(oldrand[j] <= threshold ? 1 : 0) << j;
    }
  };
  for (int j = firstFrom; j < 24; ++j) {
    step(j, 31);
  }
  for (int j = secondFrom; j < 55; ++j) {
    step(j, -24);
  }
  return bits;
}

#if defined(__SSE2__)
__m128d subtractModulo1(__m128d a, __m128d b) {
  const __m128d x = _mm_sub_pd(a, b);
  return _mm_add_pd(x, _mm_and_pd(_mm_cmplt_pd(x, _mm_setzero_pd()), _mm_set1_pd(1.0)));
}

template <bool Passing>
void pairStep(int j, int lag, __m128d limit, std::uint64_t& bits) {
  const __m128d value = subtractModulo1(_mm_loadu_pd(oldrand + j), _mm_loadu_pd(oldrand + j + lag));
  _mm_storeu_pd(oldrand + j, value);
  if (Passing) {
    bits |= static_cast<std::uint64_t>(_mm_movemask_pd(_mm_cmple_pd(value, limit))) << j;
  }
}

template <bool Passing>
std::uint64_t refreshSse2(double threshold) {
  const __m128d limit = _mm_set1_pd(threshold);
  std::uint64_t bits = 0;
  for (int j = 0; j < 24; j += 2) {
    pairStep<Passing>(j, 31, limit, bits);
  }
  for (int j = 24; j < 54; j += 2) {
    pairStep<Passing>(j, -24, limit, bits);
  }
  return bits | refreshScalar<Passing>(24, 54, threshold);
}
#endif

#if defined(MICROAG_REFRESH_AVX)
__attribute__((target("avx"))) __m256d subtractModulo1(__m256d a, __m256d b) {
  const __m256d x = _mm256_sub_pd(a, b);
  return _mm256_add_pd(
      x, _mm256_and_pd(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_set1_pd(1.0)));
}

// Entries j to j + 3 less entries j + lag to j + lag + 3; with `from` 1,
// entry j is left as it is (it was made before, and its new value would
// subtract twice).
template <bool Passing>
__attribute__((target("avx"))) void quadStep(int j, int lag, int from, __m256d limit,
                                             std::uint64_t& bits) {
  const __m256d value =
      subtractModulo1(_mm256_loadu_pd(oldrand + j), _mm256_loadu_pd(oldrand + j + lag));
  if (from == 0) {
    _mm256_storeu_pd(oldrand + j, value);
  } else {
    _mm256_maskstore_pd(oldrand + j, _mm256_set_epi64x(-1, -1, -1, 0), value);
  }
  if (Passing) {
    const auto passing =
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(value, limit, _CMP_LE_OQ)));
    bits |= static_cast<std::uint64_t>(passing >> from << from) << j;
  }
}

template <bool Passing>
__attribute__((target("avx"))) std::uint64_t refreshAvx(double threshold) {
  const __m256d limit = _mm256_set1_pd(threshold);
  std::uint64_t bits = 0;
  for (int j = 0; j < 24; j += 4) {
    quadStep<Passing>(j, 31, 0, limit, bits);
  }
  for (int j = 24; j < 52; j += 4) {
    quadStep<Passing>(j, -24, 0, limit, bits);
  }
  // Entries 52 to 54, as the last three of entries 51 to 54.
  quadStep<Passing>(51, -24, 1, limit, bits);
  return bits;
}
#endif

template <bool Passing>
std::uint64_t refreshBy(microag::refresh::Path path, double threshold) {
  ++microag::trials::refreshes;
  switch (path) {
#if defined(MICROAG_REFRESH_AVX)
    case microag::refresh::Path::avx:
      return refreshAvx<Passing>(threshold);
#endif
#if defined(__SSE2__)
    case microag::refresh::Path::sse2:
      return refreshSse2<Passing>(threshold);
#endif
    default:
      return refreshScalar<Passing>(0, 24, threshold);
  }
}

// The fastest path, chosen once.
microag::refresh::Path fastest() {
  using microag::refresh::Path;
  static const Path path = microag::refresh::available(Path::avx)    ? Path::avx
                           : microag::refresh::available(Path::sse2) ? Path::sse2
                                                                     : Path::scalar;
  return path;
}

}  // namespace

bool microag::refresh::available(Path path) {
  switch (path) {
    case Path::avx:
#if defined(MICROAG_REFRESH_AVX)
      // Whether the processor and the system run AVX instructions (asked
      // after the processor's features are read, which a call before main
      // may need).
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx") != 0;
#else
      return false;
#endif
    case Path::sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    default:
      return true;
  }
}

std::uint64_t microag::refresh::run(Path path, double threshold) {
  return available(path) ? refreshBy<true>(path, threshold)
                         : refreshBy<true>(Path::scalar, threshold);
}

std::uint64_t microag::refresh::passing(double threshold) {
  return refreshBy<true>(fastest(), threshold);
}

void advance_random() {
  refreshBy<false>(fastest(), 0.0);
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

// A run's operators ask with a few probabilities, call after call (the
// mutation's, 0.5 and the variable operators' own): the thresholds of the
// last four are kept, keyed by the float's bits, the one asked for last
// looked at first.
microag::FlipThreshold::FlipThreshold(float p) {
  struct Entry {
    std::uint32_t bits;
    double value;
  };
  constexpr int kKept = 4;
  thread_local Entry entries[kKept];
  thread_local int filled = 0;
  thread_local int last = 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &p, sizeof bits);
  if (filled > 0 && entries[last].bits == bits) {
    value = entries[last].value;
    return;
  }
  for (int i = 0; i < filled; ++i) {
    if (entries[i].bits == bits) {
      last = i;
      value = entries[i].value;
      return;
    }
  }
  value = largestPassing(p);
  last = filled < kKept ? filled++ : (last + 1) % kKept;
  entries[last] = {bits, value};
}

int microag::failedTrials(float p, int howMany) {
  return failedTrials(FlipThreshold(p), howMany);
}

int microag::failedTrials(const FlipThreshold& threshold, int howMany) {
  return trials::run(howMany, threshold, [](int) { return false; });
}

std::uint64_t microag::trials::refreshes = 0;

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
