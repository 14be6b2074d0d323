// An evaluator that spreads each batch over a pool of threads, for a problem
// whose evaluation is safe to run on several threads at once: one that reads
// only its chromosome and writes only its own objectives (the catalogue's
// problems, concurrentEvaluation in catalogue.hpp).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <microag/engine/batch.hpp>

namespace microag {

// The evaluation of one chromosome, safe to call from several threads at
// once: its nObj objectives into objetivos; returns its constraint measure.
using ConcurrentEvaluation = std::function<int(const int* cromosoma, double* objetivos)>;

class ThreadPoolEvaluator : public Evaluator, public BatchQueue {
 public:
  // The most threads a pool takes: more than any machine's processors that
  // a batch could keep busy, and few enough to start.
  static constexpr int kMostThreads = 1024;

  // `threads` threads evaluate (the calling one among them, unless there is
  // a limit): 1 to kMostThreads. timeoutSeconds above 0 is the limit of one
  // evaluation. Throws std::invalid_argument for another number of threads,
  // an empty evaluation or a negative limit, and std::runtime_error when the
  // system cannot start the threads.
  ThreadPoolEvaluator(int threads, ConcurrentEvaluation evaluation, double timeoutSeconds = 0.0);
  ThreadPoolEvaluator(const ThreadPoolEvaluator&) = delete;
  ThreadPoolEvaluator& operator=(const ThreadPoolEvaluator&) = delete;
  ~ThreadPoolEvaluator() override;

  // Every point of the batch, each by whichever thread is free; without a
  // limit, the calling thread alone while the points cost less than waking
  // another (the pool times them), and never more threads than points. When an
  // evaluation throws, the points not yet begun are left and, once the
  // others are done, EvaluationError names the first point that failed and
  // its reason; with the engine's onFailure other than stop, a PointFailed
  // leaves the others to go on, and FailedPoints names its point at the end.
  // With a limit, an evaluation that took longer fails the batch as one that
  // threw; one still running past it throws LateEvaluation at
  // once: its thread cannot be stopped and is left
  // running (on copies of the point held by the pool), the pool evaluates
  // no more, and its destructor does not wait for that thread. What the
  // evaluation reads (for concurrentEvaluation, the engine) must then stay
  // valid until the process ends: the programs end it straight after the
  // failure's message (run_frame.hpp).
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override;

  int threads() const;

  // Without a limit, the pool is its own BatchQueue: a batch sent is a
  // point's evaluation for each of its points, on copies, taken in turn by
  // whichever thread is free (receive's caller among them while it waits).
  // With a limit, nullptr.
  BatchQueue* batchQueue() override;
  void send(MicroAG& engine, int tag, const std::vector<Individuo*>& batch) override;
  int receive(int tag) override;
  void withdraw() noexcept override;

 private:
  void evaluateHere(std::size_t n);

  struct Pool;
  std::shared_ptr<Pool> pool_;  // shared with the workers
};

}  // namespace microag
