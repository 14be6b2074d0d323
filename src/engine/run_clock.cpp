#include "engine/run_clock.hpp"

#include <chrono>

namespace microag {

Instante instanteActual() {
  const auto desdeEpoca = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(desdeEpoca).count();
  return {static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000)};
}

double duracionSegundos(const Instante& inicio, const Instante& fin) {
  return std::difftime(fin.segundos, inicio.segundos) +
         (fin.milisegundos - inicio.milisegundos) / 1000.0;
}

}  // namespace microag
