// One run of an array of runs, such as a Slurm job array: the run's index
// picks its seed, its output file and its checkpoint (numbered as a study numbers its
// runs, study.hpp), so that every task of the array runs
// the same command line (`--array-index "$SLURM_ARRAY_TASK_ID"`).
#pragma once

#include <cstdint>
#include <string>

#include "app/options.hpp"

namespace microag {

// Makes the run the array's run of that index (the option's text, from 1):
// run N of `--runs` with the same --seed (required), its seed and its files.
// The seed becomes the N-th seed from --seed whose generator stream no
// earlier one has (seeds.hpp), the output file (unless it is standard
// output), the checkpoint and the trace take the index. Throws InvalidOption
// naming --array-index.
void applyArrayIndex(Options& o, std::uint32_t index, const std::string& text);

}  // namespace microag
