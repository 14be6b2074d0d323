// The programs' frame of a run, shared by truss2 and microag: construct the
// engine, run it, complete the output file, and turn every failure into a
// message on standard error and a non-zero exit status, a failure to write
// standard output included.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/diagnostic_stop.hpp>
#include "problem/standard_output.hpp"

namespace microag {

struct RunHooks {
  // Called just before Alg, when set.
  std::function<void()> before;
  // Called just after Alg, before the output file is completed, when set.
  std::function<void(MicroAG&)> after;
  // Called after every cycle with the number of cycles completed, when set.
  std::function<void(long)> cycleObserver;
  // Called when an evaluator fails (engine/batch.hpp), the batch still
  // waiting, when set: what it returns follows the failure's message.
  std::function<std::string(MicroAG&)> evaluationFailed;
  // Whether the run writes standard output, whose failure then fails it.
  bool standardOutput = true;
  // Whether the engine that `create` gives was restored from a saved state
  // (engine/checkpoint.hpp): it then continues (continueAlg) instead of
  // starting (Alg).
  bool resumed = false;
};

// Exit status of a run whose output file (or standard output) could not be
// opened or written.
constexpr int kOutputFailureStatus = 1;

// Runs the engine that `create` constructs. Returns 0 after a complete run whose
// output file and standard output were written in full; kDiagnosticStopStatus
// after a diagnostic stop of the archive (engine/diagnostic_stop.hpp), whose
// output() it prints to standard output and flushes; kOutputFailureStatus
// after an evaluator's failure (with evaluationFailed's words) and otherwise (with a line
// "<programa>: <reason>" on standard error). After a LateEvaluation, whose
// thread still reads the engine, it ends the process with
// kOutputFailureStatus once the message is out, without destroying anything.
int runFrame(const std::string& program, const RunHooks& run,
             const std::function<std::unique_ptr<MicroAG>()>& create);

}  // namespace microag
