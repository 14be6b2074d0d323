// The thread pool: the caller evaluates a batch's points itself while what is
// left costs less than handing it over; otherwise it hands the rest out by
// calls, one per worker needed (as many as the points left, less the
// caller's one), each woken on its own, and takes points beside them from a
// shared counter until none is left. Nothing spins: an idle worker sleeps on
// the condition variable, and a call that no worker took before the points
// ran out is withdrawn, so that the caller waits only for the workers that
// work.
//
// With a limit, the caller only watches the clock and the workers evaluate
// copies of the points in the pool's own buffers: a worker late past the
// limit cannot be stopped, so it is left running on memory that it shares
// with no one but the pool, which it keeps alive.
#include <microag/engine/thread_pool_evaluator.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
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
  // Under the mutex: the calls not yet taken by a worker, and the workers
  // that took one and have not reported.
  std::size_t calls = 0;
  std::size_t running = 0;
  bool stopping = false;
  // A worker is late past the limit: the pool evaluates nothing more.
  bool abandoned = false;
  std::atomic<std::size_t> next{0};
  std::size_t failedPoint = 0;
  std::string failure;      // empty: none failed
  bool failedLate = false;  // failedPoint ran past the limit
  // A point's cost as the caller timed it on its last batches (seconds a
  // point), and their least: what the points cost when the caller's thread
  // was not held up by another process's (evaluateHere).
  static constexpr std::size_t kTimedEvery = 8;
  static constexpr std::size_t kProbeEvery = 64;
  std::array<double, 4> secondsPerPoint{};
  std::size_t measured = 0;
  std::size_t untimed = 0;
  std::size_t handOvers = 0;

  void measure(Clock::duration spent, std::size_t points) {
    secondsPerPoint[measured++ % secondsPerPoint.size()] =
        std::chrono::duration<double>(spent).count() / static_cast<double>(points);
  }

  double lastSecondsPerPoint() const {
    return secondsPerPoint[(measured + secondsPerPoint.size() - 1) % secondsPerPoint.size()];
  }

  double leastSecondsPerPoint() const {
    const std::size_t known = std::min(measured, secondsPerPoint.size());
    return known == 0 ? 0.0
                      : *std::min_element(secondsPerPoint.begin(),
                                          secondsPerPoint.begin() + static_cast<long>(known));
  }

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

  // With an onFailure other than stop: why each point failed ("" for none),
  // each written only by the thread that evaluates the point.
  bool skipping = false;
  std::vector<std::string> pointFailures;

  // Evaluates point i; false when it failed and the batch's other points are
  // left.
  bool evaluateOne(std::size_t i) {
    try {
      measures[i] = evaluation(chromosomes[i], objectives[i]);
      return true;
    } catch (const PointFailed& error) {
      if (skipping) {
        pointFailures[i] = error.what();
        pointFailures[i] += pointFailures[i].empty() ? "no reason given" : "";
        return true;
      }
      fail(i, error.what());
    } catch (const std::exception& error) {
      fail(i, error.what());
    } catch (...) {
      fail(i, "an exception that is not a std::exception");
    }
    return false;
  }

  // Takes points until none is left; `slot` is the worker's index.
  void work(std::size_t slot) {
    for (std::size_t i = next.fetch_add(1); i < size; i = next.fetch_add(1)) {
      const std::int64_t start = limited ? nowTicks() : 0;
      if (limited) {
        pointOf[slot].store(i);
        began[slot].store(start);
      }
      evaluateOne(i);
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

  // The batches sent (BatchQueue): copies of their points, their results,
  // and the points left; under the mutex, as are the points to take and the
  // tags of the batches complete, in the order they completed.
  struct Sent {
    int tag = 0;
    std::vector<Individuo*> batch;
    std::vector<int> genes;
    std::vector<double> values;
    std::vector<int> measures;
    std::size_t left = 0;
    std::size_t failedPoint = 0;
    std::string failure;
  };
  std::map<int, Sent> sent;
  std::deque<std::pair<Sent*, std::size_t>> tasks;
  std::deque<int> completed;
  std::size_t busy = 0;  // points taken and not done
  std::size_t digits = 0;
  std::size_t objectiveCount = 0;
  std::condition_variable sentDone;

  // Evaluates the first point to take, the lock released meanwhile.
  void takePoint(std::unique_lock<std::mutex>& lock) {
    const auto [s, i] = tasks.front();
    tasks.pop_front();
    ++busy;
    const int* genesOfPoint = &s->genes[i * digits];
    double* valuesOfPoint = &s->values[i * objectiveCount];
    lock.unlock();
    std::string reason;
    int measure = 0;
    try {
      measure = evaluation(genesOfPoint, valuesOfPoint);
    } catch (const std::exception& error) {
      reason = *error.what() == '\0' ? "no reason given" : error.what();
    } catch (...) {
      reason = "an exception that is not a std::exception";
    }
    lock.lock();
    s->measures[i] = measure;
    if (!reason.empty() && (s->failure.empty() || i < s->failedPoint)) {
      s->failure = reason;
      s->failedPoint = i;
    }
    --busy;
    const bool complete = --s->left == 0;
    if (complete) {
      completed.push_back(s->tag);
    }
    if (complete || busy == 0) {
      sentDone.notify_all();
    }
  }

  void worker(std::size_t index) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        batchReady.wait(lock, [&] { return stopping || calls > 0 || !tasks.empty(); });
        if (stopping) {
          return;
        }
        if (calls == 0) {
          takePoint(lock);
          continue;
        }
        --calls;
        ++running;
      }
      work(index);
      const std::lock_guard<std::mutex> lock(mutex);
      if (--running == 0) {
        batchDone.notify_one();
      }
    }
  }

  // Calls `count` workers to the batch's points from `first` on.
  void call(std::size_t first, std::size_t count) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      next.store(first);
      calls = count;
    }
    for (std::size_t c = 0; c < count; ++c) {
      batchReady.notify_one();
    }
  }

  // Once no point is left to take: withdraws the calls not taken and waits
  // for the workers that took one.
  void join(std::unique_lock<std::mutex>& lock) {
    calls = 0;
    batchDone.wait(lock, [&] { return running == 0; });
  }

  // With a limit: waits for the workers, and throws LateEvaluation once a
  // point has run past the limit.
  void watch(std::unique_lock<std::mutex>& lock, std::size_t batchSize) {
    while (running != 0 || next.load() < size) {
      const std::int64_t now = nowTicks();
      const std::int64_t ticks = limit.count();
      std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
      for (std::size_t w = 0; w < workerCount; ++w) {
        const std::int64_t start = began[w].load();
        if (start == 0) {
          continue;
        }
        if (now - start >= ticks) {
          abandoned = true;
          calls = 0;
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
    calls = 0;
  }
};

ThreadPoolEvaluator::ThreadPoolEvaluator(int threads, ConcurrentEvaluation evaluation,
                                         double timeoutSeconds)
    : pool_(std::make_shared<Pool>()) {
  if (threads < 1 || threads > kMostThreads) {
    throw std::invalid_argument("ThreadPoolEvaluator: " + std::to_string(threads) +
                                " threads; from 1 to " + std::to_string(kMostThreads) +
                                " are taken");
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
  p.workers.reserve(p.workerCount);
  try {
    for (std::size_t w = 0; w < p.workerCount; ++w) {
      // Each worker shares the pool, which outlives a worker left running late.
      p.workers.emplace_back([shared = pool_, w] { shared->worker(w); });
    }
  } catch (const std::system_error& error) {
    {
      const std::lock_guard<std::mutex> lock(p.mutex);
      p.stopping = true;
    }
    p.batchReady.notify_all();
    for (std::thread& t : p.workers) {
      t.join();
    }
    throw std::runtime_error("cannot start " + std::to_string(threads) +
                             " threads: " + std::to_string(p.workers.size()) + " started, then " +
                             error.code().message());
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

// Without a limit: the caller evaluates the batch itself when its points, at
// the least cost a point had on the last batches timed, cost less than a
// hand-over; otherwise it calls as many workers as the points left less its
// own one, and works beside them. Costs are timed only on the caller's thread
// alone (the workers' company would make them look dearer): on batches it
// evaluates alone, and before a hand-over on one point first, the batch's
// first, while fewer than four costs are known and then one hand-over in
// Pool::kProbeEvery. A look at the clock costs as much as a cheap point: a
// batch far cheaper than a hand-over is timed one in Pool::kTimedEvery.
void ThreadPoolEvaluator::evaluateHere(std::size_t n) {
  Pool& p = *pool_;
  // What calling workers costs the batch: their wake-ups, their reports and
  // the caller's wait, from a few microseconds to tens on a busy machine.
  constexpr double kHandOverSeconds = 20e-6;
  const std::size_t helpers = p.workerCount;
  const auto worthCalling = [&](std::size_t left) {
    return helpers > 0 && left >= 2 && p.measured > 0 &&
           p.leastSecondsPerPoint() * static_cast<double>(left) >= kHandOverSeconds;
  };
  std::size_t first = 0;
  if (p.measured == 0 || (worthCalling(n) && (p.measured < p.secondsPerPoint.size() ||
                                              ++p.handOvers % Pool::kProbeEvery == 0))) {
    const Clock::time_point start = Clock::now();
    if (!p.evaluateOne(first++)) {
      return;
    }
    p.measure(Clock::now() - start, 1);
  }
  const std::size_t left = n - first;
  if (!worthCalling(left)) {
    // Timed while the last batch timed was not far cheaper than a call.
    const bool timed =
        left > 0 && (p.lastSecondsPerPoint() * static_cast<double>(left) >= kHandOverSeconds / 8 ||
                     ++p.untimed % Pool::kTimedEvery == 0);
    const Clock::time_point start = timed ? Clock::now() : Clock::time_point();
    for (std::size_t i = first; i < n; ++i) {
      if (!p.evaluateOne(i)) {
        return;
      }
    }
    if (timed) {
      p.measure(Clock::now() - start, left);
    }
    return;
  }
  p.call(first, std::min(helpers, left - 1));
  p.work(helpers);
  std::unique_lock<std::mutex> lock(p.mutex);
  p.join(lock);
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
    p.failure.clear();
    p.skipping = engine.onFailure != OnFailure::stop;
    if (p.skipping) {
      p.pointFailures.assign(n, std::string());
    }
  }
  if (p.limited) {
    p.call(0, std::min(p.workerCount, n));
    std::unique_lock<std::mutex> lock(p.mutex);
    p.watch(lock, n);
  } else {
    evaluateHere(n);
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
  if (p.skipping) {
    std::vector<PointFailure> failed;
    for (std::size_t i = 0; i < n; ++i) {
      if (!p.pointFailures[i].empty()) {
        failed.push_back({i, std::move(p.pointFailures[i])});
      }
    }
    if (!failed.empty()) {
      throw FailedPoints(std::move(failed));
    }
  }
}

BatchQueue* ThreadPoolEvaluator::batchQueue() {
  return pool_->limited ? nullptr : this;
}

void ThreadPoolEvaluator::send(MicroAG& engine, int tag, const std::vector<Individuo*>& batch) {
  Pool& p = *pool_;
  const auto digits = static_cast<std::size_t>(engine.retBits());
  const auto m = static_cast<std::size_t>(engine.nObj);
  const std::size_t n = batch.size();
  {
    const std::lock_guard<std::mutex> lock(p.mutex);
    const auto [entry, fresh] = p.sent.try_emplace(tag);
    if (!fresh) {
      throw std::logic_error("ThreadPoolEvaluator::send: a batch of tag " + std::to_string(tag) +
                             " is already being evaluated");
    }
    Pool::Sent& s = entry->second;
    p.digits = digits;
    p.objectiveCount = m;
    s.tag = tag;
    s.batch = batch;
    s.genes.resize(n * digits);
    s.values.resize(n * m);
    s.measures.assign(n, 0);
    s.left = n;
    for (std::size_t i = 0; i < n; ++i) {
      std::copy(batch[i]->cromosoma, batch[i]->cromosoma + digits, &s.genes[i * digits]);
      p.tasks.emplace_back(&s, i);
    }
    if (n == 0) {
      p.completed.push_back(tag);
    }
  }
  for (std::size_t c = 0; c < std::min(n, p.workerCount); ++c) {
    p.batchReady.notify_one();
  }
}

int ThreadPoolEvaluator::receive(int tag) {
  Pool& p = *pool_;
  std::unique_lock<std::mutex> lock(p.mutex);
  for (;;) {
    const auto it =
        tag < 0 ? p.completed.begin() : std::find(p.completed.begin(), p.completed.end(), tag);
    if (it != p.completed.end()) {
      const int received = *it;
      p.completed.erase(it);
      const auto entry = p.sent.find(received);
      const Pool::Sent s = std::move(entry->second);
      p.sent.erase(entry);
      lock.unlock();
      const std::size_t n = s.batch.size();
      if (!s.failure.empty()) {
        throw EvaluationError("the evaluation of point " + std::to_string(s.failedPoint + 1) +
                              " of a batch of " + std::to_string(n) + " failed: " + s.failure);
      }
      const std::size_t m = p.objectiveCount;
      for (std::size_t i = 0; i < n; ++i) {
        std::copy(&s.values[i * m], &s.values[i * m] + m, s.batch[i]->objetivos);
        s.batch[i]->violacion = s.measures[i];
      }
      return received;
    }
    if (tag >= 0 ? p.sent.count(tag) == 0 : p.sent.empty()) {
      throw std::logic_error("ThreadPoolEvaluator::receive: no such batch was sent");
    }
    if (!p.tasks.empty()) {
      p.takePoint(lock);
    } else {
      p.sentDone.wait(lock);
    }
  }
}

void ThreadPoolEvaluator::withdraw() noexcept {
  Pool& p = *pool_;
  std::unique_lock<std::mutex> lock(p.mutex);
  p.tasks.clear();
  p.sentDone.wait(lock, [&] { return p.busy == 0; });
  p.sent.clear();
  p.completed.clear();
}

}  // namespace microag
