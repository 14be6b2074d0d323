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
//
// The choice (nearly_dominated.hpp) keeps bounds of each member's least
// lack from one displacement to the next; every lack it compares is
// computed as the plain scan of every pair computes it, so the choice is
// the scan's, bit for bit.
#include <microag/engine/nearly_dominated.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <microag/engine/archive.hpp>

namespace microag {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// What j lacks to dominate i when that is below `below`, otherwise a value
// not below it: the running largest term never falls, so the objectives
// stop as soon as it reaches `below`.
double lackOf(const double* fj, const double* fi, const double* scale, std::size_t m,
              double below) {
  double lack = 0.0;
  for (std::size_t k = 0; k < m && lack < below; ++k) {
    lack = std::max(lack, (fj[k] - fi[k]) * scale[k]);
  }
  return lack;
}

// lackOf with the objectives taken in the given order, which gives the
// same value.
double lackAlong(const double* fj, const double* fi, const double* scale, const std::size_t* order,
                 std::size_t m, double below) {
  double lack = 0.0;
  for (std::size_t p = 0; p < m && lack < below; ++p) {
    const std::size_t k = order[p];
    lack = std::max(lack, (fj[k] - fi[k]) * scale[k]);
  }
  return lack;
}

// Whether two points hold the same values, bit for bit.
bool sameBits(const double* a, const double* b, std::size_t m) {
  return std::memcmp(a, b, m * sizeof(double)) == 0;
}

}  // namespace

int NearlyDominated::choose(const Individuo* members, int n, int nObj, const double* candidate,
                            const std::uint64_t* versions, bool same) {
  const auto m = static_cast<std::size_t>(nObj);
  // The same members as a choice that declined its candidate: nothing to
  // take.
  const bool unchanged = same && valid_ && pending_ == -1 && n == n_ && nObj == nObj_;
  if (unchanged) {
    changedList_.clear();
  }
  const bool kept = unchanged || take(members, n, nObj, versions);
  scalesOf(candidate, newScale_);
  if (!kept) {
    scale_ = newScale_;
    forgetAll();
  } else {
    // The last candidate in the place it took, then the new scales, then
    // the members that changed otherwise.
    if (pending_ != -1 && changed_[static_cast<std::size_t>(pending_)] != 0 &&
        sameBits(at(pending_), candidate_.data(), m)) {
      replaced(pending_);
      changed_[static_cast<std::size_t>(pending_)] = 0;
      changedList_.erase(std::find(changedList_.begin(), changedList_.end(), pending_));
    }
    const bool rescaled = !sameBits(newScale_.data(), scale_.data(), m);
    if (rescaled) {
      rescale();
    }
    if (changedList_.size() * 4 > static_cast<std::size_t>(n)) {
      forgetAll();
    } else {
      // An upper bound whose lack changed (new scales, or new values of
      // the member or of its nearest) is computed anew: its nearest still
      // attains it. A changed member knows no lower bound, and its lack
      // against each other member may lower that member's bounds.
      if (rescaled || !changedList_.empty()) {
        for (int i = 0; i < n; ++i) {
          const auto ui = static_cast<std::size_t>(i);
          const int j = nearest_[ui];
          if (j != -1 &&
              (rescaled || changed_[ui] != 0 || changed_[static_cast<std::size_t>(j)] != 0)) {
            upper_[ui] = lackOf(at(j), at(i), scale_.data(), m, kNone);
            lower_[ui] = std::min(lower_[ui], upper_[ui]);
          }
        }
      }
      for (const int j : changedList_) {
        lower_[static_cast<std::size_t>(j)] = 0.0;
      }
      for (const int j : changedList_) {
        const double* fj = at(j);
        for (int i = 0; i < n; ++i) {
          const auto ui = static_cast<std::size_t>(i);
          if (i == j) {
            continue;
          }
          const double lack = lackOf(fj, at(i), scale_.data(), m, upper_[ui]);
          if (lack < upper_[ui]) {
            upper_[ui] = lack;
            nearest_[ui] = j;
            lower_[ui] = std::min(lower_[ui], lack);
          }
        }
      }
    }
  }
  pending_ = -1;
  // The candidate's lack against each member, then its least lack where
  // that is at most the least of the pool's upper bounds: above them, the
  // candidate is not chosen, and that bound is all that is kept of it.
  const double* scale = scale_.data();
  const auto count = static_cast<std::size_t>(n);
  candidateLack_.resize(count);
  settled_.resize(count);
  double most = kNone;  // the least lack of the pool is at most this
  orderObjectives(candidate, false, order_);
  for (std::size_t i = 0; i < count; ++i) {
    const double lack =
        lackAlong(candidate, at(static_cast<int>(i)), scale, order_.data(), m, upper_[i]);
    candidateLack_[i] = lack;
    most = std::min(most, std::min(upper_[i], lack));
  }
  double least = std::nextafter(most, kNone);
  int nearest = -1;
  orderObjectives(candidate, true, order_);
  for (int j = 0; j < n; ++j) {
    const double lack = lackAlong(at(j), candidate, scale, order_.data(), m, least);
    if (lack < least) {
      least = lack;
      nearest = j;
    }
  }
  if (nearest != -1) {
    most = std::min(most, least);
  }
  // Each member's least lack, counting the candidate's: known from the
  // bounds where they meet, above the least of the pool where the lower
  // bound is, otherwise settled. Every member whose least lack is the least
  // of the pool ends known, and any other is above it.
  for (std::size_t i = 0; i < count; ++i) {
    const double lack = candidateLack_[i];
    const double low = std::min(lower_[i], lack);
    const double high = std::min(upper_[i], lack);
    double settled = high;
    if (low < high && low <= most) {
      settled = settle(static_cast<int>(i), lack);
    } else if (low < high) {
      settled = low;
    }
    settled_[i] = settled;
    most = std::min(most, settled);
  }
  int chosen = n;
  for (std::size_t i = 0; i < count; ++i) {
    if (settled_[i] <= most) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  if (chosen < n) {
    pending_ = chosen;
    candidate_.assign(candidate, candidate + m);
    candidateLeast_ = least;
    candidateNearest_ = nearest;
  }
  return chosen;
}

double NearlyDominated::settle(int i, double candidateLack) {
  // The search starts from the upper bound, which the member at it attains
  // (infinity with none), and gets its least lack over the members exactly.
  const auto ui = static_cast<std::size_t>(i);
  const auto m = static_cast<std::size_t>(nObj_);
  const double* fi = at(i);
  orderObjectives(fi, true, order_);
  double least = upper_[ui];
  int nearest = nearest_[ui];
  for (int j = 0; j < n_; ++j) {
    if (j == i) {
      continue;
    }
    const double lack = lackAlong(at(j), fi, scale_.data(), order_.data(), m, least);
    if (lack < least) {
      least = lack;
      nearest = j;
    }
  }
  lower_[ui] = least;
  upper_[ui] = least;
  nearest_[ui] = nearest;
  return std::min(least, candidateLack);
}

void NearlyDominated::orderObjectives(const double* f, bool lacked,
                                      std::vector<std::size_t>& order) const {
  // A lack is the largest of its terms in any order (none is a NaN once
  // taken, and a zero replaces nothing): the terms likeliest to be large
  // come first, so that a lack stops sooner. Against a point, those of the
  // objectives in which it is nearest to the least value of the pool; of a
  // point, those in which it is farthest; the objectives without a scale
  // last.
  const auto m = static_cast<std::size_t>(nObj_);
  key_.resize(m);
  order.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    const double place = (f[k] - mean_[k]) * scale_[k];
    key_[k] = !(scale_[k] > 0.0) || !std::isfinite(place) ? 2.0 : lacked ? place : -place;
    order[k] = k;
  }
  for (std::size_t p = 1; p < m; ++p) {
    const std::size_t k = order[p];
    std::size_t q = p;
    for (; q > 0 && key_[order[q - 1]] > key_[k]; --q) {
      order[q] = order[q - 1];
    }
    order[q] = k;
  }
}

bool NearlyDominated::take(const Individuo* members, int n, int nObj,
                           const std::uint64_t* versions) {
  const auto m = static_cast<std::size_t>(nObj);
  const bool shaped = valid_ && n == n_ && nObj == nObj_;
  // With the versions of the last choice for the same members, a member of
  // the same version holds the same values.
  const bool versioned =
      versions != nullptr && shaped && versions_.size() == static_cast<std::size_t>(n);
  n_ = n;
  nObj_ = nObj;
  points_.resize(static_cast<std::size_t>(n) * m);
  changed_.assign(static_cast<std::size_t>(n), 0);
  changedList_.clear();
  for (int i = 0; i < n; ++i) {
    if (versioned) {
      std::uint64_t& version = versions_[static_cast<std::size_t>(i)];
      if (versions[i] == version) {
        continue;
      }
      version = versions[i];
    }
    double* point = points_.data() + static_cast<std::size_t>(i) * m;
    if (!shaped || !sameBits(point, members[i].objetivos, m)) {
      if (shaped) {
        noteChange(point, members[i].objetivos);
      }
      std::memcpy(point, members[i].objetivos, m * sizeof(double));
      changed_[static_cast<std::size_t>(i)] = 1;
      changedList_.push_back(i);
    }
  }
  if (versions == nullptr) {
    versions_.clear();
  } else if (!versioned) {
    versions_.assign(versions, versions + n);
  }
  valid_ = true;
  // The members' least and largest values and sums: kept by noteChange but
  // for the objectives it marked, which are counted anew, and counted anew
  // for all once the sums took as many changes as there are members.
  summed_ += changedList_.size();
  if (!shaped || summed_ > static_cast<std::size_t>(n)) {
    countMembers();
  } else {
    for (std::size_t k = 0; k < m; ++k) {
      if (recount_[k] != 0) {
        countObjective(k);
      }
    }
  }
  return shaped;
}

void NearlyDominated::noteChange(const double* was, const double* is) {
  // A value that was the least or the largest leaves its objective to be
  // counted anew; a value that is not a number leaves every objective to the
  // scan in order.
  const auto m = static_cast<std::size_t>(nObj_);
  if (recount_.size() != m) {
    recount_.assign(m, 1);
  }
  for (std::size_t k = 0; k < m; ++k) {
    if (was[k] == memberLowest_[k] || was[k] == memberHighest_[k] || std::isnan(is[k])) {
      recount_[k] = 1;
    } else {
      memberLowest_[k] = std::min(memberLowest_[k], is[k]);
      memberHighest_[k] = std::max(memberHighest_[k], is[k]);
    }
    memberSum_[k] += is[k] - was[k];
  }
}

void NearlyDominated::countMembers() {
  const auto m = static_cast<std::size_t>(nObj_);
  memberLowest_.resize(m);
  memberHighest_.resize(m);
  memberSum_.resize(m);
  ordinary_.assign(m, 1);
  for (std::size_t k = 0; k < m; ++k) {
    countObjective(k);
  }
  summed_ = 0;
}

void NearlyDominated::countObjective(std::size_t k) {
  const auto m = static_cast<std::size_t>(nObj_);
  double lowest = points_[k];
  double highest = lowest;
  double sum = 0.0;
  bool ordinary = true;
  for (std::size_t at = k; at < points_.size(); at += m) {
    const double value = points_[at];
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    sum += value;
    ordinary = ordinary && !std::isnan(value);
  }
  memberLowest_[k] = lowest;
  memberHighest_[k] = highest;
  memberSum_[k] = sum;
  ordinary_[k] = ordinary ? 1 : 0;
  recount_.resize(m);
  recount_[k] = 0;
}

void NearlyDominated::scalesOf(const double* candidate, std::vector<double>& scale) {
  // Each objective's least and largest value over the members and the
  // candidate. The scan of every pair takes them in order, but without a
  // value that is not a number the order changes at most which of two
  // zeros either is, and not their difference, the extent.
  const auto m = static_cast<std::size_t>(nObj_);
  scale.resize(m);
  mean_.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    double lowest = std::min(memberLowest_[k], candidate[k]);
    double highest = std::max(memberHighest_[k], candidate[k]);
    if (ordinary_[k] == 0 || std::isnan(candidate[k])) {
      lowest = at(0)[k];
      highest = lowest;
      for (int i = 1; i <= n_; ++i) {
        const double value = i < n_ ? at(i)[k] : candidate[k];
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
    }
    mean_[k] = memberSum_[k] / n_;
    const double extent = highest - lowest;
    scale[k] = extent > 0.0 && std::isfinite(extent) ? 1.0 / extent : 0.0;
  }
}

void NearlyDominated::replaced(int k) {
  // The members that did not change keep their bounds, with the newcomer
  // counted; one whose nearest was member k keeps only its lower bound, and
  // the newcomer's lack as an upper one. The newcomer's least lack is known
  // unless its nearest was member k.
  const auto m = static_cast<std::size_t>(nObj_);
  const double* fk = at(k);
  for (int i = 0; i < n_; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (i == k) {
      continue;
    }
    double lack = candidateLack_[ui];
    if (nearest_[ui] == k) {
      lack = lackOf(fk, at(i), scale_.data(), m, kNone);
      upper_[ui] = lack;
    } else if (lack < upper_[ui]) {
      upper_[ui] = lack;
      nearest_[ui] = k;
    }
    lower_[ui] = std::min(lower_[ui], lack);
  }
  const auto uk = static_cast<std::size_t>(k);
  lower_[uk] = candidateLeast_;
  if (candidateNearest_ != -1 && candidateNearest_ != k) {
    upper_[uk] = candidateLeast_;
    nearest_[uk] = candidateNearest_;
  } else {
    upper_[uk] = kNone;
    nearest_[uk] = -1;
  }
}

void NearlyDominated::rescale() {
  // Each term of a lack is (f_jk - f_ik) * scale_k, so with new scales
  // every lack is at least the old one times the least ratio of a new scale
  // to its old one, less the rounding of either (a relative 1e-10 covers
  // it many times over, where the bound is not near the smallest doubles):
  // each lower bound stays one. The same objectives must have a scale,
  // every one finite.
  const auto m = static_cast<std::size_t>(nObj_);
  double ratio = kNone;
  bool keep = true;
  for (std::size_t k = 0; k < m; ++k) {
    const double was = scale_[k];
    const double is = newScale_[k];
    if (!std::isfinite(is) || !std::isfinite(was) || (was > 0.0) != (is > 0.0)) {
      keep = false;
    } else if (is > 0.0) {
      ratio = std::min(ratio, is / was);
    }
  }
  const double factor = ratio == kNone ? 1.0 : ratio * (1.0 - 1e-10);
  keep = keep && factor > 0.0 && std::isfinite(factor);
  for (double& bound : lower_) {
    const double scaled = bound * factor;
    bound = keep && scaled >= 1e-280 ? scaled : 0.0;
  }
  scale_ = newScale_;
}

void NearlyDominated::forgetAll() {
  const auto n = static_cast<std::size_t>(n_);
  lower_.assign(n, 0.0);
  upper_.assign(n, kNone);
  nearest_.assign(n, -1);
  pending_ = -1;
}

namespace {

class NearlyDominatedRule : public DisplacementRule {
 public:
  void displace(Archive& archive, Individuo* candidate) override;

 private:
  NearlyDominated choice_;
  bool known_ = false;
  std::uint64_t changes_ = 0;
};

void NearlyDominatedRule::displace(Archive& a, Individuo* candidate) {
  // With the versions trusted, the archive's count of changes tells whether
  // the members are those of the last displacement.
  const bool same = a.versionsTrusted && known_ && changes_ == a.changes();
  known_ = a.versionsTrusted;
  changes_ = a.changes();
  const int k = choice_.choose(a.members, a.size, a.nObj, candidate->objetivos,
                               a.versionsTrusted ? a.versionData() : nullptr, same);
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
