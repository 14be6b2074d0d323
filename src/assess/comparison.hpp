// A study of any number of groups (settings) over one or several problems:
// each problem's assessment against its own reference, and per indicator the
// tables that papers print: the best median of each problem, the groups that
// are significantly worse than it, the Kruskal-Wallis test within a problem,
// Holm-corrected pairwise rank-sum tests with the Vargha-Delaney A12, and
// Friedman's test over the problems.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "assess/assessment.hpp"
#include "assess/statistics.hpp"

namespace microag {

struct PairComparison {
  std::size_t first;
  std::size_t second;
  RankTest test;  // of the first group against the second
  double holmP;   // corrected over the pairs of the problem and indicator
  double a12;     // the probability that the first group's value is the larger
  int better;     // the index of the better group, -1 when holmP is not below alpha
};

// One indicator on one problem.
struct ProblemTable {
  std::vector<std::size_t> best;  // the groups whose median is the best
  std::vector<bool> worse;        // per group: significantly worse than the first best
  std::optional<ChiSquaredTest> kruskalWallis;  // with two groups or more
  std::vector<PairComparison> pairs;            // every pair, first < second
};

struct IndicatorTable {
  std::vector<ProblemTable> problems;  // in the order of Study::problems
  // Over the problems' medians, with two problems or more and two groups or
  // more; mean rank 1 is the best.
  std::optional<FriedmanTest> friedman;
};

struct Study {
  std::vector<Assessment> problems;  // the same groups, in the same order, in each
  std::vector<std::string> groupNames;
  double alpha;
  std::array<IndicatorTable, kIndicatorCount> tables;  // in the order of indicatorDescriptions()
};

// Assesses the groups. With a problem or a front file asked for, every file
// is measured against it; otherwise the files are sorted by the problem they
// name, each problem with its own reference (and, for one that can scale its
// number of objectives, that of its files). Throws std::runtime_error saying
// what is missing or does not fit: a file that names no problem, a group
// without runs of one of the problems, a reference point for several
// problems.
Study assessStudy(const ReferenceRequest& request, std::vector<Group> groups, double alpha);

// The study's tables from each problem's assessment (the same groups, in the
// same order, in each), as assessStudy makes them; for a caller that chooses
// the references itself (the Python module's problems of one's own).
Study tabulateStudy(std::vector<Assessment> problems, std::vector<std::string> groupNames,
                    double alpha);

// The problems that the files name, in the order first seen. Throws
// std::runtime_error naming a file that names none.
std::vector<std::string> problemsOfTheFiles(const std::vector<Group>& groups);
// The groups with only their files of the problem. Throws std::runtime_error
// naming a group that has none.
std::vector<Group> filesOfProblem(const std::vector<Group>& groups, const std::string& problem);

}  // namespace microag
