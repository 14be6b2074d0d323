// Asynchronous micro-populations against lockstep ones, when the evaluation
// times vary: ZDT1 followed by a sleep uniform in [LOW, HIGH] ms, drawn from
// the chromosome (a hash of its digits), so that a point takes the same time
// in every run. K micro-populations on T threads, about EVALUATIONS
// evaluations; the serial run, the lockstep pool and the asynchronous pool
// timed in ROUNDS rounds, paired and alternated (each round runs the three in
// another order); then the asynchronous run's completion order replayed on
// the pool and serially, whose states must be the recorded one's. Prints a
// markdown row per evaluator: median seconds, speed-up over the serial
// run's median, and the rounds' speed-ups.
//
//   async_speedup [K] [THREADS] [EVALUATIONS] [ROUNDS] [LOW] [HIGH]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>
#include <microag/problem/catalogue.hpp>
#include "engine/checkpoint.hpp"
#include "median.hpp"

namespace {

enum class Mode { serial, lockstep, asynchronous };

struct Timed {
  double seconds;
  std::string state;
  std::vector<int> order;
};

struct Bench {
  const microag::Problem& p;
  microag::Configuration c;
  int threads;
  double low, high;  // milliseconds

  Timed run(Mode mode, const std::vector<int>& replay = {}, bool pooled = true) const {
    microag::Configuration k = c;
    k.asynchronous = mode == Mode::asynchronous;
    microag::setSeedTime(17);
    std::unique_ptr<MicroAG> engine;
    {
      const microag::ReportDestination quiet(nullptr);
      engine = microag::createProblem(p, k, nullptr);
    }
    engine->report = nullptr;
    engine->replayOrder = replay;
    const microag::ConcurrentEvaluation own = microag::concurrentEvaluation(p, *engine);
    const auto digits = static_cast<std::size_t>(engine->retBits());
    const double lo = low;
    const double span = high - low;
    const microag::ConcurrentEvaluation slow = [&own, digits, lo, span](const int* cromosoma,
                                                                        double* f) {
      std::uint64_t h = 14695981039346656037ull;
      for (std::size_t i = 0; i < digits; ++i) {
        h = (h ^ static_cast<std::uint64_t>(cromosoma[i])) * 1099511628211ull;
      }
      const double share = static_cast<double>(h >> 11) / 9007199254740992.0;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(lo + span * share));
      return own(cromosoma, f);
    };
    struct Serial : microag::Evaluator {
      const microag::ConcurrentEvaluation* f = nullptr;
      void evaluate(MicroAG&, const std::vector<Individuo*>& batch) override {
        for (Individuo* ind : batch) {
          ind->violacion = (*f)(ind->cromosoma, ind->objetivos);
        }
      }
    } serial;
    serial.f = &slow;
    std::unique_ptr<microag::ThreadPoolEvaluator> pool;
    if (mode != Mode::serial && pooled) {
      pool = std::make_unique<microag::ThreadPoolEvaluator>(threads, slow);
      engine->evaluator = pool.get();
    } else {
      engine->evaluator = &serial;
    }
    const auto start = std::chrono::steady_clock::now();
    engine->Alg();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ostringstream state;
    microag::saveState(*engine, "bench", state);
    return {seconds, state.str(), engine->completionOrder};
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int populations = argc > 1 ? std::atoi(argv[1]) : 15;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 15;
  const long evaluations = argc > 3 ? std::atol(argv[3]) : 10000;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  const double low = argc > 5 ? std::atof(argv[5]) : 0.5;
  const double high = argc > 6 ? std::atof(argv[6]) : 1.5;
  const microag::Problem& p = *microag::findProblem("zdt1");
  microag::Configuration c = microag::builtInConfiguration();
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  c.microPopulations = populations;
  c.nCiclos = static_cast<int>(microag::cyclesForEvaluations(c, evaluations));
  const Bench bench{p, c, threads, low, high};
  const Mode modes[] = {Mode::serial, Mode::lockstep, Mode::asynchronous};
  std::vector<double> seconds[3];
  Timed lastAsynchronous;
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < 3; ++i) {
      const int m = (i + r) % 3;
      Timed t = bench.run(modes[m]);
      seconds[m].push_back(t.seconds);
      if (modes[m] == Mode::asynchronous) {
        lastAsynchronous = std::move(t);
      }
    }
  }
  const double serialSeconds = median(seconds[0]);
  std::cout << "K = " << populations << ", " << threads << " threads, "
            << microag::runEvaluations(c) << " evaluations of " << low << " to " << high << " ms, "
            << rounds << " rounds\n\n"
            << "| evaluator | median seconds | speed-up | rounds' speed-ups |\n"
            << "|---|---|---|---|\n";
  const char* names[] = {"serial", "lockstep, thread pool", "asynchronous, thread pool"};
  for (int m = 0; m < 3; ++m) {
    std::ostringstream each;
    for (std::size_t r = 0; r < seconds[m].size(); ++r) {
      each << (r == 0 ? "" : ", ") << seconds[0][r] / seconds[m][r];
    }
    std::cout << "| " << names[m] << " | " << median(seconds[m]) << " | "
              << serialSeconds / median(seconds[m]) << " | " << each.str() << " |\n";
  }
  const Timed pooled = bench.run(Mode::asynchronous, lastAsynchronous.order);
  const Timed serial = bench.run(Mode::asynchronous, lastAsynchronous.order, false);
  std::cout << "\nreplay of the last asynchronous run's " << lastAsynchronous.order.size()
            << " completions: on the pool "
            << (pooled.state == lastAsynchronous.state ? "byte-identical" : "DIFFERENT")
            << ", serially "
            << (serial.state == lastAsynchronous.state ? "byte-identical" : "DIFFERENT") << "\n";
  return pooled.state == lastAsynchronous.state && serial.state == lastAsynchronous.state ? 0 : 1;
}
