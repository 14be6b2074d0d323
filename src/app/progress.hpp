// The progress line of long runs at a terminal: one line of standard error
// that is redrawn a few times a second once the work has gone on for a
// second, and erased at the end. A single run shows the cycle reached and the
// archive's size; a study of runs shows its own line.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace microag {

class ProgressLine {
 public:
  // The clock starts here. The line is drawn on the stream buffer that
  // `destination` has now.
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

  std::ostream destination_;
  long totalCycles_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  std::size_t width_ = 0;  // characters of the line on screen, 0 when there is none
};

// While it lives, whatever is written to std::cout or std::cerr first
// erases the progress line, so that no message or report line starts on it
// (the engine's archive count after an interruption, an error of the run).
class ProgressErasure {
 public:
  explicit ProgressErasure(ProgressLine& line);
  ~ProgressErasure();
  ProgressErasure(const ProgressErasure&) = delete;
  ProgressErasure& operator=(const ProgressErasure&) = delete;

 private:
  // Erases the line, then passes everything on to the buffer it replaces.
  class Erasing : public std::streambuf {
   public:
    Erasing(ProgressLine& line, std::streambuf* target) : line_(line), target_(target) {}
    std::streambuf* target() const { return target_; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    ProgressLine& line_;
    std::streambuf* target_;
  };

  Erasing output_;
  Erasing error_;
};

}  // namespace microag
