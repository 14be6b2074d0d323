// One run of an array of runs, such as a Slurm job array: the run's index
// picks its seed, its output file and its checkpoint (numbered as a study numbers its
// runs, study.hpp), so that every task of the array runs
// the same command line (`--array-index "$SLURM_ARRAY_TASK_ID"`).
#pragma once

#include <cstdint>
#include <string>

#include "app/options.hpp"

namespace microag {

// Makes the run the array's run of that index (`text`, as given): the seed
// becomes the base seed (--seed, required) plus the index, the output file
// (unless it is standard output) and the checkpoint take the index. Throws
// InvalidOption naming --array-index.
void applyArrayIndex(Options& o, std::uint32_t index, const std::string& text);

}  // namespace microag
