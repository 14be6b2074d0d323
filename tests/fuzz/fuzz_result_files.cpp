// microag-assess's result files and fronts (text, CSV or JSON): the input is
// the file. Every refusal is a std::runtime_error naming the file; anything
// else escaping, or a sanitizer's report, is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "assess/result_files.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  try {
    const microag::ReadFront read = microag::readFront(file.holding(data, size));
    static_cast<void>(read);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
