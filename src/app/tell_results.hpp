// The results file of microag tell FILE: the batch line that names the batch
// answered ("# microag batch N of state ID", engine/batch_name.hpp), then a
// line per point with its objectives and, optionally, its constraint measure,
// or "fail" for a point whose evaluation failed;
// blank lines and other comments are skipped. It is read no further than the
// results of the batch's points can need, so that a device that never ends
// (/dev/zero) or a file of anything else is refused at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/batch_name.hpp"
#include "engine/result_lines.hpp"

namespace microag {

// A results file refused: the message names the file, the line when there is
// one, and what is wrong.
class ResultsRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TellResults {
  BatchName batch;
  std::vector<std::vector<double>> objectives;
  std::vector<int> constraints;  // empty when no line gave a measure
  std::vector<bool> failed;      // empty when no line was "fail"
};

// Reads the results of a batch of `points` points of `nObj` objectives from
// the file: at most (points + 1) lines' worth of kMostResultLineBytes, each
// line at most that long. Throws ResultsRefusal. Whether they answer the
// batch waiting, its state and its number of points, is the caller's.
// nConstraints 0 or more: each line holds the objectives and then that many
// constraint values g (readResultLine).
TellResults readTellResults(const std::string& file, int nObj, std::size_t points,
                            int nConstraints = -1);

}  // namespace microag
