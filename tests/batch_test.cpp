// The run in batches: whatever evaluates the batches, at whatever width and
// in whatever order it fills in the results, the run ends in the same state,
// bit for bit (its archive, memory, generators and counters); a state saved
// while a batch waits, or when an evaluator fails, goes on to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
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
#include "engine/result_lines.hpp"

using namespace microag;

namespace {

// Evaluates a batch in slices of `width` points, the slices in a shuffled
// order and each slice from its last point to its first, as a pool whose
// results come back in any order would.
class ScrambledEvaluator : public Evaluator {
 public:
  explicit ScrambledEvaluator(std::size_t width) : width_(width), order_(width) {}
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override {
    sizes.push_back(batch.size());
    std::vector<std::size_t> slices;
    for (std::size_t s = 0; s < batch.size(); s += width_) {
      slices.push_back(s);
    }
    std::shuffle(slices.begin(), slices.end(), order_);
    for (const std::size_t s : slices) {
      for (std::size_t i = std::min(batch.size(), s + width_); i-- > s;) {
        engine.evalua(batch[i]->cromosoma, batch[i]->objetivos);
        batch[i]->violacion = engine.restricciones(batch[i]->cromosoma);
      }
    }
  }
  std::vector<std::size_t> sizes;

 private:
  std::size_t width_;
  std::mt19937 order_;
};

// Fails the batch of that number (0 the first), having written nonsense into
// the first point's objectives.
class FailingEvaluator : public Evaluator {
 public:
  explicit FailingEvaluator(int failing) : failing_(failing) {}
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override {
    if (batches_++ == failing_) {
      batch.front()->objetivos[0] = -1e300;
      throw EvaluationError("point 1: the simulator crashed");
    }
    SerialEvaluator().evaluate(engine, batch);
  }

 private:
  int failing_;
  int batches_ = 0;
};

// A short run of the problem that fills its archive, with the engine's own
// algorithm or with the "study" preset, of `populations` micro-populations.
Configuration configuration(const Problem& p, bool study, int populations = 1) {
  Configuration c = builtInConfiguration();
  c.microPopulations = populations;
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  c.tamPareto = 8;
  c.periodoElitismo = 5;
  if (study) {
    applyStudyPreset(c);
  }
  c.nCiclos = 25;
  return c;
}

std::unique_ptr<MicroAG> engineOf(const Problem& p, const Configuration& c, std::time_t seed = 7) {
  setSeedTime(seed);
  const ReportDestination quiet(nullptr);
  auto engine = createProblem(p, c, nullptr);
  engine->report = nullptr;
  return engine;
}

std::string stateOf(const MicroAG& engine) {
  std::ostringstream state;
  saveState(engine, "batch", state);
  return state.str();
}

std::string wholeRun(const Problem& p, const Configuration& c, Evaluator* evaluator) {
  const auto engine = engineOf(p, c);
  engine->evaluator = evaluator;
  engine->Alg();
  return stateOf(*engine);
}

TEST(Batches, EveryEvaluatorWidthAndOrderEndsInTheSameState) {
  for (const Problem& p : catalogue()) {
    for (const bool study : {false, true}) {
      for (const int populations : {1, 2, 4}) {
        const Configuration c = configuration(p, study, populations);
        const std::string run =
            std::string(p.name) + (study ? " study" : "") + " K " + std::to_string(populations);
        const std::string expected = wholeRun(p, c, nullptr);
        SerialEvaluator serial;
        EXPECT_EQ(wholeRun(p, c, &serial), expected) << run << " serial";
        for (const std::size_t width : {1, 3, 4, 7, 1000}) {
          ScrambledEvaluator scrambled(width);
          EXPECT_EQ(wholeRun(p, c, &scrambled), expected) << run << " width " << width;
        }
        // A limit that no evaluation reaches changes nothing either.
        for (const auto& [threads, limit] :
             {std::pair{1, 0.0}, {2, 0.0}, {4, 0.0}, {15, 0.0}, {1, 60.0}, {3, 60.0}}) {
          const auto engine = engineOf(p, c);
          ThreadPoolEvaluator pool(threads, concurrentEvaluation(p, *engine), limit);
          engine->evaluator = &pool;
          engine->Alg();
          EXPECT_EQ(stateOf(*engine), expected)
              << run << " threads " << threads << " limit " << limit;
        }
      }
    }
  }
}

// Lockstep micro-populations are not copies of one another, and each of
// them matters: the archive of K = 2 is neither K = 1's nor K = 3's.
TEST(Batches, EachNumberOfMicroPopulationsIsARunOfItsOwn) {
  const Problem& p = *findProblem("zdt1");
  std::vector<std::vector<Solution>> fronts;
  for (const int populations : {1, 2, 3}) {
    const auto engine = engineOf(p, configuration(p, false, populations));
    engine->Alg();
    fronts.push_back(engine->solutions());
  }
  const auto same = [](const std::vector<Solution>& a, const std::vector<Solution>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const Solution& x, const Solution& y) { return x.objetivos == y.objetivos; });
  };
  EXPECT_FALSE(same(fronts[0], fronts[1]));
  EXPECT_FALSE(same(fronts[1], fronts[2]));
}

TEST(Batches, GatherTheStartThenEachMicroGenerationsChildren) {
  struct Case {
    int tamPob, nGenMicro, nCiclos, microPopulations;
  };
  const Problem& kursawe = *findProblem("kursawe");
  for (const Case k : {Case{4, 4, 6, 1}, Case{6, 2, 3, 1}, Case{2, 0, 4, 1}, Case{8, 1, 5, 1},
                       Case{4, 4, 6, 3}, Case{2, 0, 4, 2}, Case{6, 1, 2, 16}}) {
    Configuration c = configuration(kursawe, false, k.microPopulations);
    c.tamPob = k.tamPob;
    c.nGenMicro = k.nGenMicro;
    c.nCiclos = k.nCiclos;
    const auto engine = engineOf(kursawe, c);
    ScrambledEvaluator counting(1);
    engine->evaluator = &counting;
    engine->Alg();
    // The start holds the first micro-population only: the others are
    // drawn from the memory before they are evaluated.
    const auto children = static_cast<std::size_t>(k.tamPob * k.microPopulations);
    std::vector<std::size_t> expected{static_cast<std::size_t>(k.tamPob + c.tamMemoria)};
    expected.resize(1 + static_cast<std::size_t>(k.nCiclos * k.nGenMicro), children);
    EXPECT_EQ(counting.sizes, expected) << "tamPob " << k.tamPob << " K " << k.microPopulations;
    std::int64_t evaluations = 0;
    for (const std::size_t n : counting.sizes) {
      evaluations += static_cast<std::int64_t>(n);
    }
    EXPECT_EQ(engine->evaluationCount, evaluations);
    EXPECT_EQ(runEvaluations(c), evaluations);
  }
}

// The state saved while batch k waits, restored into an engine of another
// seed and continued, ends as the run without a stop; so does the state saved
// when an evaluator fails batch k, continued with one that does not.
// The expensive preset's run also saves the evaluated points its model is
// fitted to (binh-korn's 20, replaced as the run goes), before the batch's
// position; with screeningHistory 0 it keeps none.
TEST(Batches, AStateSavedWhileABatchWaitsGoesOnWithThatBatch) {
  const struct {
    const char* name;
    int populations;
    bool expensive;
    int history;  // screeningHistory over the expensive preset's; -1 keeps it
  } runs[] = {{"zdt1", 1, false, -1},
              {"osyczka-kundu", 1, false, -1},
              {"zdt1", 3, false, -1},
              {"binh-korn", 1, true, -1},
              {"binh-korn", 1, true, 0}};
  for (const auto& [name, populations, expensive, history] : runs) {
    const Problem& p = *findProblem(name);
    Configuration c = configuration(p, false, populations);
    if (expensive) {
      findPreset("expensive")->apply(c);
      c.nCiclos = 120;
      c.screeningHistory = history < 0 ? c.screeningHistory : history;
    }
    const std::string expected = wholeRun(p, c, nullptr);
    for (const int k : {0, 1, 2, 37, 99}) {
      std::string waiting;
      {
        const auto engine = engineOf(p, c);
        RunSteps steps(*engine);
        bool more = steps.start();
        SerialEvaluator serial;
        for (int b = 0; b < k && more; ++b) {
          serial.evaluate(*engine, steps.batch());
          more = steps.advance();
        }
        ASSERT_TRUE(more);
        waiting = stateOf(*engine);
      }
      std::string failed;
      {
        const auto engine = engineOf(p, c);
        FailingEvaluator failing(k);
        engine->evaluator = &failing;
        EXPECT_THROW(engine->Alg(), EvaluationError);
        failed = stateOf(*engine);
      }
      for (const std::string& saved : {waiting, failed}) {
        const auto engine = engineOf(p, c, 1);
        std::istringstream origin(saved);
        restoreState(*engine, "batch", origin);
        EXPECT_EQ(engine->position.waiting, k == 0 ? Waiting::start : Waiting::children);
        engine->continueAlg();
        EXPECT_EQ(stateOf(*engine), expected) << name << " K " << populations << " batch " << k;
      }
    }
  }
}

// The pool calls workers only for points that cost more than a call, never
// more threads than a batch's points: a cheap evaluation stays on the calling
// thread, a costly one (a sleep) is spread, and a cost that changes in the
// run moves from one to the other; the run ends in the serial run's state
// whichever thread evaluated what.
TEST(Batches, AThreadPoolCallsWorkersOnlyWhenThePointsAreWorthIt) {
  struct Counting : Evaluator {
    ThreadPoolEvaluator* pool = nullptr;
    std::atomic<bool> costly{false};
    int cost = 0;  // 0 cheap, 1 costly, 2 costly in turns of 25 batches
    std::mutex mutex;
    std::vector<std::thread::id> threads;  // those of the batch
    int batches = 0, alone = 0, spread = 0, widest = 0;
    void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override {
      costly = cost == 1 || (cost == 2 && batches / 25 % 2 == 1);
      threads.clear();
      pool->evaluate(engine, batch);
      ++batches;
      std::sort(threads.begin(), threads.end());
      const auto distinct =
          static_cast<int>(std::unique(threads.begin(), threads.end()) - threads.begin());
      alone += distinct == 1 && threads.front() == std::this_thread::get_id() ? 1 : 0;
      spread += distinct > 1 ? 1 : 0;
      widest = std::max(widest, distinct - static_cast<int>(batch.size()));
    }
  };
  for (const auto& [name, populations] : {std::pair{"zdt1", 1}, {"osyczka-kundu", 4}}) {
    const Problem& p = *findProblem(name);
    const Configuration c = configuration(p, false, populations);
    const std::string expected = wholeRun(p, c, nullptr);
    for (const int threads : {4, 15}) {
      for (const int cost : {0, 1, 2}) {
        const std::string run = std::string(name) + " threads " + std::to_string(threads) +
                                " cost " + std::to_string(cost);
        const auto engine = engineOf(p, c);
        const ConcurrentEvaluation own = concurrentEvaluation(p, *engine);
        Counting counting;
        counting.cost = cost;
        ThreadPoolEvaluator pool(threads, [&](const int* cromosoma, double* f) {
          if (counting.costly) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
          }
          const std::lock_guard<std::mutex> lock(counting.mutex);
          counting.threads.push_back(std::this_thread::get_id());
          return own(cromosoma, f);
        });
        counting.pool = &pool;
        engine->evaluator = &counting;
        engine->Alg();
        EXPECT_EQ(stateOf(*engine), expected) << run;
        EXPECT_LE(counting.widest, 0) << run << ": more threads than points";
        if (cost == 0 && populations == 1) {
          // Four points of ZDT1 cost far less than a call, even in a build
          // under the sanitizers (K = 4's sixteen may not there).
          EXPECT_GE(counting.alone, counting.batches * 9 / 10) << run;
        } else if (cost != 0) {
          EXPECT_GT(counting.spread, 0) << run;
        }
      }
    }
  }
  EXPECT_THROW(ThreadPoolEvaluator(ThreadPoolEvaluator::kMostThreads + 1,
                                   [](const int*, double*) { return 0; }),
               std::invalid_argument);
}

// A failing evaluation ends the batch with the first failed point named,
// whichever thread met it; the pool then evaluates the next batch in full.
TEST(Batches, AThreadPoolNamesThePointThatFailed) {
  const Problem& p = *findProblem("zdt1");
  const Configuration c = configuration(p, false);
  const auto engine = engineOf(p, c);
  RunSteps steps(*engine);
  ASSERT_TRUE(steps.start());
  const std::vector<Individuo*> batch = steps.batch();
  const ConcurrentEvaluation own = concurrentEvaluation(p, *engine);
  for (const int threads : {1, 4}) {
    ThreadPoolEvaluator pool(threads, [&](const int* cromosoma, double* f) {
      if (cromosoma == batch[5]->cromosoma || cromosoma == batch[9]->cromosoma) {
        throw std::runtime_error("no licence left");
      }
      return own(cromosoma, f);
    });
    try {
      pool.evaluate(*engine, batch);
      ADD_FAILURE() << "no failure";
    } catch (const EvaluationError& e) {
      EXPECT_EQ(std::string(e.what()), "the evaluation of point 6 of a batch of " +
                                           std::to_string(batch.size()) +
                                           " failed: no licence left");
    }
    const std::vector<Individuo*> rest(batch.begin(), batch.begin() + 5);
    rest.front()->objetivos[0] = -1.0;
    pool.evaluate(*engine, rest);
    EXPECT_NE(rest.front()->objetivos[0], -1.0) << threads;
  }
  EXPECT_THROW(ThreadPoolEvaluator(0, own), std::invalid_argument);
  EXPECT_THROW(ThreadPoolEvaluator(2, own, -1.0), std::invalid_argument);
}

// An evaluation past the limit fails the batch at once, whatever the others
// do; its thread runs on without touching the engine, the pool refuses the
// next batch, and its destructor does not wait for that thread.
TEST(Batches, AThreadPoolLeavesALateEvaluationRunning) {
  const Problem& p = *findProblem("zdt1");
  const Configuration c = configuration(p, false);
  const auto engine = engineOf(p, c);
  RunSteps steps(*engine);
  ASSERT_TRUE(steps.start());
  const std::vector<Individuo*> batch = steps.batch();
  const ConcurrentEvaluation own = concurrentEvaluation(p, *engine);
  static std::atomic<bool> release{false};
  static std::atomic<bool> returned{false};
  const std::string before = stateOf(*engine);
  {
    ThreadPoolEvaluator pool(
        3,
        [&](const int* cromosoma, double* f) {
          const int violation = own(cromosoma, f);
          if (std::equal(cromosoma, cromosoma + engine->retBits(), batch[2]->cromosoma)) {
            for (int i = 0; i < 1000 && !release.load(); ++i) {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            returned = true;
          }
          return violation;
        },
        0.05);
    try {
      pool.evaluate(*engine, batch);
      ADD_FAILURE() << "no failure";
    } catch (const LateEvaluation& e) {
      EXPECT_EQ(std::string(e.what()), "the evaluation of point 3 of a batch of " +
                                           std::to_string(batch.size()) +
                                           " did not finish within 0.05 seconds; its thread is "
                                           "left running");
    }
    EXPECT_FALSE(returned.load());
    EXPECT_THROW(pool.evaluate(*engine, batch), EvaluationError);
  }
  release = true;
  while (!returned.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker's way out
  EXPECT_EQ(stateOf(*engine), before) << "the late thread wrote into the engine";
}

// A state saved between two cycles keeps the form it had: it ends where the
// arrays end, without the position of a waiting batch.
TEST(Batches, AStateBetweenCyclesSavesNoPosition) {
  const Problem& p = *findProblem("kursawe");
  const auto engine = engineOf(p, configuration(p, false));
  std::string between;
  engine->cycleObserver = [&](long complete) {
    if (complete == 3) {
      between = stateOf(*engine);
    }
  };
  RunSteps steps(*engine);
  bool more = steps.start();
  std::string inside;
  while (more && engine->cyclesRun < 3) {
    SerialEvaluator().evaluate(*engine, steps.batch());
    more = steps.advance();
  }
  inside = stateOf(*engine);
  // Two ints more, and everything else (the checksum and length aside) alike.
  EXPECT_EQ(inside.size(), between.size() + 2 * sizeof(int));
}

}  // namespace

namespace {

// The run driven by ask and tell, evaluated with the problem's own formulas,
// the state saved and restored into a new engine between the ask and the tell
// of every seventh batch.
TEST(AskTell, DrivesTheRunToTheArchiveOfTheInternalRun) {
  const std::pair<const char*, int> runs[] = {{"kursawe", 1}, {"tanaka", 1}, {"tanaka", 4}};
  for (const auto& [name, populations] : runs) {
    const Problem& p = *findProblem(name);
    const Configuration c = configuration(p, true, populations);
    const std::string expected = wholeRun(p, c, nullptr);
    std::unique_ptr<MicroAG> engine = engineOf(p, c);
    auto driver = std::make_unique<AskTell>(*engine);
    std::vector<double> f(static_cast<std::size_t>(p.nObj));
    for (int batch = 0;; ++batch) {
      std::vector<std::vector<double>> points = driver->ask();
      if (points.empty()) {
        break;
      }
      if (batch % 7 == 3) {
        const std::string saved = stateOf(*engine);
        engine = engineOf(p, c, 99);
        std::istringstream origin(saved);
        restoreState(*engine, "batch", origin);
        driver = std::make_unique<AskTell>(*engine);
        EXPECT_EQ(driver->ask(), points) << "the same batch after a restore";
      }
      EXPECT_EQ(driver->ask(), points) << "asked again, the same batch";
      std::vector<std::vector<double>> objectives;
      std::vector<int> constraints;
      for (const std::vector<double>& x : points) {
        p.objetivos(x.data(), static_cast<int>(x.size()), p.nObj, f.data());
        objectives.push_back(f);
        constraints.push_back(problemViolations(p, x.data(), static_cast<int>(x.size()), p.nObj));
      }
      driver->tell(objectives, constraints);
    }
    EXPECT_TRUE(driver->finished());
    EXPECT_EQ(stateOf(*engine), expected) << name << " K " << populations;
  }
}

TEST(AskTell, RefusesATellWithoutAnAskOrOfAnotherShape) {
  const Problem& p = *findProblem("kursawe");
  const auto engine = engineOf(p, configuration(p, false));
  AskTell driver(*engine);
  const auto refusal = [&](const std::vector<std::vector<double>>& f, const std::vector<int>& cv) {
    try {
      driver.tell(f, cv);
    } catch (const AskTellError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refusal({}, {}), "tell without an ask: ask for the points first");
  const std::size_t n = driver.ask().size();
  const std::vector<std::vector<double>> good(n, {1.0, 2.0});
  EXPECT_EQ(
      refusal({good.begin(), good.end() - 1}, {}),
      "tell: " + std::to_string(n - 1) + " results for the " + std::to_string(n) + " points asked");
  std::vector<std::vector<double>> fewer = good;
  fewer[2] = {1.0};
  EXPECT_EQ(refusal(fewer, {}), "tell: point 3 has 1 objectives, the problem 2");
  EXPECT_EQ(refusal(good, {0, 1}),
            "tell: 2 constraint measures for the " + std::to_string(n) + " points asked");
  std::vector<int> negative(n, 0);
  negative[0] = -1;
  EXPECT_EQ(refusal(good, negative),
            "tell: point 1 has the constraint measure -1; a measure is 0 or more");
  const std::int64_t before = driver.batchNumber();
  EXPECT_EQ(refusal(good, {}), "accepted");
  EXPECT_EQ(driver.batchNumber(), before + static_cast<std::int64_t>(n));
  EXPECT_EQ(refusal(good, {}), "tell without an ask: ask for the points first");
}

// The protocol's lines, which ask and tell and --evaluator share: a point's
// values written read back as the same doubles, and a line of results is
// read, skipped or refused with the reason.
TEST(ResultLines, ReadBackWhatIsWrittenAndNameWhatIsNoResult) {
  const double x[] = {0.1,
                      -0.0,
                      1.0 / 3.0,
                      1e-300,
                      std::numeric_limits<double>::denorm_min(),
                      std::numeric_limits<double>::max(),
                      123456789.0};
  std::string text;
  appendPointLine(text, x, 7);
  ASSERT_EQ(text.back(), '\n');
  ResultLine read;
  ASSERT_EQ(readResultLine(text, 6, read), "") << text;
  EXPECT_TRUE(read.measured);  // the seventh value, a whole number, is a measure
  EXPECT_EQ(read.measure, 123456789);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(std::signbit(read.objectives[i]), std::signbit(x[i]));
    EXPECT_EQ(read.objectives[i], x[i]) << text;
  }
  const std::string longNumber = "0." + std::string(80, '5');
  struct Case {
    std::string line;
    std::string error;  // empty: read
    std::vector<double> objectives;
    int measure;  // -1: none given
  };
  const Case cases[] = {
      {"1 2", "", {1, 2}, -1},
      {" +1\t2e0 7\r", "", {1, 2}, 7},
      {"inf -2 0", "", {std::numeric_limits<double>::infinity(), -2}, 0},
      {longNumber + " 2", "", {0.5555555555555556, 2}, -1},
      {"1 2x", "'2x' is not a number", {}, 0},
      {"1 " + longNumber + "x", "'" + longNumber + "x' is not a number", {}, 0},
      {"1",
       "1 values; a point is answered with 2 objectives and, optionally, its constraint "
       "measure",
       {},
       0},
      {"1 2 3 4",
       "4 values; a point is answered with 2 objectives and, optionally, its constraint "
       "measure",
       {},
       0},
      {"1 2 -1", "the constraint measure must be a whole number, 0 or more", {}, 0},
      {"1 2 1.5", "the constraint measure must be a whole number, 0 or more", {}, 0},
      {"1 2 3e9", "the constraint measure must be a whole number, 0 or more", {}, 0},
      {"1 2 nan", "the constraint measure must be a whole number, 0 or more", {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readResultLine(c.line, 2, read), c.error) << c.line;
    if (c.error.empty()) {
      EXPECT_EQ(read.objectives, c.objectives) << c.line;
      EXPECT_EQ(read.measure, std::max(c.measure, 0)) << c.line;
      EXPECT_EQ(read.measured, c.measure >= 0) << c.line;
    }
  }
  for (const char* skipped : {"", "  \t\r", "# a comment", "  # indented"}) {
    EXPECT_TRUE(isSkippedLine(skipped)) << skipped;
  }
  EXPECT_FALSE(isSkippedLine(" 1 2"));
}

}  // namespace
