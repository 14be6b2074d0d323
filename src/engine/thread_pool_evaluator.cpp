// The thread pool: the workers wait for a batch, take its points one at a time
// from a shared counter, and report when no point is left; the caller, which
// takes points too, waits until every worker has reported, so that each
// worker sees each batch once.
//
// With a limit, the caller only watches the clock and the workers evaluate
// copies of the points in the pool's own buffers: a worker late past the
// limit cannot be stopped, so it is left running on memory that it shares
// with no one but the pool, which it keeps alive.
#include <microag/engine/thread_pool_evaluator.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace microag {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowTicks() {
  return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

}  // namespace

struct ThreadPoolEvaluator::Pool {
  ConcurrentEvaluation evaluation;
  std::vector<std::thread> workers;
  std::size_t workerCount = 0;  // fixed before the first worker starts
  Clock::duration limit{};      // zero: none
  bool limited = false;

  std::mutex mutex;
  std::condition_variable batchReady;
  std::condition_variable batchDone;
  long long batchNumber = 0;  // which batch the workers were woken for
  bool stopping = false;
  // A worker is late past the limit: the pool evaluates nothing more.
  bool abandoned = false;
  std::atomic<std::size_t> next{0};
  // Workers done with the batch, changed under the mutex.
  std::atomic<std::size_t> reported{0};
  // batchNumber as the workers may read it without the mutex, and how many
  // workers take part in it: no more than its points less the caller's one.
  std::atomic<long long> published{0};
  std::atomic<std::size_t> active{0};
  std::size_t failedPoint = 0;
  std::string failure;      // empty: none failed
  bool failedLate = false;  // failedPoint ran past the limit

  // The batch's points as the workers see them: the individuals' own arrays,
  // or with a limit copies in genes and values.
  std::size_t size = 0;
  std::vector<const int*> chromosomes;
  std::vector<double*> objectives;
  std::vector<int> measures;
  std::vector<int> genes;
  std::vector<double> values;
  // With a limit, for each worker: when its point began (Clock ticks, 0
  // while it evaluates none) and which point it is.
  std::unique_ptr<std::atomic<std::int64_t>[]> began;
  std::unique_ptr<std::atomic<std::size_t>[]> pointOf;

  // Takes points until none is left; `slot` is the worker's index.
  void work(std::size_t slot) {
    for (std::size_t i = next.fetch_add(1); i < size; i = next.fetch_add(1)) {
      const std::int64_t start = limited ? nowTicks() : 0;
      if (limited) {
        pointOf[slot].store(i);
        began[slot].store(start);
      }
      try {
        measures[i] = evaluation(chromosomes[i], objectives[i]);
      } catch (const std::exception& error) {
        fail(i, error.what());
      } catch (...) {
        fail(i, "an exception that is not a std::exception");
      }
      if (limited) {
        began[slot].store(0);
        // Late, though back before the caller saw it: late all the same.
        if (nowTicks() - start >= limit.count()) {
          fail(i, "", true);
        }
      }
    }
  }

  void fail(std::size_t point, const std::string& reason, bool late = false) {
    next.store(size);  // the points not begun are left
    const std::lock_guard<std::mutex> lock(mutex);
    if (failure.empty() || point < failedPoint) {
      failedPoint = point;
      failure = reason.empty() ? "no reason given" : reason;
      failedLate = late;
    }
  }

  // Why a point failed for lateness.
  std::string lateText(std::size_t point, std::size_t batchSize) const {
    std::ostringstream seconds;
    seconds << std::chrono::duration<double>(limit).count();
    return "the evaluation of point " + std::to_string(point + 1) + " of a batch of " +
           std::to_string(batchSize) + " did not finish within " + seconds.str() + " seconds";
  }

  // A batch follows the last one within microseconds while the run goes on:
  // waiting a little without sleeping spares the wake-up of a condition
  // variable, which costs more than the engine's step between two batches.
  template <class Condition>
  static void spinWhile(Condition condition) {
    constexpr auto kSpin = std::chrono::microseconds(200);
    const auto end = Clock::now() + kSpin;
    while (condition() && Clock::now() < end) {
      std::this_thread::yield();
    }
  }

  void worker(std::size_t index) {
    long long seen = 0;
    const auto called = [&] {
      return published.load(std::memory_order_acquire) != seen && index < active.load();
    };
    bool justWorked = false;
    for (;;) {
      if (justWorked) {
        spinWhile([&] { return !called(); });
      }
      {
        std::unique_lock<std::mutex> lock(mutex);
        batchReady.wait(lock, [&] { return stopping || called(); });
        if (stopping) {
          return;
        }
        seen = batchNumber;
      }
      work(index);
      justWorked = true;
      const std::lock_guard<std::mutex> lock(mutex);
      if (++reported == active.load()) {
        batchDone.notify_one();
      }
    }
  }

  // With a limit: waits for the workers' reports, and throws LateEvaluation
  // once a point has run past the limit.
  void watch(std::unique_lock<std::mutex>& lock, std::size_t batchSize) {
    while (reported != active.load()) {
      const std::int64_t now = nowTicks();
      const std::int64_t ticks = limit.count();
      std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
      for (std::size_t w = 0; w < active.load(); ++w) {
        const std::int64_t start = began[w].load();
        if (start == 0) {
          continue;
        }
        if (now - start >= ticks) {
          abandoned = true;
          next.store(size);
          throw LateEvaluation(lateText(pointOf[w].load(), batchSize) +
                               "; its thread is left running");
        }
        earliest = std::min(earliest, start + ticks);
      }
      const Clock::time_point until = earliest == std::numeric_limits<std::int64_t>::max()
                                          ? Clock::now() + limit
                                          : Clock::time_point(Clock::duration(earliest));
      batchDone.wait_until(lock, until);
    }
  }
};

ThreadPoolEvaluator::ThreadPoolEvaluator(int threads, ConcurrentEvaluation evaluation,
                                         double timeoutSeconds)
    : pool_(std::make_shared<Pool>()) {
  if (threads < 1) {
    throw std::invalid_argument("ThreadPoolEvaluator: " + std::to_string(threads) +
                                " threads; at least 1 is needed");
  }
  if (!evaluation) {
    throw std::invalid_argument("ThreadPoolEvaluator: the evaluation is empty");
  }
  if (!(timeoutSeconds >= 0.0) || timeoutSeconds > 1e9) {
    throw std::invalid_argument("ThreadPoolEvaluator: a limit of " +
                                std::to_string(timeoutSeconds) +
                                " seconds; it must be 0 (none) or more, up to 1e9");
  }
  Pool& p = *pool_;
  p.evaluation = std::move(evaluation);
  p.limited = timeoutSeconds > 0.0;
  p.limit =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  // With a limit the caller only watches: every thread asked for is a worker.
  p.workerCount = static_cast<std::size_t>(p.limited ? threads : threads - 1);
  p.began = std::make_unique<std::atomic<std::int64_t>[]>(p.workerCount);
  p.pointOf = std::make_unique<std::atomic<std::size_t>[]>(p.workerCount);
  for (std::size_t w = 0; w < p.workerCount; ++w) {
    p.began[w].store(0);
    p.pointOf[w].store(0);
  }
  for (std::size_t w = 0; w < p.workerCount; ++w) {
    // Each worker shares the pool, which outlives a worker left running late.
    p.workers.emplace_back([shared = pool_, w] { shared->worker(w); });
  }
}

ThreadPoolEvaluator::~ThreadPoolEvaluator() {
  bool late = false;
  {
    const std::lock_guard<std::mutex> lock(pool_->mutex);
    pool_->stopping = true;
    late = pool_->abandoned;
  }
  pool_->batchReady.notify_all();
  for (std::thread& t : pool_->workers) {
    if (late) {
      t.detach();  // it ends by itself once its evaluation returns
    } else {
      t.join();
    }
  }
}

int ThreadPoolEvaluator::threads() const {
  return static_cast<int>(pool_->workerCount) + (pool_->limited ? 0 : 1);
}

void ThreadPoolEvaluator::evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) {
  if (batch.empty()) {
    return;
  }
  Pool& p = *pool_;
  const std::size_t n = batch.size();
  const auto digits = static_cast<std::size_t>(engine.retBits());
  const auto m = static_cast<std::size_t>(engine.nObj);
  {
    const std::lock_guard<std::mutex> lock(p.mutex);
    if (p.abandoned) {
      throw EvaluationError(
          "the thread pool evaluates no more: an evaluation late past its limit is still running");
    }
    p.size = n;
    p.chromosomes.resize(n);
    p.objectives.resize(n);
    p.measures.assign(n, 0);
    if (p.limited) {
      p.genes.resize(n * digits);
      p.values.resize(n * m);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (p.limited) {
        std::copy(batch[i]->cromosoma, batch[i]->cromosoma + digits, &p.genes[i * digits]);
        p.chromosomes[i] = &p.genes[i * digits];
        p.objectives[i] = &p.values[i * m];
      } else {
        p.chromosomes[i] = batch[i]->cromosoma;
        p.objectives[i] = batch[i]->objetivos;
      }
    }
    p.next.store(0);
    p.reported = 0;
    p.failure.clear();
    ++p.batchNumber;
    p.active.store(std::min(p.workerCount, p.limited ? n : n - 1));
    p.published.store(p.batchNumber, std::memory_order_release);
  }
  p.batchReady.notify_all();
  if (!p.limited) {
    p.work(p.workerCount);
  }
  Pool::spinWhile([&] { return p.reported.load() != p.active.load(); });
  std::unique_lock<std::mutex> lock(p.mutex);
  if (p.limited) {
    p.watch(lock, n);
  } else {
    p.batchDone.wait(lock, [&] { return p.reported == p.active.load(); });
  }
  if (!p.failure.empty() && p.failedLate) {
    throw EvaluationError(p.lateText(p.failedPoint, n));
  }
  if (!p.failure.empty()) {
    throw EvaluationError("the evaluation of point " + std::to_string(p.failedPoint + 1) +
                          " of a batch of " + std::to_string(n) + " failed: " + p.failure);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (p.limited) {
      std::copy(&p.values[i * m], &p.values[i * m] + m, batch[i]->objetivos);
    }
    batch[i]->violacion = p.measures[i];
  }
}

}  // namespace microag
