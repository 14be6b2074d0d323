// The programs' standard output, watched: std::cout writes through a buffer
// that remembers the first write that failed and why, so that a full disk,
// /dev/full or a closed pipe is reported at the end of the run with its
// reason instead of being lost with exit status 0.
#pragma once

namespace microag {

// Puts std::cout on the watched buffer and makes a write to a closed pipe
// fail with EPIPE instead of ending the program silently by SIGPIPE. Called
// once, first thing in main.
void prepareStandardOutput();
// Writes out what std::cout holds (before a child process writes to the same
// output, say).
void flushStandardOutput();
// Writes out what std::cout holds; throws std::runtime_error "cannot write
// standard output: <reason>" when anything written to it was lost.
void finishStandardOutput();

}  // namespace microag
