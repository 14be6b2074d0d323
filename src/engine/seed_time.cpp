// The settable time source from which engines seed their generators.
#include <microag/engine/seed_time.hpp>

#include <cstdlib>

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

float semillaDelGenerador(std::time_t t) {
  std::srand(static_cast<unsigned>(t));
  return static_cast<float>(static_cast<double>(std::rand()) / 2147483647.0);
}

}  // namespace microag
