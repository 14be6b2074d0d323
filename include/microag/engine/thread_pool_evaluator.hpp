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

class ThreadPoolEvaluator : public Evaluator {
 public:
  // `threads` threads evaluate (the calling one among them): at least 1.
  // Throws std::invalid_argument for fewer, or an empty evaluation.
  ThreadPoolEvaluator(int threads, ConcurrentEvaluation evaluation);
  ThreadPoolEvaluator(const ThreadPoolEvaluator&) = delete;
  ThreadPoolEvaluator& operator=(const ThreadPoolEvaluator&) = delete;
  ~ThreadPoolEvaluator() override;

  // Every point of the batch, each by whichever thread is free. When an
  // evaluation throws, the points not yet begun are left and, once the
  // others are done, EvaluationError names the first point that failed and
  // its reason.
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override;

  int threads() const;

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace microag
