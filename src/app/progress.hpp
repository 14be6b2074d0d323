// The progress line of long runs at a terminal: one line of standard error
// that is redrawn a few times a second once the work has gone on for a
// second, and erased at the end. A single run shows the cycle reached and the
// archive's size; a study of runs shows its own line.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace microag {

class LineaDeProgreso {
 public:
  // The clock starts here.
  LineaDeProgreso(std::ostream& destino, long totalCiclos);

  // After each cycle of a single run, with the number of cycles completed and
  // the archive's size; the line goes after the last cycle.
  void ciclo(long completos, int miembros);
  // Shows the line, when it is time to redraw.
  void muestra(const std::string& linea);
  // Erases the line from the screen, if it is there.
  void borra();

 private:
  using Reloj = std::chrono::steady_clock;

  std::ostream& destino_;
  long totalCiclos_;
  Reloj::time_point inicio_;
  Reloj::time_point ultimoDibujo_;
  std::size_t ancho_ = 0;  // characters of the line on screen, 0 when there is none
};

}  // namespace microag
