// The microag-assess program: the quality indicators of result files against
// a reference front, a group's summary and the comparison of groups, as a
// table, CSV, JSON, Markdown or LaTeX, on standard output and into the
// --report files; and, on request, pictures of the fronts, the traces and the
// attainment surfaces, one per problem. Usage: microag-assess [OPTIONS]
// FILE... [--versus FILE...], or microag-assess [OPTIONS] --group NAME
// FILE... --group NAME FILE... ... (microag-assess --help).
#include <csignal>
#include <iostream>

#include "app/assess_options.hpp"
#include "app/options.hpp"
#include "engine/file_replacement.hpp"
#include "engine/visible_text.hpp"

namespace {

// Exit status of a picture that could not be drawn or a report that could
// not be written (bad input: microag::kInvalidInputStatus).
constexpr int kOutputFailureStatus = 1;

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "microag-assess";
  // Every message is one line: the names and the files' content it quotes
  // are shown with their control bytes escaped.
  const auto say = [&](const std::string& message) {
    std::cerr << microag::visibleText(program) << ": " << microag::visibleText(message) << "\n";
  };
  try {
    const microag::AssessmentLine line = microag::readAssessmentLine(argc, argv);
    if (!line.order) {
      std::cout << line.text;
      return 0;
    }
    // A file size limit (ulimit -f) fails the write that passes it with EFBIG,
    // reported as any other write failure, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!line.order->choice.choices.empty()) {
      const std::vector<microag::FileChoices> chosen = microag::chooseCommand(*line.order);
      std::cout << microag::choiceText(chosen) << std::flush;
      if (!std::cout) {
        say("the chosen members could not be written to standard output");
        return kOutputFailureStatus;
      }
      try {
        if (line.order->picture) {
          microag::plotChoices(chosen, *line.order->picture);
        }
      } catch (const std::runtime_error& error) {
        say(error.what());
        return kOutputFailureStatus;
      }
      return 0;
    }
    const microag::Study study = microag::assessCommand(*line.order);
    const microag::StudyExtras extras = microag::extrasCommand(*line.order, study);
    std::cout << microag::report(study, line.order->format, extras) << std::flush;
    if (!std::cout) {
      say("the report could not be written to standard output");
      return kOutputFailureStatus;
    }
    for (const std::string& note : extras.notes) {
      say(note);
    }
    // What a killed run left beside a report (a SIGKILL cannot be held back).
    for (const auto& written : line.order->reports) {
      for (const std::string& stale : microag::removeStaleTemporaries(written.first)) {
        say("removed '" + stale + "', a temporary file left by an earlier run that was killed");
      }
    }
    try {
      microag::writeReports(*line.order, study, extras);
      microag::drawCommand(*line.order, study, extras);
    } catch (const std::runtime_error& error) {
      say(error.what());
      return kOutputFailureStatus;
    }
  } catch (const microag::InvalidOption& error) {
    say(error.what());
    return microag::kInvalidInputStatus;
  } catch (const microag::InvalidInput& error) {
    say(error.what());
    return microag::kInvalidInputStatus;
  }
  return 0;
}
