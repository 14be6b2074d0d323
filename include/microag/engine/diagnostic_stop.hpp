// The archive's diagnostic stops. They are reached only when the grid's counts
// disagree with the members' cells, and they end the run with no result. The
// engine throws DiagnosticStop. The programs print its output() to standard
// output and exit with kDiagnosticStopStatus. The Python module raises
// microag.DiagnosticStop.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace microag {

// Exit status of a program whose run met a diagnostic stop.
constexpr int kDiagnosticStopStatus = 3;

class DiagnosticStop : public std::runtime_error {
 public:
  // `message` says what disagrees; `output` is the text of output().
  DiagnosticStop(const std::string& message, std::string output)
      : std::runtime_error(message), output_(std::move(output)) {}
  // What the programs print for the stop, each line ending in a newline:
  // "aqui se sale" (candidate outside the grid), or "<cell> -1 <count>" and
  // then "aqui se sale2" (candidate inside it).
  const std::string& output() const { return output_; }

 private:
  std::string output_;
};

}  // namespace microag
