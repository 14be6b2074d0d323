// The assessment of a study: every result file's indicators against one
// reference, the summary of each group of files (a setting's runs), and the
// comparison of two groups by the rank-sum test (comparison.hpp compares
// more).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <microag/indicators/indicators.hpp>
#include "assess/result_files.hpp"
#include "assess/statistics.hpp"

namespace microag {

constexpr std::size_t kIndicatorCount = 5;  // indicatorDescriptions() has that many

// The result files of one setting.
struct Group {
  std::string name;
  std::vector<ReadFront> fronts;
};

// What the reference is to be: a problem of the catalogue or a front file
// (at most one of the two), and the reference point when given.
struct ReferenceRequest {
  std::string problem;
  std::size_t nObj = 0;  // for a problem that can scale it; 0: the files'
  std::string frontFile;
  std::vector<double> point;  // empty: the reference's own
};

struct ChosenReference {
  Reference reference;
  std::string name;  // the problem, or the front file
};

// The reference asked for. With neither a problem nor a front file, the
// problem that every file names (JSON results do); a problem's number of
// objectives, when not given, is that of the files. Throws
// std::runtime_error saying what is missing or does not fit.
ChosenReference chooseReference(const ReferenceRequest& requested,
                                const std::vector<Group>& groups);

struct AssessedFile {
  ReadFront loaded;
  Indicators indicators;
};

struct AssessedGroup {
  std::string name;
  std::vector<AssessedFile> files;
  std::array<Summary, kIndicatorCount> summary;  // in the order of indicatorDescriptions()
};

struct IndicatorComparison {
  RankTest test;  // of the first group against the second
  int best;       // 0 or 1, the better group; -1 when p is not below alpha
  double a12;     // the probability that the first group's value is the larger
};

struct Assessment {
  ChosenReference reference;
  std::vector<AssessedGroup> groups;
  double alpha;
  // With two groups, per indicator.
  std::optional<std::array<IndicatorComparison, kIndicatorCount>> comparison;
};

// Throws std::runtime_error naming a file whose number of objectives is not
// the reference's, and when there is no group or a group is empty.
Assessment assessStudy(ChosenReference reference, std::vector<Group> groups, double alpha);

}  // namespace microag
