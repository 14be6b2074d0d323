#include "problem/run_frame.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>

#include "problem/standard_output.hpp"

namespace microag {

int runFrame(const std::string& program, const RunHooks& run,
             const std::function<std::unique_ptr<MicroAG>()>& create) {
  std::unique_ptr<MicroAG> engine;
  try {
    engine = create();
    engine->cycleObserver = run.cycleObserver;
    // The programs' observers report progress and save checkpoints: they
    // only read the engine (and may set stopRequested).
    engine->cycleObserverWrites = false;
    if (run.before) {
      run.before();
    }
    if (run.resumed) {
      engine->continueAlg();
    } else {
      engine->Alg();
    }
    if (run.after) {
      run.after(*engine);
    }
    engine->terminaSalida();
    if (run.standardOutput) {
      finishStandardOutput();
    }
    return 0;
  } catch (const DiagnosticStop& stop) {
    // What the stop prints after all that the run printed, then the status.
    std::cout << stop.output();
    flushStandardOutput();
    return kDiagnosticStopStatus;
  } catch (const EvaluationError& failure) {
    std::string more;
    if (run.evaluationFailed) {
      try {
        more = run.evaluationFailed(*engine);
      } catch (const std::exception& error) {
        more = std::string("; ") + error.what();
      }
    }
    flushStandardOutput();
    std::cerr << program << ": " << failure.what() << more << "\n";
    if (dynamic_cast<const LateEvaluation*>(&failure) != nullptr) {
      // A thread still runs the late evaluation and reads the engine: the
      // program ends here, the engine and the evaluator left as they are.
      std::cerr.flush();
      std::_Exit(kOutputFailureStatus);
    }
  } catch (const std::bad_alloc&) {
    flushStandardOutput();
    // One write each: the runs of a study share standard error.
    std::cerr << program + ": not enough memory for this configuration\n";
  } catch (const std::exception& error) {
    flushStandardOutput();
    std::cerr << program + ": " + error.what() + "\n";
  }
  return kOutputFailureStatus;
}

}  // namespace microag
