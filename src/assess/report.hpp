// The study's report, as a table for people, as CSV or JSON for programs, or
// as the Markdown and LaTeX tables that papers print.
#pragma once

#include <string>

#include "assess/comparison.hpp"

namespace microag {

// Per problem, its reference (name, size, reference point and where they came
// from) and per group a line per file with its members and indicators (six
// significant digits) and, for several files, their median, interquartile
// range, minimum and maximum. With one problem and two groups, per indicator
// both medians, the better group (or "neither" when p is not below alpha),
// A12 and the test's p-value; with more groups or problems, each
// indicator's table of medians and the pairwise tests.
std::string studyText(const Study& s);

// One table, a header row and then: a row per file (statistic "value"), a
// row per summary statistic of each group of several files (median, iqr, min,
// max), per pair of groups "A vs B" the rows "p-value", "better" (by the
// Holm-corrected p-value), "holm p-value" and "a12", with three groups or
// more the row "kruskal-wallis p-value", each row ending with its reference
// (name, size, point); over several problems, the rows "mean rank" of each
// group and "friedman p-value", without a reference. Numbers in shortest
// round-trip form.
std::string studyCSV(const Study& s);

// With one problem, a document with the reference, the groups with their
// files and summaries, the two groups' comparison and the tables; with
// several, "problems" (each with its reference and groups) and the tables.
// Values that are not finite (the IGD of an empty front) are null, which
// JSON has in place of infinity.
std::string studyJSON(const Study& s);

// The references, then per indicator the table of medians (interquartile
// range) with the best in bold and the significantly worse marked, the
// Kruskal-Wallis (or, for two groups, rank-sum) p-value per problem, the
// Friedman mean ranks and p-value, and the table of Holm-corrected pairwise
// p-values with A12.
std::string studyMarkdown(const Study& s);
std::string studyLatex(const Study& s);

}  // namespace microag
