// The progress line of long runs at a terminal: one line of standard error
// that is redrawn a few times a second once the work has gone on for a
// second, and erased at the end. A single run shows the cycle reached and the
// archive's size; a study of runs shows its own line.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace microag {

class ProgressLine {
 public:
  // The clock starts here.
  ProgressLine(std::ostream& destination, long totalCycles);

  // After each cycle of a single run, with the number of cycles completed and
  // the archive's size; the line goes after the last cycle.
  void cycle(long complete, int members);
  // Shows the line, when it is time to redraw.
  void show(const std::string& line);
  // Erases the line from the screen, if it is there.
  void clear();

 private:
  using Clock = std::chrono::steady_clock;

  std::ostream& destination_;
  long totalCycles_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  std::size_t width_ = 0;  // characters of the line on screen, 0 when there is none
};

}  // namespace microag
