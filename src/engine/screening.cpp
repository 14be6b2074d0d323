// The screening of children for expensive models: each pair of children is
// bred `screening` times from its parents, and the two candidates that a
// model of the objectives, fitted to the evaluated points the run holds
// (the archive and the most recent points it keeps, screeningHistory for
// each variable, or without them the memory and the micro-population),
// predicts best are the ones evaluated. The model is fitted anew from those
// points for each micro-generation, so that a resumed run, which restores
// them, screens as the uninterrupted one. A candidate's score is the
// dominance of its prediction: the additive epsilon of the archive over it,
// the least shift that makes a member dominate it, negated: above 0 for a
// predicted point that a member dominates, below 0 for one past the front.
// Candidates predicted past the front by more than kPassing tie, and the
// first bred wins: ranking them all by how far they pass chose the model's
// wildest extrapolations and lost on the small-budget benchmark
// (docs/quality.md), as did an optimism for points far from the evaluated
// ones, a preference for predictions far from (or near to) the archive's
// members, and a tie of every prediction past the front (kPassing 0).
// The engine's counts of crossovers and mutations include every
// candidate's; the model and its buffers are allocated for each
// micro-generation, a cost that an expensive evaluation dwarfs.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include "engine/surrogate.hpp"

namespace {

// How far past the archive's front, in objective ranges, a prediction still
// ranks by its distance; beyond it candidates tie.
constexpr double kPassing = 0.02;

// The model's output for a measure of the constraints: 0 when satisfied,
// else 1 plus the share of the infeasible points (in `sorted`, every
// point's measure in order) with a smaller measure. A measure's scale is the
// problem's own (a float's bits, say, or a count of constraints): the model
// learns its order, not its steps.
double violationRank(const std::vector<int>& sorted, int violation) {
  if (violation <= 0) {
    return 0.0;
  }
  const auto firstInfeasible = std::upper_bound(sorted.begin(), sorted.end(), 0);
  const auto below = std::lower_bound(firstInfeasible, sorted.end(), violation) - firstInfeasible;
  return 1.0 + static_cast<double>(below) / static_cast<double>(sorted.end() - firstInfeasible);
}

}  // namespace

void MicroAG::recordEvaluated(const Individuo& ind) {
  if (screening <= 1 || screeningHistory <= 0 || microag::failedEvaluation(ind)) {
    return;
  }
  EvaluatedPoint point;
  point.values.resize(static_cast<std::size_t>(ngenes));
  problemValues(ind.cromosoma, point.values.data());
  point.objectives.assign(ind.objetivos, ind.objetivos + nObj);
  point.violation = ind.violacion;
  evaluatedPoints.push_back(std::move(point));
  while (evaluatedPoints.size() > screeningPointsKept()) {
    evaluatedPoints.pop_front();
  }
}

bool MicroAG::fitScreening(microag::Surrogate& model, ScreeningFront& front) {
  const auto d = static_cast<std::size_t>(ngenes);
  const auto m = static_cast<std::size_t>(nObj);
  // The points: the archive's members, then the most recent evaluated
  // points when the run keeps them, else the memory and the
  // micro-population.
  std::vector<double> x;
  std::vector<const double*> objectives;
  std::vector<int> violations;
  const auto addIndividual = [&](const Individuo& ind) {
    x.resize(x.size() + d);
    problemValues(ind.cromosoma, &x[x.size() - d]);
    objectives.push_back(ind.objetivos);
    violations.push_back(ind.violacion);
  };
  for (int i = 0; i < nPareto; ++i) {
    addIndividual(pareto[i]);
  }
  if (screeningHistory > 0) {
    for (const EvaluatedPoint& p : evaluatedPoints) {
      x.insert(x.end(), p.values.begin(), p.values.end());
      objectives.push_back(p.objectives.data());
      violations.push_back(p.violation);
    }
  } else {
    // A failed evaluation has no results to learn from.
    for (int i = 0; i < tamMemoria; ++i) {
      if (!microag::failedEvaluation(memoria[i])) {
        addIndividual(memoria[i]);
      }
    }
    for (int i = 0; i < tamPob; ++i) {
      if (!microag::failedEvaluation(pob[i])) {
        addIndividual(pob[i]);
      }
    }
  }
  const std::size_t n = objectives.size();
  bool constrained = false;
  for (const int v : violations) {
    constrained = constrained || v > 0;
  }
  const std::size_t outputs = m + (constrained ? 1 : 0);
  std::vector<int> ranked(violations);
  std::sort(ranked.begin(), ranked.end());
  std::vector<double> y(n * outputs);
  front.low.assign(m, std::numeric_limits<double>::infinity());
  std::vector<double> high(m, -std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t o = 0; o < m; ++o) {
      front.low[o] = std::min(front.low[o], objectives[i][o]);
      high[o] = std::max(high[o], objectives[i][o]);
    }
  }
  front.scale.assign(m, 1.0);
  for (std::size_t o = 0; o < m; ++o) {
    if (!(high[o] > front.low[o]) || !std::isfinite(high[o] - front.low[o])) {
      return false;
    }
    front.scale[o] = 1.0 / (high[o] - front.low[o]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t o = 0; o < m; ++o) {
      y[i * outputs + o] = (objectives[i][o] - front.low[o]) * front.scale[o];
    }
    if (constrained) {
      y[i * outputs + m] = violationRank(ranked, violations[i]);
    }
  }
  front.constrained = constrained;
  front.members.clear();
  for (int i = 0; i < nPareto; ++i) {
    if (pareto[i].violacion == 0) {
      for (std::size_t o = 0; o < m; ++o) {
        front.members.push_back((pareto[i].objetivos[o] - front.low[o]) * front.scale[o]);
      }
    }
  }
  return model.fit(x, y, ngenes, static_cast<int>(outputs));
}

double MicroAG::screeningScore(const microag::Surrogate& model, const ScreeningFront& front,
                               const int* digits, std::vector<double>& buffer) {
  const auto d = static_cast<std::size_t>(ngenes);
  const auto m = static_cast<std::size_t>(nObj);
  buffer.resize(d + m + 1);
  double* x = buffer.data();
  double* y = x + d;
  problemValues(digits, x);
  model.predict(x, y);
  // A candidate predicted infeasible ranks after every one predicted
  // feasible, by its predicted violation.
  constexpr double kInfeasible = 1e6;
  if (front.constrained && y[m] > 0.5) {
    return kInfeasible + y[m];
  }
  if (front.members.empty()) {
    return 0.0;
  }
  // The archive's additive epsilon over the point: the least shift that
  // makes a member weakly dominate it; above 0 when none does.
  double epsilon = std::numeric_limits<double>::infinity();
  for (std::size_t a = 0; a < front.members.size(); a += m) {
    double shift = -std::numeric_limits<double>::infinity();
    for (std::size_t o = 0; o < m; ++o) {
      shift = std::max(shift, front.members[a + o] - y[o]);
    }
    epsilon = std::min(epsilon, shift);
  }
  return std::max(-epsilon, -kPassing);
}

void MicroAG::screenChildren() {
  microag::Surrogate model;
  ScreeningFront front;
  const bool fitted = fitScreening(model, front);
  const auto n = static_cast<std::size_t>(nBits);
  const auto candidates = static_cast<std::size_t>(screening);
  std::vector<int> parents(2 * n);
  std::vector<int> bred(2 * candidates * n);
  std::vector<double> scores(2 * candidates);
  std::vector<double> buffer;
  for (int i = 0; i + 1 < tamPob; i += 2) {
    Individuo& child1 = nuevaPob[i];
    Individuo& child2 = nuevaPob[i + 1];
    if (!fitted) {
      varyPair(child1, child2);
      continue;
    }
    std::copy(child1.cromosoma, child1.cromosoma + n, parents.begin());
    std::copy(child2.cromosoma, child2.cromosoma + n, parents.begin() + static_cast<long>(n));
    for (std::size_t c = 0; c < candidates; ++c) {
      std::copy(parents.begin(), parents.begin() + static_cast<long>(n), child1.cromosoma);
      std::copy(parents.begin() + static_cast<long>(n), parents.end(), child2.cromosoma);
      varyPair(child1, child2);
      int* first = &bred[2 * c * n];
      int* second = first + n;
      std::copy(child1.cromosoma, child1.cromosoma + n, first);
      std::copy(child2.cromosoma, child2.cromosoma + n, second);
      scores[2 * c] = screeningScore(model, front, first, buffer);
      scores[2 * c + 1] = screeningScore(model, front, second, buffer);
    }
    // The best candidate, then the best that differs from it; the earlier
    // wins a tie.
    std::size_t best = 0;
    for (std::size_t c = 1; c < scores.size(); ++c) {
      if (scores[c] < scores[best]) {
        best = c;
      }
    }
    const int* bestDigits = &bred[best * n];
    std::size_t next = scores.size();
    bool nextDiffers = false;
    for (std::size_t c = 0; c < scores.size(); ++c) {
      if (c == best) {
        continue;
      }
      const bool differs = !std::equal(bestDigits, bestDigits + n, &bred[c * n]);
      if (next == scores.size() || (differs && !nextDiffers) ||
          (differs == nextDiffers && scores[c] < scores[next])) {
        next = c;
        nextDiffers = differs;
      }
    }
    std::copy(bestDigits, bestDigits + n, child1.cromosoma);
    std::copy(&bred[next * n], &bred[next * n] + n, child2.cromosoma);
  }
}
