// The fuzz input as a file that a reader opens by its path: an anonymous
// file in memory (memfd), rewritten for each input, so that no file is left
// behind.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class InputFile {
 public:
  InputFile() : fd_(::memfd_create("microag-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) {
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  // Makes the file hold exactly these bytes; returns its path.
  const std::string& holding(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) {
      std::abort();
    }
    std::size_t written = 0;
    while (written < size) {
      const ssize_t n = ::pwrite(fd_, data + written, size - written, static_cast<off_t>(written));
      if (n <= 0) {
        std::abort();
      }
      written += static_cast<std::size_t>(n);
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};
