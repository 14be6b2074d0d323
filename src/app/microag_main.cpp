// The microag program: runs of a problem of the catalogue, configured on the
// command line (microag --help) or in a JSON file, with the output file and
// the report lines of the truss2 program; SIGINT and SIGTERM stop a run
// with its results saved (interrupts.hpp). Usage: microag [OPTIONS]
// OUTPUT_FILE.
#include <csignal>
#include <exception>
#include <iostream>

#include "app/ask_tell_command.hpp"
#include "app/interrupts.hpp"
#include "app/options.hpp"
#include "app/seeds.hpp"
#include "app/single_run.hpp"
#include "app/study.hpp"
#include "problem/run_frame.hpp"

int main(int argc, char** argv) {
  microag::prepareStandardOutput();
  const char* program = argc > 0 ? argv[0] : "microag";
  if (microag::isAskOrTell(argc, argv)) {
    return microag::askOrTell(argc, argv);
  }
  microag::CommandLine line;
  try {
    line = microag::readCommandLine(argc, argv);
  } catch (const microag::InvalidOption& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return microag::kInvalidInputStatus;
  }
  for (const std::string& warning : line.warnings) {
    std::cerr << program << ": " << warning << "\n";
  }
  try {
    if (!line.options) {
      std::cout << line.text;
      microag::finishStandardOutput();
      return 0;
    }
    const microag::Options& options = *line.options;
    microag::handleInterruptions();
    // A file size limit (ulimit -f) fails the write that passes it with EFBIG,
    // reported as any other write failure, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (options.runs) {
      return microag::runStudy(program, options);
    }
    const std::uint32_t seed = options.seed ? *options.seed : microag::randomSeed();
    return microag::singleRun(program, options, seed, options.outputFileName,
                              options.checkpoint.value_or(""));
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return microag::kOutputFailureStatus;
  }
}
