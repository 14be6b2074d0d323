// A run in steps: the engine's run stops wherever it has a batch of
// evaluations that do not depend on one another (the micro-population and the
// memory at the start, then each micro-generation's children) and goes on once
// their results are in. The serial run, a parallel evaluator and ask/tell are
// the same steps driven three ways:
//
//   MicroAG::Alg           the steps with `evaluator` (serial by default);
//   RunSteps               the steps themselves, for a caller that evaluates;
//   AskTell                the batch's decoded variables out, the results in.
//
// An evaluation draws no random number, so neither the evaluator, nor its
// width, nor the order in which it fills in the results changes the archive.
// With microPopulations K, a micro-generation's batch holds the children of
// the K micro-populations, the first's first.
// A run saved (checkpoint.hpp) while a batch waits goes on with that batch.
//
// With asynchronous micro-populations (AlgorithmVariations::asynchronous and
// K above 1), each micro-population is a batch of its own: it goes on to its
// next micro-generation, and at the end of its cycle to the memory and the
// archive, as soon as its children are back, whatever the others wait for.
// Every K cycles of a micro-population end a cycle of the run (sdoElitismo,
// cyclesRun, cycleObserver), and the run makes the same evaluations as the
// lockstep one. Every draw happens while a completion is taken in, so the
// order of the completions (MicroAG::completionOrder) fixes the run:
// MicroAG::replayOrder enforces a recorded one.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>

namespace microag {

// An evaluator's failure: the message names the point or the worker and the
// reason. The run ends with the batch still waiting.
class EvaluationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An evaluation still running past the evaluator's limit, whose thread could
// not be stopped and runs on (ThreadPoolEvaluator): what that evaluation
// reads must outlive it, so a program ends the process without destroying
// the engine.
class LateEvaluation : public EvaluationError {
 public:
  using EvaluationError::EvaluationError;
};

// The failure of one point's evaluation (thrown by an objective, or by an
// evaluator for its point): with OnFailure::skip or retry the point is
// recorded as failed and the run goes on; with stop it ends the run as any
// EvaluationError.
class PointFailed : public EvaluationError {
 public:
  using EvaluationError::EvaluationError;
};

// The points of a batch whose evaluation failed, each by its index in the
// batch and the reason, thrown by an evaluator once the batch's other
// points hold their results; the message names the first.
struct PointFailure {
  std::size_t point;
  std::string reason;
};
class FailedPoints : public EvaluationError {
 public:
  explicit FailedPoints(std::vector<PointFailure> points);
  const std::vector<PointFailure>& points() const { return points_; }

 private:
  std::vector<PointFailure> points_;
};

// Evaluates batches of individuals, as pagmo2's batch fitness evaluator does:
// each individual's nObj objectives go to its objetivos and its constraint
// measure to its violacion, in any order and on any thread; the engine reads
// them only once evaluate returns. Throws to end the run (EvaluationError
// names the point).
class BatchQueue;
class Evaluator {
 public:
  virtual ~Evaluator() = default;
  virtual void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) = 0;
  // The evaluator's batches side by side, for asynchronous micro-populations;
  // nullptr (the default) has the run evaluate each batch as it is sent, and
  // the batches complete in the order they were sent.
  virtual BatchQueue* batchQueue() { return nullptr; }
};

// Batches evaluated side by side, each sent under a tag (its
// micro-population) and received once complete.
class BatchQueue {
 public:
  virtual ~BatchQueue() = default;
  // Starts the evaluation of the batch; its individuals are written only by
  // receive.
  virtual void send(MicroAG& engine, int tag, const std::vector<Individuo*>& batch) = 0;
  // Waits for the batch sent under `tag` (-1: for whichever completes
  // first), writes its results into its individuals and returns its tag.
  // Throws EvaluationError for a point that failed.
  virtual int receive(int tag) = 0;
  // Drops the batches sent and not received, once the evaluations in
  // progress are over.
  virtual void withdraw() noexcept = 0;
};

// A replayed completion order that does not fit the run: it names a
// micro-population without a batch waiting, ends too soon, or differs from
// the completions of the state restored.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The engine's own loop: evalua then restricciones of each individual in turn.
// A PointFailed ends the run with onFailure stop; otherwise the other points
// are evaluated and FailedPoints names the failed ones.
class SerialEvaluator : public Evaluator {
 public:
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override;
};

// The batch evaluated by `evaluator` under the engine's onFailure: with stop,
// as evaluator.evaluate. With skip or retry, a point is failed when the
// evaluator names it (FailedPoints) or an objective of its results is not a
// number; with retry each failed point is evaluated again, up to `retries`
// times; a point failed still is recorded (failedEvaluations) and marked
// (kFailedMeasure, objectives infinite). Nothing draws a random number.
void evaluateBatch(MicroAG& engine, Evaluator& evaluator, const std::vector<Individuo*>& batch);

// The run's steps on an engine that has not run, was restored
// (checkpoint.hpp) or was stopped (stopRequested):
//
//   RunSteps steps(engine);
//   for (bool more = steps.start(); more; more = steps.advance()) {
//     evaluate steps.batch();
//   }
//
// then salida and the report lines, as Alg has them, are the caller's.
// Runs on one engine at a time, as the engine does.
class RunSteps {
 public:
  explicit RunSteps(MicroAG& engine) : m_(engine) {}

  // Creates the populations of an engine that has not run (throws
  // InvalidConfiguration for a microPopulations below 1), or takes up the
  // batch a restored engine waits for, or goes on to the next batch: true
  // with a batch waiting, false when the run's cycles are over (or
  // stopRequested stopped them).
  bool start();
  // Once every individual of batch() holds its results: counts them
  // (evaluationCount), takes them in and goes on to the next batch; false when
  // the cycles are over.
  bool advance();
  // The individuals waiting for evaluation, in the engine's order.
  const std::vector<Individuo*>& batch() const { return batch_; }

  // The whole run with asynchronous micro-populations, from where the engine
  // stands: the start's batch evaluated by `evaluator`, then each
  // micro-population's batches sent to its batchQueue (or, without one,
  // evaluated as they are sent) and taken in as they complete, or in the
  // order of replayOrder. Throws ReplayError for a replayed order that does
  // not fit.
  void runAsynchronously(Evaluator& evaluator);

 private:
  // Creates the populations of an engine that has not run.
  void createPopulations();
  // A batch's evaluations counted (evaluationCount) and kept for the
  // screening model, in the batch's order.
  void countEvaluated(const std::vector<Individuo*>& evaluated);
  // The start's evaluations taken in: iniciaMemoria's offers to the archive.
  void takeStart();
  // Micro-population k (asynchronous) from where it stands, its children
  // just back or between its cycles, to its next batch in batch_: false
  // when it begins no other cycle.
  bool proceed(int k);
  // The step with micro-population k in the place of pob and nuevaPob.
  template <class Step>
  void onPopulation(int k, const Step& step);
  // The cycles of micro-populations begun: ended and in progress.
  std::int64_t cyclesBegun() const;

  // The batch the engine's position says it waits for.
  void gatherWaiting();
  // Adds the children of the micro-population in pob and nuevaPob.
  void gatherChildren();
  // From a point where nothing is waiting, on to the next batch.
  bool goOn();
  // seleccion and the children's variation, their evaluations gathered.
  void formChildren();
  // elitismo, nuevaGeneracion and, after the last micro-generation, the
  // cycle's end.
  void completeGeneration();
  // Mejores, memorizarMejores, guardaPobEnPareto, sdoElitismo, the cycle
  // counted and cycleObserver.
  void endCycle();
  // The step for each micro-population in turn, the first first, each in
  // the place of pob and nuevaPob while its step runs.
  template <class Step>
  void eachPopulation(const Step& step);

  MicroAG& m_;
  std::vector<Individuo*> batch_;
};

// A refusal of ask/tell: a tell of the wrong shape, or without an ask. The
// message says which.
class AskTellError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The run driven from outside, as pymoo's and Optuna's ask and tell: ask()
// gives the decoded variables of the batch to evaluate, tell() takes their
// objectives and constraint measures, and the run goes on to the next batch.
// The archive is that of Alg on the same engine. Between an ask and its tell
// the engine's state can be saved (saveState) and, restored into a new
// engine, asked again: the same batch comes back.
class AskTell {
 public:
  // An engine that has not run, or was restored. Not owned. Throws
  // InvalidConfiguration for asynchronous micro-populations.
  explicit AskTell(MicroAG& engine);

  // The next batch's points, ngenes decoded values each; the same points
  // again until they are told; empty once the run is over.
  std::vector<std::vector<double>> ask();
  // The results of the points asked, in their order: nObj objectives and one
  // constraint measure (0 violates nothing) for each; an empty `constraints`
  // is all 0. `failed`, when not empty, marks the points whose evaluation
  // failed (their objectives are not read): refused with onFailure stop,
  // else recorded as evaluateBatch records them (retry as skip: the caller
  // evaluates again before it tells). With skip or retry an objective that
  // is not a number fails its point too. Throws AskTellError for a tell
  // without an ask, or of another number of points or objectives, with
  // nothing changed.
  void tell(const std::vector<std::vector<double>>& objectives,
            const std::vector<int>& constraints = {}, const std::vector<bool>& failed = {});
  // Whether the run's cycles are over.
  bool finished() const { return finished_; }
  // The evaluations made before the batch waiting: it tells one batch of the
  // run from another (a tell for a batch whose results are in already).
  std::int64_t batchNumber() const { return engine_.evaluationCount; }
  // Whether the batch waiting was asked.
  bool asked() const { return asked_; }

 private:
  MicroAG& engine_;
  RunSteps steps_;
  bool started_ = false;
  bool asked_ = false;
  bool finished_ = false;
};

}  // namespace microag
