// microag tell's results file: the input is the file, read as the results of
// a batch of 4 points of 2 objectives, and its batch line checked against a
// state's. Every refusal is a ResultsRefusal; anything else escaping, or a
// sanitizer's report, is a fault.
#include <cstddef>
#include <cstdint>

#include "app/tell_results.hpp"
#include "engine/batch_name.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  try {
    const microag::TellResults told = microag::readTellResults(file.holding(data, size), 2, 4);
    static_cast<void>(microag::batchMismatch(told.batch, 54, "0123456789abcdef"));
  } catch (const microag::ResultsRefusal&) {
  }
  return 0;
}
