// microag-assess's result files and fronts (text, CSV or JSON), and the
// traces among them (microag --trace's CSV, a JSON result's "trace"): the
// input is the file, read by both readers as microag-assess reads each file
// given. Every refusal is a std::runtime_error naming the file; anything
// else escaping, or a sanitizer's report, is a fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "assess/result_files.hpp"
#include "assess/trace.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  const std::string& path = file.holding(data, size);
  try {
    const microag::ReadFront read = microag::readFront(path);
    static_cast<void>(read);
  } catch (const std::runtime_error&) {
  }
  try {
    const std::optional<microag::Trace> trace = microag::readTrace(path);
    static_cast<void>(trace);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
