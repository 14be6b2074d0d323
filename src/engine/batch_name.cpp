/*
 * Writes and reads the line that ties told results to one state and one count of evaluations, and
 * words the reason when results do not fit. batchName and readBatchName build on the same two
 * constant texts, so what one writes the other reads back. The identity keeps the batches of two
 * states apart even when their counts are equal. The reader and the comparison return a message to
 * show, or an empty string when there is nothing to object to.
 */
#include "engine/batch_name.hpp"

#include <cstring>
#include <random>

namespace microag {

namespace {

constexpr std::size_t kIdentityDigits = 16;
// The most digits of a batch number: any count of evaluations fits.
constexpr std::size_t kMostNumberDigits = 18;
constexpr const char* kOfState = " of state ";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f');
}

// The text as a message quotes it: printable ASCII, at most 60 characters.
std::string quoted(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < 60; ++i) {
    // The cast keeps a byte of 0x80 or more from comparing as negative where char is signed. Each
    // such byte becomes a '?', so a two-byte UTF-8 letter shows as two.
    const auto c = static_cast<unsigned char>(text[i]);
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  return "'" + shown + (text.size() > 60 ? "...'" : "'");
}

}  // namespace

std::string drawStateIdentity() {
  std::random_device entropy;
  const std::uint64_t value = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
  static const char kDigits[] = "0123456789abcdef";
  std::string identity(kIdentityDigits, '0');
  for (std::size_t i = 0; i < kIdentityDigits; ++i) {
    // The highest four bits come first: digit 0 shifts by 60, digit 15 by 0. Leading zeros are
    // kept, so the length is constant.
    identity[i] = kDigits[(value >> (4 * (kIdentityDigits - 1 - i))) & 15];
  }
  return identity;
}

bool isStateIdentity(const std::string& text) {
  if (text.size() != kIdentityDigits) {
    return false;
  }
  for (const char c : text) {
    if (!isHexDigit(c)) {
      return false;
    }
  }
  return true;
}

std::string batchName(std::int64_t number, const std::string& state) {
  return kBatchLineStart + std::to_string(number) + kOfState + state;
}

std::string readBatchName(const std::string& line, BatchName& name) {
  const std::string expected =
      std::string("a batch line is '") + kBatchLineStart + "N of state ID', as ask prints it";
  const std::size_t start = std::strlen(kBatchLineStart);
  std::size_t i = start;
  while (i < line.size() && isDigit(line[i])) {
    ++i;
  }
  const std::size_t digits = i - start;
  // A number has one spelling: '0' passes, '007' does not. With at most 18 digits, stoll below
  // cannot overflow.
  if (digits == 0 || digits > kMostNumberDigits || (digits > 1 && line[start] == '0')) {
    return "the batch line " + quoted(line) + " does not name a batch: " + expected;
  }
  name.number = std::stoll(line.substr(start, digits));
  name.state.clear();
  const std::size_t ofState = std::strlen(kOfState);
  if (i == line.size() || line[i] == ':') {
    return "the batch line " + quoted(line) +
           " names no state (a line of an older microag): answer the batch that ask prints now, "
           "headed by '" +
           kBatchLineStart + "N of state ID'";
  }
  if (line.compare(i, ofState, kOfState) != 0) {
    return "the batch line " + quoted(line) + " does not name a batch: " + expected;
  }
  i += ofState;
  // substr stops at the end of the line, so a cut identity comes out short, isStateIdentity
  // refuses it and i never passes line.size().
  const std::string state = line.substr(i, kIdentityDigits);
  i += state.size();
  if (!isStateIdentity(state) || (i < line.size() && line[i] != ':')) {
    return "the batch line " + quoted(line) + " does not name a state: " + expected +
           ", ID 16 hexadecimal digits";
  }
  name.state = state;
  return "";
}

std::string batchMismatch(const BatchName& told, std::int64_t waiting, const std::string& state) {
  // The state is compared first, since the numbers of two different states have no order between
  // them.
  if (told.state != state) {
    return "the results are of batch " + std::to_string(told.number) + " of state " + told.state +
           ", not of this state (" + state + ")";
  }
  if (told.number < waiting) {
    return "the state has moved on: batch " + std::to_string(told.number) +
           " was told already, the state waits for batch " + std::to_string(waiting);
  }
  if (told.number > waiting) {
    return "no ask gave batch " + std::to_string(told.number) + "; the state waits for batch " +
           std::to_string(waiting);
  }
  return "";
}

}  // namespace microag
