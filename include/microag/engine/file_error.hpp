// The failure to open or write an output file: a std::runtime_error whose
// message names the file and the reason, carrying both for a caller that maps
// it onto its own kind of error (the Python module's OSError, say).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace microag {

class FileError : public std::runtime_error {
 public:
  FileError(const std::string& message, std::string file, int code)
      : std::runtime_error(message), file_(std::move(file)), code_(code) {}
  // The file's name as it was given.
  const std::string& file() const { return file_; }
  // The errno value of the failure; 0 when the system gave none.
  int code() const { return code_; }

 private:
  std::string file_;
  int code_;
};

}  // namespace microag
