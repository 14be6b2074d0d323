/*
 * Reads files and streams in pieces of fixed size, so that memory follows the bytes that arrive
 * and not a length announced beforehand. The file reader opens, inspects and then drains a
 * descriptor that closes itself, and reports failure as text; the stream reader reports only how
 * much it appended.
 */
#include "engine/bounded_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>

namespace microag {

namespace {

constexpr std::size_t kPiece = 1 << 16;

// Never gives an empty text, which readWholeFile's callers would take for success.
std::string reasonOf(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string readWholeFile(const std::string& path, std::uint64_t limit, bool text,
                          const std::string& what, std::string& content) {
  content.clear();
  // Non-blocking only while opening, so that a FIFO without a writer does not
  // hold the open; reading then blocks as usual.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    return reasonOf(errno);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return reasonOf(errno);
  }
  if (S_ISDIR(status.st_mode)) {
    return reasonOf(EISDIR);
  }
  // The present flags are read first so that only O_NONBLOCK is removed.
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return reasonOf(errno);
  }
  const std::string tooLarge =
      "holds more than " + std::to_string(limit) + " bytes, more than " + what + " can";
  // Refuses early, before memory is reserved. The size counts only for regular files, and the loop
  // checks again because a file can grow while it is read.
  if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > limit) {
    return tooLarge;
  }
  if (S_ISREG(status.st_mode)) {
    content.reserve(static_cast<std::size_t>(status.st_size));
  }
  char piece[kPiece];
  while (true) {
    const ssize_t got = ::read(file.get(), piece, sizeof piece);
    if (got < 0) {
      // A signal interrupted the read before any byte came, so it is tried again.
      if (errno == EINTR) {
        continue;
      }
      return reasonOf(errno);
    }
    if (got == 0) {
      return "";
    }
    const auto n = static_cast<std::size_t>(got);
    if (text && std::memchr(piece, '\0', n) != nullptr) {
      return "holds a NUL byte: it is not a text file";
    }
    // Tested before appending, so content never exceeds the limit: with limit 100000, a second
    // full piece would make 131072 and is refused.
    if (content.size() + n > limit) {
      return tooLarge;
    }
    content.append(piece, n);
  }
}

std::uint64_t readUpTo(std::istream& in, std::uint64_t count, std::string& destination) {
  std::uint64_t appended = 0;
  char piece[kPiece];
  while (appended < count && in) {
    const auto wanted = static_cast<std::streamsize>(
        std::min<std::uint64_t>(count - appended, static_cast<std::uint64_t>(sizeof piece)));
    // istream::read turns a failure of its buffer into badbit: with the
    // stream's exception mask left clear, nothing is thrown.
    in.read(piece, wanted);
    // At the end of the stream the last read can be short; gcount gives what arrived, and the
    // failed state then ends the loop.
    const std::streamsize got = in.gcount();
    destination.append(piece, static_cast<std::size_t>(got));
    appended += static_cast<std::uint64_t>(got);
  }
  return appended;
}

}  // namespace microag
