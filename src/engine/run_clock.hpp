// The wall clock with which Alg times a run: whole seconds and milliseconds,
// as the C library's ftime gives them.
#pragma once

#include <ctime>

namespace microag {

struct Instant {
  std::time_t seconds;
  int milliseconds;  // 0 to 999
};

Instant currentInstant();

// Seconds from start to end. The millisecond difference is signed, so a later
// instant with fewer milliseconds lowers the fraction instead of wrapping it.
double durationSeconds(const Instant& start, const Instant& end);

}  // namespace microag
