// The microag-assess program: the quality indicators of result files against
// a reference front, a group's summary and the comparison of groups, as a
// table, CSV, JSON, Markdown or LaTeX, on standard output and into the
// --report files; and, on request, pictures of the fronts, the traces and the
// attainment surfaces, one per problem. Usage: microag-assess [OPTIONS]
// FILE... [--versus FILE...], or microag-assess [OPTIONS] --group NAME
// FILE... --group NAME FILE... ... (microag-assess --help).
#include <iostream>

#include "assess/command_line.hpp"

namespace {

// Exit statuses: bad input (an option, a file, the reference), and a
// picture that could not be drawn or a report that could not be written.
constexpr int kInvalidInputStatus = 2;
constexpr int kOutputFailureStatus = 1;

}  // namespace

int main(int argc, char** argv) {
  try {
    const microag::AssessmentLine line = microag::readEvaluationLine(argc, argv);
    if (!line.order) {
      std::cout << line.text;
      return 0;
    }
    const microag::Study study = microag::assessCommand(*line.order);
    const microag::StudyExtras extras = microag::extrasCommand(*line.order, study);
    std::cout << microag::report(study, line.order->format, extras) << std::flush;
    if (!std::cout) {
      std::cerr << argv[0] << ": the report could not be written to standard output\n";
      return kOutputFailureStatus;
    }
    for (const std::string& note : extras.notes) {
      std::cerr << argv[0] << ": " << note << "\n";
    }
    try {
      microag::writeReports(*line.order, study, extras);
      microag::drawCommand(*line.order, study, extras);
    } catch (const std::runtime_error& error) {
      std::cerr << argv[0] << ": " << error.what() << "\n";
      return kOutputFailureStatus;
    }
  } catch (const microag::InvalidInput& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return kInvalidInputStatus;
  }
  return 0;
}
