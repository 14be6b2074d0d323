// The refill by directions: each replaceable slot of the memory takes the
// archive member nearest the front along a direction of its own
// (Tchebycheff's distance in scaled objectives), so that the
// micro-populations start from the best converged members in every part of
// the front; with many objectives nearly every point is non-dominated, and a
// refill that ignores convergence keeps copying members far from the front.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include <microag/engine/population_memory.hpp>

namespace microag {

namespace {

// The points of the simplex lattice of h divisions in m dimensions (each
// coordinate a multiple of 1/h, summing to 1), in lexicographic order.
void lattice(int m, int h, std::vector<int>& prefix, int left, std::vector<double>& out) {
  if (static_cast<int>(prefix.size()) == m - 1) {
    for (const int k : prefix) {
      out.push_back(static_cast<double>(k) / h);
    }
    out.push_back(static_cast<double>(left) / h);
    return;
  }
  for (int k = 0; k <= left; ++k) {
    prefix.push_back(k);
    lattice(m, h, prefix, left - k, out);
    prefix.pop_back();
  }
}

// `count` directions in m objectives: the lattice of the fewest divisions
// with at least `count` points, every (points / count)-th of them.
std::vector<double> spreadDirections(int m, int count) {
  std::vector<double> points;
  for (int h = 1;; ++h) {
    points.clear();
    std::vector<int> prefix;
    lattice(m, h, prefix, h, points);
    if (static_cast<int>(points.size()) / m >= count || m == 1) {
      break;
    }
  }
  const std::size_t total = points.size() / static_cast<std::size_t>(m);
  std::vector<double> chosen;
  chosen.reserve(static_cast<std::size_t>(count * m));
  for (int k = 0; k < count; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * total / static_cast<std::size_t>(count);
    const auto first =
        points.begin() + static_cast<std::ptrdiff_t>(at * static_cast<std::size_t>(m));
    chosen.insert(chosen.end(), first, first + m);
  }
  return chosen;
}

// Whether two arrays hold the same values, bit for bit.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Each direction's objectives from its largest weight down: a distance is the
// largest of its terms, whatever their order, and the heaviest terms are the
// likeliest to reach the distance to beat, which ends the member's trial.
std::vector<int> heaviestFirst(const std::vector<double>& directions, std::size_t m) {
  std::vector<int> order(directions.size());
  for (std::size_t at = 0; at < directions.size(); at += m) {
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(at);
    std::iota(first, first + static_cast<std::ptrdiff_t>(m), 0);
    std::stable_sort(first, first + static_cast<std::ptrdiff_t>(m), [&](int a, int b) {
      return directions[at + static_cast<std::size_t>(a)] >
             directions[at + static_cast<std::size_t>(b)];
    });
  }
  return order;
}

}  // namespace

void PopulationMemory::refillByDirections(const Archive& archive, long completeCycles, int period) {
  const int members = archive.size;
  if (members == 0 || completeCycles % period != 0 || replaceable == 0) {
    return;
  }
  const auto m = static_cast<std::size_t>(nObj);
  if (directions_.empty()) {
    directions_ = spreadDirections(nObj, replaceable);
    for (double& w : directions_) {
      w = std::max(w, 1e-6);
    }
    directionsOrder_ = heaviestFirst(directions_, m);
  }
  const bool trusted = archive.versionsTrusted;
  const auto slotsReplaced = static_cast<std::size_t>(replaceable);
  if (!trusted || directionsChanges_ != archive.changes() || directionsMembers_ != members ||
      directionsPlan_.size() != slotsReplaced) {
    directionsChanges_ = archive.changes();
    directionsMembers_ = members;
    std::vector<double> lo(m, std::numeric_limits<double>::infinity());
    std::vector<double> scale(m, -std::numeric_limits<double>::infinity());
    bool finite = true;
    for (int i = 0; i < members; ++i) {
      for (std::size_t j = 0; j < m; ++j) {
        lo[j] = std::min(lo[j], archive.members[i].objetivos[j]);
        scale[j] = std::max(scale[j], archive.members[i].objetivos[j]);
        finite = finite && std::isfinite(archive.members[i].objetivos[j]);
      }
    }
    for (std::size_t j = 0; j < m; ++j) {
      const double extent = scale[j] - lo[j];
      scale[j] = extent > 0.0 ? 1.0 / extent : 1.0;
    }
    // With the same lo and scale, bit for bit, and the versions trusted, a
    // member that holds a version of the last plan has the distance it had
    // then, and the members that kept theirs are in the same order (the
    // archive closes its gaps in order, and a write gives a version above
    // every earlier one): only the members that changed can take a slot
    // from the member it took, unless that member changed.
    const auto memberCount = static_cast<std::size_t>(members);
    bool since = trusted && directionsPlan_.size() == slotsReplaced &&
                 sameBits(lo, directionsLo_) && sameBits(scale, directionsScale_);
    std::vector<int> changed;
    // Per member of the last plan: its number now, -1 when it changed.
    std::vector<int> now(directionsVersions_.size(), -1);
    std::uint64_t newest = 0;
    for (std::size_t p = 0; since && p < directionsVersions_.size(); ++p) {
      newest = std::max(newest, directionsVersions_[p]);
    }
    for (int i = 0, p = 0; since && i < members; ++i) {
      const std::uint64_t version = archive.version(i);
      if (version > newest) {
        changed.push_back(i);
        continue;
      }
      while (p < static_cast<int>(now.size()) &&
             directionsVersions_[static_cast<std::size_t>(p)] != version) {
        ++p;
      }
      // Not found in order: every slot searches anew.
      since = p < static_cast<int>(now.size());
      if (since) {
        now[static_cast<std::size_t>(p++)] = i;
      }
    }
    // Per objective, the members sorted by it, made when a slot needs it.
    std::vector<std::vector<std::pair<double, int>>> sorted(m);
    directionsPlan_.resize(slotsReplaced);
    directionsDistance_.resize(slotsReplaced);
    for (std::size_t slot = 0; slot < slotsReplaced; ++slot) {
      const double* w = &directions_[slot * m];
      const int* order = &directionsOrder_[slot * m];
      // Member i's distance, or where it would lose to (best, bestDistance)
      // a value that loses too: the first member of the least distance wins.
      int best = 0;
      double bestDistance = std::numeric_limits<double>::infinity();
      const auto offer = [&](int i) {
        const double* f = archive.members[i].objetivos;
        const bool tieWins = i < best;
        double distance = 0.0;
        for (std::size_t t = 0;
             t < m && (distance < bestDistance || (tieWins && distance == bestDistance)); ++t) {
          const auto j = static_cast<std::size_t>(order[t]);
          distance = std::max(distance, w[j] * (f[j] - lo[j]) * scale[j]);
        }
        if (distance < bestDistance || (tieWins && distance == bestDistance)) {
          bestDistance = distance;
          best = i;
        }
      };
      const int held = since ? now[static_cast<std::size_t>(directionsPlan_[slot])] : -1;
      if (held != -1) {
        best = held;
        bestDistance = directionsDistance_[slot];
        for (const int i : changed) {
          offer(i);
        }
      } else if (finite) {
        // Along the members sorted by the slot's heaviest objective, whose
        // term does not fall: once it is above the distance to beat, so are
        // the distances of the members left.
        const auto k = static_cast<std::size_t>(order[0]);
        std::vector<std::pair<double, int>>& along = sorted[k];
        if (along.empty()) {
          along.resize(memberCount);
          for (int i = 0; i < members; ++i) {
            along[static_cast<std::size_t>(i)] = {archive.members[i].objetivos[k], i};
          }
          std::sort(along.begin(), along.end());
        }
        for (const auto& [value, i] : along) {
          if (w[k] * (value - lo[k]) * scale[k] > bestDistance) {
            break;
          }
          offer(i);
        }
      } else {
        for (int i = 0; i < members; ++i) {
          offer(i);
        }
      }
      directionsPlan_[slot] = best;
      directionsDistance_[slot] = bestDistance;
    }
    directionsLo_ = lo;
    directionsScale_ = scale;
    directionsVersions_.resize(memberCount);
    for (int i = 0; i < members; ++i) {
      directionsVersions_[static_cast<std::size_t>(i)] = archive.version(i);
    }
  }
  for (std::size_t slot = 0; slot < slotsReplaced; ++slot) {
    const int best = directionsPlan_[slot];
    // A slot that holds this version of its member already takes its loc
    // alone, all that a copy would change.
    if (trusted && versions_[slot] != 0 && versions_[slot] == archive.version(best)) {
      slots[slot].loc = archive.members[best].loc;
      continue;
    }
    noteWrite(&slots[slot]);
    copyIndividual(slots[slot], archive.members[best], nBits, nObj);
    versions_[slot] = trusted ? archive.version(best) : 0;
  }
  // The grid's refill reads the written slots; this one needs none of them.
  written_.clear();
}

}  // namespace microag
