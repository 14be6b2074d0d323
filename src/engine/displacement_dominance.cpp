// The nearly-dominated displacement rule of a full archive (archive.hpp):
// of the members and the newcomer, the point that another comes nearest to
// dominating gives way (when that is the newcomer, it is declined). How near
// j comes to dominating i is what j lacks, the largest of
// max(0, f_jk - f_ik) over the objectives k, each scaled by the extent of
// the members and the newcomer in it: the additive epsilon by which j would
// have to improve to dominate i. Two neighbours on the front lack about
// their distance, so the rule thins the most crowded parts; a point behind
// the front lacks little against a converged point near it, so with many
// objectives, where nearly every point is non-dominated, the members far
// from the front go first.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include <microag/engine/archive.hpp>

namespace microag {

namespace {

class NearlyDominatedRule : public DisplacementRule {
 public:
  void displace(Archive& archive, Individuo* candidate) override;

 private:
  // The point of the pool (the members, then the candidate) that another
  // comes nearest to dominating, the first on ties.
  int choose(int nObj);

  std::vector<const double*> pool_;
  std::vector<double> scale_;      // per objective: 1 / extent, 0 for none
  std::vector<std::size_t> hint_;  // per point: the one that last came nearest
};

int NearlyDominatedRule::choose(int nObj) {
  const auto m = static_cast<std::size_t>(nObj);
  const std::size_t points = pool_.size();
  scale_.assign(m, 0.0);
  for (std::size_t k = 0; k < m; ++k) {
    double lowest = pool_[0][k];
    double highest = lowest;
    for (std::size_t i = 1; i < points; ++i) {
      lowest = std::min(lowest, pool_[i][k]);
      highest = std::max(highest, pool_[i][k]);
    }
    const double extent = highest - lowest;
    scale_[k] = extent > 0.0 && std::isfinite(extent) ? 1.0 / extent : 0.0;
  }
  // A bound first: each point's lack against the point that last came
  // nearest to dominating it (another point while none has), which changes
  // little from one displacement to the next.
  const auto lackOf = [&](const double* fj, const double* fi, double below) {
    double lack = 0.0;
    for (std::size_t k = 0; k < m && lack < below; ++k) {
      lack = std::max(lack, (fj[k] - fi[k]) * scale_[k]);
    }
    return lack;
  };
  hint_.resize(points, 0);
  double bound = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < points; ++i) {
    if (hint_[i] == i || hint_[i] >= points) {
      hint_[i] = i == 0 ? 1 : 0;
    }
    bound = std::min(bound, lackOf(pool_[hint_[i]], pool_[i], bound));
  }
  // The least lack over every ordered pair (j, i), the first i on ties; a
  // lack stops growing as soon as it reaches the least so far, which it can
  // no longer undercut. Starting just above the bound finds the same i.
  std::size_t chosen = 0;
  double least = std::nextafter(bound, std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < points; ++i) {
    const double* fi = pool_[i];
    for (std::size_t j = 0; j < points; ++j) {
      if (j == i) {
        continue;
      }
      const double lack = lackOf(pool_[j], fi, least);
      if (lack < least) {
        least = lack;
        chosen = i;
        hint_[i] = j;
      }
    }
  }
  return static_cast<int>(chosen);
}

void NearlyDominatedRule::displace(Archive& a, Individuo* candidate) {
  pool_.resize(static_cast<std::size_t>(a.size) + 1);
  for (int i = 0; i < a.size; ++i) {
    pool_[static_cast<std::size_t>(i)] = a.members[i].objetivos;
  }
  pool_.back() = candidate->objetivos;
  const int k = choose(a.nObj);
  if (k == a.size) {
    return;
  }
  const long long cell = a.cellOf(*candidate);
  if (cell == -1) {
    // Outside the grid: the grid is rebuilt over the members.
    a.write(k, *candidate);
    a.rebuildGrid();
    return;
  }
  const long long displacedCell = a.members[k].loc;
  candidate->loc = cell;
  a.write(k, *candidate);
  --a.counts[displacedCell];
  ++a.counts[cell];
}

}  // namespace

std::unique_ptr<DisplacementRule> makeNearlyDominatedRule() {
  return std::make_unique<NearlyDominatedRule>();
}

}  // namespace microag
