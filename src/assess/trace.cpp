/*
 * Reads the convergence traces of runs, from CSV or from a JSON result, and turns them into
 * per-group areas, bands and runtime profiles, written as a table, as JSON or as gnuplot pictures.
 * readTrace picks the format by the file's first line and gives a Trace; assessAnytime checks each
 * trace against the assessment's reference, drops repeats and builds the Anytime that the table,
 * JSON and plot functions then read. Those functions rely on what assessAnytime establishes:
 * records in each trace, at least one run in each group, areas in the order of the runs, and
 * reached counts sorted. The band and area calculations also take a trace's records to be in
 * ascending order of evaluations.
 */
#include "assess/trace.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include <microag/indicators/hypervolume.hpp>
#include "engine/bounded_read.hpp"
#include "engine/number_text.hpp"
#include "engine/visible_text.hpp"

namespace microag {
namespace {

using Json = nlohmann::ordered_json;

// The prefixes are matched character by character, the blank at the end included, and their
// lengths tell csvTrace where the values start.
constexpr const char* kPointLine = "# reference point: ";
constexpr const char* kFrontLine = "# reference front: ";
// The order of the columns is the order in which csvTrace fills a TraceRecord from the cells; the
// third line must equal this text whole.
constexpr const char* kHeader = "evaluations,cycles,members,hypervolume,igd+";
// The largest trace or JSON result read, as for results.
constexpr std::uint64_t kMostTraceBytes = std::uint64_t{1} << 30;
// A band is drawn at no more evaluation counts than this.
constexpr std::size_t kBandPoints = 400;

// Messages quote paths and pieces of the files read, so they pass through visibleText first. Since
// it never returns, a function such as jsonTrace can end in a call to it without giving a value.
[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error(visibleText(message));
}

// The start of the file's first line, at most 64 characters: enough to know
// a trace or a JSON document, and bounded for a file without a newline
// (/dev/zero, say), which the readers of results then refuse.
std::string firstLine(const std::string& path) {
  // A file that cannot be opened gives an empty line, which matches neither format.
  std::ifstream input(path);
  std::string line;
  // The length is tested before the next character is taken, so reading stops at 64 characters
  // even when no newline comes.
  for (char c = 0; line.size() < 64 && input.get(c) && c != '\n';) {
    line += c;
  }
  return line;
}

// `where` names the file and the line, so that the message points at the faulty cell.
double number(const std::string& text, const std::string& where) {
  double value = 0.0;
  if (!parseWhole(text, value)) {
    fail(where + ": '" + text + "' is not a number");
  }
  return value;
}

// A record's count (evaluations, cycles, members): a whole number from 0,
// below half the largest of its type, so that its conversion cannot overflow.
template <typename Count>
Count countOf(double value, const std::string& text, const std::string& where) {
  // The condition is written as a negation so that NaN, for which each comparison is false, is
  // refused too. 2.5 fails because its floor is 2, and -1 fails the first test.
  if (!(value >= 0.0 && value == std::floor(value) &&
        value < static_cast<double>(std::numeric_limits<Count>::max() / 2))) {
    fail(where + ": '" + text + "' is not a count (a whole number from 0)");
  }
  return static_cast<Count>(value);
}

// For the cells of a CSV record: text that is no number fails in number(), and a number that is no
// count fails in the overload above, both with the same place.
template <typename Count>
Count countOf(const std::string& text, const std::string& where) {
  return countOf<Count>(number(text, where), text, where);
}

// For JSON values. The type is tested first so that a string or a null is reported with its place
// and content, rather than by the library's type error. The value goes through a double, so 1e3 is
// accepted as 1000.
template <typename Count>
Count countOf(const Json& value, const std::string& where) {
  if (!value.is_number()) {
    fail(where + ": '" + value.dump() + "' is not a count (a whole number from 0)");
  }
  return countOf<Count>(value.get<double>(), value.dump(), where);
}

// Empty parts between two separators are kept, but a separator at the very end adds none: "1,,2"
// gives three parts, "1,2," gives two, and an empty text gives none.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream input(text);
  for (std::string part; std::getline(input, part, separator);) {
    parts.push_back(part);
  }
  return parts;
}

// "zdt1, 2 objectives, 993 points", "file 'F', 993 points" or "given, 2
// objectives, 101 points".
ReferenceUsed frontNamed(const std::string& text, const std::string& where) {
  // What the text does not state keeps ReferenceUsed's own default, such as the number of
  // objectives in the form that names a file.
  ReferenceUsed r;
  std::string rest = text;
  if (text.rfind("file '", 0) == 0) {
    // The search runs from the end, so a file name that itself contains a quote, a comma and a
    // blank stays whole. In "file 'F', 993 points" the match is at 7, the name is the one
    // character from 6, and the rest starts at 10. A match before 6 would be the opening quote
    // itself.
    const std::size_t end = text.rfind("', ");
    if (end == std::string::npos || end < 6) {
      fail(where + ": the reference front's file is not named in quotes");
    }
    r.file = text.substr(6, end - 6);
    rest = text.substr(end + 3);
  } else {
    const std::size_t comma = text.find(", ");
    if (comma == std::string::npos) {
      fail(where + ": the reference front must be named as 'PROBLEM, M objectives, N points'");
    }
    const std::string name = text.substr(0, comma);
    // A front that was given has no problem name; the empty name makes requireReference compare
    // only the number of points.
    r.problem = name == "given" ? "" : name;
    rest = text.substr(comma + 2);
  }
  // Each part is read as a number and a unit, the blank after the comma being skipped by the
  // stream. The unit decides which field is set, so the order of the parts does not matter, and
  // other units are passed over.
  for (const std::string& part : split(rest, ',')) {
    std::istringstream words(part);
    double count = 0.0;
    std::string unit;
    words >> count >> unit;
    if (unit == "objectives" || unit == "objective") {
      r.nObj = static_cast<std::size_t>(count);
    } else if (unit == "points" || unit == "point") {
      r.points = static_cast<std::size_t>(count);
    }
  }
  return r;
}

// Expects a file that isTraceFile has accepted: the first line is cut at the prefix's length
// without testing for the prefix again. The two lines after it are checked here, since nothing has
// looked at them yet.
Trace csvTrace(const std::string& path) {
  std::string content;
  if (const std::string reason = readWholeFile(path, kMostTraceBytes, true, "a trace", content);
      !reason.empty()) {
    fail(path + ": " + reason);
  }
  std::istringstream input(content);
  std::string line;
  std::getline(input, line);
  const std::string pointText = line.substr(std::string(kPointLine).size());
  std::vector<double> point;
  for (const std::string& part : split(pointText, ',')) {
    point.push_back(number(part, path + ", line 1"));
  }
  if (!std::getline(input, line) || line.rfind(kFrontLine, 0) != 0) {
    fail(path + ", line 2: must name the reference front ('" + std::string(kFrontLine) + "...')");
  }
  Trace t;
  t.reference = frontNamed(line.substr(std::string(kFrontLine).size()), path + ", line 2");
  t.reference.point = point;
  if (!std::getline(input, line) || line != kHeader) {
    fail(path + ", line 3: must be the header '" + std::string(kHeader) + "'");
  }
  // Counts the file's lines from 4, after the three header lines. Empty lines are skipped but
  // still counted, so the messages give the true line. A trace without records is returned as it
  // is; assessAnytime refuses it.
  for (std::size_t n = 4; std::getline(input, line); ++n) {
    if (line.empty()) {
      continue;
    }
    const std::string where = path + ", line " + std::to_string(n);
    const std::vector<std::string> cells = split(line, ',');
    if (cells.size() != 5) {
      fail(where + ": a record has 5 values, not " + std::to_string(cells.size()));
    }
    t.records.push_back({countOf<std::int64_t>(cells[0], where), countOf<long>(cells[1], where),
                         countOf<std::size_t>(cells[2], where), number(cells[3], where),
                         number(cells[4], where)});
  }
  return t;
}

// Gives nothing when the file cannot be read, is not valid JSON or has no "trace", so that it can
// still be taken as an ordinary result. Once a "trace" is there, anything wrong in it or in the
// reference is an error.
std::optional<Trace> jsonTrace(const std::string& path) {
  std::string content;
  if (!readWholeFile(path, kMostTraceBytes, true, "a result", content).empty()) {
    return std::nullopt;  // the readers of results say why
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  const Json document = Json::parse(content, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document.contains("trace")) {
    return std::nullopt;
  }
  try {
    Trace t;
    const Json& trace = document.at("trace");
    const std::string where = path + ", its trace";
    t.every = countOf<std::int64_t>(trace.at("every"), where);
    for (const Json& r : trace.at("records")) {
      // A record is an array in the order of the CSV's columns. JSON has no NaN or infinity, so
      // null stands for them: NaN for the hypervolume, infinity for IGD+.
      t.records.push_back({countOf<std::int64_t>(r.at(0), where), countOf<long>(r.at(1), where),
                           countOf<std::size_t>(r.at(2), where),
                           r.at(3).is_null() ? NAN : r.at(3).get<double>(),
                           r.at(4).is_null() ? INFINITY : r.at(4).get<double>()});
    }
    const Json& reference = document.at("reference");
    t.reference.point = reference.at("point").get<std::vector<double>>();
    const Json& front = reference.at("front");
    t.reference.problem = front.value("problem", "");
    t.reference.file = front.value("file", "");
    // When the front does not state its objectives, the reference point's dimension gives their
    // number.
    t.reference.nObj = front.contains("objectives")
                           ? countOf<std::size_t>(front.at("objectives"), where)
                           : t.reference.point.size();
    t.reference.points = countOf<std::size_t>(front.at("points"), where);
    return t;
  } catch (const Json::exception& e) {
    fail(path + ": its trace cannot be read: " + e.what());
  }
}

std::string pointText(const std::vector<double>& point) {
  std::string text = "(";
  for (std::size_t i = 0; i < point.size(); ++i) {
    text += (i == 0 ? "" : ", ") + roundTripText(point[i]);
  }
  return text + ")";
}

// The trace must have been measured against the assessment's reference.
void requireReference(const RunTrace& r, const ChosenReference& chosen) {
  const ReferenceUsed& used = r.trace.reference;
  const Reference& reference = chosen.reference;
  // The coordinates must be equal exactly, without tolerance: hypervolumes measured from different
  // points cannot be compared.
  if (used.point != reference.point) {
    fail(r.path + ": its trace measured the hypervolume against the reference point " +
         pointText(used.point) + ", not the assessment's " + pointText(reference.point) +
         "; a trace cannot be measured again, so assess it against its own reference");
  }
  // A front without a problem name, from a file or given, is compared by its number of points
  // alone. A named one must agree in name, objectives and points.
  const bool sameFront = used.problem.empty()
                             ? used.points == reference.front.size()
                             : used.problem == chosen.name && used.nObj == reference.front.nObj() &&
                                   used.points == reference.front.size();
  if (!sameFront) {
    fail(r.path + ": its trace measured IGD+ against the reference front " +
         describeReference(used).substr(describeReference(used).find("front ") + 6) +
         ", not the assessment's " + chosen.name + " (" + std::to_string(reference.front.size()) +
         " points)");
  }
}

// The quantile q of sorted values, interpolated linearly (R's and NumPy's
// default).
double quantile(const std::vector<double>& sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// The value of the run's record in effect at e: its last record at or before e.
const TraceRecord& recordAt(const Trace& t, double e) {
  auto after = std::upper_bound(
      t.records.begin(), t.records.end(), e,
      [](double x, const TraceRecord& r) { return x < static_cast<double>(r.evaluations); });
  return *std::prev(after);
}

// Gives the quartiles over the runs at the evaluation counts where some run has a record. The
// member pointer chooses the value, so the same code serves the hypervolume and IGD+.
Band band(const std::vector<RunTrace>& runs, double TraceRecord::*value) {
  std::vector<double> counts;
  for (const RunTrace& r : runs) {
    for (const TraceRecord& record : r.trace.records) {
      counts.push_back(static_cast<double>(record.evaluations));
    }
  }
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  if (counts.size() > kBandPoints) {
    std::vector<double> fewer;
    // Picks evenly spaced places among the sorted counts, the first and the last always included.
    // With 799 counts the index is i * 798 / 399, so every second one is kept. As there are more
    // counts than points, no count is picked twice.
    for (std::size_t i = 0; i < kBandPoints; ++i) {
      fewer.push_back(counts[i * (counts.size() - 1) / (kBandPoints - 1)]);
    }
    counts = std::move(fewer);
  }
  Band b;
  for (const double e : counts) {
    std::vector<double> values;
    for (const RunTrace& r : runs) {
      const std::vector<TraceRecord>& records = r.trace.records;
      // A run takes part only between its first and last record: nothing is assumed before it
      // starts or after it ends. Where runs differ in length, the band's far end therefore rests
      // on fewer of them. The test also keeps recordAt within its precondition.
      if (static_cast<double>(records.front().evaluations) <= e &&
          e <= static_cast<double>(records.back().evaluations)) {
        values.push_back(recordAt(r.trace, e).*value);
      }
    }
    if (values.empty()) {
      continue;
    }
    std::sort(values.begin(), values.end());
    b.evaluations.push_back(e);
    b.firstQuartile.push_back(quantile(values, 0.25));
    b.median.push_back(quantile(values, 0.5));
    b.thirdQuartile.push_back(quantile(values, 0.75));
  }
  return b;
}

// Each hypervolume is held until the next record, so the last one has no width and adds nothing,
// and the time before the first record counts as 0. With 0.2 at 100, 0.5 at 200 and 0.6 at 400,
// the sum is 20 + 100 = 120; divided by 400 evaluations and a reference of 0.8 it gives 0.375.
double area(const Trace& t, double referenceHypervolume) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < t.records.size(); ++i) {
    sum += t.records[i].hypervolume *
           static_cast<double>(t.records[i + 1].evaluations - t.records[i].evaluations);
  }
  const auto last = static_cast<double>(t.records.back().evaluations);
  // A reference hypervolume of 0 cannot serve as a divisor; the area is then left unscaled. A run
  // that ends at 0 evaluations has area 0.
  const double scale = referenceHypervolume > 0.0 ? referenceHypervolume : 1.0;
  return last > 0.0 ? sum / last / scale : 0.0;
}

// Whether a hypervolume reaches the target.
bool reaches(double hv, double target) {
  // The first target is 0, which a hypervolume of 0 would meet without any member dominating the
  // reference point; hence the first condition. NaN reaches nothing.
  return hv > 0.0 && hv >= target;
}

// The runtime profile's steps: (evaluations, share of pairs reached by then).
std::vector<std::pair<double, double>> profileSteps(const GroupAnytime& g) {
  std::vector<std::pair<double, double>> steps;
  for (std::size_t i = 0; i < g.reached.size(); ++i) {
    const double share = static_cast<double>(i + 1) / static_cast<double>(g.pairs);
    if (!steps.empty() && steps.back().first == g.reached[i]) {
      steps.back().second = share;
    } else {
      steps.emplace_back(g.reached[i], share);
    }
  }
  return steps;
}

// Pairs never reached are missing from `reached` but counted in `pairs`, so the share stays below
// 1 when some target was missed.
double finalShare(const GroupAnytime& g) {
  return g.pairs == 0 ? 0.0 : static_cast<double>(g.reached.size()) / static_cast<double>(g.pairs);
}

// Six significant digits, not six decimals: 0.1234567 becomes 0.123457. For reading only; the data
// of the plots use roundTripText.
std::string sixDigits(double value) {
  std::ostringstream t;
  t.precision(6);
  t << value;
  return t.str();
}

// JSON cannot hold NaN or infinity, so they are written as null.
Json jsonNumber(double value) {
  return std::isfinite(value) ? Json(value) : Json(nullptr);
}

}  // namespace

// The prefix is well within the 64 characters that firstLine reads, so the bound cannot hide it.
bool isTraceFile(const std::string& path) {
  return firstLine(path).rfind(kPointLine, 0) == 0;
}

// An empty result means that the file holds no trace to read, while an exception means that it is
// a trace with something wrong in it. The caller can thus pass other files on to the readers of
// results.
std::optional<Trace> readTrace(const std::string& path) {
  if (isTraceFile(path)) {
    return csvTrace(path);
  }
  const std::string line = firstLine(path);
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start != std::string::npos && line[start] == '{') {
    return jsonTrace(path);
  }
  return std::nullopt;
}

Anytime assessAnytime(const Assessment& e, std::vector<std::vector<RunTrace>> traces) {
  const Reference& reference = e.reference.reference;
  Anytime a;
  a.referenceHypervolume = hypervolume(reference.front, reference.point);
  for (std::size_t k = 0; k < kTargets; ++k) {
    // The gaps to the reference hypervolume shrink evenly on a logarithmic scale, five to a power
    // of ten: k = 0 gives a gap of 1 and target 0, k = 5 a gap of 0.1. With a reference
    // hypervolume of 0.8 the latter target is 0.72.
    const double gap = std::pow(10.0, -static_cast<double>(k) / 5.0);
    a.targets.push_back((1.0 - gap) * a.referenceHypervolume);
  }
  for (std::size_t g = 0; g < e.groups.size(); ++g) {
    GroupAnytime group;
    group.name = e.groups[g].name;
    // The conditional expression makes a temporary copy that lives through the loop, so moving a
    // run out of it leaves `traces` as it was. A group beyond the end of `traces` gets no runs and
    // is reported below.
    for (RunTrace& r : g < traces.size() ? traces[g] : std::vector<RunTrace>{}) {
      // Has to come before any calculation: the area, the bands and the plots take the first or
      // last record without testing for one.
      if (r.trace.records.empty()) {
        fail(r.path + ": the trace has no record");
      }
      requireReference(r, e.reference);
      // The same run's trace in its CSV and in its JSON result counts once.
      const bool seen = std::any_of(group.runs.begin(), group.runs.end(), [&](const RunTrace& o) {
        return o.trace.records.size() == r.trace.records.size() &&
               std::equal(o.trace.records.begin(), o.trace.records.end(), r.trace.records.begin(),
                          [](const TraceRecord& x, const TraceRecord& y) {
                            return x.evaluations == y.evaluations && x.cycles == y.cycles &&
                                   x.members == y.members && x.hypervolume == y.hypervolume &&
                                   x.igdPlus == y.igdPlus;
                          });
      });
      if (!seen) {
        group.runs.push_back(std::move(r));
      }
    }
    if (group.runs.empty()) {
      fail("the group " + group.name +
           " has no trace: give its runs' trace files, or JSON results made with microag --trace");
    }
    for (const RunTrace& r : group.runs) {
      group.areas.push_back(area(r.trace, a.referenceHypervolume));
      for (const double target : a.targets) {
        // Only the first record that reaches the target counts, so a run adds at most one entry
        // per target even if its hypervolume falls and rises again later.
        for (const TraceRecord& record : r.trace.records) {
          if (reaches(record.hypervolume, target)) {
            group.reached.push_back(static_cast<double>(record.evaluations));
            break;
          }
        }
      }
    }
    // profileSteps relies on this order. The counts of all runs and targets are pooled, so an
    // entry no longer tells which run or target it came from.
    std::sort(group.reached.begin(), group.reached.end());
    group.pairs = group.runs.size() * kTargets;
    group.area = summarise(group.areas);
    group.hypervolume = band(group.runs, &TraceRecord::hypervolume);
    group.igdPlus = band(group.runs, &TraceRecord::igdPlus);
    a.groups.push_back(std::move(group));
  }
  return a;
}

std::string anytimeTable(const Anytime& a, const std::string& problem) {
  std::ostringstream t;
  t << "\nanytime" << (problem.empty() ? "" : " of " + problem)
    << ": the area under the hypervolume trace, as a share of the reference front's "
       "hypervolume ("
    << sixDigits(a.referenceHypervolume) << ") held over the run; runtime profile of " << kTargets
    << " hypervolume targets\n";
  // The column starts at the length of its heading, so the subtraction for the heading's padding
  // cannot wrap around, and two blanks part the longest name from the numbers.
  std::size_t width = std::string("group").size();
  for (const GroupAnytime& g : a.groups) {
    width = std::max(width, g.name.size());
  }
  width += 2;
  // Pads on the left to align to the right; a text longer than its column is printed whole and
  // pushes the rest of the row along.
  const auto cell = [](const std::string& text, std::size_t w) {
    return std::string(w > text.size() ? w - text.size() : 0, ' ') + text;
  };
  t << "group" << std::string(width - 5, ' ') << cell("runs", 5) << cell("area median", 13)
    << cell("IQR", 12) << cell("min", 12) << cell("max", 12) << cell("targets reached", 17) << "\n";
  for (const GroupAnytime& g : a.groups) {
    t << g.name << std::string(width - g.name.size(), ' ') << cell(std::to_string(g.runs.size()), 5)
      << cell(sixDigits(g.area.median), 13) << cell(sixDigits(g.area.interquartileRange), 12)
      << cell(sixDigits(g.area.minimum), 12) << cell(sixDigits(g.area.maximum), 12)
      << cell(sixDigits(100.0 * finalShare(g)) + " %", 17) << "\n";
  }
  return t.str();
}

std::string anytimeJson(const Anytime& a) {
  Json document;
  document["reference_hypervolume"] = jsonNumber(a.referenceHypervolume);
  // Created as an array explicitly, since a default Json without elements would be written as null
  // rather than [].
  Json targets = Json::array();
  for (const double target : a.targets) {
    targets.push_back(jsonNumber(target));
  }
  document["targets"] = targets;
  Json groups = Json::array();
  for (const GroupAnytime& g : a.groups) {
    Json runs = Json::array();
    // Relies on assessAnytime having added one area per run in the same order.
    for (std::size_t i = 0; i < g.runs.size(); ++i) {
      runs.push_back({{"file", g.runs[i].path}, {"area", jsonNumber(g.areas[i])}});
    }
    Json steps = Json::array();
    for (const auto& [evaluations, share] : profileSteps(g)) {
      // In an array this adds a pair of numbers, [evaluations, share], not an object.
      steps.push_back({evaluations, share});
    }
    groups.push_back({{"name", g.name},
                      {"runs", runs},
                      {"area",
                       {{"median", jsonNumber(g.area.median)},
                        {"iqr", jsonNumber(g.area.interquartileRange)},
                        {"min", jsonNumber(g.area.minimum)},
                        {"max", jsonNumber(g.area.maximum)}}},
                      {"pairs", g.pairs},
                      {"runtime_profile", steps}});
  }
  document["groups"] = groups;
  return document.dump();
}

void plotConvergence(const Anytime& a, const std::string& title, const Picture& d) {
  GnuplotDrawing drawing;
  bool positiveIgd = true;
  for (std::size_t g = 0; g < a.groups.size(); ++g) {
    const GroupAnytime& group = a.groups[g];
    // Each group gets one data file per indicator, such as hv0.dat and igd0.dat, with the columns
    // evaluations, first quartile, median and third quartile. The panels below build the same
    // names and use these column numbers, so both places must change together.
    for (const auto& [name, b] : {std::pair<std::string, const Band*>{"hv", &group.hypervolume},
                                  std::pair<std::string, const Band*>{"igd", &group.igdPlus}}) {
      std::ostringstream data;
      for (std::size_t i = 0; i < b->evaluations.size(); ++i) {
        data << roundTripText(b->evaluations[i]) << " " << roundTripText(b->firstQuartile[i]) << " "
             << roundTripText(b->median[i]) << " " << roundTripText(b->thirdQuartile[i]) << "\n";
        // One value that is zero, negative, NaN or infinite in any group keeps the whole IGD+
        // panel on a linear axis, as a logarithmic one cannot show it. The quartiles are in order,
        // so testing the lowest for the sign and the highest for infinity is enough.
        if (name == "igd" && !(b->firstQuartile[i] > 0.0 && std::isfinite(b->thirdQuartile[i]))) {
          positiveIgd = false;
        }
      }
      drawing.data.emplace_back(name + std::to_string(g) + ".dat", data.str());
    }
  }
  // Writes one plot command for all groups: the area between columns 2 and 4 for the quartiles,
  // then the line of column 3 for the median. Only the line has a title, so the key shows each
  // group once.
  const auto panel = [&](const std::string& name, const std::string& label) {
    std::ostringstream t;
    t << "set ylabel " << gnuplotText(label) << "\nplot ";
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
      const std::string file = gnuplotText(name + std::to_string(g) + ".dat");
      const std::string colour = gnuplotText(groupColour(g));
      t << (g == 0 ? "" : ", \\\n     ") << file << " using 1:2:4 with filledcurves fc rgb "
        << colour << " fs transparent solid 0.2 noborder notitle, \\\n     " << file
        << " using 1:3 with lines lw 2.5 lc rgb " << colour << " title "
        << gnuplotText(a.groups[g].name + " (" + std::to_string(a.groups[g].runs.size()) +
                       " runs)");
    }
    return t.str() + "\n";
  };
  // The groups whose median hypervolume ends at 0: none of their members
  // dominates the reference point, which a note on the panel says.
  std::string atZero;
  const std::vector<double>* point = nullptr;
  for (const GroupAnytime& group : a.groups) {
    if (!group.hypervolume.median.empty() && group.hypervolume.median.back() == 0.0) {
      atZero += (atZero.empty() ? "" : ", ") + group.name;
    }
    // The first run found will do: requireReference has made sure that the runs share the
    // assessment's reference point.
    if (point == nullptr && !group.runs.empty()) {
      point = &group.runs.front().trace.reference.point;
    }
  }
  std::ostringstream note;
  if (!atZero.empty()) {
    note << "dominates the reference point";
    if (point != nullptr) {
      note << " (";
      for (std::size_t i = 0; i < point->size(); ++i) {
        note << (i == 0 ? "" : ", ") << roundTripText((*point)[i]);
      }
      note << ")";
    }
  }
  std::ostringstream body;
  body << "set grid\nset multiplot layout 1,2 title "
       << gnuplotText(title + ": median and interquartile band over the runs")
       << "\n"
       // The axes end at the last record, the hypervolume's start at 0 (a
       // line at 0 drawn over the border), and the key stays off the lines.
       << "set xlabel 'evaluations'\nset autoscale xfix\nset yrange [0:*]\nset offsets 0, 0, "
          "graph 0.03, 0\nset border back\nset key below maxcols 1\n";
  if (!atZero.empty()) {
    // In the lower right corner, where traces that rise from 0 have long
    // left.
    body << "set label 1 " << gnuplotText("hypervolume 0 (" + atZero + "): no member")
         << " at graph 0.98, graph 0.12 right front textcolor rgb '#404040'\n"
         << "set label 2 " << gnuplotText(note.str())
         << " at graph 0.98, graph 0.05 right front textcolor rgb '#404040'\n";
  }
  // Settings outlast a panel within a multiplot, so the labels, the range from 0 and the offsets
  // are undone before the second one. The range matters most, as a logarithmic axis cannot start
  // at 0.
  body << panel("hv", "hypervolume") << "unset label\nset yrange [*:*]\nset offsets 0, 0, 0, 0\n"
       << (positiveIgd ? "set logscale y\n" : "") << panel("igd", "IGD+") << "unset multiplot\n";
  drawing.body = body.str();
  drawWithGnuplot(d, 1200, 500, drawing);
}

void plotRuntimeProfile(const Anytime& a, const std::string& title, const Picture& d) {
  GnuplotDrawing drawing;
  double first = INFINITY;
  double last = 1.0;
  for (const GroupAnytime& g : a.groups) {
    for (const RunTrace& r : g.runs) {
      first = std::min(first, static_cast<double>(r.trace.records.front().evaluations));
      last = std::max(last, static_cast<double>(r.trace.records.back().evaluations));
    }
  }
  // The x axis is logarithmic, so it must start above 0, even when a run has a record at 0
  // evaluations.
  first = std::max(1.0, first);
  for (std::size_t g = 0; g < a.groups.size(); ++g) {
    std::ostringstream data;
    // Starts each profile at share 0 on the left edge and, below, carries its final share to the
    // right edge. A group that reaches no target is still drawn, as a line at 0, and groups with
    // shorter runs span the same range.
    data << roundTripText(first) << " 0\n";
    for (const auto& [evaluations, share] : profileSteps(a.groups[g])) {
      data << roundTripText(evaluations) << " " << roundTripText(share) << "\n";
    }
    data << roundTripText(last) << " " << roundTripText(finalShare(a.groups[g])) << "\n";
    drawing.data.emplace_back("profile" + std::to_string(g) + ".dat", data.str());
  }
  std::ostringstream body;
  body << "set grid\nset title "
       << gnuplotText(title + ": runtime profile of " + std::to_string(kTargets) +
                      " hypervolume targets, gaps 1 to 0.001 of the reference front's")
       << "\nset xlabel 'evaluations'\nset ylabel 'share of (run, target) pairs reached'\n"
       << "set logscale x\nset xrange [" << roundTripText(first) << ":" << roundTripText(last)
       << "]\nset yrange [-0.02:1.02]\nset key top left\nplot ";  // 0 and 1 off the border
  // With "steps" gnuplot holds a share until the next count and then jumps, which is how
  // profileSteps means its pairs: the share applies from that count on.
  for (std::size_t g = 0; g < a.groups.size(); ++g) {
    body << (g == 0 ? "" : ", \\\n     ") << gnuplotText("profile" + std::to_string(g) + ".dat")
         << " using 1:2 with steps lw 2.5 lc rgb " << gnuplotText(groupColour(g)) << " title "
         << gnuplotText(a.groups[g].name);
  }
  body << "\n";
  drawing.body = body.str();
  drawWithGnuplot(d, 800, 500, drawing);
}

}  // namespace microag
