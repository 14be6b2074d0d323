// The completion log of a run with asynchronous micro-populations: the order
// in which their batches completed (MicroAG::completionOrder), which a run
// of the same configuration and seed follows (MicroAG::replayOrder) to the
// same archive, byte for byte. A text file:
//
//   microag completion order: 15 micro-populations
//   3 1 12 ...
//
// the micro-populations numbered from 1, up to 30 on a line.
#pragma once

#include <string>
#include <vector>

namespace microag {

// The log of the completions (micro-populations from 0) of a run of K.
std::string completionLogText(const std::vector<int>& order, int populations);

// The completions (from 0) of the log `text`, for a run of K
// micro-populations. Throws std::runtime_error naming the fault: not a
// completion log, another number of micro-populations, a number that is no
// micro-population's.
std::vector<int> readCompletionLog(const std::string& text, int populations);

}  // namespace microag
