// The population memory: the slots that refill the micro-population every
// cycle, the replaceable part that memoriza writes and the refill from the
// archive rewrites, and what lets the refill skip the chromosomes it copied
// before. Slots 0 to replaceable - 1 are replaceable; the others keep their
// random start individuals for the whole run. MicroAG holds one and forwards
// its core interface (memoria, posMemoria, nReemplazable, memoriza,
// sdoElitismo) to it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <microag/engine/archive.hpp>
#include <microag/engine/individual.hpp>

namespace microag {

class PopulationMemory {
 public:
  // `size` slots of nObj objectives and nBits digits, the share
  // pNoReemplazable of them never replaced, refilled from an archive of
  // archiveCapacity members. The slots are created by the engine (they need
  // its representation) and released here.
  PopulationMemory(int size, double pNoReemplazable, int nObj, int nBits, int archiveCapacity);
  ~PopulationMemory();
  PopulationMemory(const PopulationMemory&) = delete;
  PopulationMemory& operator=(const PopulationMemory&) = delete;

  // MicroAG::memoriza: the slot `position` becomes a copy of the candidate
  // when they are equal (dominance gives kEqual), then `position` moves on,
  // cyclically over the replaceable slots.
  void memorize(const Individuo& candidate);
  // While no feasible individual is known: the candidate takes the place of
  // the replaceable slot of the largest violacion (the first of them) when
  // its own is smaller and no replaceable slot equals it (same violacion and
  // objectives), so that the replaceable slots hold the least-violating
  // individuals offered, in Deb's order. position does not move.
  void keepLeastViolating(const Individuo& candidate);
  // MicroAG::sdoElitismo: every `period` completed cycles, with a non-empty
  // archive, rewrites the replaceable slots from it: shared out among the
  // occupied cells when it is full, then cycling through the members. While
  // the archive's versions are trusted, a slot that holds the same version of
  // its member takes only its loc, and while the archive and its grid are
  // unchanged since the last refill only the slots written since are copied.
  // The first extremeShare of the replaceable slots go, before the share-out,
  // to the best member in each objective (the first on ties), in equal parts
  // (the first objectives take what does not divide).
  void refill(const Archive& archive, long completeCycles, int period, double extremeShare = 0.0);
  // The same schedule, but each replaceable slot k has a direction w_k of
  // the simplex lattice with the fewest divisions that give every slot its
  // own, spread over it, and becomes a copy of the member of the least
  // max_i w_ki (f_i - lo_i) / (hi_i - lo_i), lo and hi the members' least
  // and largest values (the first on ties; a direction's 0 counts as
  // 1e-6).
  void refillByDirections(const Archive& archive, long completeCycles, int period);

  // Records a write of MicroAG::copiaxxx; false when the destination is not
  // a slot.
  bool noteWrite(const Individuo* destination);
  // Every slot holds no version.
  void forgetVersions();

  Individuo* slots = nullptr;  // `size` individuals
  const int size;
  const int nObj;
  const int nBits;
  int replaceable;   // slots 0 to replaceable - 1 are replaced
  int position = 0;  // the next replaceable slot that memorize offers

 private:
  // Slots first to first + count - 1 become copies of archive member
  // `member`: at once while the versions are not trusted, otherwise in
  // placeBuffers.
  void refillSlots(const Archive& archive, int first, int count, int member);
  // Slots 0 to count - 1 become copies of the members nextPlan_ gives them,
  // a chromosome copied only where no slot holds that version of it (the
  // slots trade arrays otherwise).
  void placeBuffers(const Archive& archive, int count);

  // The version of its member's chromosome each slot holds, 0 for none.
  std::vector<std::uint64_t> versions_;
  // The slots that lost their version since the last refill.
  std::vector<int> written_;
  // While the archive's count of changes and its size are those of the last
  // refill, the share-out is the same: plan_ holds the member that each
  // replaceable slot took then.
  std::uint64_t plannedChanges_ = 0;
  int plannedMembers_ = -1;
  std::vector<int> plan_;
  // Copies left per occupied grid cell in the share-out.
  std::vector<int> budget_;
  // placeBuffers' work: the member planned for each slot, the slots that
  // need another version, their arrays (and the versions they hold, with
  // the arrays' places), and where each such slot takes its arrays from.
  struct Arrays {
    double* objetivos;
    int* cromosoma;
    int violacion;
    bool used;
  };
  // From this length on, arrays are traded rather than copied.
  static constexpr int kTradeDigits = 1024;
  std::vector<int> nextPlan_;
  std::vector<int> moved_;
  std::vector<Arrays> arrays_;
  std::vector<std::pair<std::uint64_t, int>> held_;
  std::vector<int> from_;
  std::vector<char> copyInto_;
  // refillByDirections: the slots' directions, nObj values each, made at the
  // first refill.
  std::vector<double> directions_;
  // Each direction's objectives, nObj a slot, in the order its distances
  // are taken: from the heaviest weight down.
  std::vector<int> directionsOrder_;
  // While the archive's versions are trusted and its count of changes and
  // size are those of the last refill by directions, each slot's member is
  // the one it took then.
  std::vector<int> directionsPlan_;
  // What the last plan saw, for the next to seek only among the members
  // that changed: each slot's member's distance, lo and scale, and each
  // member's version.
  std::vector<double> directionsDistance_;
  std::vector<double> directionsLo_;
  std::vector<double> directionsScale_;
  std::vector<std::uint64_t> directionsVersions_;
  std::uint64_t directionsChanges_ = 0;
  int directionsMembers_ = -1;
};

}  // namespace microag
