// The bounded Pareto archive: admission, the adaptive grid and the members'
// versions. Once the archive is full, its displacement rule decides which
// member a non-dominated candidate displaces; the engine's own rule is here,
// the nearest-neighbour rule in displacement.cpp. The counts are kept for the
// occupied cells only (cell_counts.hpp), so that a rebuild and the most
// crowded cell cost no more with 10 objectives than with 2.
#include <microag/engine/archive.hpp>
#include <microag/engine/cell_counts.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include <microag/engine/diagnostic_stop.hpp>

namespace microag {

void copyIndividual(Individuo& destination, const Individuo& origin, int nBits, int nObj) {
  if (nBits > 0) {
    std::memmove(destination.cromosoma, origin.cromosoma,
                 sizeof(int) * static_cast<std::size_t>(nBits));
  }
  if (nObj > 0) {
    std::memmove(destination.objetivos, origin.objetivos,
                 sizeof(double) * static_cast<std::size_t>(nObj));
  }
  destination.loc = origin.loc;
  destination.violacion = origin.violacion;
}

void freeIndividuals(Individuo*& individuals, int howMany) {
  if (individuals == nullptr) {
    return;
  }
  for (int i = 0; i < howMany; ++i) {
    delete[] individuals[i].objetivos;
    delete[] individuals[i].cromosoma;
  }
  delete[] individuals;
  individuals = nullptr;
}

namespace {

bool finiteObjectives(const Individuo& ind, int nObj) {
  for (int i = 0; i < nObj; ++i) {
    if (!std::isfinite(ind.objetivos[i])) {
      return false;
    }
  }
  return true;
}

// Position of a value along one axis in cell widths from the origin, whose
// floor is the coordinate; not a number when the value has none. With a width
// of 0 (every member agrees in that objective) only the origin itself lies on
// the axis, at coordinate 0.
double quotient(double value, double start, double width) {
  if (width == 0.0) {
    return value == start ? 0.0 : std::numeric_limits<double>::quiet_NaN();
  }
  return (value - start) / width;
}

// Whether a quotient's floor is a coordinate from 0 to divisions - 1: for an
// integer n, floor(q) >= 0 exactly when q >= 0 and floor(q) < n exactly when
// q < n. Within that range the floor is the quotient truncated.
bool inside(double q, int divisions) {
  return q >= 0.0 && q < divisions;
}

// Smallest and largest value of the members in one objective, starting from
// the bounds -2e9 and 2e9; a value that is not a number changes neither.
void extremes(const Individuo* members, int howMany, int objective, double& minimum,
              double& maximum) {
  minimum = 2000000000.0;
  maximum = -2000000000.0;
  for (int j = 0; j < howMany; ++j) {
    const double value = members[j].objetivos[objective];
    if (minimum > value) {
      minimum = value;
    }
    if (maximum < value) {
      maximum = value;
    }
  }
}

// Coordinate of a member's value from where it lies between the axis's
// minimum (centre of coordinate 0) and maximum (centre of the last). Halving
// keeps a span beyond the largest double finite.
int nearestCoordinate(double value, double minimum, double maximum, int divisions) {
  double fraction = 0.0;
  const double range = maximum - minimum;
  if (std::isinf(range)) {
    fraction = (value * 0.5 - minimum * 0.5) / (maximum * 0.5 - minimum * 0.5);
  } else if (range > 0.0) {
    fraction = (value - minimum) / range;
  }
  const double position = std::floor(fraction * (divisions - 1) + 0.5);
  if (!(position > 0.0)) {
    return 0;
  }
  return position < divisions - 1 ? static_cast<int>(position) : divisions - 1;
}

}  // namespace

Archive::Archive(int capacity_, int nObj_, int nBits_, int divisions_)
    : capacity(capacity_),
      nObj(nObj_),
      nBits(nBits_),
      divisions(divisions_),
      cells(countCells(divisions_, nObj_)),
      counts(capacity_),
      index_(capacity_, nObj_),
      marks_(static_cast<std::size_t>(capacity_)),
      rule_(std::make_unique<LowestCellRule>()) {
  // Zeroed until the archive first fills and builds the grid, so that a
  // checkpoint saves the same values every time.
  widths = new double[static_cast<std::size_t>(nObj_)]();
  try {
    origins = new double[static_cast<std::size_t>(nObj_)]();
  } catch (...) {
    delete[] widths;
    throw;
  }
}

Archive::~Archive() {
  freeIndividuals(members, capacity);
  delete[] widths;
  delete[] origins;
}

void Archive::offer(Individuo* candidate, Displacement displacement, const Region& aim) {
  if (candidate->violacion > 0) {
    return;
  }
  // A value that is not a finite number cannot be placed on the grid.
  if (!finiteObjectives(*candidate, nObj)) {
    return;
  }
  const bool indexed = indexReady(*candidate);
  if (size == 0) {
    write(size++, *candidate);
    return;
  }
  if (admitCandidate(candidate, indexed) != 0) {
    return;
  }
  if (size + 1 < capacity) {
    write(size++, *candidate);
    return;
  }
  if (size + 1 == capacity) {
    write(size++, *candidate);
    rebuildGrid();
    return;
  }
  // validateConfiguration refuses a region that does not fit; one set on the
  // engine's field directly is read as none rather than past the arrays.
  if (aim.given() && aim.fits(static_cast<std::size_t>(nObj))) {
    AimRule(aim, ruleFor(displacement)).displace(*this, candidate);
    return;
  }
  ruleFor(displacement).displace(*this, candidate);
}

DisplacementRule& Archive::ruleFor(Displacement displacement) {
  if (rule_ == nullptr || ruleKind_ != displacement) {
    if (displacement == Displacement::lowestCell) {
      rule_ = std::make_unique<LowestCellRule>();
    } else if (displacement == Displacement::nearlyDominated) {
      rule_ = makeNearlyDominatedRule();
    } else {
      rule_ = makeNearestNeighbourRule();
    }
    ruleKind_ = displacement;
  }
  return *rule_;
}

void LowestCellRule::displace(Archive& a, Individuo* candidate) {
  const long long fullest = a.mostCrowded();
  const long long cell = a.cellOf(*candidate);
  if (cell == -1) {
    const int k = a.firstInCell(fullest);
    if (k == -1) {
      throw DiagnosticStop("diagnostic stop: no archive member is in grid cell " +
                               std::to_string(fullest) +
                               ", the most crowded, and the candidate is outside the grid",
                           "aqui se sale\n");
    }
    a.write(k, *candidate);
    a.rebuildGrid();
    return;
  }
  if (a.morePopulated(fullest, cell) == 0) {
    return;
  }
  const int k = a.firstInCell(fullest);
  if (k == -1) {
    const std::string fullestText = std::to_string(fullest);
    const std::string count = std::to_string(a.counts[fullest]);
    throw DiagnosticStop("diagnostic stop: grid cell " + fullestText + " counts " + count +
                             " archive members but holds none",
                         fullestText + " -1 " + count + "\naqui se sale2\n");
  }
  candidate->loc = cell;
  a.write(k, *candidate);
  --a.counts[fullest];
  ++a.counts[cell];
}

bool Archive::indexReady(const Individuo& candidate) {
  if (!referenceScan && index_.prepare(members, size, versionsTrusted) &&
      index_.answers(candidate)) {
    return true;
  }
  index_.forget();
  return false;
}

int Archive::admit(Individuo* candidate) {
  return admitCandidate(candidate, indexReady(*candidate));
}

int Archive::admitCandidate(Individuo* candidate, bool indexed) {
  if (!indexed) {
    return scan(candidate);
  }
  const bool rejected = index_.query(*candidate);
  const std::vector<int>& dominated = index_.dominated();
  if (!dominated.empty()) {
    takePlaceOf(dominated[0], candidate);
  }
  if (rejected) {
    return -1;
  }
  const int count = static_cast<int>(dominated.size());
  if (count > 1) {
    std::fill(marks_.begin(), marks_.begin() + size, 0);
    for (int k = 1; k < count; ++k) {
      marks_[static_cast<std::size_t>(dominated[static_cast<std::size_t>(k)])] = 1;
    }
    index_.removeMarked(marks_.data());
    removeMarked(marks_.data());
  }
  return count;
}

int Archive::scan(Individuo* candidate) {
  // Where the index cannot answer (members of different constraint measures,
  // or not a front), the candidate is compared with the members in order.
  int dominated = 0;
  for (int i = 0; i < size; ++i) {
    const int code = dominance(*candidate, members[i], nObj);
    if (code == kIsDominated || code == kEqual) {
      dominated = -1;
      break;
    }
    marks_[static_cast<std::size_t>(i)] = 0;
    if (code == kDomina && dominated == 0) {
      takePlaceOf(i, candidate);
      dominated = 1;
    } else if (code == kDomina) {
      marks_[static_cast<std::size_t>(i)] = 1;
      ++dominated;
    }
  }
  if (dominated > 1) {
    removeMarked(marks_.data());
  }
  return dominated;
}

void Archive::takePlaceOf(int i, Individuo* candidate) {
  // The candidate takes the place of the first member it dominates.
  const bool full = size == capacity;
  if (full) {
    --counts[members[i].loc];
  }
  write(i, *candidate);
  candidate->loc = full ? cellOf(*candidate) : 0;
  if (candidate->loc == -1) {
    rebuildGrid();
  } else {
    members[i].loc = candidate->loc;
    if (full) {
      ++counts[candidate->loc];
    }
  }
}

void Archive::write(int slot, const Individuo& origin) {
  noteWrite(&members[slot]);
  copyIndividual(members[slot], origin, nBits, nObj);
  index_.write(slot, members[slot]);
}

void Archive::removeMarked(const int* marks) {
  // Compacts in place: a kept member moves only to a lower or equal slot, so
  // no member is overwritten before it has been moved. A moved member keeps
  // its version, and takes its arrays with it: the slots trade arrays, so
  // nothing is copied.
  const int before = size;
  const auto last = static_cast<int>(versions_.size());
  size = 0;
  for (int i = 0; i < before; ++i) {
    if (marks[i] != 1) {
      if (size != i) {
        std::swap(members[size], members[i]);
        if (size < last && i < last) {
          versions_[static_cast<std::size_t>(size)] = versions_[static_cast<std::size_t>(i)];
        }
        ++changes_;
      }
      members[size].loc = 0;
      ++size;
    }
  }
}

void Archive::append(const Individuo& individual) {
  noteWrite(&members[size]);
  copyIndividual(members[size], individual, nBits, nObj);
  ++size;
}

void Archive::rebuildGrid() {
  ++changes_;  // the members' cells change: the refill shares out anew
  counts.clear();
  for (int i = 0; i < nObj; ++i) {
    double minimum = 0.0;
    double maximum = 0.0;
    extremes(members, size, i, minimum, maximum);
    widths[i] = (maximum - minimum) / (divisions - 1);
    origins[i] = minimum - widths[i] * 0.5;
  }
  for (int j = 0; j < size; ++j) {
    const long long cell = cellForRebuild(members[j]);
    members[j].loc = cell;
    ++counts[cell];
  }
}

long long Archive::cellForRebuild(const Individuo& ind) const {
  const long long cell = cellOf(ind);
  if (cell != -1) {
    return cell;
  }
  // Rounding can leave a member outside the grid built over it: values a few
  // units in the last place apart, a span that overflows to infinity, a width
  // that underflows to 0. Along each axis where that happens the member takes
  // the coordinate nearest to it.
  long long nearest = 0;
  for (int i = 0; i < nObj; ++i) {
    const double q = quotient(ind.objetivos[i], origins[i], widths[i]);
    int axisCoordinate = 0;
    if (inside(q, divisions)) {
      axisCoordinate = static_cast<int>(q);
    } else {
      double minimum = 0.0;
      double maximum = 0.0;
      extremes(members, size, i, minimum, maximum);
      axisCoordinate = nearestCoordinate(ind.objetivos[i], minimum, maximum, divisions);
    }
    nearest = nearest * divisions + axisCoordinate;
  }
  return nearest;
}

long long Archive::cellOf(const Individuo& ind) const {
  const double limit = divisions;
  const double* values = ind.objetivos;
  long long cell = 0;
  for (int i = 0; i < nObj; ++i) {
    const double q = quotient(values[i], origins[i], widths[i]);
    // inside(q, divisions), with the bound converted once.
    if (!(q >= 0.0 && q < limit)) {
      return -1;
    }
    // Horner's rule gives c_0 * n^(nObj-1) + ... + c_(nObj-1), never above
    // the last cell number.
    cell = cell * divisions + static_cast<int>(q);
  }
  return cell;
}

int Archive::firstInCell(long long cell) const {
  for (int i = 0; i < size; ++i) {
    if (members[i].loc == cell) {
      return i;
    }
  }
  return -1;
}

void Archive::recount() {
  counts.clear();
  if (size == capacity) {
    for (int i = 0; i < size; ++i) {
      ++counts[members[i].loc];
    }
  }
}

bool Archive::noteWrite(const Individuo* destination) {
  // Compared as addresses: the destination may be any individual.
  const auto at = reinterpret_cast<std::uintptr_t>(destination);
  const auto first = reinterpret_cast<std::uintptr_t>(members);
  const std::uintptr_t bytes = sizeof(Individuo);
  if (members == nullptr || at < first || at >= first + bytes * versions_.size()) {
    return false;
  }
  versions_[(at - first) / bytes] = ++lastVersion_;
  ++changes_;
  return true;
}

void Archive::forgetVersions() {
  versions_.resize(static_cast<std::size_t>(capacity));
  for (std::uint64_t& v : versions_) {
    v = ++lastVersion_;
  }
  ++changes_;
  index_.forget();
}

}  // namespace microag

// The grid's counts (cell_counts.hpp): a dense list of the cells with a count other than 0, a
// hash table from cell number to entry, and the most crowded entry. A change
// of a count costs a probe of the table; a query costs nothing unless the
// most crowded cell lost a member since the last one, and then a scan of the
// occupied cells, as many as the archive's members at most.
namespace microag {

CellCounts::CellCounts(int capacity)
    : tableBits_(1), mask_(1), bestCell_(-1), bestCount_(0), bestKnown_(true) {
  const std::size_t inputs = capacity > 1 ? static_cast<std::size_t>(capacity) : 1;
  while ((std::size_t{1} << tableBits_) < 2 * inputs) {
    ++tableBits_;
  }
  mask_ = (std::size_t{1} << tableBits_) - 1;
  table_.assign(mask_ + 1, kEmpty);
  cells_.reserve(inputs);
  counts_.reserve(inputs);
}

void CellCounts::clear() {
  std::fill(table_.begin(), table_.end(), kEmpty);
  cells_.clear();
  counts_.clear();
  bestCell_ = -1;
  bestKnown_ = true;
}

long long CellCounts::mostCrowded(long long nLocalidades) const {
  if (!bestKnown_) {
    // Two plain passes, the largest count and then the lowest cell with it,
    // which the compiler turns into vector instructions.
    const std::size_t n = cells_.size();
    bestCell_ = -1;
    if (n > 0) {
      int greater = counts_[0];
      for (std::size_t k = 1; k < n; ++k) {
        greater = std::max(greater, counts_[k]);
      }
      long long smaller = std::numeric_limits<long long>::max();
      for (std::size_t k = 0; k < n; ++k) {
        smaller = counts_[k] == greater ? std::min(smaller, cells_[k]) : smaller;
      }
      bestCell_ = smaller;
      bestCount_ = greater;
    }
    bestKnown_ = true;
  }
  if (bestCell_ != -1 && bestCount_ > 0) {
    return bestCell_;
  }
  // No count above 0: the lowest cell whose count is 0, found within the
  // first saved() + 1 cells.
  for (long long cell = 0; cell < nLocalidades; ++cell) {
    if (input(cell) == -1) {
      return cell;
    }
  }
  // Every cell's count is below 0.
  return bestCell_;
}

void CellCounts::change(long long cell, int value, bool sum) {
  const std::size_t r = lookUp(cell);
  const int k = table_[r].input;
  const int previous = k == -1 ? 0 : counts_[static_cast<std::size_t>(k)];
  const int fresh = sum ? previous + value : value;
  if (fresh == previous) {
    return;
  }
  annotate(cell, previous, fresh);
  if (k == -1) {
    add(r, cell, fresh);
  } else if (fresh == 0) {
    remove(r);
  } else {
    counts_[static_cast<std::size_t>(k)] = fresh;
  }
}

void CellCounts::annotate(long long cell, int previous, int fresh) {
  if (!bestKnown_) {
    return;
  }
  if (bestCell_ != -1 && cell == bestCell_) {
    // It stays the most crowded unless it lost members.
    if (fresh > previous) {
      bestCount_ = fresh;
    } else {
      bestKnown_ = false;
    }
  } else if (fresh != 0 &&
             (bestCell_ == -1 || fresh > bestCount_ || (fresh == bestCount_ && cell < bestCell_))) {
    bestCell_ = cell;
    bestCount_ = fresh;
  }
}

void CellCounts::add(std::size_t r, long long cell, int count) {
  if (2 * (cells_.size() + 1) > table_.size()) {
    growTable();
    r = lookUp(cell);
  }
  const int k = saved();
  cells_.push_back(cell);
  counts_.push_back(count);
  table_[r] = {cell, k};
}

void CellCounts::remove(std::size_t r) {
  const int k = table_[r].input;
  const auto entryK = static_cast<std::size_t>(k);
  removeFromTable(r);
  // The last entry of the list takes number k.
  const std::size_t last = cells_.size() - 1;
  if (entryK != last) {
    cells_[entryK] = cells_[last];
    counts_[entryK] = counts_[last];
    table_[lookUp(cells_[entryK])].input = k;
  }
  cells_.pop_back();
  counts_.pop_back();
}

void CellCounts::removeFromTable(std::size_t r) {
  // Backward-shift deletion: each later entry of the probe run moves into the
  // gap unless its own slot lies cyclically between the gap and it.
  std::size_t gap = r;
  for (std::size_t s = next(r); table_[s].input != -1; s = next(s)) {
    const std::size_t home = slot(table_[s].cell);
    const bool between = gap <= s ? gap < home && home <= s : gap < home || home <= s;
    if (!between) {
      table_[gap] = table_[s];
      gap = s;
    }
  }
  table_[gap] = kEmpty;
}

void CellCounts::growTable() {
  ++tableBits_;
  mask_ = (std::size_t{1} << tableBits_) - 1;
  table_.assign(mask_ + 1, kEmpty);
  for (int k = 0; k < saved(); ++k) {
    const long long cell = cells_[static_cast<std::size_t>(k)];
    table_[lookUp(cell)] = {cell, k};
  }
}

}  // namespace microag
