// The micro-populations, the population memory and its refill from the
// archive. The memory's slots 0 to nReemplazable - 1 are replaceable; the
// others keep their random start individuals for the whole run.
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

void MicroAG::forgetVersions() {
  memberVersions.resize(static_cast<std::size_t>(tamPareto));
  memoryVersions.assign(static_cast<std::size_t>(tamMemoria), 0);
  writtenSlots.clear();
  refillPlan.resize(static_cast<std::size_t>(tamMemoria));
  for (std::uint64_t& version : memberVersions) {
    version = ++lastVersion;
  }
  ++archiveChanges;
  archiveIndex.forget();
}

void MicroAG::noteWrite(const Individuo* destination) {
  // Compared as addresses: the destination may be any individual.
  const auto at = reinterpret_cast<std::uintptr_t>(destination);
  const auto archive = reinterpret_cast<std::uintptr_t>(pareto);
  const auto memory = reinterpret_cast<std::uintptr_t>(memoria);
  const std::uintptr_t size = sizeof(Individuo);
  if (pareto != nullptr && at >= archive && at < archive + size * memberVersions.size()) {
    memberVersions[(at - archive) / size] = ++lastVersion;
    ++archiveChanges;
  } else if (memoria != nullptr && at >= memory && at < memory + size * memoryVersions.size()) {
    // A slot enters the list when it loses a version, so at most once.
    std::uint64_t& held = memoryVersions[(at - memory) / size];
    if (held != 0) {
      held = 0;
      writtenSlots.push_back(static_cast<int>((at - memory) / size));
    }
  }
}

void MicroAG::carryVersion(int to, int from) {
  const auto last = static_cast<int>(memberVersions.size());
  if (to < last && from < last) {
    memberVersions[static_cast<std::size_t>(to)] = memberVersions[static_cast<std::size_t>(from)];
  }
  ++archiveChanges;
}

void MicroAG::copyVersion(int slot, int member) {
  Individuo& destination = memoria[slot];
  const Individuo& origin = pareto[member];
  copia(destination.cromosoma, origin.cromosoma, nBits);
  copia(destination.objetivos, origin.objetivos, nObj);
  destination.violacion = origin.violacion;
  memoryVersions[static_cast<std::size_t>(slot)] = memberVersions[static_cast<std::size_t>(member)];
}

// Inline in the refill's loops, which call it for every replaceable slot:
// most slots hold their member's version already.
inline void MicroAG::refillSlots(int first, int count, int member) {
  if (!versionsTrusted) {
    for (int slot = first; slot < first + count; ++slot) {
      copiaxxx(&memoria[slot], &pareto[member]);
    }
    return;
  }
  // The objectives and the measure change only with a new version; the
  // grid's rebuild moves a member to another cell without one.
  const std::uint64_t version = memberVersions[static_cast<std::size_t>(member)];
  const long long cell = pareto[member].loc;
  int* plan = refillPlan.data();
  const std::uint64_t* held = memoryVersions.data();
  for (int slot = first; slot < first + count; ++slot) {
    plan[slot] = member;
    if (held[slot] != version) {
      copyVersion(slot, member);
    }
    memoria[slot].loc = cell;
  }
}

void MicroAG::obtPoblacion() {
  for (int i = 0; i < tamPob; ++i) {
    copiaxxx(&pob[i], &memoria[rnd(0, tamMemoria - 1)]);
  }
}

void MicroAG::memoriza(Individuo* candidate) {
  // Only an individual equal to the slot's occupant replaces it.
  if (Domina(&memoria[posMemoria], candidate) == microag::kEqual) {
    copiaxxx(&memoria[posMemoria], candidate);
  }
  posMemoria = posMemoria == nReemplazable - 1 ? 0 : posMemoria + 1;
}

void MicroAG::memorizarMejores(int first, int second) {
  memoriza(&pob[first]);
  if (second != -1) {
    memoriza(&pob[second]);
  }
}

void MicroAG::sdoElitismo(long completeCycles) {
  if (nPareto == 0) {
    return;
  }
  if (completeCycles % periodoElitismo != 0) {
    return;
  }
  if (versionsTrusted && plannedChanges == archiveChanges && plannedMembers == nPareto) {
    // The archive and its grid are as at the last refill, so the share-out
    // is too: only the slots written since (by memoriza) are copied again.
    for (const int slot : writtenSlots) {
      const int member = refillPlan[static_cast<std::size_t>(slot)];
      if (slot < nReemplazable && memoryVersions[static_cast<std::size_t>(slot)] !=
                                      memberVersions[static_cast<std::size_t>(member)]) {
        refillSlots(slot, 1, member);
      }
    }
    writtenSlots.clear();
    return;
  }
  plannedChanges = archiveChanges;
  plannedMembers = nPareto;
  int next = 0;
  int occupied = 0;
  if (nPareto == tamPareto) {
    for (int k = 0; k < cuentaLoc.saved(); ++k) {
      occupied += cuentaLoc.savedCount(k) > 0 ? 1 : 0;
    }
  }
  if (occupied > 0) {
    // Share the replaceable part out among the occupied cells of the grid:
    // each cell has the same budget of copies, spent on its members in
    // archive order. (A member whose cell counts no member, which only an
    // inconsistent grid has, gets no copy.)
    const int quota = nReemplazable / occupied;
    cellBudget.assign(static_cast<std::size_t>(cuentaLoc.saved()), quota);
    int* budgets = cellBudget.data();
    for (int m = 0; m < nPareto; ++m) {
      const int k = cuentaLoc.input(pareto[m].loc);
      const int count = k == -1 ? 0 : cuentaLoc.savedCount(k);
      if (count <= 0) {
        continue;
      }
      // As many copies as the member's share, while the cell's budget lasts.
      const int share = count > quota ? 1 : quota / count;
      int& budget = budgets[k];
      const int copies = share < budget ? share : budget;
      if (copies > 0) {
        refillSlots(next, copies, m);
        budget -= copies;
        next += copies;
      }
    }
  }
  // The rest of the replaceable part cycles through the archive from member 0.
  for (int m = 0; next < nReemplazable; ++next, m = m + 1 == nPareto ? 0 : m + 1) {
    refillSlots(next, 1, m);
  }
  writtenSlots.clear();
}
