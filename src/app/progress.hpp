// The progress line of a long run at a terminal: the cycle reached and the
// archive's size, on one line of standard error that is redrawn a few times a
// second once the run has gone on for a second, and erased after the last
// cycle.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

namespace microag {

class LineaDeProgreso {
 public:
  // The run's clock starts here.
  LineaDeProgreso(std::ostream& destino, long totalCiclos);

  // After each cycle, with the number of cycles completed and the archive's
  // size.
  void ciclo(long completos, int miembros);

 private:
  using Reloj = std::chrono::steady_clock;

  void borra();

  std::ostream& destino_;
  long totalCiclos_;
  Reloj::time_point inicio_;
  Reloj::time_point ultimoDibujo_;
  std::size_t ancho_ = 0;  // characters of the line on screen, 0 when there is none
};

}  // namespace microag
