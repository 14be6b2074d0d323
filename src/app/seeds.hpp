// The seeds of microag's runs: drawn from the operating system's entropy
// source when none is given, and, for a study of many runs, chosen so that no
// two runs share a generator stream.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace microag {

// A seed from 0 to 4294967295 from the operating system's entropy source
// (getrandom). Throws std::runtime_error when the source fails.
std::uint32_t randomSeed();

// The most runs a study makes. Its seeds are chosen from --seed upwards, and
// past a million the generator streams that single-precision generator seeds
// give repeat ever more often, so the search would grow long and wasteful.
constexpr int kMaxStudyRuns = 1000000;

struct StudySeedsTest {
  struct Skipped {
    std::uint32_t seed;
    std::uint32_t equalTo;  // the earlier seed of the same stream
  };
  std::vector<std::uint32_t> used;  // one per run, in run order
  std::vector<Skipped> skipped;
};

// The first `runs` seeds from `first` upwards whose generator streams
// differ: a seed whose generator seed (generatorSeed) equals an earlier
// one's gives the same run and is skipped. Fewer seeds than asked for when
// the seeds run out at 4294967295, or when `stop` returns true (it is asked
// every few thousand seeds).
StudySeedsTest chooseSeeds(std::uint32_t first, int runs, const std::function<bool()>& stop = {});

}  // namespace microag
