#include "app/progress.hpp"

#include <iostream>

namespace microag {

namespace {

constexpr auto kInitialWait = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

ProgressLine::ProgressLine(std::ostream& destination, long totalCycles)
    : destination_(destination.rdbuf()), totalCycles_(totalCycles), start_(Clock::now()) {}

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
  // Erase to the end of the line: also the ^C that the terminal echoed after
  // the line.
  destination_ << "\r\033[K" << std::flush;
  width_ = 0;
}

ProgressErasure::ProgressErasure(ProgressLine& line)
    : output_(line, std::cout.rdbuf()), error_(line, std::cerr.rdbuf()) {
  std::cout.rdbuf(&output_);
  std::cerr.rdbuf(&error_);
}

ProgressErasure::~ProgressErasure() {
  std::cout.flush();
  std::cout.rdbuf(output_.target());
  std::cerr.rdbuf(error_.target());
}

ProgressErasure::Erasing::int_type ProgressErasure::Erasing::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  line_.clear();
  const int_type put = target_->sputc(traits_type::to_char_type(c));
  target_->pubsync();
  return put;
}

std::streamsize ProgressErasure::Erasing::xsputn(const char* s, std::streamsize n) {
  line_.clear();
  const std::streamsize put = target_->sputn(s, n);
  // Out now, before the line can be drawn again; a failure to write stays
  // with the target (standard_output.hpp).
  target_->pubsync();
  return put;
}

int ProgressErasure::Erasing::sync() {
  return target_->pubsync();
}

}  // namespace microag
