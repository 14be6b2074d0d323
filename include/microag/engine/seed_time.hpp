// The calendar time with which an engine seeds its generators. By default the
// real time; a test or a program can fix it, so that a run is repeated draw
// for draw: a run with the time fixed at T is the run started at second T.
#pragma once

#include <ctime>

namespace microag {

// Every later reading gives t.
void setSeedTime(std::time_t t);
// Back to the real calendar time.
void useRealTime();
// One reading of the time source.
std::time_t readSeedTime();

// The seed Rseed that an engine seeded at time t gives its subtractive
// generator: what iniciar computes, the first value of rand after srand(t)
// over 2147483647, narrowed to a float. Every draw of a run follows from it,
// so two times with the same value give the same run; a float has about 2^24
// values in that range, far fewer than there are times. Reseeds rand.
float generatorSeed(std::time_t t);

}  // namespace microag
