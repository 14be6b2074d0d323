// The name of a batch of ask and tell: the state it belongs to and the
// evaluations made before it, as the line "# microag batch N of state ID"
// that heads an ask's points and the results told for them, so that results
// reach only the batch they answer (docs/evaluators.md). The shell's
// microag ask and tell and Python's AskTell share it.
#pragma once

#include <cstdint>
#include <string>

namespace microag {

// What heads a batch line.
inline constexpr const char* kBatchLineStart = "# microag batch ";

// A state's identity: 16 lowercase hexadecimal digits, drawn from the
// operating system's entropy when the state is made (never from the run's
// generators, which it would change) and kept in the state for its life.
std::string drawStateIdentity();
bool isStateIdentity(const std::string& text);

// "# microag batch N of state ID".
std::string batchName(std::int64_t number, const std::string& state);

struct BatchName {
  std::int64_t number = -1;
  std::string state;  // empty: a line of an older microag, which named none
};

// Reads a line that begins with kBatchLineStart: "# microag batch N of state
// ID", then nothing or ':' and anything (ask's count of points). Returns ""
// or why the line is not a batch's name.
std::string readBatchName(const std::string& line, BatchName& name);

// Why results named `told` do not answer the batch `waiting` of the state
// `state`, "" when they do: another state's, a batch told already, or one
// that no ask gave.
std::string batchMismatch(const BatchName& told, std::int64_t waiting, const std::string& state);

}  // namespace microag
