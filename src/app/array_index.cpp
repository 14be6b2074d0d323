#include "app/array_index.hpp"

#include <limits>

#include "app/option_values.hpp"
#include "app/output_file.hpp"
#include "app/seeds.hpp"
#include "app/study.hpp"

namespace microag {

namespace {

constexpr const char* kIndex = "--array-index";

}  // namespace

void applyArrayIndex(Options& o, std::uint32_t index, const std::string& text) {
  if (!o.seed) {
    refuseOption(kIndex, text, "needs --seed, the seed of the array's run 1");
  }
  if (index < 1) {
    refuseOption(kIndex, text, "an array's runs are numbered from 1, as --runs numbers them");
  }
  if (index > static_cast<std::uint32_t>(kMaxStudyRuns)) {
    refuseOption(kIndex, text,
                 "an array makes at most " + std::to_string(kMaxStudyRuns) +
                     " runs, as a study does (give more arrays other --seed values)");
  }
  // Run N of --runs: the N-th seed from --seed whose generator stream no
  // earlier run of the array has.
  const std::uint32_t base = *o.seed;
  const StudySeedsTest seeds = chooseSeeds(base, static_cast<int>(index));
  if (seeds.used.size() < index) {
    refuseOption(kIndex, text,
                 "the seeds from --seed " + std::to_string(base) +
                     " up to the largest, 4294967295, give only " +
                     std::to_string(seeds.used.size()) + " distinct generator streams");
  }
  o.seed = seeds.used[index - 1];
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
  if (o.trace) {
    o.trace = traceOfRun(*o.trace, number);
  }
}

}  // namespace microag
