// flip(p)'s threshold for a caller that asks with the same p call after call,
// as a run's operators do: computed again only when p changes, where
// FlipThreshold keeps only the last p of all its callers.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include <microag/random/random.hpp>

namespace microag {

class KeptThreshold {
 public:
  const FlipThreshold& of(float p) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &p, sizeof bits);
    if (!threshold_ || bits != bits_) {
      threshold_.emplace(p);
      bits_ = bits;
    }
    return *threshold_;
  }

 private:
  // Empty at first; constant-initialised, so that a thread_local one needs
  // no guard.
  std::optional<FlipThreshold> threshold_;
  std::uint32_t bits_ = 0;
};

}  // namespace microag
