// microag --config FILE: the input is the file. Every refusal is an
// InvalidOption; anything else escaping, or a sanitizer's report, is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/options.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  const std::string& path = file.holding(data, size);
  const char* argv[] = {"microag", "--config", path.c_str(), "out.txt"};
  try {
    microag::readCommandLine(4, argv);
  } catch (const microag::InvalidOption&) {
  }
  return 0;
}
