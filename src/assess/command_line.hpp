// The command line of microag-assess, read with CLI11 and checked in full
// before any file is read; and the assessment it asks for, run.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assess/comparison.hpp"
#include "assess/plot.hpp"

namespace microag {

enum class ReportFormat { table, csv, json, markdown, latex };

struct AssessmentOrder {
  // The arguments of each group (files or directories): one group or more.
  std::vector<std::vector<std::string>> arguments;
  std::vector<std::string> names;  // one per group
  ReferenceRequest reference;
  ReportFormat format = ReportFormat::table;
  double alpha = 0.05;
  std::optional<Picture> picture;
};

struct AssessmentLine {
  // The assessment, or empty for --help and --version.
  std::optional<AssessmentOrder> order;
  std::string text;  // for --help or --version
};

// Bad input: one line naming the option or file, the value and what is
// accepted.
class InvalidInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the command line (argv[0] is the program). Throws InvalidInput.
AssessmentLine readEvaluationLine(int argc, const char* const* argv);

// Reads the groups' files, chooses the reference (one per problem) and
// evaluates them. Throws InvalidInput for a file that cannot be read or
// does not fit, or a reference that cannot be had.
Study assessCommand(const AssessmentOrder& order);

// The report in the format asked for.
std::string report(const Study& s, ReportFormat format);

}  // namespace microag
