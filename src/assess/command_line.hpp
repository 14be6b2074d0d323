// The assessment that microag-assess's command line asks for
// (app/assess_options.hpp reads it), run: the groups' files read and
// measured, the extras of each problem, the pictures and the reports.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "assess/assessment.hpp"
#include "assess/attainment.hpp"
#include "assess/choosing.hpp"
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
  ReportFormat format = ReportFormat::table;  // on standard output
  // --report FILE, repeatable: more reports, each written whole to its file
  // in the format that the file's extension names.
  std::vector<std::pair<std::string, ReportFormat>> reports;
  double alpha = 0.05;
  std::optional<Picture> picture;
  std::optional<Picture> convergence;     // --convergence
  std::optional<Picture> runtimeProfile;  // --runtime-profile
  std::optional<Picture> attainment;      // --attainment
  bool attainmentQuartiles = false;       // --attainment-quartiles: 25 % and 75 % too
  // --choose: the choices to make in each file, printed in place of the
  // indicators (and drawn into --plot's picture).
  ChoiceRequest choice;
};

// Bad input: one line naming the option or file, the value and what is
// accepted.
class InvalidInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the groups' files, chooses the reference (one per problem) and
// evaluates them. Throws InvalidInput for a file that cannot be read or
// does not fit, or a reference that cannot be had.
Study assessCommand(const AssessmentOrder& order);

// The choices of --choose made in the first group's files (trace files left
// out). Throws InvalidInput as assessCommand, and for a choice or a range
// that does not fit a file.
std::vector<FileChoices> chooseCommand(const AssessmentOrder& order);

// What the report and pictures of one problem hold beyond the indicators:
// the anytime measures of the traces among the groups' files (trace CSVs,
// JSON results that hold one), when a file holds a trace of the problem or
// an anytime picture is asked for; and the attainment surfaces, when asked
// for and the problem has 2 objectives.
struct ProblemExtras {
  std::optional<Anytime> anytime;
  std::optional<std::vector<GroupSurfaces>> attainment;
};

struct StudyExtras {
  std::vector<ProblemExtras> problems;  // one per problem of the study, in its order
  std::vector<std::string> notes;       // what was left out, for standard error
};

// Throws InvalidInput as assessCommand, for a trace of none of the study's
// problems, and for attainment surfaces when no problem has 2 objectives
// (with several problems, those of more are left out with a note).
StudyExtras extrasCommand(const AssessmentOrder& order, const Study& s);

// Draws the pictures asked for: with one problem into the files named, with
// several one file per problem (problemPicture). Throws std::runtime_error
// as plotStudy.
void drawCommand(const AssessmentOrder& order, const Study& s, const StudyExtras& extras);

// The report's formats by their names for --format: table, csv, json,
// markdown and latex; and the format of one of those names.
const std::vector<std::string>& reportFormatNames();
ReportFormat reportFormatOfName(const std::string& name);

// The report's format that a file's extension names: .md markdown, .tex
// latex, .csv, .json, and the table for any other.
ReportFormat formatOfFile(const std::string& file);

// The report in the format asked for; the anytime measures follow the
// table (each problem's), and go under "anytime" in JSON (in each problem's
// object with several), with the attainment surfaces under "attainment"
// (CSV, Markdown and LaTeX keep to the indicators).
std::string report(const Study& s, ReportFormat format);
std::string report(const Study& s, ReportFormat format, const StudyExtras& extras);

}  // namespace microag
