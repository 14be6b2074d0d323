#include "app/array_index.hpp"

#include <limits>

#include "app/option_values.hpp"
#include "app/output_file.hpp"
#include "app/study.hpp"

namespace microag {

namespace {

constexpr const char* kIndex = "--array-index";

}  // namespace

void applyArrayIndex(Options& o, std::uint32_t index, const std::string& text) {
  if (!o.seed) {
    refuseOption(kIndex, text, "needs --seed, the seed of the array's run 0");
  }
  const std::uint32_t base = *o.seed;
  if (index > std::numeric_limits<std::uint32_t>::max() - base) {
    refuseOption(kIndex, text,
                 "the seed --seed + --array-index must not exceed 4294967295 (--seed is " +
                     std::to_string(base) + ")");
  }
  o.seed = base + index;
  const std::string number = std::to_string(index);
  // Standard output has no name to number. A directory gets run-N.EXT, as a
  // study's runs are named in one (its checkpoints run-N.ckpt).
  if (o.outputFileName != kStandardOutput) {
    o.outputFileName = namesFolder(o.outputFileName)
                           ? runFile(o.outputFileName, true, number, o.format)
                           : numberedFile(o.outputFileName, number);
  }
  if (o.checkpoint) {
    o.checkpoint = checkpointOfRun(*o.checkpoint, number);
  }
}

}  // namespace microag
