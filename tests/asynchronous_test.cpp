// Asynchronous micro-populations: the order in which their batches complete
// fixes the run. Replayed, a recorded order gives the recorded state byte for
// byte, whatever evaluates the batches; a state saved at a cycle's end, or
// when a batch fails, goes on to the same end given the same order; the
// serial run is deterministic, and one micro-population runs as in lockstep.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/study_preset.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>
#include <microag/problem/catalogue.hpp>
#include "engine/checkpoint.hpp"
#include "engine/completion_log.hpp"

using namespace microag;

namespace {

// A queue whose batches complete in a shuffled order (or the one asked
// for), each evaluated serially when received; receive number `failing`
// (0 the first) fails.
class ShuffledQueue : public Evaluator, public BatchQueue {
 public:
  explicit ShuffledQueue(unsigned seed, int failing = -1) : order_(seed), failing_(failing) {}
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override {
    SerialEvaluator().evaluate(engine, batch);
  }
  BatchQueue* batchQueue() override { return this; }
  void send(MicroAG& engine, int tag, const std::vector<Individuo*>& batch) override {
    engine_ = &engine;
    sent_.emplace_back(tag, batch);
  }
  int receive(int tag) override {
    if (received_++ == failing_) {
      throw EvaluationError("point 1: the simulator crashed");
    }
    auto it = sent_.begin();
    if (tag >= 0) {
      it =
          std::find_if(sent_.begin(), sent_.end(), [tag](const auto& s) { return s.first == tag; });
    } else {
      it += static_cast<long>(order_() % sent_.size());
    }
    const auto [k, batch] = *it;
    sent_.erase(it);
    evaluate(*engine_, batch);
    return k;
  }
  void withdraw() noexcept override { sent_.clear(); }

 private:
  std::mt19937 order_;
  int failing_;
  int received_ = 0;
  MicroAG* engine_ = nullptr;
  std::vector<std::pair<int, std::vector<Individuo*>>> sent_;
};

struct Case {
  const char* problem;
  bool study;
  int populations, tamPob, nGenMicro;
};

// Short runs: the engine's own algorithm and the study preset, a population
// without pairs and cycles without micro-generations among them.
const Case kCases[] = {{"zdt1", false, 3, 4, 4},
                       {"kursawe", true, 4, 4, 1},
                       {"tanaka", false, 2, 6, 2},
                       {"dtlz2", true, 5, 2, 1},
                       {"zdt1", false, 3, 4, 0}};

Configuration configuration(const Case& k) {
  const Problem& p = *findProblem(k.problem);
  Configuration c = builtInConfiguration();
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  c.tamPareto = 8;
  c.periodoElitismo = 5;
  if (k.study) {
    applyStudyPreset(c);
  }
  c.microPopulations = k.populations;
  c.asynchronous = true;
  c.tamPob = k.tamPob;
  c.nGenMicro = k.nGenMicro;
  c.nCiclos = 20;
  return c;
}

std::string name(const Case& k) {
  return std::string(k.problem) + (k.study ? " study" : "") + " K " +
         std::to_string(k.populations) + " tamPob " + std::to_string(k.tamPob) + " nGenMicro " +
         std::to_string(k.nGenMicro);
}

std::unique_ptr<MicroAG> engineOf(const Configuration& c, const char* problem,
                                  std::time_t seed = 7) {
  setSeedTime(seed);
  const ReportDestination quiet(nullptr);
  auto engine = createProblem(*findProblem(problem), c, nullptr);
  engine->report = nullptr;
  return engine;
}

std::string stateOf(const MicroAG& engine) {
  std::ostringstream state;
  saveState(engine, "asynchronous", state);
  return state.str();
}

// The state at the end of a run with that evaluator (serial when null),
// following `replay` when it is not empty; `observe` sees every cycle's end.
std::string runWith(const Case& k, Evaluator* evaluator, const std::vector<int>& replay = {},
                    std::vector<int>* order = nullptr,
                    const std::function<void(MicroAG&)>& observe = nullptr) {
  const auto engine = engineOf(configuration(k), k.problem);
  engine->evaluator = evaluator;
  engine->replayOrder = replay;
  if (observe) {
    engine->cycleObserver = [&](long) { observe(*engine); };
  }
  engine->Alg();
  if (order != nullptr) {
    *order = engine->completionOrder;
  }
  return stateOf(*engine);
}

TEST(Asynchronous, AReplayedOrderGivesTheRecordedStateWhateverEvaluates) {
  for (const Case& k : kCases) {
    const Configuration c = configuration(k);
    std::vector<int> recorded;
    ShuffledQueue shuffled(3);
    const std::string expected = runWith(k, &shuffled, {}, &recorded);
    // A batch per micro-generation of each micro-population's cycles: the
    // lockstep run's evaluations.
    const std::size_t batches = k.tamPob >= 2
                                    ? static_cast<std::size_t>(c.nCiclos) *
                                          static_cast<std::size_t>(k.nGenMicro * k.populations)
                                    : 0;
    EXPECT_EQ(recorded.size(), batches) << name(k);
    const auto engine = engineOf(c, k.problem);
    std::istringstream end(expected);
    restoreState(*engine, "asynchronous", end);
    EXPECT_EQ(engine->evaluationCount, runEvaluations(c)) << name(k);
    // Another order is another run.
    if (k.nGenMicro > 0) {
      ShuffledQueue other(4);
      EXPECT_NE(runWith(k, &other), expected) << name(k);
    }
    EXPECT_EQ(runWith(k, nullptr, recorded), expected) << name(k) << " serial";
    ShuffledQueue again(5);
    EXPECT_EQ(runWith(k, &again, recorded), expected) << name(k) << " shuffled";
    // The thread pool, its points taking varied times.
    const auto probe = engineOf(c, k.problem);
    const ConcurrentEvaluation own = concurrentEvaluation(*findProblem(k.problem), *probe);
    const ConcurrentEvaluation jittered = [&own](const int* cromosoma, double* f) {
      std::this_thread::sleep_for(std::chrono::microseconds(cromosoma[0] * 50 + cromosoma[1] * 30));
      return own(cromosoma, f);
    };
    ThreadPoolEvaluator pool(4, jittered);
    EXPECT_EQ(runWith(k, &pool, recorded), expected) << name(k) << " threads";
    // The pool's own order, replayed serially.
    std::vector<int> pooled;
    const std::string free = runWith(k, &pool, {}, &pooled);
    EXPECT_EQ(runWith(k, nullptr, pooled), free) << name(k) << " threads' order";
  }
}

// Saved at a cycle's end with batches in flight, or when a batch fails, and
// continued in a new engine of another seed with the whole recorded order,
// the run ends in the uninterrupted run's state.
TEST(Asynchronous, AResumedRunEqualsTheUninterruptedOneGivenTheSameOrder) {
  for (const Case& k : kCases) {
    std::vector<int> recorded;
    std::vector<std::string> saved;
    ShuffledQueue shuffled(8);
    const std::string expected = runWith(k, &shuffled, {}, &recorded, [&](MicroAG& engine) {
      if (engine.cyclesRun == 1 || engine.cyclesRun == 7 || engine.cyclesRun == 20) {
        saved.push_back(stateOf(engine));
      }
    });
    ASSERT_EQ(saved.size(), 3u) << name(k);
    for (const int failing : {0, 5, 23}) {
      if (static_cast<std::size_t>(failing) >= recorded.size()) {
        continue;
      }
      const auto engine = engineOf(configuration(k), k.problem);
      ShuffledQueue failingQueue(8, failing);
      engine->evaluator = &failingQueue;
      engine->replayOrder = recorded;
      EXPECT_THROW(engine->Alg(), EvaluationError) << name(k);
      EXPECT_EQ(engine->completionOrder.size(), static_cast<std::size_t>(failing));
      saved.push_back(stateOf(*engine));
    }
    for (std::size_t s = 0; s < saved.size(); ++s) {
      const auto engine = engineOf(configuration(k), k.problem, 1);
      std::istringstream origin(saved[s]);
      restoreState(*engine, "asynchronous", origin);
      engine->replayOrder = recorded;
      engine->continueAlg();
      EXPECT_EQ(engine->completionOrder, recorded) << name(k) << " state " << s;
      EXPECT_EQ(stateOf(*engine), expected) << name(k) << " state " << s;
    }
  }
}

// A point that fails on the pool fails the run, naming it, with every batch
// out withdrawn; the state saved then goes on to the run's end.
TEST(Asynchronous, APointThatFailsOnThePoolEndsTheRunWithItsStateWhole) {
  const Case k{"zdt1", false, 6, 4, 2};
  const Configuration c = configuration(k);
  const auto engine = engineOf(c, k.problem);
  const ConcurrentEvaluation own = concurrentEvaluation(*findProblem(k.problem), *engine);
  std::atomic<int> calls{0};
  const ConcurrentEvaluation failing = [&](const int* cromosoma, double* f) {
    std::this_thread::sleep_for(std::chrono::microseconds(20 + cromosoma[0] * 40));
    if (++calls == 300) {
      throw std::runtime_error("the simulator crashed");
    }
    return own(cromosoma, f);
  };
  ThreadPoolEvaluator pool(4, failing);
  engine->evaluator = &pool;
  try {
    engine->Alg();
    ADD_FAILURE() << "the run did not fail";
  } catch (const EvaluationError& failure) {
    EXPECT_NE(std::string(failure.what()).find("of a batch of 4 failed: the simulator crashed"),
              std::string::npos)
        << failure.what();
  }
  const std::string saved = stateOf(*engine);
  const auto resumed = engineOf(c, k.problem, 1);
  std::istringstream origin(saved);
  restoreState(*resumed, "asynchronous", origin);
  resumed->continueAlg();
  EXPECT_EQ(resumed->evaluationCount, runEvaluations(c));
}

TEST(Asynchronous, TheSerialRunTakesTheBatchesInTheOrderSent) {
  const Case k{"zdt1", true, 4, 4, 2};
  std::vector<int> order;
  const std::string serial = runWith(k, nullptr, {}, &order);
  SerialEvaluator explicitSerial;
  EXPECT_EQ(runWith(k, &explicitSerial), serial);
  ASSERT_EQ(order.size(), 20u * 2 * 4);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i], static_cast<int>(i % 4)) << i;
  }
  // Not the lockstep run, whose draws come in another order.
  Configuration lockstep = configuration(k);
  lockstep.asynchronous = false;
  const auto engine = engineOf(lockstep, k.problem);
  engine->Alg();
  const auto again = engineOf(configuration(k), k.problem);
  again->Alg();
  const auto objectives = [](MicroAG& m) {
    std::vector<std::vector<double>> f;
    for (const Solution& s : m.solutions()) {
      f.push_back(s.objetivos);
    }
    return f;
  };
  EXPECT_NE(objectives(*engine), objectives(*again));
}

// One micro-population waits for no other: its run is the lockstep one, but
// for the configuration the state names.
TEST(Asynchronous, OneMicroPopulationRunsAsInLockstep) {
  Configuration c = configuration({"kursawe", true, 1, 4, 2});
  const auto asynchronous = engineOf(c, "kursawe");
  asynchronous->Alg();
  c.asynchronous = false;
  const auto lockstep = engineOf(c, "kursawe");
  lockstep->Alg();
  EXPECT_EQ(asynchronous->solutions().size(), lockstep->solutions().size());
  for (std::size_t i = 0; i < lockstep->solutions().size(); ++i) {
    EXPECT_EQ(asynchronous->solutions()[i].objetivos, lockstep->solutions()[i].objetivos);
  }
  EXPECT_TRUE(asynchronous->completionOrder.empty());
}

TEST(Asynchronous, AReplayThatDoesNotFitIsRefused) {
  const Case k{"zdt1", false, 3, 4, 2};
  std::vector<int> recorded;
  runWith(k, nullptr, {}, &recorded);
  std::vector<int> waitingForNone = recorded;
  waitingForNone[1] = waitingForNone[0];  // taken in already
  std::vector<int> unknown = recorded;
  unknown[4] = 3;
  const std::vector<int> tooShort(recorded.begin(), recorded.end() - 1);
  for (const std::vector<int>& replay : {waitingForNone, unknown, tooShort}) {
    EXPECT_THROW(runWith(k, nullptr, replay), ReplayError);
  }
  // A state whose completions are not the replay's beginning.
  std::string saved;
  runWith(k, nullptr, {}, nullptr, [&](MicroAG& engine) {
    if (engine.cyclesRun == 3) {
      saved = stateOf(engine);
    }
  });
  std::vector<int> other = recorded;
  std::swap(other[0], other[1]);
  const auto engine = engineOf(configuration(k), k.problem);
  std::istringstream origin(saved);
  restoreState(*engine, "asynchronous", origin);
  engine->replayOrder = other;
  EXPECT_THROW(engine->continueAlg(), ReplayError);
}

TEST(Asynchronous, AskAndTellRefuseAsynchronousMicroPopulations) {
  const auto engine = engineOf(configuration({"zdt1", false, 2, 4, 1}), "zdt1");
  EXPECT_THROW(AskTell{*engine}, InvalidConfiguration);
}

TEST(CompletionLog, ReadsBackWhatIsWrittenAndNamesAFault) {
  std::vector<int> order;
  for (int i = 0; i < 75; ++i) {
    order.push_back((i * 7) % 15);
  }
  const std::string text = completionLogText(order, 15);
  EXPECT_EQ(text.substr(0, text.find('\n')), "microag completion order: 15 micro-populations");
  EXPECT_EQ(readCompletionLog(text, 15), order);
  EXPECT_EQ(readCompletionLog(completionLogText({}, 2), 2), std::vector<int>{});
  const std::pair<std::string, std::string> faults[] = {
      {"1 2 3\n", "not a completion log"},
      {text, "recorded by a run of 15 micro-populations, this one has 4"},
      {"microag completion order: 3 micro-populations\n1 4\n", "completion 2 is '4'"},
      {"microag completion order: 3 micro-populations\n1 x\n", "completion 2 is 'x'"},
      {"microag completion order: 3 micro-populations\n0\n", "completion 1 is '0'"},
  };
  for (const auto& [log, reason] : faults) {
    try {
      readCompletionLog(log, log == text ? 4 : 3);
      ADD_FAILURE() << log;
    } catch (const std::runtime_error& fault) {
      EXPECT_NE(std::string(fault.what()).find(reason), std::string::npos) << fault.what();
    }
  }
}

}  // namespace
