// The archive's index: the members' objective values by objective, their
// constraint measures, and with 2 objectives the members sorted by the first
// objective. Comparisons read the values as Domina does (with <), so that a
// value that is not a number, -0 and +0 are treated alike.
#include <microag/engine/archive_index.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <microag/engine/MicroAG.hpp>

namespace microag {

namespace {

// Four members' values of one objective, and a comparison's lane masks
// (vectors of the compilers' own extension).
constexpr int kLanes = 4;
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
typedef long long Mask __attribute__((vector_size(4 * sizeof(long long))));

bool finite(const double* values, int howMany) {
  for (int k = 0; k < howMany; ++k) {
    if (!std::isfinite(values[k])) {
      return false;
    }
  }
  return true;
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

ArchiveIndex::ArchiveIndex(int capacity, int nObj)
    : capacity_(capacity > 0 ? static_cast<std::size_t>(capacity) : 0),
      nObj_(nObj > 0 ? nObj : 0),
      values_(capacity_ * static_cast<std::size_t>(nObj_)),
      measures_(capacity_),
      renumber_(capacity_) {
  order_.reserve(capacity_);
  dominated_.reserve(capacity_);
}

bool ArchiveIndex::prepare(const Individuo* members, int howMany, bool trusted) {
  if (!trusted || !checked_ || howMany != size_) {
    if (!holds(members, howMany)) {
      rebuild(members, howMany);
    }
    checked_ = true;
  }
  return usable_;
}

bool ArchiveIndex::answers(const Individuo& candidate) const {
  return (size_ == 0 || candidate.violacion == measure_) && finite(candidate.objetivos, nObj_);
}

bool ArchiveIndex::holds(const Individuo* members, int howMany) const {
  if (howMany != size_) {
    return false;
  }
  for (int i = 0; i < howMany; ++i) {
    if (members[i].violacion != measures_[static_cast<std::size_t>(i)]) {
      return false;
    }
    for (int k = 0; k < nObj_; ++k) {
      if (!sameBits(members[i].objetivos[k], column(k)[i])) {
        return false;
      }
    }
  }
  return true;
}

void ArchiveIndex::store(int slot, const Individuo& member) {
  for (int k = 0; k < nObj_; ++k) {
    column(k)[slot] = member.objetivos[k];
  }
  measures_[static_cast<std::size_t>(slot)] = member.violacion;
}

void ArchiveIndex::rebuild(const Individuo* members, int howMany) {
  const int room = static_cast<int>(capacity_);
  size_ = howMany < room ? howMany : room;
  usable_ = howMany <= room && nObj_ >= 1;
  bool allFinite = true;
  for (int i = 0; i < size_; ++i) {
    store(i, members[i]);
    usable_ = usable_ && members[i].violacion == members[0].violacion;
    allFinite = allFinite && finite(members[i].objetivos, nObj_);
  }
  measure_ = size_ > 0 ? members[0].violacion : 0;
  front_ = allFinite && size_ <= 1;
  order_.clear();
  if (nObj_ == 2 && usable_) {
    usable_ = allFinite;
    if (usable_) {
      sortMembers();
      usable_ = sortedFront();
      front_ = usable_;
    }
  } else if (keepsSorted()) {
    sortMembers();
  }
}

void ArchiveIndex::sortMembers() {
  for (int i = 0; i < size_; ++i) {
    order_.push_back(i);
  }
  const double* f1 = column(0);
  std::sort(order_.begin(), order_.end(),
            [f1](int a, int b) { return f1[a] < f1[b] || (!(f1[b] < f1[a]) && a < b); });
}

bool ArchiveIndex::sortedFront() const {
  const double* f1 = column(0);
  const double* f2 = column(1);
  for (std::size_t p = 1; p < order_.size(); ++p) {
    const int a = order_[p - 1];
    const int b = order_[p];
    if (!(f1[a] < f1[b] && f2[b] < f2[a])) {
      return false;
    }
  }
  return true;
}

bool ArchiveIndex::query(const Individuo& candidate) {
  dominated_.clear();
  return nObj_ == 2 ? queryTwo(candidate.objetivos) : queryMany(candidate.objetivos);
}

bool ArchiveIndex::queryTwo(const double* c) {
  const double* f1 = column(0);
  const double* f2 = column(1);
  const auto first = order_.begin();
  const auto last = order_.end();
  // The last member whose first value is not above the candidate's has the
  // lowest second value of all those: the only one that can dominate or
  // equal it.
  const auto above =
      std::upper_bound(first, last, c[0], [f1](double v, int s) { return v < f1[s]; });
  if (above != first && !(c[1] < f2[*(above - 1)])) {
    return true;
  }
  // From the first member whose first value is not below the candidate's,
  // those whose second value is not below it either.
  auto p = std::lower_bound(first, last, c[0], [f1](int s, double v) { return f1[s] < v; });
  for (; p != last && !(f2[*p] < c[1]); ++p) {
    dominated_.push_back(*p);
  }
  std::sort(dominated_.begin(), dominated_.end());
  return false;
}

bool ArchiveIndex::queryMany(const double* c) {
  if (keepsSorted()) {
    return querySorted(c);
  }
  // Four members at a time: whether the candidate is better (below) and worse
  // (above) than each somewhere, as lane masks without a branch. Only a group
  // with a member that is not incomparable with the candidate, which is rare,
  // is looked at member by member, in order.
  int start = 0;
  for (; start + kLanes <= size_; start += kLanes) {
    Mask better = {0, 0, 0, 0};
    Mask worse = {0, 0, 0, 0};
    for (int k = 0; k < nObj_; ++k) {
      Lanes f;
      std::memcpy(&f, column(k) + start, sizeof f);
      const Lanes v = {c[k], c[k], c[k], c[k]};
      better |= v < f;
      worse |= f < v;
    }
    const Mask both = better & worse;
    if ((both[0] & both[1] & both[2] & both[3]) == 0 && inOrder(c, start, start + kLanes)) {
      return true;
    }
  }
  return inOrder(c, start, size_);
}

bool ArchiveIndex::inOrder(const double* c, int from, int to) {
  for (int i = from; i < to; ++i) {
    bool better = false;
    bool worse = false;
    for (int k = 0; k < nObj_; ++k) {
      better = better || c[k] < column(k)[i];
      worse = worse || column(k)[i] < c[k];
    }
    if (!better) {
      return true;
    }
    if (!worse) {
      dominated_.push_back(i);
    }
  }
  return false;
}

bool ArchiveIndex::querySorted(const double* c) {
  // Sorted by the first objective, only the members whose first value is not
  // above the candidate's can dominate or equal it, and only those whose
  // first value is not below it can be dominated; the first objective then
  // needs no comparison. Those that can dominate are tried from the nearest.
  const double* f1 = column(0);
  const auto first = order_.begin();
  const auto last = order_.end();
  const int above = static_cast<int>(
      std::upper_bound(first, last, c[0], [f1](double v, int s) { return v < f1[s]; }) - first);
  // A member fails to dominate where the candidate is better than it: the
  // objectives where the candidate is lowest are tried first.
  tried_.clear();
  for (int k = 1; k < nObj_; ++k) {
    tried_.push_back(k);
  }
  std::sort(tried_.begin(), tried_.end(), [c](int a, int b) { return c[a] < c[b]; });
  for (int p = above - 1; p >= 0; --p) {
    const int slot = order_[static_cast<std::size_t>(p)];
    bool fails = false;
    for (const int k : tried_) {
      if (c[k] < column(k)[slot]) {
        fails = true;
        break;
      }
    }
    if (!fails) {
      return true;
    }
  }
  int p = static_cast<int>(
      std::lower_bound(first, last, c[0], [f1](int s, double v) { return f1[s] < v; }) - first);
  // A member escapes when it is better than the candidate in some objective:
  // those where the candidate is highest are tried first.
  std::reverse(tried_.begin(), tried_.end());
  for (; p < size_; ++p) {
    const int slot = order_[static_cast<std::size_t>(p)];
    bool escapes = false;
    for (const int k : tried_) {
      if (column(k)[slot] < c[k]) {
        escapes = true;
        break;
      }
    }
    if (!escapes) {
      dominated_.push_back(order_[static_cast<std::size_t>(p)]);
    }
  }
  std::sort(dominated_.begin(), dominated_.end());
  return false;
}

std::size_t ArchiveIndex::positionOf(int slot) const {
  const double* f1 = column(0);
  const double key = f1[slot];
  auto p = std::lower_bound(order_.begin(), order_.end(), key,
                            [f1](int s, double v) { return f1[s] < v; });
  while (p != order_.end() && *p != slot) {
    ++p;
  }
  if (p == order_.end()) {
    p = std::find(order_.begin(), order_.end(), slot);
  }
  return static_cast<std::size_t>(p - order_.begin());
}

void ArchiveIndex::insertSorted(int slot) {
  const double* f1 = column(0);
  const auto p = std::upper_bound(order_.begin(), order_.end(), f1[slot],
                                  [f1](double v, int s) { return v < f1[s]; });
  order_.insert(p, slot);
}

void ArchiveIndex::eraseSorted(std::size_t at) {
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(at));
}

void ArchiveIndex::write(int slot, const Individuo& member) {
  if (!checked_) {
    return;
  }
  if (slot < 0 || slot > size_ || static_cast<std::size_t>(slot) >= capacity_ ||
      (size_ > 0 && member.violacion != measure_)) {
    checked_ = false;
    return;
  }
  if (size_ == 0) {
    measure_ = member.violacion;
  }
  const bool appended = slot == size_;
  const bool sorted = keepsSorted();
  if (sorted && !appended) {
    eraseSorted(positionOf(slot));
  }
  store(slot, member);
  if (appended) {
    ++size_;
  }
  if (sorted) {
    insertSorted(slot);
  }
}

void ArchiveIndex::removeMarked(const int* marks) {
  if (!checked_) {
    return;
  }
  int kept = 0;
  for (int i = 0; i < size_; ++i) {
    renumber_[static_cast<std::size_t>(i)] = marks[i] == 1 ? -1 : kept++;
  }
  for (int k = 0; k < nObj_; ++k) {
    double* f = column(k);
    for (int i = 0; i < size_; ++i) {
      const int to = renumber_[static_cast<std::size_t>(i)];
      if (to != -1) {
        f[to] = f[i];
      }
    }
  }
  for (int i = 0; i < size_; ++i) {
    const int to = renumber_[static_cast<std::size_t>(i)];
    if (to != -1) {
      measures_[static_cast<std::size_t>(to)] = measures_[static_cast<std::size_t>(i)];
    }
  }
  if (keepsSorted()) {
    std::size_t next = 0;
    for (std::size_t p = 0; p < order_.size(); ++p) {
      const int to = renumber_[static_cast<std::size_t>(order_[p])];
      if (to == -1) {
        continue;
      }
      order_[next] = to;
      ++next;
    }
    order_.resize(next);
  }
  size_ = kept;
}

}  // namespace microag
