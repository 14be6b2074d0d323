// A stand-in for the C library's time(), preloaded (LD_PRELOAD) into a
// program under test: every reading gives the calendar second in
// MICROAG_FIXED_TIME, so that a program that seeds itself from the clock, as
// truss2 does, repeats one run. Without the variable it gives the real time.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* destino) noexcept {
  std::time_t segundo = 0;
  if (const char* fijo = std::getenv("MICROAG_FIXED_TIME")) {
    segundo = static_cast<std::time_t>(std::strtoll(fijo, nullptr, 10));
  } else {
    timespec ahora{};
    clock_gettime(CLOCK_REALTIME, &ahora);
    segundo = ahora.tv_sec;
  }
  if (destino != nullptr) {
    *destino = segundo;
  }
  return segundo;
}
