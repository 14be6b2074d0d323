/*
 * Replaces std::cout's buffer with one that writes to the file descriptor itself and keeps the
 * first error. Output goes on after a failure, and the error surfaces only when
 * finishStandardOutput checks for it at the end.
 */
#include "problem/standard_output.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace microag {

namespace {

class WatchedOutput : public std::streambuf {
 public:
  WatchedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }

  bool failure() const { return failure_; }
  int error() const { return error_; }

 protected:
  // Called when the buffer is full: write() empties it, which makes room for c. An eof argument
  // only flushes, and not_eof then keeps the result from looking like a failure.
  int_type overflow(int_type c) override {
    if (write() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return write(); }

 private:
  // Writes out the buffer; on a failure keeps its reason and drops the rest.
  int write() {
    const char* p = pbase();
    int result = 0;
    while (p < pptr()) {
      const ssize_t written = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(pptr() - p));
      // A signal interrupted the call before any byte went out, so the same bytes are tried again.
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        if (!failure_) {
          failure_ = true;
          // A write that returns 0 sets no errno, so ENOSPC stands in as the reason.
          error_ = written < 0 ? errno : ENOSPC;
        }
        result = -1;
        break;
      }
      // A write may take only part of the bytes; the loop goes on from the first one left.
      p += written;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return result;
  }

  char buffer_[4096];
  bool failure_ = false;
  int error_ = 0;
};

// Never destroyed: std::cout is flushed at exit, after static objects go.
WatchedOutput* watched = nullptr;

}  // namespace

void prepareStandardOutput() {
  std::signal(SIGPIPE, SIG_IGN);
  // A second call keeps the installed buffer and its recorded failure.
  if (watched == nullptr) {
    watched = new WatchedOutput;
    std::cout.rdbuf(watched);
  }
}

void flushStandardOutput() {
  std::cout.flush();
}

void finishStandardOutput() {
  // The flush comes before the check because bytes still in the buffer can fail too.
  std::cout.flush();
  if (watched != nullptr && watched->failure()) {
    throw std::runtime_error(std::string("cannot write standard output: ") +
                             std::strerror(watched->error()));
  }
}

}  // namespace microag
