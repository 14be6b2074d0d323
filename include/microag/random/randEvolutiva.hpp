// Secondary generator on the C library's srand/rand: uniform reals and
// integers, and normal deviates by composition and rejection. The engine uses
// it only to seed the subtractive generator.
#pragma once

// Uniform real in [0, 1]: one rand() value over 2147483647. The first call of
// the process seeds rand() with the seed given to initrandom().
double randreal2();
// Stores the seed for the first draw; after that draw it changes nothing.
void initrandom(int seed);
// Integer from lo to hi (hi + 1 only for a draw of exactly 1.0).
int randint(int lo, int hi);
// A standard normal deviate times sigma.
double Gauss(double sigma);
// mean + Gauss(deviation).
double N(double mean, double deviation);

// srand through this module, so that rand()'s state can be saved: the last
// seed and the values drawn since.
void seedRand(unsigned seed);

// The secondary generator's whole state, rand()'s included.
struct RandEvolutivaState {
  int seed;               // the seed of initrandom
  int started;            // whether the first draw has seeded rand() with it
  unsigned randSeed;      // the last seed given to srand
  long long extractions;  // rand() values drawn since
};
RandEvolutivaState randEvolutivaState();
// Brings the state back, rand()'s included: rand() is seeded again with the
// last seed and the same number of values is drawn.
void restoreRandEvolutionary(const RandEvolutivaState& state);
