/*
 * Draws one seed from the system, or walks upwards from a first seed, collecting those whose
 * generatorSeed value is new and pairing the others with the earlier seed they repeat.
 */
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

std::uint32_t randomSeed() {
  std::uint32_t seed = 0;
  ssize_t bytesRead = -1;
  do {
    bytesRead = getrandom(&seed, sizeof seed, 0);
  } while (bytesRead < 0 && errno == EINTR);
  if (bytesRead != static_cast<ssize_t>(sizeof seed)) {
    throw std::runtime_error(std::string("cannot draw a seed from the entropy source: ") +
                             std::strerror(errno));
  }
  return seed;
}

StudySeedsTest chooseSeeds(std::uint32_t first, int runs, const std::function<bool()>& stop) {
  StudySeedsTest chosen;
  std::unordered_map<float, std::uint32_t> views;  // generator seed -> first seed giving it
  // The counter has 64 bits so that it can pass 4294967295 and end the loop; one of 32 bits would
  // wrap to 0.
  for (std::uint64_t s = first; chosen.used.size() < static_cast<std::size_t>(runs) &&
                                s <= std::numeric_limits<std::uint32_t>::max();
       ++s) {
    const std::uint32_t seed = static_cast<std::uint32_t>(s);
    if ((s - first) % 4096 == 4095 && stop && stop()) {
      break;
    }
    // emplace leaves an existing entry alone, so view->second is still the first seed with that
    // value.
    const auto [view, fresh] = views.emplace(generatorSeed(seed), seed);
    if (fresh) {
      chosen.used.push_back(seed);
    } else {
      chosen.skipped.push_back({seed, view->second});
    }
  }
  return chosen;
}

}  // namespace microag
