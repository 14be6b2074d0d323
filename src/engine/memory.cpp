// The micro-populations, the population memory and its refill from the
// archive. The memory's slots 0 to nReemplazable - 1 are replaceable; the
// others keep their random start individuals for the whole run.
#include <microag/engine/population_memory.hpp>

#include <cstddef>
#include <cstdint>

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
  memoriza(&pob[first]);
  if (second != -1) {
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
}

void PopulationMemory::memorize(const Individuo& candidate) {
  // Only an individual equal to the slot's occupant replaces it.
  if (dominance(slots[position], candidate, nObj) == kEqual) {
    noteWrite(&slots[position]);
    copyIndividual(slots[position], candidate, nBits, nObj);
  }
  position = position == replaceable - 1 ? 0 : position + 1;
}

// Inline in the refill's loops, which call it for every replaceable slot:
// most slots hold their member's version already.
inline void PopulationMemory::refillSlots(const Archive& archive, int first, int count,
                                          int member) {
  const Individuo& origin = archive.members[member];
  if (!archive.versionsTrusted) {
    for (int slot = first; slot < first + count; ++slot) {
      noteWrite(&slots[slot]);
      copyIndividual(slots[slot], origin, nBits, nObj);
    }
    return;
  }
  // The objectives and the measure change only with a new version; the
  // grid's rebuild moves a member to another cell without one.
  const std::uint64_t version = archive.version(member);
  const long long cell = origin.loc;
  int* plan = plan_.data();
  std::uint64_t* held = versions_.data();
  for (int slot = first; slot < first + count; ++slot) {
    plan[slot] = member;
    if (held[slot] != version) {
      copyIndividual(slots[slot], origin, nBits, nObj);
      held[slot] = version;
    }
    slots[slot].loc = cell;
  }
}

void PopulationMemory::refill(const Archive& archive, long completeCycles, int period) {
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
        refillSlots(archive, slot, 1, member);
      }
    }
    written_.clear();
    return;
  }
  plannedChanges_ = archive.changes();
  plannedMembers_ = members;
  const CellCounts& counts = archive.counts;
  int next = 0;
  int occupied = 0;
  if (members == archive.capacity) {
    for (int k = 0; k < counts.saved(); ++k) {
      occupied += counts.savedCount(k) > 0 ? 1 : 0;
    }
  }
  if (occupied > 0) {
    // Share the replaceable part out among the occupied cells of the grid:
    // each cell has the same budget of copies, spent on its members in
    // archive order. (A member whose cell counts no member, which only an
    // inconsistent grid has, gets no copy.)
    const int quota = replaceable / occupied;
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
  written_.clear();
}

}  // namespace microag
