// microag --problem-file FILE: the input is the file, read with the command
// line around it as a run would read it (its command is only read, never
// run). Every refusal is an InvalidOption; anything else escaping, or a
// sanitizer's report, is a fault.
#include <cstddef>
#include <cstdint>

#include "app/options.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  const std::string& path = file.holding(data, size);
  const char* argv[] = {"microag", "--problem-file", path.c_str(), "out.csv"};
  try {
    microag::readCommandLine(4, argv);
  } catch (const microag::InvalidOption&) {
  }
  return 0;
}
