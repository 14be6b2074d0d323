// Secondary generator on the C library's srand/rand: uniform reals and
// integers, and normal deviates by composition and rejection. The engine uses
// it only to seed the subtractive generator.
#pragma once

// Uniform real in [0, 1]: one rand() value over 2147483647. The first call of
// the process seeds rand() with the seed given to initrandom().
double randreal2();
// Stores the seed for the first draw; after that draw it changes nothing.
void initrandom(int semilla);
// Integer from lo to hi (hi + 1 only for a draw of exactly 1.0).
int randint(int lo, int hi);
// A standard normal deviate times sigma.
double Gauss(double sigma);
// media + Gauss(desviacion).
double N(double media, double desviacion);
