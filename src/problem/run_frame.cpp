#include "problem/run_frame.hpp"

#include <exception>
#include <iostream>
#include <new>

#include "problem/standard_output.hpp"

namespace microag {

int runFrame(const std::string& program, const RunHooks& run,
             const std::function<std::unique_ptr<MicroAG>()>& create) {
  try {
    const std::unique_ptr<MicroAG> engine = create();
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
  } catch (const std::bad_alloc&) {
    flushStandardOutput();
    std::cerr << program << ": not enough memory for this configuration\n";
  } catch (const std::exception& error) {
    flushStandardOutput();
    std::cerr << program << ": " << error.what() << "\n";
  }
  return kOutputFailureStatus;
}

}  // namespace microag
