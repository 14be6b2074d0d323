// The wall clock with which Alg times a run: whole seconds and milliseconds,
// as the C library's ftime gives them.
#pragma once

#include <ctime>

namespace microag {

struct Instante {
  std::time_t segundos;
  int milisegundos;  // 0 to 999
};

Instante instanteActual();

// Seconds from inicio to fin. The millisecond difference is signed, so a later
// instant with fewer milliseconds lowers the fraction instead of wrapping it.
double duracionSegundos(const Instante& inicio, const Instante& fin);

}  // namespace microag
