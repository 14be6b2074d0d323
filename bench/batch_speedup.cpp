// One run of about 10,000 evaluations of an objective that takes 1 ms (ZDT1
// followed by a sleep, as a simulator that waits on something else would),
// timed with the serial evaluator and with the thread pool at several widths,
// for 1, 2, 4 and 15 micro-populations in lockstep; prints a markdown row per
// evaluator: evaluations, seconds, speed-up over the serial run of the same
// micro-populations, and whether its archive is that run's.
//
//   batch_speedup [MILLISECONDS] [EVALUATIONS]
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>
#include <microag/problem/catalogue.hpp>
#include "engine/checkpoint.hpp"

namespace {

struct Timed {
  double seconds;
  std::string state;
  long long evaluations;
};

Timed timedRun(const microag::Problem& p, const microag::Configuration& c, int threads,
               std::chrono::microseconds cost) {
  microag::setSeedTime(17);
  std::unique_ptr<MicroAG> engine;
  {
    const microag::ReportDestination quiet(nullptr);
    engine = microag::createProblem(p, c, nullptr);
  }
  engine->report = nullptr;
  const microag::ConcurrentEvaluation own = microag::concurrentEvaluation(p, *engine);
  const microag::ConcurrentEvaluation slow = [&](const int* cromosoma, double* f) {
    std::this_thread::sleep_for(cost);
    return own(cromosoma, f);
  };
  std::unique_ptr<microag::ThreadPoolEvaluator> pool;
  if (threads > 0) {
    pool = std::make_unique<microag::ThreadPoolEvaluator>(threads, slow);
    engine->evaluator = pool.get();
  } else {
    // The serial loop, with the same cost per evaluation.
    struct Serial : microag::Evaluator {
      const microag::ConcurrentEvaluation* f;
      void evaluate(MicroAG&, const std::vector<Individuo*>& batch) override {
        for (Individuo* ind : batch) {
          ind->violacion = (*f)(ind->cromosoma, ind->objetivos);
        }
      }
    };
    static Serial serial;
    serial.f = &slow;
    engine->evaluator = &serial;
  }
  const auto start = std::chrono::steady_clock::now();
  engine->Alg();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ostringstream state;
  microag::saveState(*engine, "bench", state);
  return {seconds, state.str(), static_cast<long long>(engine->evaluationCount)};
}

}  // namespace

int main(int argc, char** argv) {
  const double milliseconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  const long evaluations = argc > 2 ? std::atol(argv[2]) : 10000;
  const microag::Problem& p = *microag::findProblem("zdt1");
  const auto cost = std::chrono::microseconds(static_cast<long>(milliseconds * 1000));
  std::cout << "| K | evaluator | evaluations | seconds | speed-up | same archive |\n"
            << "|---|---|---|---|---|---|\n";
  for (const int populations : {1, 2, 4, 15}) {
    microag::Configuration c = microag::builtInConfiguration();
    c.nObj = p.nObj;
    c.variables = p.variables(p.nObj);
    c.microPopulations = populations;
    c.nCiclos = static_cast<int>(microag::cyclesForEvaluations(c, evaluations));
    const Timed serial = timedRun(p, c, 0, cost);
    std::cout << "| " << populations << " | serial | " << serial.evaluations << " | "
              << serial.seconds << " | 1 | yes |\n";
    for (const int threads : {1, 2, 4, 8, 15}) {
      const Timed t = timedRun(p, c, threads, cost);
      std::cout << "| " << populations << " | thread pool, " << threads << " | " << t.evaluations
                << " | " << t.seconds << " | " << serial.seconds / t.seconds << " | "
                << (t.state == serial.state ? "yes" : "NO") << " |\n";
    }
  }
  return 0;
}
