// The command line of microag-assess: its options are rows of the form of
// microag's option table (option_table.hpp), declared and read through the
// same code (option_texts.hpp), and checked in full before any file is read;
// and the writing of its --report files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/option_table.hpp"
#include "assess/command_line.hpp"

namespace microag {

struct AssessmentLine {
  // The assessment, or empty for --help and --version.
  std::optional<AssessmentOrder> order;
  std::string text;  // for --help or --version
};

// microag-assess's options, in the order of --help.
const std::vector<OptionRow>& assessOptionTable();

// Reads the command line (argv[0] is the program). Throws InvalidOption
// (app/options.hpp) naming the option, the value and what is accepted: for
// an empty value too, and for an output (a report, a picture) that is one of
// the files to assess or the file of another output.
AssessmentLine readAssessmentLine(int argc, const char* const* argv);

// Writes each report of --report into its file, replacing it whole (as
// microag writes its output file: app/output_file.hpp). Throws
// std::runtime_error naming the file and the reason when one cannot be
// written (those before it are written).
void writeReports(const AssessmentOrder& order, const Study& s, const StudyExtras& extras);

}  // namespace microag
