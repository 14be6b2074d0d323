// The thread pool: the workers wait for a batch, take its points one at a time
// from a shared counter, and report when no point is left; the caller, which
// takes points too, waits until every worker has reported, so that each
// worker sees each batch once.
#include <microag/engine/thread_pool_evaluator.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace microag {

struct ThreadPoolEvaluator::Pool {
  ConcurrentEvaluation evaluation;
  std::vector<std::thread> workers;
  std::size_t workerCount = 0;  // fixed before the first worker starts

  std::mutex mutex;
  std::condition_variable batchReady;
  std::condition_variable batchDone;
  const std::vector<Individuo*>* batch = nullptr;
  long long batchNumber = 0;  // which batch the workers were woken for
  bool stopping = false;
  std::atomic<std::size_t> next{0};
  // Workers done with the batch, changed under the mutex.
  std::atomic<std::size_t> reported{0};
  // batchNumber as the workers may read it without the mutex, and how many
  // workers take part in it: no more than its points less the caller's one.
  std::atomic<long long> published{0};
  std::atomic<std::size_t> active{0};
  std::size_t failedPoint = 0;
  std::string failure;  // empty: none failed

  // Takes points until none is left.
  void work(const std::vector<Individuo*>& points) {
    for (std::size_t i = next.fetch_add(1); i < points.size(); i = next.fetch_add(1)) {
      Individuo& ind = *points[i];
      try {
        ind.violacion = evaluation(ind.cromosoma, ind.objetivos);
      } catch (const std::exception& error) {
        fail(points.size(), i, error.what());
      } catch (...) {
        fail(points.size(), i, "an exception that is not a std::exception");
      }
    }
  }

  void fail(std::size_t size, std::size_t point, const std::string& reason) {
    next.store(size);  // the points not begun are left
    const std::lock_guard<std::mutex> lock(mutex);
    if (failure.empty() || point < failedPoint) {
      failedPoint = point;
      failure = reason.empty() ? "no reason given" : reason;
    }
  }

  // A batch follows the last one within microseconds while the run goes on:
  // waiting a little without sleeping spares the wake-up of a condition
  // variable, which costs more than the engine's step between two batches.
  template <class Condition>
  static void spinWhile(Condition condition) {
    constexpr auto kSpin = std::chrono::microseconds(200);
    const auto end = std::chrono::steady_clock::now() + kSpin;
    while (condition() && std::chrono::steady_clock::now() < end) {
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
      const std::vector<Individuo*>* points = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex);
        batchReady.wait(lock, [&] { return stopping || called(); });
        if (stopping) {
          return;
        }
        seen = batchNumber;
        points = batch;
      }
      work(*points);
      justWorked = true;
      const std::lock_guard<std::mutex> lock(mutex);
      if (++reported == active.load()) {
        batchDone.notify_one();
      }
    }
  }
};

ThreadPoolEvaluator::ThreadPoolEvaluator(int threads, ConcurrentEvaluation evaluation)
    : pool_(std::make_unique<Pool>()) {
  if (threads < 1) {
    throw std::invalid_argument("ThreadPoolEvaluator: " + std::to_string(threads) +
                                " threads; at least 1 is needed");
  }
  if (!evaluation) {
    throw std::invalid_argument("ThreadPoolEvaluator: the evaluation is empty");
  }
  pool_->evaluation = std::move(evaluation);
  pool_->workerCount = static_cast<std::size_t>(threads - 1);
  for (int t = 1; t < threads; ++t) {
    pool_->workers.emplace_back(
        [p = pool_.get(), index = static_cast<std::size_t>(t - 1)] { p->worker(index); });
  }
}

ThreadPoolEvaluator::~ThreadPoolEvaluator() {
  {
    const std::lock_guard<std::mutex> lock(pool_->mutex);
    pool_->stopping = true;
  }
  pool_->batchReady.notify_all();
  for (std::thread& t : pool_->workers) {
    t.join();
  }
}

int ThreadPoolEvaluator::threads() const {
  return static_cast<int>(pool_->workers.size()) + 1;
}

void ThreadPoolEvaluator::evaluate(MicroAG& /*engine*/, const std::vector<Individuo*>& batch) {
  if (batch.empty()) {
    return;
  }
  Pool& p = *pool_;
  {
    const std::lock_guard<std::mutex> lock(p.mutex);
    p.batch = &batch;
    p.next.store(0);
    p.reported = 0;
    p.failure.clear();
    ++p.batchNumber;
    p.active.store(std::min(p.workerCount, batch.size() - 1));
    p.published.store(p.batchNumber, std::memory_order_release);
  }
  p.batchReady.notify_all();
  p.work(batch);
  Pool::spinWhile([&] { return p.reported.load() != p.active.load(); });
  std::unique_lock<std::mutex> lock(p.mutex);
  p.batchDone.wait(lock, [&] { return p.reported == p.active.load(); });
  p.batch = nullptr;
  if (!p.failure.empty()) {
    throw EvaluationError("the evaluation of point " + std::to_string(p.failedPoint + 1) +
                          " of a batch of " + std::to_string(batch.size()) +
                          " failed: " + p.failure);
  }
}

}  // namespace microag
