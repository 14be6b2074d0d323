// The micro-populations, the population memory and its refill from the
// archive. The memory's slots 0 to nReemplazable - 1 are replaceable; the
// others keep their random start individuals for the whole run.
#include <microag/engine/population_memory.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <microag/engine/MicroAG.hpp>
#include <microag/random/random.hpp>

void MicroAG::generaPoblacion() {
  pob = new Individuo[tamPob]();
  nuevaPob = new Individuo[tamPob]();
  for (int i = 0; i < tamPob; ++i) {
    createIndividual(pob[i], genera());
    createIndividual(nuevaPob[i], genera());
    evaluateIndividual(pob[i]);
  }
  iniciaMemoria();
}

void MicroAG::iniciaMemoria() {
  memoria = new Individuo[tamMemoria]();
  pareto = new Individuo[tamPareto]();
  for (int i = 0; i < tamPareto; ++i) {
    createIndividual(pareto[i], inicializa());
  }
  forgetVersions();
  for (int i = 0; i < tamMemoria; ++i) {
    createIndividual(memoria[i], genera());
    evaluateIndividual(memoria[i]);
    FunPARETO(&memoria[i]);
  }
}

void MicroAG::obtPoblacion() {
  for (int i = 0; i < tamPob; ++i) {
    copiaxxx(&pob[i], &memoria[rnd(0, tamMemoria - 1)]);
  }
}

void MicroAG::memorizarMejores(int first, int second) {
  if (feasibilityPressure && archive.size == 0) {
    // Every individual may be the least violating yet.
    for (int i = 0; i < tamPob; ++i) {
      memory.keepLeastViolating(pob[i]);
    }
    return;
  }
  // A failed evaluation is never remembered.
  if (!microag::failedEvaluation(pob[first])) {
    memoriza(&pob[first]);
  }
  if (second != -1 && !microag::failedEvaluation(pob[second])) {
    memoriza(&pob[second]);
  }
}

void MicroAG::guardaPobEnPareto(int /*first*/, int /*second*/) {
  for (int i = 0; i < tamPob; ++i) {
    FunPARETO(&pob[i]);
  }
}

namespace microag {

PopulationMemory::PopulationMemory(int size_, double pNoReemplazable, int nObj_, int nBits_,
                                   int archiveCapacity)
    : size(size_),
      nObj(nObj_),
      nBits(nBits_),
      replaceable(countReplaceable(pNoReemplazable, size_)) {
  budget_.reserve(static_cast<std::size_t>(archiveCapacity));
}

PopulationMemory::~PopulationMemory() {
  freeIndividuals(slots, size);
}

bool PopulationMemory::noteWrite(const Individuo* destination) {
  // Compared as addresses: the destination may be any individual.
  const auto at = reinterpret_cast<std::uintptr_t>(destination);
  const auto first = reinterpret_cast<std::uintptr_t>(slots);
  const std::uintptr_t bytes = sizeof(Individuo);
  if (slots == nullptr || at < first || at >= first + bytes * versions_.size()) {
    return false;
  }
  // A slot enters the list when it loses a version, so at most once.
  std::uint64_t& held = versions_[(at - first) / bytes];
  if (held != 0) {
    held = 0;
    written_.push_back(static_cast<int>((at - first) / bytes));
  }
  return true;
}

void PopulationMemory::forgetVersions() {
  versions_.assign(static_cast<std::size_t>(size), 0);
  written_.clear();
  plan_.resize(static_cast<std::size_t>(size));
  nextPlan_.resize(static_cast<std::size_t>(size));
}

void PopulationMemory::memorize(const Individuo& candidate) {
  // Only an individual equal to the slot's occupant replaces it.
  if (dominance(slots[position], candidate, nObj) == kEqual) {
    noteWrite(&slots[position]);
    copyIndividual(slots[position], candidate, nBits, nObj);
  }
  position = position == replaceable - 1 ? 0 : position + 1;
}

// Inline in the refill's loops, which call it for every replaceable slot.
inline void PopulationMemory::refillSlots(const Archive& archive, int first, int count,
                                          int member) {
  if (!archive.versionsTrusted) {
    const Individuo& origin = archive.members[member];
    for (int slot = first; slot < first + count; ++slot) {
      noteWrite(&slots[slot]);
      copyIndividual(slots[slot], origin, nBits, nObj);
    }
    return;
  }
  // Planned only: placeBuffers copies what the slots do not hold already.
  int* next = nextPlan_.data();
  for (int slot = first; slot < first + count; ++slot) {
    next[slot] = member;
  }
}

void PopulationMemory::placeBuffers(const Archive& archive, int count) {
  // The objectives and the measure change only with a new version; the
  // grid's rebuild moves a member to another cell without one. A slot that
  // holds its member's version keeps it. The others' arrays are shared out
  // among them: a slot takes the arrays of one that holds its member's
  // version, and only the slots left over take a copy, into arrays no slot
  // took.
  std::uint64_t* held = versions_.data();
  const int* next = nextPlan_.data();
  int* last = plan_.data();
  moved_.clear();
  for (int slot = 0; slot < count; ++slot) {
    const int member = next[slot];
    if (held[slot] == archive.version(member)) {
      last[slot] = member;
      slots[slot].loc = archive.members[member].loc;
    } else {
      moved_.push_back(slot);
    }
  }
  if (moved_.empty()) {
    return;
  }
  if (nBits < kTradeDigits) {
    // A short chromosome's copy costs less than the search for its arrays.
    for (const int slot : moved_) {
      const int member = next[slot];
      copyIndividual(slots[slot], archive.members[member], nBits, nObj);
      held[slot] = archive.version(member);
      last[slot] = member;
    }
    return;
  }
  // The moved slots' arrays, and those holding a version of a member (a
  // version is never given twice) sorted by it.
  arrays_.clear();
  held_.clear();
  for (const int slot : moved_) {
    const Individuo& at = slots[slot];
    if (held[slot] != 0) {
      held_.push_back({held[slot], static_cast<int>(arrays_.size())});
    }
    arrays_.push_back({at.objetivos, at.cromosoma, at.violacion, false});
  }
  std::sort(held_.begin(), held_.end());
  from_.assign(moved_.size(), -1);
  copyInto_.assign(moved_.size(), 0);
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    const std::pair<std::uint64_t, int> wanted{archive.version(next[moved_[i]]), -1};
    auto at = std::lower_bound(held_.begin(), held_.end(), wanted);
    while (at != held_.end() && at->first == wanted.first &&
           arrays_[static_cast<std::size_t>(at->second)].used) {
      ++at;
    }
    if (at != held_.end() && at->first == wanted.first) {
      from_[i] = at->second;
      arrays_[static_cast<std::size_t>(at->second)].used = true;
    }
  }
  std::size_t unused = 0;
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    if (from_[i] == -1) {
      while (arrays_[unused].used) {
        ++unused;
      }
      arrays_[unused].used = true;
      from_[i] = static_cast<int>(unused);
      copyInto_[i] = 1;
    }
  }
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    const int slot = moved_[i];
    const int member = next[slot];
    const Individuo& origin = archive.members[member];
    const Arrays& arrays = arrays_[static_cast<std::size_t>(from_[i])];
    Individuo& destination = slots[slot];
    destination.objetivos = arrays.objetivos;
    destination.cromosoma = arrays.cromosoma;
    destination.violacion = arrays.violacion;
    if (copyInto_[i] != 0) {
      copyIndividual(destination, origin, nBits, nObj);
    }
    destination.loc = origin.loc;
    held[slot] = archive.version(member);
    last[slot] = member;
  }
}

void PopulationMemory::refill(const Archive& archive, long completeCycles, int period,
                              double extremeShare) {
  const int members = archive.size;
  if (members == 0) {
    return;
  }
  if (completeCycles % period != 0) {
    return;
  }
  if (archive.versionsTrusted && plannedChanges_ == archive.changes() &&
      plannedMembers_ == members) {
    // The archive and its grid are as at the last refill, so the share-out
    // is too: only the slots written since (by memorize) are copied again.
    for (const int slot : written_) {
      const int member = plan_[static_cast<std::size_t>(slot)];
      if (slot < replaceable &&
          versions_[static_cast<std::size_t>(slot)] != archive.version(member)) {
        copyIndividual(slots[slot], archive.members[member], nBits, nObj);
        versions_[static_cast<std::size_t>(slot)] = archive.version(member);
      }
    }
    written_.clear();
    return;
  }
  plannedChanges_ = archive.changes();
  plannedMembers_ = members;
  const CellCounts& counts = archive.counts;
  int next = 0;
  if (extremeShare > 0.0) {
    // The ends of the front first: without them a best member would get a
    // slot or none, as any other, and the front would grow at its ends only
    // as fast as in its middle.
    const int reserved = static_cast<int>(extremeShare * replaceable + 0.5);
    for (int k = 0; k < nObj; ++k) {
      int best = 0;
      for (int m = 1; m < members; ++m) {
        if (archive.members[m].objetivos[k] < archive.members[best].objetivos[k]) {
          best = m;
        }
      }
      const int copies = reserved / nObj + (k < reserved % nObj ? 1 : 0);
      refillSlots(archive, next, copies, best);
      next += copies;
    }
  }
  int occupied = 0;
  if (members == archive.capacity) {
    for (int k = 0; k < counts.saved(); ++k) {
      occupied += counts.savedCount(k) > 0 ? 1 : 0;
    }
  }
  if (occupied > 0 && replaceable - next >= occupied) {
    // Share the replaceable part out among the occupied cells of the grid:
    // each cell has the same budget of copies, spent on its members in
    // archive order. (A member whose cell counts no member, which only an
    // inconsistent grid has, gets no copy.) With more cells than slots left,
    // every budget is 0 and the pass is skipped.
    const int quota = (replaceable - next) / occupied;
    budget_.assign(static_cast<std::size_t>(counts.saved()), quota);
    int* budgets = budget_.data();
    for (int m = 0; m < members; ++m) {
      const int k = counts.input(archive.members[m].loc);
      const int count = k == -1 ? 0 : counts.savedCount(k);
      if (count <= 0) {
        continue;
      }
      // As many copies as the member's share, while the cell's budget lasts.
      const int share = count > quota ? 1 : quota / count;
      int& budget = budgets[k];
      const int copies = share < budget ? share : budget;
      if (copies > 0) {
        refillSlots(archive, next, copies, m);
        budget -= copies;
        next += copies;
      }
    }
  }
  // The rest of the replaceable part cycles through the archive from member 0.
  for (int m = 0; next < replaceable; ++next, m = m + 1 == members ? 0 : m + 1) {
    refillSlots(archive, next, 1, m);
  }
  if (archive.versionsTrusted) {
    placeBuffers(archive, replaceable);
  }
  written_.clear();
}

}  // namespace microag
