/*
 * Redraws one line in place by returning the cursor to its start; show records in width_ how much
 * of the screen it has covered, and clear blanks that much.
 */
#include "app/progress.hpp"

namespace microag {

namespace {

constexpr auto kInitialWait = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

ProgressLine::ProgressLine(std::ostream& destination, long totalCycles)
    : destination_(destination), totalCycles_(totalCycles), start_(Clock::now()) {}

void ProgressLine::cycle(long complete, int members) {
  if (complete >= totalCycles_) {
    clear();
    return;
  }
  show("cycle " + std::to_string(complete) + " of " + std::to_string(totalCycles_) + ", archive " +
       std::to_string(members));
}

void ProgressLine::show(const std::string& line) {
  const Clock::time_point now = Clock::now();
  // lastDrawn_ counts only while a line is up, so the first draw, and one after clear, skips the
  // interval.
  if (now - start_ < kInitialWait || (width_ > 0 && now - lastDrawn_ < kInterval)) {
    return;
  }
  lastDrawn_ = now;
  // Blanks cover whatever is left of a longer previous line.
  const std::size_t refillDone = width_ > line.size() ? width_ - line.size() : 0;
  destination_ << '\r' << line << std::string(refillDone, ' ') << std::flush;
  // A 15-character line over one of 20 adds 5 blanks and keeps the width at 20.
  width_ = line.size() + refillDone;
}

void ProgressLine::clear() {
  if (width_ == 0) {
    return;
  }
  destination_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

}  // namespace microag
