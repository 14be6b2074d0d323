/*
 * Splits a system clock reading into seconds and milliseconds, and subtracts two such readings.
 */
#include "engine/run_clock.hpp"

#include <chrono>

namespace microag {

Instant currentInstant() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  return {static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000)};
}

double durationSeconds(const Instant& start, const Instant& end) {
  // From 10 s 900 ms to 12 s 100 ms: 2 - 0.8 = 1.2.
  return std::difftime(end.seconds, start.seconds) +
         (end.milliseconds - start.milliseconds) / 1000.0;
}

}  // namespace microag
