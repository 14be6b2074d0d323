/*
 * Runs the problem that a microag command line describes inside the test process and, when the
 * engine reports cycle k to its observer, saves the state and asks the engine to stop. When k is
 * never reported, no checkpoint is written.
 */
#include "support/checkpoint_after_cycle.hpp"

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>

#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "engine/checkpoint.hpp"

void saveAfterCycle(const std::vector<std::string>& options, long k, const std::string& path) {
  using namespace microag;
  std::vector<std::string> arguments = {"microag"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // "out" takes the output file's place, which the options leave out. The pointers in argv stay
  // valid because arguments does not change after this.
  arguments.push_back("out");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) {
    argv.push_back(a.c_str());
  }
  const Options o = *readCommandLine(static_cast<int>(argv.size()), argv.data()).options;
  const Result run{
      o.problem->name, *o.seed, o.configuration, o.evaluations, 0, 0, 0.0, {}, {}, o.positionCount,
      o.preset,        {}};
  const std::string identity = runDocument(run, o.format, o.silent, o.indicators);
  const ReportDestination quiet(nullptr);
  setSeedTime(*o.seed);
  const auto engine = createProblem(*o.problem, o.configuration, nullptr);
  engine->cycleObserver = [&](long done) {
    if (done == k) {
      saveStateToFile(*engine, identity, path);
      engine->stopRequested = true;
    }
  };
  engine->Alg();
}
