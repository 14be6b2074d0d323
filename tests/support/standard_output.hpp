// What the engine and the encoding print on std::cout, captured in-process.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what is written to std::cout (or another stream) while it lives.
class CaptureOutput {
 public:
  explicit CaptureOutput(std::ostream& stream = std::cout)
      : stream_(stream), previous_(stream.rdbuf(text_.rdbuf())) {}
  ~CaptureOutput() { stream_.rdbuf(previous_); }
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;
  std::string text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream text_;
  std::streambuf* previous_;
};

// What the function writes to std::cout; nothing of it reaches the terminal.
template <typename Function>
std::string outputOf(Function&& function) {
  const CaptureOutput capture;
  function();
  return capture.text();
}
