// The archive's choice, with Displacement::nearlyDominated, among its
// members and a newcomer: the point that another comes nearest to
// dominating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Individuo;

namespace microag {

// How near j comes to dominating i is what j lacks: the largest of
// (f_jk - f_ik) * scale_k over the objectives k, and 0 when none is above 0
// (a term that is not a number is passed over); scale_k is 1 / extent_k of
// the members and the newcomer, 0 where that extent is 0 or not finite. A
// point's least lack is the least over the other points of what they lack
// to dominate it; the choice is the first point of the pool (the members in
// order, then the newcomer) whose least lack is least.
//
// What is known of each member's least lack over the other members is kept
// from one choice to the next: a lower bound, and a member whose lack is an
// upper bound (both the same when it is known exactly). A full archive
// changes by a member between choices, so a choice costs a pass of the
// newcomer against the members, both ways, and the exact least lack only of
// the few members whose bounds do not settle it. New scales make each lower
// bound the old one times the least ratio of new to old scale (a lack's
// terms scale one by one); each upper bound is that member's lack computed
// anew. The members that changed are found by comparing their values with
// those of the last choice, only those whose version changed when the
// versions are given; the member the newcomer replaced, with the newcomer's
// values, costs no more than the choice that chose it.
class NearlyDominated {
 public:
  // The choice among the first n members (n >= 1) and the candidate's nObj
  // values: a member's number, or n for the candidate. `versions`, when
  // given, holds one a member, and a member whose values changed since the
  // last choice has another version than it had then. `same` tells that the
  // members, their number and values, are those of the last choice.
  int choose(const Individuo* members, int n, int nObj, const double* candidate,
             const std::uint64_t* versions = nullptr, bool same = false);

 private:
  const double* at(int i) const {
    return points_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(nObj_);
  }
  // Takes the members' values into points_, listing those that changed;
  // false when nothing that was known holds (another number of members or
  // objectives, or no choice before).
  bool take(const Individuo* members, int n, int nObj, const std::uint64_t* versions);
  // Before member values `was` become `is`: the members' least and largest
  // values and sums brought up to date, or the objectives to count anew
  // marked.
  void noteChange(const double* was, const double* is);
  // The members' least and largest values and sums, counted anew in every
  // objective, or in objective k.
  void countMembers();
  void countObjective(std::size_t k);
  // The scales of the members and the candidate into scale, the members'
  // means into mean_.
  void scalesOf(const double* candidate, std::vector<double>& scale);
  // The objectives in the order a lack against the point (lacked) or of it
  // best takes them: first those where the other point is likeliest worse,
  // from the members' means in the scales scale_.
  void orderObjectives(const double* f, bool lacked, std::vector<std::size_t>& order) const;
  // The bounds after the last candidate took the place of member k (its
  // values now in points_), in the scales of the last choice.
  void replaced(int k);
  // The bounds in the scales newScale_; the lower bounds cannot be kept
  // where an objective gains or loses its scale, or a scale is not finite.
  void rescale();
  // Nothing known of any member.
  void forgetAll();
  // Member i's least lack over the members, computed and kept, and with
  // the candidate's lack against it counted (returned).
  double settle(int i, double candidateLack);

  int n_ = 0;
  int nObj_ = 0;
  bool valid_ = false;                   // what follows holds for points_
  std::vector<double> points_;           // the members' values at the last choice
  std::vector<std::uint64_t> versions_;  // and their versions, if given
  std::vector<double> scale_;            // the scales of the last choice
  std::vector<double> newScale_;         // and of this one
  // per member, in scale_: a lower bound of its least lack over the other
  // members; a member (-1 for none) whose lack against it, in upper_, is an
  // upper bound (infinity with none); both the same when known exactly
  std::vector<double> lower_;
  std::vector<double> upper_;
  std::vector<int> nearest_;
  std::vector<char> changed_;     // per member: its values changed since the last choice
  std::vector<int> changedList_;  // the members that changed
  // The last choice's candidate, when it took a member's place (pending_,
  // -1 for none): its values, its least lack over the members and a member
  // at it, and per member what it lacks against it (a value not below
  // upper_ where it is not below that bound).
  int pending_ = -1;
  std::vector<double> candidate_;
  double candidateLeast_ = 0.0;
  int candidateNearest_ = -1;
  std::vector<double> candidateLack_;
  std::vector<double> settled_;  // per member: its least lack with the candidate's
  // per objective, over the members: the least and the largest values, the
  // sum, whether none is a NaN, whether to count them anew; and the changes
  // the sums took since they were counted
  std::vector<double> memberLowest_;
  std::vector<double> memberHighest_;
  std::vector<double> memberSum_;
  std::vector<char> ordinary_;
  std::vector<char> recount_;
  std::size_t summed_ = 0;
  std::vector<double> mean_;  // per objective: the members' mean
  std::vector<std::size_t> order_;
  mutable std::vector<double> key_;
};

}  // namespace microag
