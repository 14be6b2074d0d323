/*
 * Reads the file in one bounded go, then parses it line by line into vectors that share one index
 * per point. The batch line has to come before the first result, and the first bad line ends the
 * reading with a ResultsRefusal.
 */
#include "app/tell_results.hpp"

#include "engine/bounded_read.hpp"
#include "engine/result_lines.hpp"

namespace microag {

TellResults readTellResults(const std::string& file, int nObj, std::size_t points,
                            int nConstraints) {
  const std::string of = "results '" + file + "': ";
  std::string content;
  // One line for the batch name and one per point, so 20 points allow 21 lines of the greatest
  // length. Comments and blank lines use up the same allowance.
  const std::uint64_t limit = (static_cast<std::uint64_t>(points) + 1) * kMostResultLineBytes;
  const std::string reason = readWholeFile(
      file, limit, true, "the results of " + std::to_string(points) + " points", content);
  if (!reason.empty()) {
    throw ResultsRefusal(of + "cannot be read: " + reason);
  }
  TellResults told;
  bool named = false;
  bool anyMeasure = false;
  ResultLine read;
  std::size_t start = 0;
  for (int number = 1; start < content.size(); ++number) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) {
      end = content.size();
    }
    const std::string where = of + "line " + std::to_string(number) + ": ";
    if (end - start > kMostResultLineBytes) {
      throw ResultsRefusal(where + "longer than " + std::to_string(kMostResultLineBytes) +
                           " bytes, longer than a line of results can be");
    }
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // Tested before isSkippedLine, because the batch line starts with '#' like the comments
    // skipped there.
    if (line.rfind(kBatchLineStart, 0) == 0) {
      if (named || !told.objectives.empty()) {
        throw ResultsRefusal(where + "a second batch line; one file answers one batch");
      }
      const std::string error = readBatchName(line, told.batch);
      if (!error.empty()) {
        throw ResultsRefusal(where + error);
      }
      named = true;
      continue;
    }
    if (isSkippedLine(line)) {
      continue;
    }
    if (!named) {
      throw ResultsRefusal(of + "they do not begin with the line '" + kBatchLineStart +
                           "N of state ID' of the ask they answer");
    }
    const std::string error = readResultLine(line, nObj, read, nConstraints);
    if (!error.empty()) {
      throw ResultsRefusal(where + error);
    }
    if (read.failed) {
      // `failed` stays empty until the first "fail", then is filled in for the earlier points:
      // good, good, fail, good ends as false, false, true, false. The zero objectives only hold
      // the failed point's place.
      told.failed.resize(told.objectives.size(), false);
      told.failed.push_back(true);
      read.objectives.assign(static_cast<std::size_t>(nObj), 0.0);
    } else if (!told.failed.empty()) {
      told.failed.push_back(false);
    }
    anyMeasure = anyMeasure || read.measured;
    told.objectives.push_back(read.objectives);
    told.constraints.push_back(read.measure);
  }
  // Reached without a batch line when the file is empty or holds only skipped lines.
  if (!named) {
    throw ResultsRefusal(of + "they do not begin with the line '" + kBatchLineStart +
                         "N of state ID' of the ask they answer");
  }
  // A measure was stored for every point to keep the indices equal; if no line gave one, the
  // vector is emptied to say so.
  if (!anyMeasure) {
    told.constraints.clear();
  }
  return told;
}

}  // namespace microag
