// Subtractive uniform generator (Knuth's subtractive method, lags 55 and 24,
// on doubles in [0, 1]). It makes every random decision of the genetic
// operators. The state is process-wide: one stream per process, defined by the
// order of the calls.
#pragma once

extern double oldrand[55];  // the lag table
extern int jrand;           // index of the entry handed out last
extern float Rseed;         // seed from which randomize() warms the table
extern double rndx2;        // second deviate of the last normal pair
extern int rndcalcflag;     // 1: the next normal draw computes a new pair

// Clears the table and warms it from Rseed.
void randomize();
// Fills the table from the seed, refreshes it three times, sets jrand to 0.
void warmup_random(float seed);
// Replaces all 55 table entries.
void advance_random();

// The three draws below are defined here, so that each inlines into its
// caller: they run once per tournament, crossover and mutated gene.

// Uniform draw in [0, 1], single precision.
inline float randomperc() {
  ++jrand;
  if (jrand >= 55) {
    jrand = 1;
    advance_random();
  }
  return static_cast<float>(oldrand[jrand]);
}

// 1 with probability p (a draw equal to p counts as success), else 0.
inline int flip(float p) {
  return randomperc() <= p ? 1 : 0;
}

// Integer from low to high, both included; draws nothing when low >= high.
inline int rnd(int low, int high) {
  if (low >= high) {
    return low;
  }
  // The product of a float and an int below 2^29 is exact in double.
  const double product = static_cast<double>(randomperc()) * (high - low + 1);
  const int i = static_cast<int>(product) + low;
  return i > high ? high : i;
}

namespace microag {

// flip(p)'s verdict on a table value, known without rounding the value to
// float: it succeeds exactly when the value is at most `value`.
struct FlipThreshold {
  explicit FlipThreshold(float p);
  double value;
};

// Up to `howMany` trials flip(p), one after another, stopping at the first
// success: returns how many failed before it (`howMany` when none succeeded).
// It consumes exactly the draws of those flip calls, faster than calling flip
// in a loop.
int failedTrials(const FlipThreshold& threshold, int howMany);
int failedTrials(float p, int howMany);

}  // namespace microag
// Real from lo towards hi; computed and returned in double precision.
double rndreal(float lo, float hi);
// Makes the next randomnormaldeviate() compute a fresh pair.
void initrandomnormaldeviate();
// Standard normal deviate (Box-Muller): two draws on every second call.
double randomnormaldeviate();
// Normal deviate with the given mean and standard deviation.
double noise(double mean, double deviation);
