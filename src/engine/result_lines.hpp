// The lines of the evaluation protocol that microag ask and tell and
// --evaluator share (docs/evaluators.md): a point's decoded variables out,
// one line each, and a point's results in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace microag {

// Appends the line of a point's n decoded values: each in the shortest text
// that reads back as the same double, separated by one blank, then '\n'.
void appendPointLine(std::string& text, const double* x, int n);

// Whether a line of results is to be skipped: blank, or a comment (#).
bool isSkippedLine(std::string_view line);

// A point's results as a line gives them.
struct ResultLine {
  std::vector<double> objectives;
  int measure = 0;        // the constraint measure: 0 when not given
  bool measured = false;  // whether the line gave one
  bool failed = false;    // the line is "fail": the point could not be evaluated
  std::string reason;     // what followed "fail" on its line, trimmed
};

// The longest line of results that a reader takes (tell's results file, an
// evaluator's answers): a point's values, with room for any layout and a
// comment. A longer line is refused, so that a writer that never ends its
// line cannot make the reader take memory without bound.
inline constexpr std::size_t kMostResultLineBytes = 64 * 1024;

// Reads one line of results: nObj objectives and, optionally, a constraint
// measure (a whole number, 0 or more), separated by blanks, each number as
// C's strtod reads it (inf and nan too). With nConstraints 0 or more, the
// line holds nObj objectives and then exactly nConstraints values g_k, each
// satisfied when at most 0, and the measure is violationMeasure of the sum of
// max(0, g_k) (a g that is not a number is the worst). A line whose first
// word is "fail" says that the point's evaluation failed, the rest of the
// line (if any) why: `failed` is set and nothing else read. Returns an empty
// string, or why the line is not a point's results.
std::string readResultLine(std::string_view line, int nObj, ResultLine& read,
                           int nConstraints = -1);

}  // namespace microag
