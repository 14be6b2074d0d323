// One run of the microag program: the output file and the checkpoint checked
// before anything is printed, the seed line, the engine on the options (or
// restored from the checkpoint of --resume), the run, and then its results:
// the checkpoint, the output file in the chosen format, the number of
// evaluations made, and a warning on standard error when the archive is
// empty. A signal (interrupts.hpp) stops the run after the cycle in
// progress; the results are then those of the archive reached, and standard
// error says what was written and how to go on.
#pragma once

#include <cstdint>
#include <string>

#include "app/options.hpp"

namespace microag {

// Where a run of a study reports: it writes nothing to standard output and
// sends its lines to the study's descriptor: "cycle <completed>" now and then
// when asked for progress, and "done <members> <evaluations> <cycles>" at the
// end.
struct RunDestination {
  int studyDescriptor = -1;
  bool studyProgress = false;
};

constexpr const char* kCycleLine = "cycle";
constexpr const char* kEndLine = "done";

// The program's only run of the options with the seed, writing the output
// file `file` and, when `checkpoint` is not empty, the checkpoints there:
// the seed line, the preset, "evaluations N" and "members N" (with --quiet
// the archive count and the time line in place of the members, with
// --verbose the encoding summary as well) and the indicators, on standard
// output (on standard error when the output file is "-", standard output),
// and a progress line when standard error is a terminal, erased before
// anything else is printed. Returns the exit status: 0;
// kOutputFailureStatus with a message on standard error; or, stopped by a
// signal, interruptionState.
int singleRun(const std::string& program, const Options& o, std::uint32_t seed,
              const std::string& file, const std::string& checkpoint);

// The same run as one run of a study, reporting to `destination`. Returns 0 (also
// when stopped by a signal: its "done" line says how far it went) or
// kOutputFailureStatus with a message on standard error.
int studyRun(const std::string& program, const Options& o, std::uint32_t seed,
             const std::string& file, const std::string& checkpoint,
             const RunDestination& destination);

}  // namespace microag
