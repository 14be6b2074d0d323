#include "app/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/interrupts.hpp"
#include "engine/file_replacement.hpp"

namespace microag {

namespace {

std::string reasonFor(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

// "" once the whole content is written to the file, opened where it is;
// otherwise the reason.
std::string writeInPlace(const std::string& path, const std::string& content) {
  // O_TRUNC empties a regular file and is ignored by a FIFO or a device.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0) {
    return reasonFor(errno);
  }
  int error = 0;
  for (std::size_t done = 0; done < content.size() && error == 0;) {
    const ssize_t written = ::write(descriptor, content.data() + done, content.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      error = written < 0 ? errno : ENOSPC;
    }
  }
  if (::close(descriptor) != 0 && error == 0) {
    error = errno;
  }
  return error == 0 ? "" : reasonFor(error);
}

}  // namespace

std::string ResultFile::reasonNotToWrite(const std::string& path) {
  path_ = path;
  if (path == kStandardOutput) {
    mode_ = Mode::standardOutput;
    onDisk_ = false;
    return "";
  }
  struct stat state {};
  const bool exists = ::stat(path.c_str(), &state) == 0;
  onDisk_ = !exists || S_ISREG(state.st_mode) || S_ISDIR(state.st_mode);
  if (!onDisk_) {
    mode_ = Mode::inPlace;
    return ::access(path.c_str(), W_OK) != 0 ? reasonFor(errno) : "";
  }
  mode_ = Mode::replacement;
  std::string reason;
  {
    const HeldSignals retained;  // the probe's temporary file is never left behind
    reason = reasonNotToReplace(path);
  }
  if (reason.empty()) {
    return "";
  }
  // A file that may be written in a folder that takes no new file is written
  // in place, at the end still.
  if (exists && S_ISREG(state.st_mode) && ::access(path.c_str(), W_OK) == 0) {
    mode_ = Mode::inPlace;
    return "";
  }
  return reason;
}

void ResultFile::prepare(const std::string& path) {
  if (const std::string reason = reasonNotToWrite(path); !reason.empty()) {
    fail("open", reason);
  }
}

void ResultFile::write(const std::string& content) {
  // A FIFO without a reader, a full pipe or a slow device may block for ever:
  // there the signals stay free, so that a second one ends the program at
  // once, as it does at any other moment. A file on disk is written with them
  // held back, so that it is never left in part.
  std::optional<HeldSignals> retained;
  if (onDisk_) {
    retained.emplace();
  }
  std::string reason;
  switch (mode_) {
    case Mode::standardOutput:
      std::cout << content << std::flush;
      return;
    case Mode::inPlace:
      reason = writeInPlace(path_, content);
      break;
    default:
      reason = replaceFile(path_, content);
  }
  if (!reason.empty()) {
    fail("write", reason);
  }
}

void ResultFile::fail(const char* what, const std::string& reason) const {
  throw std::runtime_error(std::string("cannot ") + what + " " + what_ + " '" + path_ +
                           "': " + reason);
}

}  // namespace microag
