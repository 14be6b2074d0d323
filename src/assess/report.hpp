// The assessment's report, as a table for people, or as CSV or JSON for
// programs.
#pragma once

#include <string>

#include "assess/assessment.hpp"

namespace microag {

// The reference; per group, a line per file with its members and indicators
// (six significant digits) and, for several files, their median,
// interquartile range, minimum and maximum; with two groups, per indicator
// both medians, the better group (or "neither" when p is not below alpha)
// and the test's p-value.
std::string tableReport(const Assessment& e);

// One table, a header row and then: a row per file (statistic "value"), a
// row per summary statistic of each group of several files (median, iqr, min,
// max), and with two groups the rows "p-value" and "better" of the
// comparison, whose group is "A vs B". Numbers in shortest round-trip form.
std::string csvReport(const Assessment& e);

// A document with the reference, the groups with their files and summaries,
// and the comparison. Values that are not finite (the IGD of an empty front)
// are null, which JSON has in place of infinity.
std::string jsonReport(const Assessment& e);

}  // namespace microag
