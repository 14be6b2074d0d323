// The command line of microag-assess, read with CLI11 and checked in full
// before any file is read; and the assessment it asks for, run.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assess/assessment.hpp"
#include "assess/attainment.hpp"
#include "assess/comparison.hpp"
#include "assess/plot.hpp"
#include "assess/trace.hpp"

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
  std::optional<Picture> convergence;     // --convergence
  std::optional<Picture> runtimeProfile;  // --runtime-profile
  std::optional<Picture> attainment;      // --attainment
  bool attainmentQuartiles = false;       // --attainment-quartiles: 25 % and 75 % too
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

// What a study's report and pictures hold beyond the indicators: the
// anytime measures of the traces among the groups' files (trace CSVs, JSON
// results that hold one), when a file holds a trace or an anytime picture is
// asked for; and the attainment surfaces, when asked for.
struct StudyExtras {
  std::optional<Anytime> anytime;
  std::optional<std::vector<GroupSurfaces>> attainment;
};

// Throws InvalidInput as assessCommand, and for attainment surfaces of a
// reference without 2 objectives.
// A picture shows one problem: with several, the pictures are refused.
StudyExtras extrasCommand(const AssessmentOrder& order, const Study& s);

// The report in the format asked for; the anytime measures follow the
// table, and go under "anytime" in JSON, with the attainment surfaces under
// "attainment" (CSV keeps to the indicators).
std::string report(const Study& s, ReportFormat format);
std::string report(const Study& s, ReportFormat format, const StudyExtras& extras);

}  // namespace microag
