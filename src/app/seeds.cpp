#include "app/seeds.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <microag/engine/seed_time.hpp>

namespace microag {

std::uint32_t semillaAlAzar() {
  std::uint32_t semilla = 0;
  ssize_t leidos = -1;
  do {
    leidos = getrandom(&semilla, sizeof semilla, 0);
  } while (leidos < 0 && errno == EINTR);
  if (leidos != static_cast<ssize_t>(sizeof semilla)) {
    throw std::runtime_error(std::string("cannot draw a seed from the entropy source: ") +
                             std::strerror(errno));
  }
  return semilla;
}

SemillasDeEstudio eligeSemillas(std::uint32_t primera, int corridas,
                                const std::function<bool()>& stop) {
  SemillasDeEstudio elegidas;
  std::unordered_map<float, std::uint32_t> vistas;  // generator seed -> first seed giving it
  for (std::uint64_t s = primera; elegidas.usadas.size() < static_cast<std::size_t>(corridas) &&
                                  s <= std::numeric_limits<std::uint32_t>::max();
       ++s) {
    const std::uint32_t semilla = static_cast<std::uint32_t>(s);
    if ((s - primera) % 4096 == 4095 && stop && stop()) {
      break;
    }
    const auto [vista, nueva] = vistas.emplace(semillaDelGenerador(semilla), semilla);
    if (nueva) {
      elegidas.usadas.push_back(semilla);
    } else {
      elegidas.saltadas.push_back({semilla, vista->second});
    }
  }
  return elegidas;
}

}  // namespace microag
