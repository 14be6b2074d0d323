/*
 * Turns the arguments of microag-assess into an AssessmentOrder and carries that order out.
 * readEvaluationLine has CLI11 collect the values, mostly as plain texts, and orderOf then checks
 * and converts them, so that a refusal can quote the option and its value. assessCommand makes the
 * Study, extrasCommand adds the trace measures and attainment surfaces to it, and drawCommand,
 * writeReports and report use both. extrasCommand has to run with the same order before
 * drawCommand, which relies on what it filled in. Index p means the same problem in the Study and
 * its extras, and index g the same group in the order's names and arguments.
 */
#include "assess/command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include <filesystem>

#include <microag/problem/catalogue.hpp>
#include "assess/report.hpp"
#include "engine/file_replacement.hpp"
#include "engine/number_text.hpp"

namespace microag {
namespace {

// Gives refusals one form, option, value and what is accepted: "--alpha 2: must be a number above
// 0 and below 1". An empty value is shown as '' so that it can be seen.
[[noreturn]] void refuse(const std::string& option, const std::string& value,
                         const std::string& accepted) {
  throw InvalidInput(option + " " + (value.empty() ? "''" : value) + ": " + accepted);
}

// Keeps empty parts, so that the callers can refuse them: "A,,B" gives three parts, the middle one
// empty. An empty text gives no part at all.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream input(text);
  for (std::string part; std::getline(input, part, ',');) {
    parts.push_back(part);
  }
  // std::getline reports nothing after a final comma, so the last empty part is added here: "A,"
  // gives "A" and "".
  if (!text.empty() && text.back() == ',') {
    parts.emplace_back();
  }
  return parts;
}

// The option values as typed. CLI11 writes into these fields by reference, so the object must
// outlive the parse. The initial format and alpha are the defaults, which the help shows too.
struct Texts {
  std::vector<std::string> files;
  std::vector<std::string> versus;
  std::vector<std::vector<std::string>> named;  // --group NAME FILE...
  bool groupPerFolder = false;
  std::string problem;
  std::string objetivos;
  std::string front;
  std::string point;
  std::string names;
  std::string format = "table";
  std::vector<std::string> reports;
  std::string alpha = "0.05";
  std::string picture;
  std::string size;
  std::string convergence;
  std::string runtimeProfile;
  std::string attainment;
  bool attainmentQuartiles = false;
  bool scatter = false;
};

// The report's formats by their names for --format and the extensions that
// name them for --report (the table's: any other).
struct ReportFormatName {
  const char* name;
  const char* extension;
  ReportFormat format;
};
// The order here is the order of the names in the refusal of a bad --format. The table's empty
// extension matches a file name without one.
const ReportFormatName kReportFormats[] = {{"table", "", ReportFormat::table},
                                           {"csv", ".csv", ReportFormat::csv},
                                           {"json", ".json", ReportFormat::json},
                                           {"markdown", ".md", ReportFormat::markdown},
                                           {"latex", ".tex", ReportFormat::latex}};

// The pictures beside --plot, each an option naming its file.
struct PictureOption {
  const char* option;
  const char* help;
  // Pointers to members: file tells where the typed name goes in Texts, picture where the checked
  // Picture goes in AssessmentOrder. One entry is thus enough for declareReport to declare the
  // option and for orderOf to read it; the drawing itself is chosen in drawCommand.
  std::string Texts::*file;
  std::optional<Picture> AssessmentOrder::*picture;
};
const PictureOption kPictureOptions[] = {
    {"--convergence",
     "draw each group's median hypervolume and IGD+ traces with their interquartile bands (.png "
     "or .svg; needs the runs' traces, microag --trace)",
     &Texts::convergence, &AssessmentOrder::convergence},
    {"--runtime-profile",
     "draw each group's runtime profile: the share of (run, hypervolume target) pairs reached "
     "against the evaluations (.png or .svg; needs the runs' traces)",
     &Texts::runtimeProfile, &AssessmentOrder::runtimeProfile},
    {"--attainment",
     "draw each group's empirical attainment surface of 50 % of the runs over the reference "
     "front, 2 objectives (.png or .svg; needs gnuplot)",
     &Texts::attainment, &AssessmentOrder::attainment},
};

// The result files of the two groups and their names.
void declareGroups(CLI::App& app, Texts& t) {
  app.add_option("FILE", t.files,
                 "result files (text, CSV or JSON) or directories of them: the first group")
      ->type_name("");
  app.add_option(
         "--versus", t.versus,
         "a second group of files or directories (another setting), compared with the first")
      ->type_name("FILE");
  // Takes two values or more, the name and at least one file. The vector of vectors keeps each use
  // of the option as a group apart.
  app.add_option("--group", t.named,
                 "a group of its own: its name, then its files or directories (repeat for more "
                 "groups)")
      ->type_name("NAME FILE...")
      ->expected(2, -1);
  app.add_flag("--group-per-folder", t.groupPerFolder,
               "each FILE given is a directory whose files are a group named after it");
}

// The reference front and point.
void declareReference(CLI::App& app, Texts& t) {
  // With take_last a repeated option overrides the earlier one, where CLI11 would otherwise refuse
  // the second value.
  app.add_option("--problem", t.problem,
                 "the catalogue's problem whose reference front and point to use (default: the "
                 "one the JSON results name)")
      ->type_name("NAME")
      ->take_last();
  app.add_option("--objectives", t.objetivos,
                 "the problem's number of objectives, for one that can scale it (default: the "
                 "files')")
      ->type_name("M")
      ->take_last();
  app.add_option("--front", t.front,
                 "a reference front file (text, CSV or JSON) in place of a problem's")
      ->type_name("FILE")
      ->take_last();
  app.add_option("--reference-point", t.point,
                 "the hypervolume's reference point (default: the reference's own)")
      ->type_name("R1,R2,...")
      ->take_last();
}

// The report, the test's level and the picture.
void declareReport(CLI::App& app, Texts& t) {
  app.add_option("--names", t.names, "the groups' names in the report and the picture")
      ->type_name("A[,B]")
      ->default_str("A,B")
      ->take_last();
  app.add_option("--format", t.format,
                 "the report's format: table, csv, json, or the tables papers print: markdown or "
                 "latex")
      ->type_name("FORMAT")
      ->default_str(t.format)
      ->take_last();
  // Without allow_extra_args(false) an option that fills a vector also takes the words after its
  // first value: "--report r.md run1.json" would make run1.json a second report instead of a
  // result file.
  app.add_option("--report", t.reports,
                 "also write the report into this file, in the format its name ends in: .md "
                 "markdown, .tex latex, .csv, .json, any other the table (repeat for more)")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app.add_option("--alpha", t.alpha, "the tests' significance level, in (0, 1)")
      ->type_name("P")
      ->default_str(t.alpha)
      ->take_last();
  app.add_option("--plot", t.picture,
                 "also draw the fronts into this picture (.png or .svg; needs gnuplot)")
      ->type_name("FILE")
      ->take_last();
  app.add_flag("--scatter", t.scatter,
               "with --plot, every file's members as points (default: each group's median front "
               "as a line for 2 objectives; for more, the distances to the reference front and "
               "the median run in parallel coordinates)");
  for (const PictureOption& p : kPictureOptions) {
    app.add_option(p.option, t.*p.file, p.help)->type_name("FILE")->take_last();
  }
  app.add_flag("--attainment-quartiles", t.attainmentQuartiles,
               "with --attainment, the surfaces of 25 % and 75 % of the runs too");
  app.add_option("--plot-size", t.size,
                 "the picture's width and height (default: 800x600 for 2 objectives, room for "
                 "each plot for more)")
      ->type_name("WxH")
      ->take_last();
}

std::string helpFooter() {
  return "Indicators: hypervolume (larger is better), IGD, IGD+, additive epsilon and spacing "
         "(smaller is better). With several files, each group's median, interquartile range, "
         "minimum and maximum; with --versus, which group is better per indicator by Wilcoxon's "
         "rank-sum test. With more groups (--group) or problems (JSON results naming several), "
         "per indicator the medians with the best marked, the Kruskal-Wallis test per problem, "
         "Friedman's over the problems, and pairwise rank-sum tests Holm-corrected with "
         "Vargha and Delaney's A12. Over several problems, each picture is drawn per problem, "
         "into its FILE with a dash and the problem's name before the extension (c.png: "
         "c-zdt1.png, ...).\n\nProblems (--problem): " +
         problemNames() + "\n";
}

void declareOptions(CLI::App& app, Texts& t) {
  declareGroups(app, t);
  declareReference(app, t);
  declareReport(app, t);
  app.set_version_flag("--version", std::string("microag-assess ") + MICROAG_VERSION);
  app.footer(helpFooter());
}

// The groups of --group: a name, then files or directories.
void readNamedGroups(const Texts& t, AssessmentOrder& o) {
  for (const std::vector<std::string>& group : t.named) {
    // The name alone leaves nothing to assess, and the range below would be empty.
    if (group.size() < 2) {
      throw InvalidInput("--group " + (group.empty() ? std::string("''") : group[0]) +
                         ": give the group's name and then its files or directories");
    }
    o.names.push_back(group[0]);
    o.arguments.emplace_back(group.begin() + 1, group.end());
  }
}

// The groups' arguments and names: the files given (with --versus, two
// groups; with --group-per-folder, one group per folder), or the groups of
// --group.
void readGroups(const Texts& t, const CLI::App& app, AssessmentOrder& o) {
  const std::string help = "; run 'microag-assess --help' for the options";
  // The three ways of giving groups exclude each other. Each branch must fill o.names and
  // o.arguments to the same length, since assessCommand reads both with one index.
  if (!t.named.empty()) {
    if (!t.files.empty() || app.count("--versus") > 0 || t.groupPerFolder) {
      throw InvalidInput(
          "--group: give every group with --group, without FILE..., --versus or "
          "--group-per-folder");
    }
    readNamedGroups(t, o);
  } else if (t.files.empty()) {
    throw InvalidInput("no result file given" + help);
  } else if (t.groupPerFolder) {
    if (app.count("--versus") > 0) {
      throw InvalidInput("--group-per-folder: not with --versus; give every folder as FILE");
    }
    for (const std::string& folder : t.files) {
      if (!std::filesystem::is_directory(folder)) {
        refuse("--group-per-folder", folder, "each FILE must be a directory");
      }
      // Normalised first, so that "runs/./a" is named a. For "runs/a/" the file name is empty and
      // the parent path "runs/a" gives a; for the root directory both are empty and the text
      // itself becomes the name.
      std::string name = std::filesystem::path(folder).lexically_normal().filename().string();
      if (name.empty()) {  // a path that ends in a separator
        name = std::filesystem::path(folder).lexically_normal().parent_path().filename().string();
      }
      o.names.push_back(name.empty() ? folder : name);
      o.arguments.push_back({folder});
    }
  } else {
    o.arguments.push_back(t.files);
    // The count tells whether the option was given at all, which an empty vector alone would not.
    if (app.count("--versus") > 0) {
      if (t.versus.empty()) {
        throw InvalidInput("--versus: the files of the second group are missing");
      }
      o.arguments.push_back(t.versus);
    }
    o.names = {"A", "B"};
    // Cuts the default names to the number of groups, so a single group is just A.
    o.names.resize(o.arguments.size());
  }
  if (!t.names.empty()) {
    const std::vector<std::string> given = splitCommas(t.names);
    // One name per group, however the groups were given; the names given then replace those chosen
    // above.
    if (given.size() != o.arguments.size()) {
      refuse("--names", t.names,
             "must give " + std::to_string(o.arguments.size()) +
                 (o.arguments.size() == 1 ? " name" : " names") +
                 ", one per group, separated by commas");
    }
    o.names = given;
  }
  // Done once the names are final, so that --names can settle a clash: the folders x/run and y/run
  // are both called run until it gives them other names. Each name is compared with the earlier
  // ones, which covers every pair.
  for (std::size_t i = 0; i < o.names.size(); ++i) {
    if (o.names[i].empty()) {
      refuse(t.names.empty() ? "--group" : "--names", t.names, "a group's name must not be empty");
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (o.names[i] == o.names[j]) {
        refuse(t.names.empty() ? "--group" : "--names", o.names[i],
               "two groups have this name; each group needs a name of its own");
      }
    }
  }
}

// The reference asked for: a problem (with its number of objectives) or a
// front file, and the reference point.
void readReference(const Texts& t, const CLI::App& app, AssessmentOrder& o) {
  o.reference.problem = t.problem;
  o.reference.frontFile = t.front;
  if (!t.problem.empty() && !t.front.empty()) {
    throw InvalidInput("--problem and --front: give one of the two, not both");
  }
  if (!t.problem.empty() && findProblem(t.problem) == nullptr) {
    refuse("--problem", t.problem, "must be one of " + problemNames());
  }
  // An option given with an empty value is refused as any other bad value.
  if (app.count("--objectives") > 0) {
    long m = 0;
    // 0 must be refused, because nObj = 0 means that no number was given and the files decide.
    if (!parseWhole(t.objetivos, m) || m < 1 || m > 1000) {
      refuse("--objectives", t.objetivos, "must be a whole number from 1 to 1000");
    }
    if (t.problem.empty()) {
      throw InvalidInput("--objectives " + t.objetivos + ": only with --problem");
    }
    o.reference.nObj = static_cast<std::size_t>(m);
  }
  if (app.count("--reference-point") > 0) {
    // An empty text would give no part, and the loop would let the empty value pass. The comma in
    // its place gives empty parts, of which the first is refused. The number of values is not
    // checked here, as the reference front is not known yet.
    for (const std::string& part : splitCommas(t.point.empty() ? "," : t.point)) {
      double v = 0.0;
      if (!parseWhole(part, v) || !std::isfinite(v)) {
        refuse("--reference-point", t.point,
               "'" + part + "' is not a finite number; give the values separated by commas");
      }
      o.reference.point.push_back(v);
    }
  }
}

// The report's format and the test's significance level.
void readReport(const Texts& t, AssessmentOrder& o) {
  const ReportFormatName* named = nullptr;
  std::string names;
  for (const ReportFormatName& f : kReportFormats) {
    if (t.format == f.name) {
      named = &f;
    }
    // Builds "table, csv, json, markdown or latex" for the refusal: nothing before the first name,
    // " or " before the last, a comma between the others. The loop therefore goes on after a
    // match.
    names += std::string(names.empty()                        ? ""
                         : &f == std::end(kReportFormats) - 1 ? " or "
                                                              : ", ") +
             f.name;
  }
  if (named == nullptr) {
    refuse("--format", t.format, "must be " + names);
  }
  o.format = named->format;
  for (const std::string& file : t.reports) {
    // Asked before any result file is read, so that a bad place for the report is refused before
    // the work of the assessment and not after it.
    if (const std::string reason = reasonNotToReplace(file); !reason.empty()) {
      refuse("--report", file, "cannot write the report there: " + reason);
    }
    // Compares absolute, normalised paths and not the texts, so that r.md and ./r.md count as the
    // same file. Otherwise the later report would replace the earlier one.
    const auto where = [](const std::string& f) {
      return std::filesystem::absolute(linkTarget(f)).lexically_normal();
    };
    for (const auto& given : o.reports) {
      if (where(given.first) == where(file)) {
        refuse("--report", file, "given twice; give each report a file of its own");
      }
    }
    o.reports.emplace_back(file, formatOfFile(file));
  }
  // Written as a negated range so that NaN is refused as well: both of its comparisons are false.
  if (!parseWhole(t.alpha, o.alpha) || !(o.alpha > 0.0 && o.alpha < 1.0)) {
    refuse("--alpha", t.alpha, "must be a number above 0 and below 1");
  }
}

// A picture's file, checked.
Picture readPicture(const std::string& option, const std::string& file) {
  // A name of fewer than four characters gives an empty extension and is refused below. The
  // comparison minds case, so "a.PNG" is refused too.
  const std::string extension = file.size() >= 4 ? file.substr(file.size() - 4) : "";
  if (extension != ".png" && extension != ".svg") {
    refuse(option, file, "the picture's name must end in .png or .svg");
  }
  if (const std::string reason = unwritablePicture(file); !reason.empty()) {
    refuse(option, file, "cannot write the picture there: " + reason);
  }
  Picture d;
  d.file = file;
  return d;
}

// The picture, when asked for.
std::optional<Picture> readPlot(const Texts& t, const CLI::App& app) {
  if (app.count("--plot") > 0) {
    Picture d = readPicture("--plot", t.picture);
    d.scatter = t.scatter;
    if (!t.size.empty()) {
      // Splits at the first x, so "800x600" gives 800 and 600. The limits below also keep both
      // numbers within an int for the casts. Without --plot-size, width and high keep the values
      // that Picture starts with.
      const std::size_t x = t.size.find('x');
      long width = 0;
      long high = 0;
      if (x == std::string::npos || !parseWhole(t.size.substr(0, x), width) ||
          !parseWhole(t.size.substr(x + 1), high) || width < 100 || high < 100 || width > 10000 ||
          high > 10000) {
        refuse("--plot-size", t.size, "must be WIDTHxHEIGHT, each from 100 to 10000");
      }
      d.width = static_cast<int>(width);
      d.high = static_cast<int>(high);
    }
    return d;
  }
  // Options that mean something only beside --plot are refused without it and not silently
  // ignored.
  if (app.count("--plot-size") > 0) {
    throw InvalidInput("--plot-size " + t.size + ": only with --plot");
  }
  if (t.scatter) {
    throw InvalidInput("--scatter: only with --plot FILE");
  }
  return std::nullopt;
}

AssessmentOrder orderOf(const Texts& t, const CLI::App& app) {
  AssessmentOrder o;
  // The readers run in this order and the first wrong option ends the reading, so a line with
  // several mistakes reports just one of them.
  readGroups(t, app, o);
  readReference(t, app, o);
  readReport(t, o);
  o.picture = readPlot(t, app);
  for (const PictureOption& p : kPictureOptions) {
    if (app.count(p.option) > 0) {
      o.*p.picture = readPicture(p.option, t.*p.file);
    }
  }
  // Has to follow the loop above, which is what fills in o.attainment.
  if (t.attainmentQuartiles && !o.attainment) {
    throw InvalidInput("--attainment-quartiles: only with --attainment FILE");
  }
  o.attainmentQuartiles = t.attainmentQuartiles;
  return o;
}

}  // namespace

// Returns either an order to carry out or, for --help and --version, no order and the text to
// print.
AssessmentLine readEvaluationLine(int argc, const char* const* argv) {
  CLI::App app(
      "Assesses the fronts of result files against a reference front: quality "
      "indicators, the summary of a group of runs, the comparison of two groups.",
      "microag-assess");
  Texts t;
  declareOptions(app, t);
  try {
    // CLI11 reports --help and --version by exceptions too, and these derive from ParseError, so
    // their handlers must stand before the general one.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, app.help()};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, app.version() + "\n"};
  } catch (const CLI::ParseError& e) {
    const std::vector<std::string> leftover = app.remaining();
    const std::string help = "; run 'microag-assess --help' for the options";
    // Looks at the first character alone. A leftover word that starts with a dash is reported as
    // an unknown option by its name; for anything else CLI11's own message is used.
    if (!leftover.empty() && leftover.front().rfind('-', 0) == 0) {
      throw InvalidInput(leftover.front() + ": unknown option" + help);
    }
    throw InvalidInput(e.what() + help);
  }
  return {orderOf(t, app), ""};
}

// Reads the files of each group in the order of the arguments and has them assessed. This
// assessStudy takes the request rather than a chosen reference and returns a Study, which can hold
// several problems. Failures to read or assess come out as InvalidInput with the same text.
Study assessCommand(const AssessmentOrder& order) {
  try {
    std::vector<Group> groups;
    for (std::size_t g = 0; g < order.arguments.size(); ++g) {
      Group group{order.names[g], {}};
      for (const std::string& argument : order.arguments[g]) {
        // An argument may be a file or a directory, and resultFiles gives the files to read for
        // either.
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

namespace {

// The problem of the study that the trace was measured on: with one
// problem, that one (its reference is checked with the trace's measures);
// with several, the one of the name and number of objectives the trace's
// reference front names.
std::size_t problemOfTrace(const Study& s, const RunTrace& r) {
  if (s.problems.size() == 1) {
    return 0;
  }
  std::string names;
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const ChosenReference& chosen = s.problems[p].reference;
    // The name alone would not do: a problem that can scale its objectives may be in the study
    // once with 2 and once with 3.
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
  // Indexed by problem and then by group. All places are made beforehand, so a group without
  // traces keeps an empty vector and the later groups keep their index.
  std::vector<std::vector<std::vector<RunTrace>>> traces(
      s.problems.size(), std::vector<std::vector<RunTrace>>(order.arguments.size()));
  for (std::size_t g = 0; g < order.arguments.size(); ++g) {
    for (const std::string& argument : order.arguments[g]) {
      for (const std::string& file : resultFiles(argument)) {
        // Goes through all files of the order again, the trace files that assessCommand left out
        // included; a file without a trace gives nothing and is passed over.
        if (std::optional<Trace> trace = readTrace(file)) {
          RunTrace r{file, std::move(*trace)};
          // The index is worked out while r is still whole, as the move itself happens inside
          // push_back.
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
      // Set at the start of each round, so that the handler at the end can say which problem
      // failed. With a single problem it stays empty.
      problem = several ? e.reference.name + ": " : "";
      ProblemExtras x;
      const bool traced = std::any_of(traces[p].begin(), traces[p].end(),
                                      [](const std::vector<RunTrace>& g) { return !g.empty(); });
      // One traced group is enough. A picture of traces asks for the measures even without any
      // trace, because drawCommand dereferences x.anytime whenever such a picture is ordered.
      if (traced || order.convergence || order.runtimeProfile) {
        x.anytime = assessAnytime(e, std::move(traces[p]));
      }
      // A single problem goes on whatever its number of objectives, and attainmentSurfaces throws
      // if that is not 2. Among several, a problem with another number is left out with a note, so
      // that the others are still drawn.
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
      // Added even when nothing was filled in, so that extras.problems[p] belongs to
      // s.problems[p].
      extras.problems.push_back(std::move(x));
    }
    // Reached when every one of several problems was left out: notes alone would leave the user
    // without the picture asked for.
    if (order.attainment && !anySurface) {
      throw InvalidInput(
          "--attainment: attainment surfaces are drawn for 2 objectives, and none of the "
          "study's problems has 2");
    }
  } catch (const InvalidInput&) {
    // Passed on without the problem's name in front, since the refusals made here already name the
    // option or the trace file.
    throw;
  } catch (const std::runtime_error& error) {
    throw InvalidInput(problem + error.what());
  }
  return extras;
}

void drawCommand(const AssessmentOrder& order, const Study& s, const StudyExtras& extras) {
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const Assessment& e = s.problems[p];
    const ProblemExtras& x = extras.problems[p];
    // With several problems each picture gets a file of its own, or every problem would overwrite
    // the one before. The Picture is taken by value, so the order keeps the name that the next
    // problem starts from.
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
      // Dereferenced without a check, here and for the runtime profile: extrasCommand fills
      // anytime for every problem when either picture is ordered.
      plotConvergence(*x.anytime, e.reference.name, named(*order.convergence));
    }
    if (order.runtimeProfile) {
      plotRuntimeProfile(*x.anytime, e.reference.name, named(*order.runtimeProfile));
    }
    // Checked on both sides, unlike the trace pictures, because extrasCommand may have left this
    // problem out.
    if (order.attainment && x.attainment) {
      plotAttainment(e, *x.attainment, named(*order.attainment));
    }
  }
}

// The extension includes its dot and is the last one of the name: "study.tex" gives latex and
// "a.b.md" markdown. A name with no extension matches the table's entry, and an unknown one such
// as ".txt" ends at the last line, with the same result.
ReportFormat formatOfFile(const std::string& file) {
  const std::string extension = std::filesystem::path(file).extension().string();
  for (const ReportFormatName& f : kReportFormats) {
    if (extension == f.extension) {
      return f.format;
    }
  }
  return ReportFormat::table;
}

void writeReports(const AssessmentOrder& order, const Study& s, const StudyExtras& extras) {
  for (const auto& [file, format] : order.reports) {
    // replaceFile returns the reason for a failure, or an empty text when it worked. The first
    // failure ends the loop, so reports further down the list are not written.
    if (const std::string reason = replaceFile(file, report(s, format, extras)); !reason.empty()) {
      throw std::runtime_error("cannot write the report " + file + ": " + reason);
    }
  }
}

// Builds on the report without extras. The table gets the anytime tables at its end and the JSON
// gets new keys, while CSV, Markdown and LaTeX come out unchanged.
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
  // Parsed as ordered_json so that the keys keep the order in which studyJSON wrote them and the
  // new ones follow.
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(report(s, format));
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    // A reference, so the additions go into the document itself. This relies on the layout of
    // studyJSON: one problem at the top level, several in "problems" in the order of s.problems.
    nlohmann::ordered_json& place = several ? document["problems"][p] : document;
    place["reference"]["objectives"] = s.problems[p].reference.reference.front.nObj();
    // The extras may hold fewer problems than the study, none for a default StudyExtras; then just
    // the number of objectives is added.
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
      // Leaves the switch for the return below it, which also serves a value that has no case
      // here.
      break;
  }
  return studyText(s);
}

}  // namespace microag
