// The checkpoint that the microag program writes after cycle k of a run,
// made in-process: what an interrupt after that cycle leaves.
#pragma once

#include <string>
#include <vector>

// Saves, to `path`, the state after cycle k of the run of these options
// (microag's, without the output file), with the run's configuration document.
void saveAfterCycle(const std::vector<std::string>& options, long k, const std::string& path);
