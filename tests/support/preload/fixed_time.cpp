// A stand-in for the C library's time(), preloaded (LD_PRELOAD) into a
// program under test: every reading gives the calendar second in
// MICROAG_FIXED_TIME, so that a program that seeds itself from the clock, as
// truss2 does, repeats one run. Without the variable it gives the real time.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* destination) noexcept {
  std::time_t second = 0;
  if (const char* fixed = std::getenv("MICROAG_FIXED_TIME")) {
    second = static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
  } else {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    second = now.tv_sec;
  }
  if (destination != nullptr) {
    *destination = second;
  }
  return second;
}
