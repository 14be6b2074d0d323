// The command line of microag-assess, read with CLI11 and checked in full
// before any file is read; and the assessment it asks for, run.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assess/assessment.hpp"
#include "assess/plot.hpp"
#include "assess/trace.hpp"

namespace microag {

enum class ReportFormat { table, csv, json };

struct AssessmentOrder {
  // The arguments of each group (files or directories): one or two groups.
  std::vector<std::vector<std::string>> arguments;
  std::vector<std::string> names;  // one per group
  ReferenceRequest reference;
  ReportFormat format = ReportFormat::table;
  double alpha = 0.05;
  std::optional<Picture> picture;
  std::optional<Picture> convergence;     // --convergence
  std::optional<Picture> runtimeProfile;  // --runtime-profile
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

// Reads the groups' files, chooses the reference and evaluates them. Throws
// InvalidInput for a file that cannot be read or does not fit, or a
// reference that cannot be had.
Assessment assessCommand(const AssessmentOrder& order);

// The anytime measures of the traces among the groups' files (trace CSVs,
// JSON results that hold one), or nothing when no file holds a trace and
// no anytime picture is asked for. Throws InvalidInput as assessCommand.
std::optional<Anytime> anytimeCommand(const AssessmentOrder& order, const Assessment& e);

// The report in the format asked for; with anytime measures, they follow
// the table, or go under "anytime" in JSON (CSV keeps to the indicators).
std::string report(const Assessment& e, ReportFormat format);
std::string report(const Assessment& e, ReportFormat format, const std::optional<Anytime>& a);

}  // namespace microag
