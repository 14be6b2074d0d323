// The run: Alg and continueAlg, which create the populations, run nCiclos
// cycles of the micro genetic algorithm, have the problem write the archive
// and report the archive's size and the run's wall-clock duration; and the
// run in steps that they drive. The draws are made in the order of the engine's own loop;
// only the evaluations, which draw nothing, move to the end of their batch.
// With several micro-populations each step runs for each of them in turn.
#include <microag/engine/batch.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include "engine/run_clock.hpp"

namespace microag {

namespace {

// Gathers into the batch the evaluations that evaluateIndividual is asked
// for while it lives, even when the operation in between throws.
class Gathering {
 public:
  // Holds a reference to the engine's own pointer, so setting deferred_ here switches the engine
  // to gathering. The destructor sets it to null, not to its earlier value, so two Gatherings must
  // not be nested.
  Gathering(std::vector<Individuo*>*& deferred, std::vector<Individuo*>& batch)
      : deferred_(deferred) {
    deferred_ = &batch;
  }
  // A copy's destructor would end the gathering while the first object still lives.
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;
  ~Gathering() { deferred_ = nullptr; }

 private:
  std::vector<Individuo*>*& deferred_;
};

// The points of the batch that failed: those the evaluator names, then those
// whose results hold an objective that is not a number.
std::vector<PointFailure> failuresOf(MicroAG& engine, Evaluator& evaluator,
                                     const std::vector<Individuo*>& batch) {
  std::vector<PointFailure> failed;
  try {
    // Only FailedPoints is caught; another exception leaves through evaluateBatch and ends the
    // step.
    evaluator.evaluate(engine, batch);
  } catch (const FailedPoints& named) {
    failed = named.points();
  }
  std::vector<bool> named;  // left empty while no point failed, as in most batches
  for (const PointFailure& f : failed) {
    named.resize(batch.size(), false);
    named[f.point] = true;
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // A named point is skipped because its objectives may never have been written, and because it
    // would otherwise be listed twice.
    if (!named.empty() && named[i]) {
      continue;
    }
    const double* f = batch[i]->objetivos;
    const double* nan = std::find_if(f, f + engine.nObj, [](double v) { return std::isnan(v); });
    if (nan != f + engine.nObj) {
      // i counts from 0 within this batch, while the text counts objectives from 1. An infinite
      // objective is not a failure here.
      failed.push_back({i, "objective " + std::to_string(nan - f + 1) + " is not a number"});
    }
  }
  return failed;
}

// Records the point as failed and marks it so that it loses every comparison.
void recordFailure(MicroAG& engine, Individuo& ind, std::string reason) {
  // The variables are stored as the problem sees them, decoded from the chromosome, so the record
  // stays readable after the individual is overwritten by later generations.
  FailedEvaluation& f = engine.failedEvaluations.emplace_back();
  f.variables.resize(static_cast<std::size_t>(engine.ngenes));
  engine.problemValues(ind.cromosoma, f.variables.data());
  f.reason = std::move(reason);
  std::fill(ind.objetivos, ind.objetivos + engine.nObj, std::numeric_limits<double>::infinity());
  ind.violacion = kFailedMeasure;
}

}  // namespace

// The base class is built before points_, so the message reads the argument before it is moved
// from. Points are counted from 1 in the text: index 0 is reported as point 1.
FailedPoints::FailedPoints(std::vector<PointFailure> points)
    : EvaluationError(points.empty() ? std::string("no point failed")
                                     : "evaluation failed at point " +
                                           std::to_string(points.front().point + 1) + ": " +
                                           points.front().reason),
      points_(std::move(points)) {}

// Under stop the first failure leaves at once. Under the other policies the loop goes on, so the
// remaining points still get their values, and the failures are thrown together at the end.
void SerialEvaluator::evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) {
  std::vector<PointFailure> failed;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    Individuo* ind = batch[i];
    try {
      engine.evalua(ind->cromosoma, ind->objetivos);
      ind->violacion = engine.restricciones(ind->cromosoma);
    } catch (const PointFailed& failure) {
      if (engine.onFailure == OnFailure::stop) {
        throw;
      }
      failed.push_back({i, failure.what()});
    }
  }
  if (!failed.empty()) {
    throw FailedPoints(std::move(failed));
  }
}

// Under stop the evaluator's exception passes straight to the caller. Otherwise no failed point
// escapes as an exception: it is evaluated again as often as the policy allows, then recorded with
// values that lose.
void evaluateBatch(MicroAG& engine, Evaluator& evaluator, const std::vector<Individuo*>& batch) {
  if (engine.onFailure == OnFailure::stop) {
    evaluator.evaluate(engine, batch);
    return;
  }
  std::vector<PointFailure> failed = failuresOf(engine, evaluator, batch);
  const int retries = engine.onFailure == OnFailure::retry ? engine.retries : 0;
  // With retries at 2 a point is evaluated at most three times. Each round sends only the points
  // that failed in the one before.
  for (int again = 0; again < retries && !failed.empty(); ++again) {
    std::vector<Individuo*> points;
    for (const PointFailure& f : failed) {
      points.push_back(batch[f.point]);
    }
    std::vector<PointFailure> still = failuresOf(engine, evaluator, points);
    for (PointFailure& f : still) {
      // The indices in still refer to the smaller batch and are mapped back before failed is
      // replaced. If points 3 and 7 failed and index 1 fails again, failed[1].point gives 7.
      f.point = failed[f.point].point;
    }
    failed = std::move(still);
  }
  // In the batch's order, whatever order the evaluator named them in.
  std::sort(failed.begin(), failed.end(),
            [](const PointFailure& a, const PointFailure& b) { return a.point < b.point; });
  for (PointFailure& f : failed) {
    recordFailure(engine, *batch[f.point], std::move(f.reason));
  }
}

// Covers a new engine, a restored one with a batch waiting, and a restored one between batches. In
// the second case the batch is rebuilt from the position, without drawing again. Returns false
// when the run has nothing left to evaluate.
bool RunSteps::start() {
  if (m_.pob != nullptr) {
    if (m_.position.waiting == Waiting::nothing) {
      return goOn();
    }
    gatherWaiting();
    return true;
  }
  createPopulations();
  gatherWaiting();
  return true;
}

// The order of the loops is part of the result: moving one createIndividual call changes which
// draws each individual gets, and so the whole run for a given seed.
void RunSteps::createPopulations() {
  if (m_.microPopulations < 1) {
    throw InvalidConfiguration("microPopulations", std::to_string(m_.microPopulations),
                               "must be at least 1");
  }
  // generaPoblacion's and iniciaMemoria's draws, in their order.
  m_.pob = new Individuo[m_.tamPob]();
  m_.nuevaPob = new Individuo[m_.tamPob]();
  for (int i = 0; i < m_.tamPob; ++i) {
    // The two populations take their draws alternately, so this loop cannot be split in two.
    m_.createIndividual(m_.pob[i], m_.genera());
    m_.createIndividual(m_.nuevaPob[i], m_.genera());
  }
  m_.memoria = new Individuo[m_.tamMemoria]();
  m_.pareto = new Individuo[m_.tamPareto]();
  for (int i = 0; i < m_.tamPareto; ++i) {
    m_.createIndividual(m_.pareto[i], m_.inicializa());
  }
  for (int i = 0; i < m_.tamMemoria; ++i) {
    m_.createIndividual(m_.memoria[i], m_.genera());
  }
  // The other micro-populations draw nothing: the memory fills them before
  // they are read.
  for (int k = 1; k < m_.microPopulations; ++k) {
    // The names refer to the new entry itself, so each array belongs to the engine as soon as it
    // is allocated.
    auto& [others, otherNew] = m_.otherPopulations.emplace_back(nullptr, nullptr);
    for (Individuo** population : {&others, &otherNew}) {
      *population = new Individuo[m_.tamPob]();
      for (int i = 0; i < m_.tamPob; ++i) {
        m_.createIndividual((*population)[i], m_.inicializa());
      }
    }
  }
  // Set last, once all that gatherWaiting will point into exists.
  m_.position = {Waiting::start, 0};
}

// Rebuilds the waiting batch from the position alone, which is what lets a restored run go on. The
// starting batch is the first micro-population and the memory: with tamPob 4 and tamMemoria 50 it
// has 54 points. At Waiting::nothing it stays empty.
void RunSteps::gatherWaiting() {
  batch_.clear();
  if (m_.position.waiting == Waiting::start) {
    for (int i = 0; i < m_.tamPob; ++i) {
      batch_.push_back(&m_.pob[i]);
    }
    for (int i = 0; i < m_.tamMemoria; ++i) {
      batch_.push_back(&m_.memoria[i]);
    }
  } else if (m_.position.waiting == Waiting::children) {
    eachPopulation([this] { gatherChildren(); });
  }
}

// With tamPob 5 the pairs are 0-1 and 2-3, and individual 4 is left out. The batch holds pointers,
// so results written through it land in nuevaPob.
void RunSteps::gatherChildren() {
  // cruzaYMutacion evaluates both children of every pair.
  for (int i = 0; i + 1 < m_.tamPob; i += 2) {
    batch_.push_back(&m_.nuevaPob[i]);
    batch_.push_back(&m_.nuevaPob[i + 1]);
  }
}

// Runs a step with micro-population k in pob and nuevaPob, where the engine's operations look for
// it. Population 0 lives there already; the others are exchanged in and, by the destructor, back
// out even when the step throws. Only the array pointers are swapped, so an Individuo* gathered
// during the step stays valid afterwards.
template <class Step>
void RunSteps::onPopulation(int k, const Step& step) {
  if (k == 0) {
    step();
    return;
  }
  std::pair<Individuo*, Individuo*>& other = m_.otherPopulations[static_cast<std::size_t>(k - 1)];
  struct Exchange {
    MicroAG& m;
    std::pair<Individuo*, Individuo*>& other;
    void swap() {
      std::swap(m.pob, other.first);
      std::swap(m.nuevaPob, other.second);
    }
    Exchange(MicroAG& engine, std::pair<Individuo*, Individuo*>& population)
        : m(engine), other(population) {
      swap();
    }
    // A copy would swap back a second time and leave the populations in the wrong places.
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() { swap(); }
  };
  const Exchange exchange(m_, other);
  step();
}

// Goes from population 0 upwards. The steps draw and write shared memory and archive, so the order
// affects the result.
template <class Step>
void RunSteps::eachPopulation(const Step& step) {
  for (int k = 0; k < m_.microPopulations; ++k) {
    onPopulation(k, step);
  }
}

// Counts a point once however often it was retried, and counts failed points too. It has to run
// before the batch is cleared or its individuals are reused.
void RunSteps::countEvaluated(const std::vector<Individuo*>& evaluated) {
  m_.evaluationCount += static_cast<std::int64_t>(evaluated.size());
  for (const Individuo* ind : evaluated) {
    m_.recordEvaluated(*ind);
  }
}

// Takes over a batch whose results are already in its individuals, then goes on to the next one.
// Calling it before the evaluation would feed stale values to the selection and the archive.
// Returns false when the run is over.
bool RunSteps::advance() {
  countEvaluated(batch_);
  batch_.clear();
  if (m_.position.waiting == Waiting::start) {
    takeStart();
  } else if (m_.position.waiting == Waiting::children) {
    completeGeneration();
  }
  return goOn();
}

void RunSteps::takeStart() {
  // iniciaMemoria offers each memory individual to the archive in turn.
  m_.position = {};
  for (int i = 0; i < m_.tamMemoria; ++i) {
    m_.FunPARETO(&m_.memoria[i]);
  }
}

// Runs the steps that need no evaluation until a batch is ready (true) or the run has ended
// (false). The position's generation tells where it stands: 0 begins a cycle, any other value goes
// on within one.
bool RunSteps::goOn() {
  for (;;) {
    if (m_.position.generation == 0) {
      // Looked at only between cycles, so a requested stop lets the current cycle finish and
      // leaves no half-done generation.
      if (m_.cyclesRun >= m_.nCiclos || m_.stopRequested) {
        return false;
      }
      eachPopulation([this] { m_.obtPoblacion(); });
    }
    if (m_.position.generation >= m_.nGenMicro) {
      endCycle();  // a cycle without micro-generations
      continue;
    }
    formChildren();
    if (!batch_.empty()) {
      return true;
    }
    completeGeneration();  // a micro-population of one has no pair to evaluate
  }
}

void RunSteps::formChildren() {
  batch_.clear();
  eachPopulation([this] {
    m_.seleccion();
    // Lives for cruzaYMutacion alone, once for each micro-population. The children are appended
    // population by population, the order in which gatherChildren rebuilds them.
    const Gathering gathering(m_.deferred, batch_);
    m_.cruzaYMutacion();
  });
  // Set after every population has its children: from here on the position says that nuevaPob
  // awaits results.
  m_.position.waiting = Waiting::children;
}

void RunSteps::completeGeneration() {
  m_.position.waiting = Waiting::nothing;
  eachPopulation([this] {
    // With periodoElitismo 25 this holds for cyclesRun 0 to 49, the first 50 cycles. The LL keeps
    // the doubling from overflowing an int.
    if (m_.cyclesRun < 2LL * m_.periodoElitismo) {
      m_.elitismo();
    }
    m_.nuevaGeneracion();
  });
  // generation counts the completed ones: with nGenMicro 4 the cycle ends when the fourth brings
  // it to 4.
  if (++m_.position.generation >= m_.nGenMicro) {
    endCycle();
  }
}

void RunSteps::endCycle() {
  eachPopulation([this] {
    int first = 0;
    int second = -1;
    m_.Mejores(&first, &second);
    m_.memorizarMejores(first, second);
    m_.guardaPobEnPareto(first, second);
  });
  // Takes the number of the cycle now ending, counted from 1, as cyclesRun is raised only
  // afterwards. It runs once for the cycle, after every micro-population has offered its best.
  m_.sdoElitismo(m_.cyclesRun + 1);
  m_.position = {};
  ++m_.cyclesRun;
  if (m_.cycleObserver) {
    m_.cycleObserver(m_.cyclesRun);
    // An observer that writes may have changed the archive or the memory, so the record the refill
    // relies on no longer holds and is dropped.
    if (m_.cycleObserverWrites) {
      m_.forgetVersions();
    }
  }
}

// Cycles ended plus those under way: with 5 ended and 2 of 3 micro-populations awaiting children,
// 7 have begun. proceed compares this, not the ended ones, so that no more cycles begin than the
// run has.
std::int64_t RunSteps::cyclesBegun() const {
  std::int64_t begun = m_.populationCyclesEnded;
  for (const RunPosition& p : m_.populationPositions) {
    begun += p.waiting == Waiting::children ? 1 : 0;
  }
  return begun;
}

// Moves micro-population k alone from its returned children to its next batch. On true, batch_
// holds the children to send; on false it has no cycle left to begin. If it was waiting, its
// results must already be in its individuals.
bool RunSteps::proceed(int k) {
  RunPosition& p = m_.populationPositions[static_cast<std::size_t>(k)];
  // The run's cycles are shared out as they are asked for: 100 cycles of 3 micro-populations make
  // 300, and a fast one may take more than 100 of them. The cast avoids an int overflow.
  const std::int64_t cycles = static_cast<std::int64_t>(m_.nCiclos) * m_.microPopulations;
  batch_.clear();
  for (;;) {
    if (p.waiting == Waiting::nothing) {
      // Between its cycles: it begins another while the run's cycles lack
      // one, unless a stop was asked for.
      if (m_.stopRequested || cyclesBegun() >= cycles) {
        return false;
      }
      onPopulation(k, [this] { m_.obtPoblacion(); });
      // Marked as waiting before the children exist, so that cyclesBegun counts this cycle from
      // now on.
      p = {Waiting::children, 0};
    } else {
      // Its children back: the micro-generation completes.
      onPopulation(k, [this] {
        if (m_.cyclesRun < 2LL * m_.periodoElitismo) {
          m_.elitismo();
        }
        m_.nuevaGeneracion();
      });
      ++p.generation;
    }
    if (p.generation >= m_.nGenMicro) {
      // The end of its cycle; every K of them end a cycle of the run, with
      // every micro-population back in its place for cycleObserver.
      onPopulation(k, [this] {
        int first = 0;
        int second = -1;
        m_.Mejores(&first, &second);
        m_.memorizarMejores(first, second);
        m_.guardaPobEnPareto(first, second);
      });
      p = {};
      // With 3 micro-populations the 3rd, 6th and 9th ends complete the run's cycles 1, 2 and 3,
      // whichever populations they came from. The observer is called outside onPopulation, after
      // the exchange has been undone.
      if (++m_.populationCyclesEnded % m_.microPopulations == 0) {
        m_.sdoElitismo(m_.cyclesRun + 1);
        ++m_.cyclesRun;
        if (m_.cycleObserver) {
          m_.cycleObserver(m_.cyclesRun);
          if (m_.cycleObserverWrites) {
            m_.forgetVersions();
          }
        }
      }
      // p is back at Waiting::nothing, so the next turn decides whether this micro-population
      // begins another cycle.
      continue;
    }
    onPopulation(k, [this] {
      m_.seleccion();
      const Gathering gathering(m_.deferred, batch_);
      m_.cruzaYMutacion();
    });
    if (!batch_.empty()) {
      return true;
    }
    // A micro-population of one has no pair to evaluate.
  }
}

namespace {

// The batches of the asynchronous run without a BatchQueue: each evaluated
// as it is sent, received in the order sent (or in the one asked for).
class SentInTurn {
 public:
  explicit SentInTurn(Evaluator& evaluator) : evaluator_(evaluator) {}
  void send(MicroAG& engine, int tag, const std::vector<Individuo*>& batch) {
    evaluateBatch(engine, evaluator_, batch);
    done_.push_back(tag);
  }
  int receive(int tag) {
    // A negative tag takes the oldest batch. done_ must hold the one asked for, which
    // runAsynchronously ensures by receiving only while batches are out and by checking a replayed
    // tag first.
    const auto it = tag < 0 ? done_.begin() : std::find(done_.begin(), done_.end(), tag);
    const int received = *it;
    done_.erase(it);
    return received;
  }

 private:
  Evaluator& evaluator_;
  std::vector<int> done_;
};

std::string populationText(int k) {
  return "micro-population " + std::to_string(k + 1);
}

}  // namespace

// Each micro-population goes on as soon as its own batch is back, without waiting for the others.
// The engine's steps all run in this loop, one population at a time, so the order of completions
// decides the order of draws and archive writes. That order is recorded in completionOrder, and
// replayOrder imposes a recorded one.
void RunSteps::runAsynchronously(Evaluator& evaluator) {
  BatchQueue* queue = evaluator.batchQueue();
  if (queue != nullptr && m_.onFailure != OnFailure::stop) {
    throw InvalidConfiguration("onFailure", m_.onFailure == OnFailure::skip ? "skip" : "retry",
                               "asynchronous micro-populations on an evaluator that takes "
                               "batches side by side (threads) stop at a failed evaluation; give "
                               "on-failure stop or asynchronous off");
  }
  if (m_.pob == nullptr) {
    createPopulations();
  }
  const auto populations = static_cast<std::size_t>(m_.microPopulations);
  m_.populationPositions.resize(populations);
  // The starting batch is evaluated as a whole before any micro-population begins, since they are
  // all filled from the memory it evaluates.
  if (m_.position.waiting == Waiting::start) {
    gatherWaiting();
    evaluateBatch(m_, evaluator, batch_);
    countEvaluated(batch_);
    batch_.clear();
    takeStart();
  }
  const std::vector<int>& replay = m_.replayOrder;
  const std::size_t done = m_.completionOrder.size();
  // A resumed run's completions so far must be the beginning of the replayed order. With 0, 1, 0
  // done and 0, 1, 1, 0 to replay, the difference is reported at completion 3.
  if (!replay.empty()) {
    const std::size_t common = std::min(done, replay.size());
    const auto differs =
        std::mismatch(m_.completionOrder.begin(),
                      m_.completionOrder.begin() + static_cast<long>(common), replay.begin());
    if (differs.first != m_.completionOrder.begin() + static_cast<long>(common) ||
        replay.size() < done) {
      throw ReplayError("the replayed order differs from the run's own completions at completion " +
                        std::to_string(differs.first - m_.completionOrder.begin() + 1) +
                        ": it was recorded by another run");
    }
  }
  SentInTurn inTurn(evaluator);
  // However the run ends, nothing is left evaluating into it.
  struct Withdrawal {
    BatchQueue* queue;
    ~Withdrawal() {
      if (queue != nullptr) {
        queue->withdraw();
      }
    }
  } withdrawal{queue};
  std::vector<std::vector<Individuo*>> batches(populations);
  std::size_t sent = 0;
  const auto send = [&](int k) {
    std::vector<Individuo*>& b = batches[static_cast<std::size_t>(k)];
    // The batch moves to the population's own vector, because batch_ is refilled for another
    // population while this one is out. The old pointers that come back in exchange are cleared
    // before batch_ is used again.
    b.swap(batch_);
    if (queue != nullptr) {
      queue->send(m_, k, b);
    } else {
      inTurn.send(m_, k, b);
    }
    ++sent;
  };
  // The batches waited for first, then the micro-populations between their
  // cycles, each in turn, the first first.
  for (int k = 0; k < m_.microPopulations; ++k) {
    if (m_.populationPositions[static_cast<std::size_t>(k)].waiting == Waiting::children) {
      batch_.clear();
      onPopulation(k, [this] { gatherChildren(); });
      send(k);
    }
  }
  for (int k = 0; k < m_.microPopulations; ++k) {
    if (m_.populationPositions[static_cast<std::size_t>(k)].waiting == Waiting::nothing &&
        proceed(k)) {
      send(k);
    }
  }
  // Each batch received leads to at most one sent, so the loop ends once proceed refuses new
  // cycles and those under way have finished.
  while (sent > 0) {
    int wanted = -1;
    if (!replay.empty()) {
      const std::size_t next = m_.completionOrder.size();
      if (next >= replay.size()) {
        throw ReplayError("the replayed order ends after " + std::to_string(replay.size()) +
                          " completions, and this run has more: it was recorded by another run");
      }
      wanted = replay[next];
      // Without this check the loop would ask for a batch that was never sent, and a negative
      // number would be taken as a request for any batch.
      if (wanted < 0 || static_cast<std::size_t>(wanted) >= populations ||
          m_.populationPositions[static_cast<std::size_t>(wanted)].waiting != Waiting::children) {
        throw ReplayError("completion " + std::to_string(next + 1) + " of the replayed order is " +
                          populationText(wanted) +
                          "'s, which has no batch waiting: it was recorded by another run");
      }
    }
    const int k = queue != nullptr ? queue->receive(wanted) : inTurn.receive(wanted);
    --sent;
    m_.completionOrder.push_back(k);
    // The results are counted before proceed, which turns these children into the next generation.
    countEvaluated(batches[static_cast<std::size_t>(k)]);
    if (proceed(k)) {
      send(k);
    }
  }
}

AskTell::AskTell(MicroAG& engine) : engine_(engine), steps_(engine) {
  if (engine.asynchronous && engine.microPopulations > 1) {
    throw InvalidConfiguration("asynchronous", "on",
                               "ask and tell take the micro-populations' batches in lockstep; "
                               "give asynchronous off");
  }
}

// Asking again before a tell returns the same points, as start runs only once and the batch
// changes only in tell. An empty list means the run is over.
std::vector<std::vector<double>> AskTell::ask() {
  if (!started_) {
    started_ = true;
    finished_ = !steps_.start();
  }
  std::vector<std::vector<double>> points;
  if (finished_) {
    return points;
  }
  asked_ = true;
  for (const Individuo* ind : steps_.batch()) {
    std::vector<double>& x = points.emplace_back(static_cast<std::size_t>(engine_.ngenes));
    engine_.problemValues(ind->cromosoma, x.data());
  }
  return points;
}

// Everything is checked before anything is written, so a refused tell leaves the batch as it was
// and corrected results can be told without a new ask.
void AskTell::tell(const std::vector<std::vector<double>>& objectives,
                   const std::vector<int>& constraints, const std::vector<bool>& failed) {
  if (!asked_) {
    throw AskTellError(finished_ ? "tell: the run is over; there is nothing to tell"
                                 : "tell without an ask: ask for the points first");
  }
  const std::vector<Individuo*>& batch = steps_.batch();
  const std::string points = std::to_string(batch.size());
  if (objectives.size() != batch.size()) {
    throw AskTellError("tell: " + std::to_string(objectives.size()) + " results for the " + points +
                       " points asked");
  }
  if (!constraints.empty() && constraints.size() != batch.size()) {
    throw AskTellError("tell: " + std::to_string(constraints.size()) +
                       " constraint measures for the " + points + " points asked");
  }
  if (!failed.empty() && failed.size() != batch.size()) {
    throw AskTellError("tell: " + std::to_string(failed.size()) + " failure marks for the " +
                       points + " points asked");
  }
  const auto isFailed = [&failed](std::size_t i) { return !failed.empty() && failed[i]; };
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (isFailed(i)) {
      if (engine_.onFailure == OnFailure::stop) {
        throw AskTellError("tell: point " + std::to_string(i + 1) +
                           " failed, and the run's on-failure is stop (a run started with "
                           "on-failure skip goes on without a failed point)");
      }
      // The remaining checks are skipped: a failed point may come with no objectives at all.
      continue;
    }
    if (!constraints.empty() && constraints[i] < 0) {
      throw AskTellError("tell: point " + std::to_string(i + 1) + " has the constraint measure " +
                         std::to_string(constraints[i]) + "; a measure is 0 or more");
    }
    if (objectives[i].size() != static_cast<std::size_t>(engine_.nObj)) {
      throw AskTellError("tell: point " + std::to_string(i + 1) + " has " +
                         std::to_string(objectives[i].size()) + " objectives, the problem " +
                         std::to_string(engine_.nObj));
    }
  }
  std::vector<PointFailure> failures;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (isFailed(i)) {
      failures.push_back({i, "told as failed"});
      continue;
    }
    std::copy(objectives[i].begin(), objectives[i].end(), batch[i]->objetivos);
    // Leaving out the constraints gives every point the measure 0.
    batch[i]->violacion = constraints.empty() ? 0 : constraints[i];
  }
  if (engine_.onFailure != OnFailure::stop) {
    // The told failures, and the results with an objective that is not a
    // number, as evaluateBatch records them.
    struct Told : Evaluator {
      std::vector<PointFailure> failures;
      void evaluate(MicroAG& /*engine*/, const std::vector<Individuo*>& /*batch*/) override {
        if (!failures.empty()) {
          throw FailedPoints(failures);
        }
      }
    } told;
    told.failures = std::move(failures);
    // Puts the run's policy back even when evaluateBatch throws.
    struct AsSkip {
      MicroAG& m;
      OnFailure policy;
      ~AsSkip() { m.onFailure = policy; }
    } asSkip{engine_, engine_.onFailure};
    // Under retry, evaluateBatch would call Told again with a smaller batch while it still names
    // the first indices: with only point 5 of 8 failed, it would name index 4 in a batch of one.
    engine_.onFailure = OnFailure::skip;
    evaluateBatch(engine_, told, batch);
  }
  // The next tell needs a new ask, because advance replaces the batch that these results answered.
  asked_ = false;
  finished_ = !steps_.advance();
}

}  // namespace microag

namespace microag {

Instant currentInstant() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  // 1234567 ms become 1234 seconds and 567 milliseconds.
  return {static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000)};
}

double durationSeconds(const Instant& start, const Instant& end) {
  // The milliseconds may differ by a negative amount: from 10 s 900 ms to 12 s 100 ms is 2 - 0.8 =
  // 1.2 seconds. The divisor is a double, so the fraction is kept.
  return std::difftime(end.seconds, start.seconds) +
         (end.milliseconds - start.milliseconds) / 1000.0;
}

}  // namespace microag

// pob is null until the populations are created, which is how a new engine is told from one that
// has run or was restored.
void MicroAG::Alg() {
  if (pob != nullptr) {
    throw std::logic_error("Alg: this engine has already run; construct a new one for another run");
  }
  run();
}

void MicroAG::continueAlg() {
  if (pob == nullptr) {
    throw std::logic_error(
        "continueAlg: this engine has no run to continue; restore a saved state first");
  }
  run();
}

void MicroAG::run() {
  const microag::Instant start = microag::currentInstant();
  // The refill trusts its record of what the memory holds only while this
  // run writes the archive and the memory; it starts afresh, since a caller
  // may have written them before, and stops trusting it however run ends.
  struct Distrust {
    bool& trusted;
    ~Distrust() { trusted = false; }
  } distrust{archive.versionsTrusted};
  forgetVersions();
  archive.versionsTrusted = true;
  microag::SerialEvaluator serial;
  // An engine given no evaluator evaluates its points one after another with its own functions.
  microag::Evaluator& evaluating = evaluator != nullptr ? *evaluator : serial;
  microag::RunSteps steps(*this);
  // With a single micro-population there is nothing to overlap, so the steps are used even when
  // asynchronous is set.
  if (asynchronous && microPopulations > 1) {
    steps.runAsynchronously(evaluating);
  } else {
    // Each batch is evaluated between two steps, so its individuals hold their results when
    // advance reads them.
    for (bool more = steps.start(); more; more = steps.advance()) {
      microag::evaluateBatch(*this, evaluating, steps.batch());
    }
  }
  salida(pareto);
  if (report != nullptr) {
    *report << nPareto << "\n";
  }
  const microag::Instant end = microag::currentInstant();
  if (report != nullptr) {
    *report << "tiempo= " << microag::durationSeconds(start, end) << " segundos\n";
  }
}
