// The answers of an outside evaluator (--evaluator): the input's first byte
// gives the number of objectives (1 to 16), the second the number of real
// constraint values (-1, the integer measure, to 6), the rest is the program's
// output, split into lines as the evaluator reads them (a line longer than
// kMostResultLineBytes is refused before it is parsed), each line read as a
// point's results. A refusal is a message; anything thrown, or a
// sanitizer's report, is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/result_lines.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const int nObj = 1 + data[0] % 16;
  const int nConstraints = data[1] % 8 - 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.size() > microag::kMostResultLineBytes || microag::isSkippedLine(line)) {
      continue;
    }
    microag::ResultLine read;
    static_cast<void>(microag::readResultLine(line, nObj, read, nConstraints));
  }
  return 0;
}
