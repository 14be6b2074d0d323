// The bounded Pareto archive: its members, the adaptive grid over their
// objective space and its cell counts, the index that answers admission, the
// rule that chooses the member a newcomer displaces once the archive is full,
// and the members' versions, which let the memory's refill skip what it
// copied before. MicroAG holds one and forwards its core interface
// (FunPARETO, pareto, nPareto, cuentaLoc, ...) to it.
//
// The grid: cells run from 0 to cells - 1, a point's coordinates read as the
// digits of a number in base `divisions`, objective 0 the most significant;
// -1 means outside the grid. Along objective i coordinate k covers
// [origins[i] + k * widths[i], origins[i] + (k + 1) * widths[i]).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <microag/engine/archive_index.hpp>
#include <microag/engine/cell_counts.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/engine/individual.hpp>
#include <microag/engine/region.hpp>

namespace microag {

class Archive;

// How many of the n individuals lie inside the region.
int membersInside(const Region& region, const Individuo* individuals, int n);

// A full archive's choice of the member that a candidate, which no member
// dominates or equals, displaces; the candidate may also be declined.
class DisplacementRule {
 public:
  virtual ~DisplacementRule() = default;
  virtual void displace(Archive& archive, Individuo* candidate) = 0;
};

class Archive {
 public:
  // Room for `capacity` members of nObj objectives and nBits digits, on a
  // grid of `divisions` per objective. The member slots are created by the
  // engine (they need its representation) and released here.
  Archive(int capacity, int nObj, int nBits, int divisions);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Admission of one evaluated candidate (MicroAG::FunPARETO): refused when
  // its violacion is above 0 or an objective is not finite; appended to an
  // empty archive; otherwise admit decides, and a non-dominated candidate is
  // appended while there is room (the grid is built when the last slot
  // fills) or, in a full archive, goes to the displacement rule.
  // With a region given, a full archive's choice goes to AimRule over the
  // rule of `displacement`.
  void offer(Individuo* candidate, Displacement displacement, const Region& aim = Region{});
  // MicroAG::dominaAPareto: -1 when a member dominates or equals the
  // candidate; otherwise the number of members it dominates, having taken
  // the place of the first and removed the others.
  int admit(Individuo* candidate);
  // Appends a copy of the individual; the caller makes sure there is room.
  void append(const Individuo& individual);
  // Removes the members whose mark is 1, closing the gaps in order; every
  // kept member's loc becomes 0.
  void removeMarked(const int* marks);
  // Member `slot` becomes a copy of the individual (a new version), and the
  // index learns it.
  void write(int slot, const Individuo& origin);

  // The grid (MicroAG's actualizaLoc, inicializaDivisiones, cualLoc,
  // masPoblado, buscaMasPoblado, buscaIndConLoc).
  void rebuildGrid();
  void clearCounts() { counts.clear(); }
  long long cellOf(const Individuo& ind) const;
  int morePopulated(long long a, long long b) const {
    return a == b || counts[a] > counts[b] ? 1 : 0;
  }
  long long mostCrowded() const { return counts.mostCrowded(cells); }
  int firstInCell(long long cell) const;
  // The counts from the members' cells, as a full archive has them (after a
  // restored state); nothing while the archive is not full.
  void recount();

  // The versions. Every write of the engine to a member's chromosome gives
  // the member a version never given before; they are trusted only while
  // versionsTrusted (inside a run from a fresh start).
  std::uint64_t version(int slot) const { return versions_[static_cast<std::size_t>(slot)]; }
  const std::uint64_t* versionData() const { return versions_.data(); }
  // The changes to the members or the grid so far: with the same count and
  // size, the archive and its grid are as they were.
  std::uint64_t changes() const { return changes_; }
  // Records a write of MicroAG::copiaxxx; false when the destination is not
  // a member slot.
  bool noteWrite(const Individuo* destination);
  // Gives every slot a new version; the index checks the members anew.
  void forgetVersions();

  Individuo* members = nullptr;  // `capacity` slots, the first `size` the members
  int size = 0;
  const int capacity;
  const int nObj;
  const int nBits;
  const int divisions;
  long long cells;            // divisions to the power nObj
  double* widths = nullptr;   // cell width per objective
  double* origins = nullptr;  // grid origin per objective
  CellCounts counts;          // members per grid cell, the occupied cells only
  bool versionsTrusted = false;
  // The tests' and the benchmark's reference: every candidate compared with
  // the members in order, which the index reproduces bit for bit. No program
  // sets it.
  bool referenceScan = false;

 private:
  bool indexReady(const Individuo& candidate);
  int admitCandidate(Individuo* candidate, bool indexed);
  int scan(Individuo* candidate);
  // The candidate takes the place of member i, which it dominates.
  void takePlaceOf(int i, Individuo* candidate);
  // Cell of a member for a rebuild: its cell, or the nearest one when
  // floating-point limits keep it outside the grid.
  long long cellForRebuild(const Individuo& ind) const;
  DisplacementRule& ruleFor(Displacement displacement);

  ArchiveIndex index_;
  std::vector<int> marks_;               // removal marks of an admission
  std::vector<std::uint64_t> versions_;  // per slot
  std::uint64_t lastVersion_ = 0;
  std::uint64_t changes_ = 0;
  std::unique_ptr<DisplacementRule> rule_;
  Displacement ruleKind_ = Displacement::lowestCell;
};

// The engine's own rule: the first member of the most crowded cell, the
// lowest-numbered on ties, gives way when the candidate's cell is less
// crowded; a candidate outside the grid displaces it and the grid is rebuilt.
// Its two diagnostic stops, reached only when the counts disagree with the
// members' cells, throw DiagnosticStop with the archive unchanged.
class LowestCellRule : public DisplacementRule {
 public:
  void displace(Archive& archive, Individuo* candidate) override;
};

// Never the best member in an objective; among the members of the most
// crowded cells the one nearest to another member (displacement.cpp).
std::unique_ptr<DisplacementRule> makeNearestNeighbourRule();

// Never the best member in an objective; of the members and the candidate,
// the one that another comes nearest to dominating
// (displacement_dominance.cpp).
std::unique_ptr<DisplacementRule> makeNearlyDominatedRule();

// A full archive that aims at a region (aim.cpp): while some member lies
// outside, the farthest of them (the lowest-numbered on ties) gives way to a
// candidate inside or nearer the region, and the grid is rebuilt; a
// candidate no nearer is declined. The distance is in objectives scaled by
// their ranges over the members and the candidate. Once every member is
// inside, a candidate outside is declined and one inside goes to the
// fallback rule.
class AimRule : public DisplacementRule {
 public:
  AimRule(const Region& region, DisplacementRule& fallback)
      : region_(region), fallback_(fallback) {}
  void displace(Archive& archive, Individuo* candidate) override;

 private:
  const Region& region_;
  DisplacementRule& fallback_;
  std::vector<double> scale_;
};

}  // namespace microag
