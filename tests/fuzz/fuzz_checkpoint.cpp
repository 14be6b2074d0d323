// microag --resume FILE, and the run it resumes for a few cycles. The input is
// the checkpoint's payload, given the header and checksum that make it whole,
// so that the payload's own checks meet every mutation; an input that starts
// with the header line is the whole file. Every refusal is an InvalidOption
// or an InvalidState; anything else escaping, or a sanitizer's report, is a
// fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <microag/encoding/report_stream.hpp>
#include <microag/problem/catalogue.hpp>
#include "app/options.hpp"
#include "engine/checkpoint.hpp"
#include "input_file.hpp"

namespace {

constexpr int kCyclesRun = 5;
// Every checkpoint starts so; an input that does is taken as a whole file.
constexpr char kHeaderLine[] = "microag checkpoint\n";

// A configuration this small runs a few cycles at once; a larger one, which a
// forged identity may ask for, would measure the machine, not the reader.
bool small(const microag::Configuration& c) {
  return c.tamPob <= 64 && c.tamMemoria <= 256 && c.tamPareto <= 256 && c.nObj <= 5 &&
         c.variables.size() <= 64 && c.nDivisiones <= 64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string bytes =
      input.rfind(kHeaderLine, 0) == 0 ? input : microag::sealCheckpoint(input);
  const std::string& path =
      file.holding(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const char* argv[] = {"microag", "--resume", path.c_str(), "out.txt"};
  microag::CommandLine line;
  try {
    line = microag::readCommandLine(4, argv);
  } catch (const microag::InvalidOption&) {
    return 0;
  }
  const microag::Options& o = *line.options;
  if (!small(o.configuration)) {
    return 0;
  }
  const microag::ReportDestination quiet(nullptr);
  const std::unique_ptr<MicroAG> engine =
      microag::createProblem(*o.problem, o.configuration, nullptr);
  std::istringstream saved(o.resumption->content);
  try {
    // As the program does: under the identity saved, which --resume found to
    // be the run's.
    microag::restoreState(*engine, o.resumption->identity, saved);
  } catch (const microag::InvalidState&) {
    return 0;
  }
  const long start = engine->cyclesRun;
  engine->cycleObserver = [&](long done) {
    if (done - start >= kCyclesRun) {
      engine->stopRequested = true;
    }
  };
  engine->continueAlg();
  return 0;
}
