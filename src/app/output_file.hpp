// A run's output file, checked before anything is printed, so that a file
// that cannot be written is reported first, and written only once the run has
// its result, so that a run that fails, or ends before it has a result, leaves
// an existing file as it was. What the path names decides how it is written:
// - a regular file, or nothing yet: replaced whole (engine/file_replacement.hpp),
//   so that a reader finds the old result or the new and never a part; a
//   symbolic link is followed and the file it leads to replaced; an existing
//   file in a folder that takes no new file is written in place instead;
// - "-": standard output, written through std::cout (whose failures
//   finishStandardOutput reports);
// - anything else that may be written, a FIFO or a device: opened and written
//   in place once the result is ready (a FIFO's reader gets the whole result
//   at once, and nothing from a run that fails).
#pragma once

#include <string>
#include <utility>

namespace microag {

// The name that stands for standard output.
constexpr const char* kStandardOutput = "-";

class ResultFile {
 public:
  // `what` names the file in the messages: "output file", "trace file".
  explicit ResultFile(std::string what = "output file") : what_(std::move(what)) {}
  // Checks that the result can be written to `path`, changing nothing.
  // Throws std::runtime_error "cannot open <what> '<ruta>': <reason>".
  void prepare(const std::string& path);
  // The same check, giving the reason it fails instead ("" when it does
  // not).
  std::string reasonNotToWrite(const std::string& path);
  // Writes the result, with SIGINT and SIGTERM held back when it goes to a
  // file on disk (elsewhere it may block, and a second signal must end it). Throws
  // std::runtime_error "cannot write <what> '<ruta>': <reason>".
  void write(const std::string& content);

 private:
  enum class Mode { replacement, standardOutput, inPlace };

  [[noreturn]] void fail(const char* what, const std::string& reason) const;

  std::string what_;
  std::string path_;
  Mode mode_ = Mode::replacement;
  bool onDisk_ = true;  // a regular file (or one to be made), not a FIFO, device or stdout
};

}  // namespace microag
