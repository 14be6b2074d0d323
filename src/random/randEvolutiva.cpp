/*
 * Draws uniform, integer and normal random numbers from the C library's rand(), counting the draws
 * so that the generator's position can be saved and restored. The other draws go through
 * randreal2, and the state is shared by the whole program.
 */
#include <microag/random/randEvolutiva.hpp>

#include <cmath>
#include <cstdlib>

namespace {

int Seed = 0;
int isinit = 0;
unsigned randSeed = 1;      // rand()'s seed before any srand
long long extractions = 0;  // rand() values drawn since

double sideDensity(double value) {
  return (0.39894228 * std::exp(-0.5 * value * value) - 0.443299126) + 0.209694057 * value;
}

double interiorDensity(double value) {
  return 0.39894228 * std::exp(-0.5 * value * value) - 0.382544556;
}

}  // namespace

double randreal2() {
  if (isinit == 0) {
    seedRand(static_cast<unsigned>(Seed));
    isinit = 1;
  }
  ++extractions;
  return static_cast<double>(std::rand()) / 2147483647.0;
}

void initrandom(int seed) {
  // Only stores the seed; randreal2 hands it to srand at its first draw, while isinit is 0.
  Seed = seed;
}

int randint(int lo, int hi) {
  return static_cast<int>(randreal2() * (hi - lo + 1)) + lo;
}

double Gauss(double sigma) {
  const double u = randreal2();
  const double u0 = randreal2();
  if (u < 0.919544406) {
    // Most calls end here after two draws; the others loop, so the number of draws per call
    // varies.
    return sigma * (2.40375766 * (u0 + 0.825339283 * u) - 2.11402808);
  }
  double y = 0.0;
  bool refused = true;
  while (refused) {
    const double u1 = randreal2();
    const double u2 = randreal2();
    if (u >= 0.965487131) {
      // The tail starts at 2.11402808, the value for u1 = 1; a candidate y is kept with
      // probability 2.11402808 / y.
      y = std::sqrt(4.46911474 - 2 * std::log(u1));
      refused = y * u2 > 2.11402808;
    } else if (u >= 0.949990709) {
      y = 1.84039875 + 0.273629336 * u1;
      refused = sideDensity(y) < 0.0427025816 * u2;
    } else if (u < 0.925852334) {
      y = 0.289729574 * u1;
      refused = interiorDensity(y) < 0.0163977244 * u2;
    } else {
      y = 0.289729574 + 1.55066917 * u1;
      refused = sideDensity(y) < 0.0159745227 * u2;
    }
  }
  return sigma * (u0 >= 0.5 ? -y : y);
}

double N(double mean, double deviation) {
  return Gauss(deviation) + mean;
}

void seedRand(unsigned seed) {
  std::srand(seed);
  randSeed = seed;
  extractions = 0;
}

RandEvolutivaState randEvolutivaState() {
  return {Seed, isinit, randSeed, extractions};
}

void restoreRandEvolutionary(const RandEvolutivaState& state) {
  Seed = state.seed;
  isinit = state.started;
  seedRand(state.randSeed);
  // seedRand has set the count to 0, so this replays the saved number of draws. Calls to rand()
  // made elsewhere are not counted and would shift the position.
  for (; extractions < state.extractions; ++extractions) {
    static_cast<void>(std::rand());
  }
}
