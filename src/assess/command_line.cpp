/*
 * Runs the steps of an assessment order: reading the groups' files, adding what their traces and
 * attainment surfaces give, drawing the pictures and writing the reports. assessCommand makes the
 * study, extrasCommand needs that study, and drawCommand and the report with extras need both,
 * matched by the problem's position. chooseCommand is a separate path that uses only the first
 * group's files. While files are read and measured, std::runtime_error is turned into
 * InvalidInput, so a caller can tell bad input from a failure in drawing.
 */
#include "assess/command_line.hpp"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "assess/report.hpp"

namespace microag {
namespace {

// The report's formats by their names for --format and the extensions that
// name them for --report (the table's: any other).
struct ReportFormatName {
  const char* name;
  const char* extension;
  ReportFormat format;
};
// The order here is the order in which reportFormatNames lists them. The table's empty extension
// matches a file without one, and unknown extensions reach the table through the fallback in
// formatOfFile.
const ReportFormatName kReportFormats[] = {{"table", "", ReportFormat::table},
                                           {"csv", ".csv", ReportFormat::csv},
                                           {"json", ".json", ReportFormat::json},
                                           {"markdown", ".md", ReportFormat::markdown},
                                           {"latex", ".tex", ReportFormat::latex}};

}  // namespace

const std::vector<std::string>& reportFormatNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ReportFormatName& f : kReportFormats) {
      all.emplace_back(f.name);
    }
    return all;
  }();
  return names;
}

ReportFormat reportFormatOfName(const std::string& name) {
  for (const ReportFormatName& f : kReportFormats) {
    if (name == f.name) {
      return f.format;
    }
  }
  // This is a std::invalid_argument, not an InvalidInput, so a handler for InvalidInput or
  // std::runtime_error does not catch it.
  throw std::invalid_argument("no report format " + name);
}

Study assessCommand(const AssessmentOrder& order) {
  try {
    std::vector<Group> groups;
    for (std::size_t g = 0; g < order.arguments.size(); ++g) {
      // Relies on names holding an entry for each group of arguments.
      Group group{order.names[g], {}};
      for (const std::string& argument : order.arguments[g]) {
        for (const std::string& file : resultFiles(argument)) {
          if (!isTraceFile(file)) {  // a trace counts only for the anytime measures
            group.fronts.push_back(readFront(file));
          }
        }
      }
      groups.push_back(std::move(group));
    }
    return assessStudy(order.reference, std::move(groups), order.alpha);
  } catch (const std::runtime_error& e) {
    throw InvalidInput(e.what());
  }
}

std::vector<FileChoices> chooseCommand(const AssessmentOrder& order) {
  try {
    std::vector<std::string> files;
    // Only the first group is read, and it must exist; later groups are ignored.
    for (const std::string& argument : order.arguments.front()) {
      for (const std::string& file : resultFiles(argument)) {
        if (!isTraceFile(file)) {
          files.push_back(file);
        }
      }
    }
    // Leaving out the traces can empty the list, and plotChoices needs a first file.
    if (files.empty()) {
      throw std::runtime_error("no result file among the files given, only traces");
    }
    return chooseInFiles(files, order.choice);
  } catch (const std::runtime_error& e) {
    throw InvalidInput(e.what());
  }
}

namespace {

// The problem of the study that the trace was measured on: with one
// problem, that one (its reference is checked with the trace's measures);
// with several, the one of the name and number of objectives the trace's
// reference front names.
std::size_t problemOfTrace(const Study& s, const RunTrace& r) {
  // The trace's own reference is not compared here, so a mismatch is left to the later check.
  if (s.problems.size() == 1) {
    return 0;
  }
  std::string names;
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const ChosenReference& chosen = s.problems[p].reference;
    // The name alone is not enough, since a scalable problem can appear in a study with 2 and with
    // 3 objectives.
    if (r.trace.reference.problem == chosen.name &&
        r.trace.reference.nObj == chosen.reference.front.nObj()) {
      return p;
    }
    names += (p == 0 ? "" : ", ") + chosen.name;
  }
  throw InvalidInput(r.path + ": its trace was measured against " +
                     describeReference(r.trace.reference) +
                     ", which is the reference of none of the study's problems (" + names + ")");
}

// Each problem's traces, per group.
std::vector<std::vector<std::vector<RunTrace>>> tracesOfProblems(const AssessmentOrder& order,
                                                                 const Study& s) {
  // Indexed by problem, then by group, and sized in full at once, so a group without traces still
  // has its empty list and keeps its position.
  std::vector<std::vector<std::vector<RunTrace>>> traces(
      s.problems.size(), std::vector<std::vector<RunTrace>>(order.arguments.size()));
  for (std::size_t g = 0; g < order.arguments.size(); ++g) {
    for (const std::string& argument : order.arguments[g]) {
      for (const std::string& file : resultFiles(argument)) {
        // Each file is tried, not only those that isTraceFile accepts, because a JSON result can
        // hold a trace beside its front.
        if (std::optional<Trace> trace = readTrace(file)) {
          RunTrace r{file, std::move(*trace)};
          // problemOfTrace only reads r, and r is moved from when push_back takes it, so the path
          // and reference are still there for the lookup.
          traces[problemOfTrace(s, r)][g].push_back(std::move(r));
        }
      }
    }
  }
  return traces;
}

}  // namespace

StudyExtras extrasCommand(const AssessmentOrder& order, const Study& s) {
  const bool several = s.problems.size() > 1;
  StudyExtras extras;
  std::string problem;  // named in a refusal when there are several
  try {
    std::vector<std::vector<std::vector<RunTrace>>> traces = tracesOfProblems(order, s);
    bool anySurface = false;
    for (std::size_t p = 0; p < s.problems.size(); ++p) {
      const Assessment& e = s.problems[p];
      problem = several ? e.reference.name + ": " : "";
      ProblemExtras x;
      const bool traced = std::any_of(traces[p].begin(), traces[p].end(),
                                      [](const std::vector<RunTrace>& g) { return !g.empty(); });
      // An anytime picture asked for without any trace still goes through assessAnytime, so that
      // drawCommand can dereference the result without a test.
      if (traced || order.convergence || order.runtimeProfile) {
        x.anytime = assessAnytime(e, std::move(traces[p]));
      }
      // With a single problem the number of objectives is not tested here, so attainmentSurfaces
      // itself refuses one that has not 2. With several, a problem of 3 objectives only earns a
      // note while one of 2 gets its surfaces.
      if (order.attainment && (!several || e.reference.reference.front.nObj() == 2)) {
        x.attainment =
            attainmentSurfaces(e, order.attainmentQuartiles ? std::vector<double>{25, 50, 75}
                                                            : std::vector<double>{50});
        anySurface = true;
      } else if (order.attainment) {
        extras.notes.push_back("--attainment: " + e.reference.name + " has " +
                               std::to_string(e.reference.reference.front.nObj()) +
                               " objectives, and attainment surfaces are drawn for 2: left out");
      }
      // Pushed even when it holds nothing, since drawCommand and report find a problem's extras by
      // its position.
      extras.problems.push_back(std::move(x));
    }
    // Reached with no surface when each of several problems was left out above; notes alone would
    // then leave the request unanswered.
    if (order.attainment && !anySurface) {
      throw InvalidInput(
          "--attainment: attainment surfaces are drawn for 2 objectives, and none of the "
          "study's problems has 2");
    }
  } catch (const InvalidInput&) {
    // InvalidInput is itself a std::runtime_error, so without this handler the next one would
    // catch it and put a problem's name before a message that is already complete.
    throw;
  } catch (const std::runtime_error& error) {
    throw InvalidInput(problem + error.what());
  }
  return extras;
}

// The extras must come from extrasCommand with the same order and study: the anytime pictures
// dereference their measures untested, on the strength of the condition used there.
void drawCommand(const AssessmentOrder& order, const Study& s, const StudyExtras& extras) {
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const Assessment& e = s.problems[p];
    const ProblemExtras& x = extras.problems[p];
    // Works on a copy, so the order keeps its file name, and with several problems each gets a
    // file of its own instead of overwriting the one before.
    const auto named = [&](Picture d) {
      if (s.problems.size() > 1) {
        d.file = problemPicture(d.file, e.reference.name);
      }
      return d;
    };
    if (order.picture) {
      plotStudy(e, named(*order.picture));
    }
    if (order.convergence) {
      plotConvergence(*x.anytime, e.reference.name, named(*order.convergence));
    }
    if (order.runtimeProfile) {
      plotRuntimeProfile(*x.anytime, e.reference.name, named(*order.runtimeProfile));
    }
    // The second test skips the problems that extrasCommand left out with a note.
    if (order.attainment && x.attainment) {
      plotAttainment(e, *x.attainment, named(*order.attainment));
    }
  }
}

ReportFormat formatOfFile(const std::string& file) {
  // The extension includes its dot and is compared case by case: "a.b.json" gives JSON, but
  // "study.MD" gives the table, as does a file named just ".csv", which has no extension.
  const std::string extension = std::filesystem::path(file).extension().string();
  for (const ReportFormatName& f : kReportFormats) {
    if (extension == f.extension) {
      return f.format;
    }
  }
  return ReportFormat::table;
}

std::string report(const Study& s, ReportFormat format, const StudyExtras& extras) {
  const bool several = s.problems.size() > 1;
  if (format == ReportFormat::table) {
    std::string text = report(s, format);
    for (std::size_t p = 0; p < extras.problems.size(); ++p) {
      if (extras.problems[p].anytime) {
        text +=
            anytimeTable(*extras.problems[p].anytime, several ? s.problems[p].reference.name : "");
      }
    }
    return text;
  }
  if (format != ReportFormat::json) {
    return report(s, format);
  }
  // The finished JSON text is parsed back so that the extras can be put inside it; ordered_json
  // keeps the keys in the order they were written.
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(report(s, format));
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    // With several problems each has its object in the array "problems"; with one, the document
    // itself is that object. Being a reference, place writes straight into the document.
    nlohmann::ordered_json& place = several ? document["problems"][p] : document;
    place["reference"]["objectives"] = s.problems[p].reference.reference.front.nObj();
    // The extras may hold fewer entries than the study has problems, as a default StudyExtras
    // does, and such problems get only the number of objectives added.
    const ProblemExtras* x = p < extras.problems.size() ? &extras.problems[p] : nullptr;
    if (x != nullptr && x->anytime) {
      place["anytime"] = nlohmann::ordered_json::parse(anytimeJson(*x->anytime));
    }
    if (x != nullptr && x->attainment) {
      place["attainment"] = nlohmann::ordered_json::parse(attainmentJson(*x->attainment));
    }
  }
  return document.dump(2) + "\n";
}

std::string report(const Study& s, ReportFormat format) {
  // With no default label, a compiler that warns about unhandled enumerators points here when a
  // format is added. The table leaves the switch for the last return, which also gives the
  // function a result on every path.
  switch (format) {
    case ReportFormat::csv:
      return studyCSV(s);
    case ReportFormat::json:
      return studyJSON(s);
    case ReportFormat::markdown:
      return studyMarkdown(s);
    case ReportFormat::latex:
      return studyLatex(s);
    case ReportFormat::table:
      break;
  }
  return studyText(s);
}

}  // namespace microag
