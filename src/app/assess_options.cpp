/*
 * Turns the command line of microag-assess into an AssessmentOrder, or into a text to print, and
 * writes the report files of an order. One table of option rows drives both halves: declareOptions
 * gives it to CLI11, and readGivenRows turns the parsed texts into a GivenOptions that the read
 * functions below consult. --group is the exception, since its values stay in AssessTexts::named
 * and are read from there. orderOf calls the readers in sequence and each fills its own fields of
 * the order. The comparison of output files with input files comes last, because it needs the
 * groups, the front, the reports and the pictures already in place. Options that contradict each
 * other are refused with InvalidOption before any result is assessed.
 */
#include "app/assess_options.hpp"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <microag/problem/catalogue.hpp>
#include "app/option_refusals.hpp"
#include "app/option_texts.hpp"
#include "app/option_values.hpp"
#include "app/options.hpp"
#include "app/output_file.hpp"
#include "engine/file_replacement.hpp"
#include "engine/number_text.hpp"

namespace microag {
namespace {

// Has no leading dashes, which is how CLI11 recognises a positional argument, so the files can be
// given bare.
constexpr const char* kFiles = "FILE";
constexpr const char* kVersus = "--versus";
constexpr const char* kGroup = "--group";
constexpr const char* kGroupPerFolder = "--group-per-folder";
constexpr const char* kReferencePoint = "--reference-point";
constexpr const char* kFront = "--front";
constexpr const char* kNames = "--names";
constexpr const char* kReport = "--report";
constexpr const char* kAlpha = "--alpha";
constexpr const char* kPlot = "--plot";
constexpr const char* kScatter = "--scatter";
constexpr const char* kPlotSize = "--plot-size";
constexpr const char* kAttainmentQuartiles = "--attainment-quartiles";
constexpr const char* kChoose = "--choose";
constexpr const char* kChooseRange = "--choose-range";

// Fills the fields that every row here needs. The rest (repeated, names, minimum, maximum,
// defaultText) start from the value-initialised OptionRow, and a caller that needs one sets it on
// the returned row before adding it to the table.
OptionRow row(const char* option, OptionType type, const char* typeName, std::string help) {
  OptionRow r{};
  r.option = option;
  r.type = type;
  r.key = OptionKey::none;
  r.typeName = typeName;
  r.help = std::move(help);
  return r;
}

// The pictures beside --plot, each an option naming its file.
struct PictureOption {
  const char* option;
  const char* help;
  // Points at the order's field that the option fills, so one loop can treat all these pictures
  // alike. An entry in kPictureOptions is enough to get the option declared (addReport), read
  // (orderOf), compared with the other files (requireOutputsOfTheirOwn) and refused beside
  // --choose (readChoices).
  std::optional<Picture> AssessmentOrder::*picture;
};
const PictureOption kPictureOptions[] = {
    {"--convergence",
     "draw each group's median hypervolume and IGD+ traces with their interquartile bands (.png "
     "or .svg; needs the runs' traces, microag --trace)",
     &AssessmentOrder::convergence},
    {"--runtime-profile",
     "draw each group's runtime profile: the share of (run, hypervolume target) pairs reached "
     "against the evaluations (.png or .svg; needs the runs' traces)",
     &AssessmentOrder::runtimeProfile},
    {"--attainment",
     "draw each group's empirical attainment surface of 50 % of the runs over the reference "
     "front, 2 objectives (.png or .svg; needs gnuplot)",
     &AssessmentOrder::attainment},
};

// The result files of the groups, the reference front and point.
void addGroupsAndReference(std::vector<OptionRow>& rows) {
  OptionRow versus = row(kVersus, OptionType::path, "FILE",
                         "a second group of files or directories (another setting), compared "
                         "with the first");
  versus.repeated = true;
  rows.push_back(versus);
  // This row supplies only the texts of the help. Its values go to AssessTexts::named, and
  // rowsOfValues leaves the row out.
  rows.push_back(row(kGroup, OptionType::path, "NAME FILE...",
                     "a group of its own: its name, then its files or directories (repeat for "
                     "more groups)"));
  rows.push_back(row(kGroupPerFolder, OptionType::flag, "",
                     "each FILE given is a directory whose files are a group named after it"));
  OptionRow problem = row(kProblem, OptionType::name, "NAME",
                          "the catalogue's problem whose reference front and point to use "
                          "(default: the one the JSON results name)");
  for (const Problem& p : catalogue()) {
    // The position in this list matters: a parsed name comes back as a NameIndex, which
    // readReference looks up in this same row.
    problem.names.push_back(p.name);
  }
  problem.namesRefusal = "must be one of " + problemNames();
  rows.push_back(problem);
  OptionRow objectives = row(kObjectives, OptionType::integer, "M",
                             "the problem's number of objectives, for one that can scale it "
                             "(default: the files')");
  // readReference casts the value to std::size_t, where a negative number would become a huge
  // count, so the lower bound has to stay above zero.
  objectives.minimum = 1;
  objectives.maximum = 1000;
  rows.push_back(objectives);
  rows.push_back(row(kFront, OptionType::path, "FILE",
                     "a reference front file (text, CSV or JSON) in place of a problem's"));
  // The row carries the list as one text; readReference splits it at the commas and checks each
  // number.
  rows.push_back(row(kReferencePoint, OptionType::path, "R1,R2,...",
                     "the hypervolume's reference point (default: the reference's own)"));
}

// The report, the tests' level and the pictures.
void addReport(std::vector<OptionRow>& rows) {
  OptionRow names =
      row(kNames, OptionType::path, "A[,B]", "the groups' names in the report and the picture");
  // The names themselves are set in readGroups, which keeps only "A" when there is a single group.
  // The two places have to agree.
  names.defaultText = "A,B";
  rows.push_back(names);
  OptionRow format = row(kFormat, OptionType::name, "FORMAT",
                         "the report's format: table, csv, json, or the tables papers print: "
                         "markdown or latex");
  format.names = reportFormatNames();
  format.namesRefusal = "must be table, csv, json, markdown or latex";
  format.defaultText = format.names.front();
  rows.push_back(format);
  OptionRow report = row(kReport, OptionType::path, "FILE",
                         "also write the report into this file, in the format its name ends in: "
                         ".md markdown, .tex latex, .csv, .json, any other the table (repeat for "
                         "more)");
  report.repeated = true;
  rows.push_back(report);
  OptionRow alpha = row(kAlpha, OptionType::real, "P", "the tests' significance level, in (0, 1)");
  // readReport assigns the level only when --alpha is given. Otherwise the initial value of
  // AssessmentOrder::alpha holds, so a change of the default has to be made there as well as in
  // this text.
  alpha.defaultText = "0.05";
  rows.push_back(alpha);
  rows.push_back(row(kPlot, OptionType::path, "FILE",
                     "also draw the fronts into this picture (.png or .svg; needs gnuplot)"));
  rows.push_back(row(kScatter, OptionType::flag, "",
                     "with --plot, every file's members as points (default: each group's median "
                     "front as a line for 2 objectives; for more, the distances to the reference "
                     "front and the median run in parallel coordinates)"));
  for (const PictureOption& p : kPictureOptions) {
    rows.push_back(row(p.option, OptionType::path, "FILE", p.help));
  }
  rows.push_back(row(kAttainmentQuartiles, OptionType::flag, "",
                     "with --attainment, the surfaces of 25 % and 75 % of the runs too"));
  rows.push_back(row(kPlotSize, OptionType::path, "WxH",
                     "the picture's width and height (default: 800x600 for 2 objectives, room "
                     "for each plot for more)"));
}

// Choosing members of each file, in place of the indicators.
void addChoices(std::vector<OptionRow>& rows) {
  OptionRow choose = row(kChoose, OptionType::path, "CHOICE",
                         "print each file's members that the choice picks, in place of the "
                         "indicators: knee, tradeoff[:K], asf:W1,..,WM[@Z1,..,ZM], "
                         "pseudo:W1,..,WM, 'min fJ, fK<=V, ...' or 'fK<=V, ...' (repeat for more; "
                         "with --plot, drawn marked; docs/choosing.md)");
  choose.repeated = true;
  rows.push_back(choose);
  rows.push_back(row(kChooseRange, OptionType::path, "L1,..,LM:H1,..,HM",
                     "with --choose, normalise the objectives by these bounds (default: each "
                     "front's ideal and nadir points)"));
}

// Explains below the option list what the rows cannot say one by one: which direction of each
// indicator is better, which tests are run for two groups and for more, and how picture files are
// named over several problems.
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

// What CLI11 reads: the rows' texts, the first group's files and the groups
// of --group, which take several values each time they are given.
struct AssessTexts {
  // Storage that CLI11 writes into during the parse. It is bound by reference in declareOptions,
  // so the object must outlive the call of app.parse.
  OptionTexts options;
  std::vector<std::string> files;
  std::vector<std::vector<std::string>> named;  // --group NAME FILE...
};

// Walks the table in order, so the help lists the options as the add functions appended them.
// --versus and --group are declared by hand because each takes several values at a time; every
// other row goes through declareRow.
void declareOptions(CLI::App& app, AssessTexts& t) {
  app.add_option(kFiles, t.files,
                 "result files (text, CSV or JSON) or directories of them: the first group")
      ->type_name("");
  for (const OptionRow& r : assessOptionTable()) {
    if (r.option == kVersus) {
      app.add_option(r.option, t.options.lists[r.option], r.help)->type_name(r.typeName);
    } else if (r.option == kGroup) {
      // At least two values, the name and one file, with no upper limit. "--group a x.csv y.csv"
      // thus becomes the single entry {a, x.csv, y.csv} of t.named.
      app.add_option(r.option, t.named, r.help)->type_name(r.typeName)->expected(2, -1);
    } else {
      declareRow(app, r, t.options);
    }
  }
  app.set_version_flag("--version", std::string("microag-assess ") + MICROAG_VERSION);
  app.footer(helpFooter());
}

// The rows read into values: all but --group's, which is read as groups.
const std::vector<OptionRow>& rowsOfValues() {
  // Copied once from the full table and kept for the whole program. Since --group is missing here,
  // code that wants to know whether it was given has to look at AssessTexts::named instead of
  // asking GivenOptions.
  static const std::vector<OptionRow> rows = [] {
    std::vector<OptionRow> kept;
    for (const OptionRow& r : assessOptionTable()) {
      if (r.option != kGroup) {
        kept.push_back(r);
      }
    }
    return kept;
  }();
  return rows;
}

// The reference stays valid because the table is a static that is not changed once built. Not
// finding the option is a mistake in the program rather than in the command line, hence
// logic_error and not InvalidOption.
const OptionRow& rowOf(const char* option) {
  for (const OptionRow& r : assessOptionTable()) {
    if (r.option == option) {
      return r;
    }
  }
  throw std::logic_error(std::string("no option ") + option + " in microag-assess's table");
}

// Splits at every comma and keeps empty parts, so that the callers can refuse them: "A,,B" gives
// A, an empty part and B. An empty text gives no part at all.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream input(text);
  for (std::string part; std::getline(input, part, ',');) {
    parts.push_back(part);
  }
  // std::getline yields nothing after a final comma, so "A," would come out as one part and pass
  // for a complete list. The empty part added here makes it two.
  if (!text.empty() && text.back() == ',') {
    parts.emplace_back();
  }
  return parts;
}

// The text of an option given, or "" when it is not.
const std::string& textOf(const GivenOptions& given, const char* option) {
  // A static, because the function returns a reference and the empty text has to outlive the call.
  static const std::string none;
  return given.given(option) ? given.at(option).texts.front() : none;
}

// Being given is not enough: a flag given with the value false counts as off. The value is asked
// for only once the option is known to be given.
bool flag(const GivenOptions& given, const char* option) {
  return given.given(option) && given.value<bool>(option);
}

// A file or directory of a group, which an empty text names none of.
void requireName(const std::string& option, const std::string& file) {
  if (file.empty()) {
    refuseOption(option, file, "must name a file or a directory");
  }
}

// The groups of --group: a name, then files or directories.
void readNamedGroups(const AssessTexts& t, AssessmentOrder& o) {
  for (const std::vector<std::string>& group : t.named) {
    // Repeats the lower limit declared to CLI11, since the lines below take group[0] as the name
    // and the rest as files.
    if (group.size() < 2) {
      refuseOption(kGroup, group.empty() ? "" : group[0],
                   "give the group's name and then its files or directories");
    }
    for (auto file = group.begin() + 1; file != group.end(); ++file) {
      requireName(std::string(kGroup) + " " + group[0], *file);
    }
    // Names and arguments grow together: o.names[i] is the name of the files in o.arguments[i].
    // Each way of giving groups in readGroups keeps this pairing.
    o.names.push_back(group[0]);
    o.arguments.emplace_back(group.begin() + 1, group.end());
  }
}

// The groups' arguments and names: the files given (with --versus, two
// groups; with --group-per-folder, one group per folder), or the groups of
// --group.
void readGroups(const AssessTexts& t, const GivenOptions& given, AssessmentOrder& o) {
  const bool versus = given.given(kVersus);
  // The branches exclude one another: --group first, then no file at all, then one group per
  // folder, and last the plain files with or without --versus. A line that mixes --group with
  // another way is refused instead of having part of it ignored.
  if (!t.named.empty()) {
    if (!t.files.empty() || versus || flag(given, kGroupPerFolder)) {
      throw InvalidOption(
          "--group: give every group with --group, without FILE..., --versus or "
          "--group-per-folder");
    }
    readNamedGroups(t, o);
  } else if (t.files.empty()) {
    throw InvalidOption("no result file given; run 'microag-assess --help' for the options");
  } else if (flag(given, kGroupPerFolder)) {
    if (versus) {
      throw InvalidOption("--group-per-folder: not with --versus; give every folder as FILE");
    }
    for (const std::string& folder : t.files) {
      if (!std::filesystem::is_directory(folder)) {
        refuseOption(kGroupPerFolder, folder, "each FILE must be a directory");
      }
      // Normalising first lets "runs/a/." and "runs/b/../a" both give the name a.
      std::string name = std::filesystem::path(folder).lexically_normal().filename().string();
      if (name.empty()) {  // a path that ends in a separator
        // "runs/a/" has an empty filename, so the name is taken from its parent path "runs/a",
        // which gives a. For the root "/" that is empty too, and the line below falls back on the
        // folder as it was given.
        name = std::filesystem::path(folder).lexically_normal().parent_path().filename().string();
      }
      o.names.push_back(name.empty() ? folder : name);
      o.arguments.push_back({folder});
    }
  } else {
    for (const std::string& file : t.files) {
      requireName(kFiles, file);
    }
    o.arguments.push_back(t.files);
    if (versus) {
      const std::vector<std::string>& second = given.at(kVersus).texts;
      if (second.empty()) {
        throw InvalidOption("--versus: the files of the second group are missing");
      }
      for (const std::string& file : second) {
        requireName(kVersus, file);
      }
      o.arguments.push_back(second);
    }
    o.names = {"A", "B"};
    // There are one or two groups in this branch, so this only ever shortens the list: one group
    // is left with "A" alone.
    o.names.resize(o.arguments.size());
  }
  const std::string& names = textOf(given, kNames);
  // Replaces the names found so far, ahead of the check for duplicates. The folders x/a and y/a,
  // both named a by --group-per-folder, can therefore be told apart with --names first,second.
  if (given.given(kNames)) {
    const std::vector<std::string> each = splitCommas(names);
    if (each.size() != o.arguments.size()) {
      refuseOption(kNames, names,
                   "must give " + std::to_string(o.arguments.size()) +
                       (o.arguments.size() == 1 ? " name" : " names") +
                       ", one per group, separated by commas");
    }
    o.names = each;
  }
  const char* option = given.given(kNames) ? kNames : kGroup;
  for (std::size_t i = 0; i < o.names.size(); ++i) {
    if (o.names[i].empty()) {
      refuseOption(option, names, "a group's name must not be empty");
    }
    // Compares each name with those before it, so that a pair is looked at once and the later of
    // the two is the one reported.
    for (std::size_t j = 0; j < i; ++j) {
      if (o.names[i] == o.names[j]) {
        refuseOption(option, o.names[i],
                     "two groups have this name; each group needs a name of its own");
      }
    }
  }
}

// The reference asked for: a problem (with its number of objectives) or a
// front file, and the reference point.
void readReference(const GivenOptions& given, AssessmentOrder& o) {
  if (given.given(kProblem)) {
    // The value is an index into the row's names, not the name itself, so it has to be looked up
    // in the row it was parsed with.
    o.reference.problem = rowOf(kProblem).names[given.value<NameIndex>(kProblem).index];
  }
  if (given.given(kFront)) {
    o.reference.frontFile = given.value<std::string>(kFront);
    if (o.reference.frontFile.empty()) {
      refuseOption(kFront, "", "must name a reference front's file");
    }
  }
  if (given.given(kProblem) && given.given(kFront)) {
    throw InvalidOption("--problem and --front: give one of the two, not both");
  }
  if (given.given(kObjectives)) {
    // The number scales a problem of the catalogue; a front file or the results themselves bring
    // their own number of objectives.
    if (!given.given(kProblem)) {
      throw InvalidOption("--objectives " + given.text(kObjectives) + ": only with --problem");
    }
    o.reference.nObj = static_cast<std::size_t>(given.value<std::int64_t>(kObjectives));
  }
  if (given.given(kReferencePoint)) {
    const std::string& point = textOf(given, kReferencePoint);
    // An empty text would split into no parts and skip the loop, leaving the option without
    // effect. The lone comma in its place gives empty parts, which then go through the same check
    // as any other value.
    for (const std::string& part : splitCommas(point.empty() ? "," : point)) {
      double v = 0.0;
      // Infinity and NaN are refused along with text that is no number, so the point holds finite
      // coordinates only, in the order given.
      if (!parseWhole(part, v) || !std::isfinite(v)) {
        refuseOption(kReferencePoint, point,
                     "'" + part + "' is not a finite number; give the values separated by commas");
      }
      o.reference.point.push_back(v);
    }
  }
}

// Where a report or a picture goes: "-" is a file of that name, as standard
// output holds --format's report already.
std::string outputPath(const std::string& file) {
  return file == kStandardOutput ? "./-" : file;
}

// The report's format and files, and the tests' significance level.
void readReport(const GivenOptions& given, AssessmentOrder& o) {
  if (given.given(kFormat)) {
    o.format = reportFormatOfName(rowOf(kFormat).names[given.value<NameIndex>(kFormat).index]);
  }
  if (given.given(kReport)) {
    for (const std::string& file : given.at(kReport).texts) {
      if (file.empty()) {
        refuseOption(kReport, file, "must name the report's file");
      }
      // Asked while the options are read, so that a report that cannot be written is refused
      // before the time is spent on the assessment.
      if (const std::string reason = ResultFile("report").reasonNotToWrite(outputPath(file));
          !reason.empty()) {
        refuseOption(kReport, file, "cannot write the report there: " + reason);
      }
      // Keeps the name as the user gave it. Whoever opens or compares the file has to pass it
      // through outputPath, as requireOutputsOfTheirOwn and writeReports do.
      o.reports.emplace_back(file, formatOfFile(file));
    }
  }
  if (given.given(kAlpha)) {
    o.alpha = given.value<double>(kAlpha);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The ends 0 and 1 are outside the range.
    if (!(o.alpha > 0.0 && o.alpha < 1.0)) {
      refuseOption(kAlpha, given.text(kAlpha), "must be a number above 0 and below 1");
    }
  }
}

// A picture's file, checked. Its name goes to gnuplot whole, where a
// control character (a newline) cannot be written.
Picture readPicture(const std::string& option, const std::string& file) {
  // The comparison is case-sensitive, so "c.PNG" is refused. A name shorter than four characters
  // gives an empty extension, which keeps substr from starting before the text.
  const std::string extension = file.size() >= 4 ? file.substr(file.size() - 4) : "";
  if (extension != ".png" && extension != ".svg") {
    refuseOption(option, file, "the picture's name must end in .png or .svg");
  }
  for (const char c : file) {
    // Without the cast, the bytes of a UTF-8 name would be negative where char is signed, fall
    // below 0x20 and be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      refuseOption(option, file,
                   "the picture's name holds a control character (a newline, a tab), which "
                   "gnuplot cannot be given");
    }
  }
  if (const std::string reason = unwritablePicture(file); !reason.empty()) {
    refuseOption(option, file, "cannot write the picture there: " + reason);
  }
  Picture d;
  d.file = file;
  return d;
}

// The picture, when asked for.
std::optional<Picture> readPlot(const GivenOptions& given) {
  // --plot-size and --scatter only shape the picture of --plot. When --plot is missing they are
  // refused at the end of the function rather than silently dropped.
  const std::string& size = textOf(given, kPlotSize);
  if (given.given(kPlot)) {
    Picture d = readPicture(kPlot, given.value<std::string>(kPlot));
    d.scatter = flag(given, kScatter);
    if (given.given(kPlotSize)) {
      const std::size_t x = size.find('x');
      long width = 0;
      long high = 0;
      // "800x600" splits at the x into 800 and 600. A text without an x has to be caught first,
      // because the substr calls rely on its position. The limits of 100 and 10000 also make sure
      // that the casts to int below lose nothing.
      if (x == std::string::npos || !parseWhole(size.substr(0, x), width) ||
          !parseWhole(size.substr(x + 1), high) || width < 100 || high < 100 || width > 10000 ||
          high > 10000) {
        refuseOption(kPlotSize, size, "must be WIDTHxHEIGHT, each from 100 to 10000");
      }
      d.width = static_cast<int>(width);
      d.high = static_cast<int>(high);
    }
    return d;
  }
  if (given.given(kPlotSize)) {
    throw InvalidOption("--plot-size " + size + ": only with --plot");
  }
  if (flag(given, kScatter)) {
    throw InvalidOption("--scatter: only with --plot FILE");
  }
  return std::nullopt;
}

// The device and inode of what the path leads to, when it exists.
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  struct stat state {};
  // stat follows symbolic links, so a link and its target give the same pair. Any failure, not
  // just a missing file, gives nullopt, and two nullopts compare equal: a caller has to check one
  // side before comparing.
  if (::stat(path.c_str(), &state) != 0) {
    return std::nullopt;
  }
  return std::make_pair(state.st_dev, state.st_ino);
}

// Whether two paths name one file: the same path once links are followed,
// or the same file (a hard link, a path through another folder).
bool sameFile(const std::string& a, const std::string& b) {
  // Works on the path alone, so it also recognises outputs that do not exist yet: "out/../r.csv"
  // and "r.csv" are one file.
  const auto where = [](const std::string& f) {
    return std::filesystem::absolute(linkTarget(f)).lexically_normal();
  };
  const auto first = identity(a);
  // The test of first keeps two files that do not exist from counting as the same one, as both
  // identities would be nullopt.
  return where(a) == where(b) || (first && first == identity(b));
}

// Refuses an output that is a file the assessment reads (a group's file, or
// one of a directory given, or the reference front), or the file of another
// output, before anything is read or written.
void requireOutputsOfTheirOwn(const AssessmentOrder& o) {
  std::vector<std::string> inputs;
  for (const std::vector<std::string>& group : o.arguments) {
    for (const std::string& argument : group) {
      try {
        const std::vector<std::string> files = resultFiles(argument);
        inputs.insert(inputs.end(), files.begin(), files.end());
      } catch (const std::runtime_error&) {
        // Refused with its reason when the groups are read.
      }
    }
  }
  if (!o.reference.frontFile.empty()) {
    inputs.push_back(o.reference.frontFile);
  }
  struct Output {
    std::string option;
    std::string file;
    const char* what;
  };
  std::vector<Output> outputs;
  for (const auto& report : o.reports) {
    outputs.push_back({kReport, outputPath(report.first), "report"});
  }
  if (o.picture) {
    outputs.push_back({kPlot, o.picture->file, "picture"});
  }
  for (const PictureOption& p : kPictureOptions) {
    if (o.*p.picture) {
      outputs.push_back({p.option, (o.*p.picture)->file, "picture"});
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& out = outputs[i];
    if (!identity(out.file)) {
      continue;  // a file to be made is none of those read
    }
    for (const std::string& input : inputs) {
      // The output is known to exist here, so its identity holds a value and an input that cannot
      // be found does not match it. Comparing device and inode rather than names catches an input
      // reached through a link or by another path, and the message then names that input.
      if (identity(input) == identity(out.file)) {
        refuseOption(out.option, out.file,
                     std::string("is ") + (input == out.file ? "" : "the file " + input + ", ") +
                         "one of the files to assess; give the " + out.what + " a file of its own");
      }
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (sameFile(outputs[i].file, outputs[j].file)) {
        // Only --report can appear twice in the list, since each picture option fills a single
        // field. Two entries with the same option are therefore one report file given twice, while
        // differing options name each other in the message.
        refuseOption(
            outputs[i].option, outputs[i].file,
            outputs[i].option == outputs[j].option
                ? std::string("given twice; give each ") + outputs[i].what + " a file of its own"
                : "is also the file of " + outputs[j].option +
                      "; give each output a file of its own");
      }
    }
  }
}

// The choices, when asked for: they take the place of the indicators, so
// that the options of a report, of a reference and of groups do not apply.
void readChoices(const GivenOptions& given, AssessmentOrder& o) {
  if (!given.given(kChoose)) {
    if (given.given(kChooseRange)) {
      throw InvalidOption("--choose-range " + given.text(kChooseRange) + ": only with --choose");
    }
    return;
  }
  for (const std::string& text : given.at(kChoose).texts) {
    if (text.empty()) {
      refuseOption(kChoose, text,
                   "must name a choice (knee, tradeoff, asf:..., pseudo:..., min fJ)");
    }
    o.choice.choices.push_back(text);
  }
  // An empty range stands for "not given" from here on, which is why a --choose-range with an
  // empty text has to be refused below.
  o.choice.range = textOf(given, kChooseRange);
  if (given.given(kChooseRange) && o.choice.range.empty()) {
    refuseOption(kChooseRange, "", "must give the bounds L1,...,LM:H1,...,HM");
  }
  // --plot and --plot-size are absent from this list because the picture of the chosen members
  // uses them. --group is absent because GivenOptions does not hold it; orderOf refuses it.
  for (const char* other :
       {kVersus, kGroupPerFolder, kProblem, kObjectives, kFront, kReferencePoint, kNames, kFormat,
        kReport, kAlpha, kScatter, kAttainmentQuartiles}) {
    if (given.given(other)) {
      throw InvalidOption(std::string(other) +
                          ": not with --choose, which prints chosen members "
                          "in place of the indicators");
    }
  }
  for (const PictureOption& p : kPictureOptions) {
    if (given.given(p.option)) {
      throw InvalidOption(std::string(p.option) +
                          ": not with --choose, which draws only --plot's picture");
    }
  }
}

AssessmentOrder orderOf(const AssessTexts& t, const GivenOptions& given) {
  AssessmentOrder o;
  // Comes first, so that an option that does not go with --choose is refused for that reason,
  // before its own value or the groups are looked at.
  readChoices(given, o);
  if (!o.choice.choices.empty() && !t.named.empty()) {
    throw InvalidOption("--group: not with --choose; give the files as FILE...");
  }
  readGroups(t, given, o);
  readReference(given, o);
  readReport(given, o);
  o.picture = readPlot(given);
  for (const PictureOption& p : kPictureOptions) {
    if (given.given(p.option)) {
      o.*p.picture = readPicture(p.option, given.value<std::string>(p.option));
    }
  }
  o.attainmentQuartiles = flag(given, kAttainmentQuartiles);
  // Can only be checked after the loop above, which is what fills o.attainment.
  if (o.attainmentQuartiles && !o.attainment) {
    throw InvalidOption("--attainment-quartiles: only with --attainment FILE");
  }
  requireOutputsOfTheirOwn(o);
  return o;
}

}  // namespace

const std::vector<OptionRow>& assessOptionTable() {
  // Built on the first call and shared by all later ones, so the references and name indices taken
  // from it stay good. A new option needs its row here and a line in one of the read functions, as
  // a row alone is declared and parsed but does not reach the order.
  static const std::vector<OptionRow> rows = [] {
    std::vector<OptionRow> all;
    addGroupsAndReference(all);
    addReport(all);
    addChoices(all);
    return all;
  }();
  return rows;
}

// Returns either an order with an empty text, or no order and the text to print for --help and
// --version. The caller tells the two apart by whether the order is there.
AssessmentLine readAssessmentLine(int argc, const char* const* argv) {
  CLI::App app(
      "Assesses the fronts of result files against a reference front: quality "
      "indicators, the summary of a group of runs, the comparison of two groups.",
      "microag-assess");
  AssessTexts t;
  declareOptions(app, t);
  // Leaves out the program's name. The std::min keeps the range valid when argc is 0 and there is
  // no name to skip.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  try {
    // CLI11 reports --help and --version by exceptions that derive from ParseError, so their
    // handlers must stay ahead of the general one; behind it, a request for help would be treated
    // as an error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, app.help()};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, app.version() + "\n"};
  } catch (const CLI::ParseError& error) {
    throw translateReadError(app, error, arguments);
  }
  if (const std::optional<InvalidOption> missingOne =
          valueThatIsAnOption(app, "; run '" + app.get_name() + " --help' for the options")) {
    throw *missingOne;
  }
  GivenOptions given;
  readGivenRows(app, rowsOfValues(), t.options, given);
  return {orderOf(t, given), ""};
}

// Renders the report afresh for each file, as every file has a format of its own, from the one
// study already computed. The files are written in the order given, so an exception part way
// leaves the earlier ones in place.
void writeReports(const AssessmentOrder& order, const Study& s, const StudyExtras& extras) {
  for (const auto& [file, format] : order.reports) {
    ResultFile output("report");
    output.prepare(outputPath(file));
    output.write(report(s, format, extras));
  }
}

}  // namespace microag
