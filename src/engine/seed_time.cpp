// The settable time source from which engines seed their generators.
#include "engine/seed_time.hpp"

namespace microag {

namespace {

bool tiempoFijado = false;
std::time_t tiempoFijo = 0;

}  // namespace

void fijaTiempoSemilla(std::time_t t) {
  tiempoFijado = true;
  tiempoFijo = t;
}

void usaTiempoReal() {
  tiempoFijado = false;
}

std::time_t leeTiempoSemilla() {
  return tiempoFijado ? tiempoFijo : std::time(nullptr);
}

}  // namespace microag
