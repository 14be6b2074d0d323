#include "app/progress.hpp"

namespace microag {

namespace {

constexpr auto kEsperaInicial = std::chrono::seconds(1);
constexpr auto kIntervalo = std::chrono::milliseconds(250);

}  // namespace

LineaDeProgreso::LineaDeProgreso(std::ostream& destino, long totalCiclos)
    : destino_(destino), totalCiclos_(totalCiclos), inicio_(Reloj::now()) {}

void LineaDeProgreso::ciclo(long completos, int miembros) {
  if (completos >= totalCiclos_) {
    borra();
    return;
  }
  muestra("cycle " + std::to_string(completos) + " of " + std::to_string(totalCiclos_) +
          ", archive " + std::to_string(miembros));
}

void LineaDeProgreso::muestra(const std::string& linea) {
  const Reloj::time_point ahora = Reloj::now();
  if (ahora - inicio_ < kEsperaInicial || (ancho_ > 0 && ahora - ultimoDibujo_ < kIntervalo)) {
    return;
  }
  ultimoDibujo_ = ahora;
  // Blanks cover whatever is left of a longer previous line.
  const std::size_t relleno = ancho_ > linea.size() ? ancho_ - linea.size() : 0;
  destino_ << '\r' << linea << std::string(relleno, ' ') << std::flush;
  ancho_ = linea.size() + relleno;
}

void LineaDeProgreso::borra() {
  if (ancho_ == 0) {
    return;
  }
  destino_ << '\r' << std::string(ancho_, ' ') << '\r' << std::flush;
  ancho_ = 0;
}

}  // namespace microag
