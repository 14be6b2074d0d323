// Reading files and streams no further than their format can need, so that a
// device that never ends (/dev/zero), a FIFO or a forged length cannot make a
// reader take memory without bound. A failure to read is a reason returned,
// never an exception of the stream's.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace microag {

// Reads the whole of the file into `content` when it holds at most `limit`
// bytes and, with `text`, no NUL byte (which no text format holds). Returns
// "" then; otherwise the reason ("Is a directory", "holds more than 1048576
// bytes", "holds a NUL byte: it is not a text file"), `content` then being
// unspecified. `what` names the kind of file in the reason for the limit.
std::string readWholeFile(const std::string& path, std::uint64_t limit, bool text,
                          const std::string& what, std::string& content);

// Appends at most `count` bytes of the stream to `destination`, in pieces,
// so that memory grows only with what arrives. Returns the bytes appended;
// the stream's state tells the end from a failure. Never throws for the
// stream's sake.
std::uint64_t readUpTo(std::istream& in, std::uint64_t count, std::string& destination);

}  // namespace microag
