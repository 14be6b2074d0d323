/*
 * Turns a finished Study into one string per format: plain text, CSV, JSON, Markdown or LaTeX.
 * Medians, tests and flags are read from the study, not computed here. The text, Markdown and
 * LaTeX reports share the grids of cells built by medianRows and pairRows, which textOf,
 * markdownOf and latexOf then mark and, where the format needs it, escape. CSV and JSON read the
 * study directly and keep its numbers unrounded. Positions tie the parts together: an indicator's
 * index in indicatorDescriptions() also picks its summary and its table, and a group's index in
 * groupNames picks its entry within a problem.
 */
#include "assess/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/number_text.hpp"

namespace microag {
namespace {

// In the order written: the reference first, then the groups.
using json = nlohmann::ordered_json;

// The order has to match the array inside statistic(), because one index picks both the name and
// the value. The loops over the statistics run to 4, the length of this list.
const char* const kStatistics[] = {"median", "iqr", "min", "max"};

// The index must be below 4, as nothing checks it. Index 1, for example, gives the interquartile
// range, written under the name "iqr".
double statistic(const Summary& r, std::size_t i) {
  const double values[] = {r.median, r.interquartileRange, r.minimum, r.maximum};
  return values[i];
}

// The longest result, such as "-1.23457e-308", takes 13 characters, so the buffer has room to
// spare. Large values turn to exponents: 1234567 becomes "1.23457e+06".
std::string sixDigits(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Infinity and NaN take the null branch alike. A finite value stays a double, which dump later
// writes with enough digits to read back the same number.
json jsonNumber(double v) {
  return std::isfinite(v) ? json(v) : json(nullptr);
}

// Blanks separate the coordinates, so the point stays a single CSV field without quotes: {1, 0.5}
// gives "1 0.5". Testing for empty text finds the first coordinate, because sixDigits returns at
// least one character.
std::string pointAsText(const std::vector<double>& point) {
  std::string text;
  for (const double v : point) {
    text += (text.empty() ? "" : " ") + sixDigits(v);
  }
  return text;
}

// At least one blank is added even when the text fills or exceeds the width, so neighbouring
// columns cannot run together: 15 characters in a width of 13 come out 16 long.
std::string padRight(const std::string& s, std::size_t width) {
  return s + std::string(width > s.size() ? width - s.size() : 1, ' ');
}

// Keeps the same minimum of one blank as padRight, but in front: "0.5" in a width of 13 gets ten.
std::string padLeft(const std::string& s, std::size_t width) {
  return std::string(width > s.size() ? width - s.size() : 1, ' ') + s;
}

// Holds a number such as "-1.23457e-10", 12 characters, with a blank before it. writeComparison
// widens its median columns beyond this when a heading needs it.
constexpr std::size_t kNumberWidth = 13;

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) {
    return s;
  }
  // Within the quotes just the quote character itself has to change, by doubling: a"b comes out as
  // "a""b". Commas and line breaks are copied as they are.
  std::string quoted = "\"";
  for (const char c : s) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// The reference's line and where it came from.
void writeReference(std::ostream& t, const Assessment& e) {
  const Reference& r = e.reference.reference;
  t << "reference: " << e.reference.name << " (" << r.front.size()
    << (r.front.size() == 1 ? " point" : " points") << "), reference point " << pointAsText(r.point)
    << "\n  " << r.origin << "\n";
}

// The width of the file column: the longest path of every group, and two
// spaces.
std::size_t fileColumnWidth(const Assessment& e) {
  // Starting from the heading's own length keeps "file" inside its column when the paths are
  // shorter. The groups of a problem share one width, so their indicator columns start at the same
  // positions.
  std::size_t width = std::string("file").size();
  for (const AssessedGroup& g : e.groups) {
    for (const AssessedFile& a : g.files) {
      width = std::max(width, a.loaded.path.size());
    }
  }
  return width + 2;
}

// A group's table: a line per file, the statistics when it has several, and
// the members left out for a violated constraint.
void writeGroup(std::ostream& t, const AssessedGroup& g, std::size_t fileWidth) {
  const auto& indicators = indicatorDescriptions();
  t << "\n"
    << g.name << ": " << g.files.size() << (g.files.size() == 1 ? " file" : " files") << "\n"
    << padRight("file", fileWidth) << padLeft("members", 7);
  for (const IndicatorDescription& d : indicators) {
    t << padLeft(d.name, kNumberWidth);
  }
  t << "\n";
  for (const AssessedFile& a : g.files) {
    t << padRight(a.loaded.path, fileWidth) << padLeft(std::to_string(a.loaded.front.size()), 7);
    for (const IndicatorDescription& d : indicators) {
      // The description holds a pointer to a member of the indicators, so the headings and the
      // values are driven by one list and keep the same order.
      t << padLeft(sixDigits(a.indicators.*d.value), kNumberWidth);
    }
    t << "\n";
  }
  // For a single file the median, minimum and maximum would just repeat the line above, so the
  // statistics are left out.
  if (g.files.size() > 1) {
    for (std::size_t s = 0; s < 4; ++s) {
      // The label spans the file column and the 7 characters of the members column, since a
      // statistic has no member count to show.
      t << padRight(kStatistics[s], fileWidth + 7);
      for (std::size_t i = 0; i < kIndicatorCount; ++i) {
        t << padLeft(sixDigits(statistic(g.summary[i], s)), kNumberWidth);
      }
      t << "\n";
    }
  }
  // Reported apart from the table because the members column counts the front, and left-out
  // members are not in it.
  for (const AssessedFile& a : g.files) {
    if (a.loaded.infeasible > 0) {
      t << a.loaded.path << ": " << a.loaded.infeasible
        << (a.loaded.infeasible == 1 ? " member" : " members")
        << " with a violated constraint left out\n";
    }
  }
}

// The two groups' comparison: each indicator's medians, the better group,
// A12 and the test's p-value.
void writeComparison(std::ostream& t, const Assessment& e,
                     const std::array<IndicatorComparison, kIndicatorCount>& comparison) {
  const auto& indicators = indicatorDescriptions();
  // Both groups are read by position, so the assessment must hold at least two of them.
  const std::string medianA = "median " + e.groups[0].name;
  const std::string medianB = "median " + e.groups[1].name;
  // The heading can outgrow a number: with a group name of ten letters, "median " and the name
  // make 17, so the column becomes 19 wide instead of 13.
  const std::size_t widthA = std::max(kNumberWidth, medianA.size() + 2);
  const std::size_t widthB = std::max(kNumberWidth, medianB.size() + 2);
  // "neither" takes part in the maximum because it stands in this column when no group is better.
  const std::size_t betterWidth =
      std::max({e.groups[0].name.size(), e.groups[1].name.size(), std::string("neither").size()}) +
      2;
  t << "\n"
    << e.groups[0].name << " vs " << e.groups[1].name
    << ": Wilcoxon rank-sum test, two-sided, alpha " << sixDigits(e.alpha) << "\n"
    << padRight("indicator", 13) << padLeft(medianA, widthA) << padLeft(medianB, widthB) << "  "
    << padRight("better", betterWidth) << padLeft("A12", 9) << padLeft("p-value", 11) << "\n";
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    // The winner is a group's index, or negative for none, so its sign is tested before the cast
    // to an unsigned index.
    const IndicatorComparison& c = comparison[i];
    t << padRight(indicators[i].name, 13)
      << padLeft(sixDigits(e.groups[0].summary[i].median), widthA)
      << padLeft(sixDigits(e.groups[1].summary[i].median), widthB) << "  "
      << padRight(c.best < 0 ? "neither" : e.groups[static_cast<std::size_t>(c.best)].name,
                  betterWidth)
      << padLeft(sixDigits(c.a12), 9) << padLeft(sixDigits(c.test.p), 11)
      << (c.test.exact ? "" : " (normal approximation)") << "\n";
  }
}

// The precision is passed through the * in the format: 0.01234 at 2 digits gives "0.012". The
// tables use 2 for interquartile ranges and 3 for mean ranks and A12.
std::string digits(double v, int significant) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", significant, v);
  return text;
}

// A cell of a printed table: its text, and whether it is the best of its row
// or significantly worse than it.
struct Cell {
  // Kept unescaped, with the marks held as flags beside it, so that one grid can serve three
  // formats. Escaping here would put Markdown or LaTeX signs into the plain text.
  std::string text;
  bool best = false;
  bool worse = false;
};

using Rows = std::vector<std::vector<Cell>>;

// The order of the names matters to the reader, because A12 speaks of the group named first.
std::string pairName(const Study& s, const PairComparison& p) {
  return s.groupNames[p.first] + " vs " + s.groupNames[p.second];
}

// What an indicator's table says, for its caption.
std::string medianCaption(const Study& s, std::size_t i) {
  // Ends without a full stop, because the callers append how their format marks the best and the
  // worse groups.
  const IndicatorDescription& d = indicatorDescriptions()[i];
  return d.name + std::string(d.higherIsBetter ? " (larger is better)" : " (smaller is better)") +
         ": median (interquartile range) per problem and group; the best median marked, and the "
         "groups significantly worse than it by the Holm-corrected rank-sum test at alpha " +
         sixDigits(s.alpha);
}

// Left open after "marked", so that the caller can finish the sentence with the mark its format
// uses, an asterisk or bold.
std::string pairCaption(const Study& s, std::size_t i) {
  return std::string(indicatorDescriptions()[i].name) +
         ": pairwise Wilcoxon rank-sum tests, two-sided, p-values Holm-corrected per problem "
         "(A12: the probability that the first group's value is the larger); p below alpha " +
         sixDigits(s.alpha) + " marked";
}

// The table of an indicator's medians: a row per problem with the
// within-problem test's p-value, and the Friedman mean ranks.
Rows medianRows(const Study& s, std::size_t i) {
  const IndicatorTable& table = s.tables[i];
  const std::size_t k = s.groupNames.size();
  Rows rows;
  std::vector<Cell> header = {{"problem"}};
  for (const std::string& name : s.groupNames) {
    header.push_back({name});
  }
  // The last column depends on the number of groups: two have a single rank-sum test, more have
  // one test over the whole set, and one group has nothing to compare, so no column is added.
  if (k == 2) {
    header.push_back({"p (rank-sum)"});
  } else if (k > 2) {
    header.push_back({"p (Kruskal-Wallis)"});
  }
  rows.push_back(header);
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    // The assessment and its row of the table are found with the same index, so both lists must
    // hold the problems in the same order.
    const Assessment& e = s.problems[p];
    const ProblemTable& t = table.problems[p];
    std::vector<Cell> row = {{e.reference.name}};
    for (std::size_t g = 0; g < k; ++g) {
      const Summary& r = e.groups[g].summary[i];
      // The best groups are a list of indices, so groups that tie for the best median can be
      // marked together.
      const bool best = std::find(t.best.begin(), t.best.end(), g) != t.best.end();
      row.push_back(
          {sixDigits(r.median) + " (" + digits(r.interquartileRange, 2) + ")", best, t.worse[g]});
    }
    if (k == 2) {
      // Two groups form one pair, and over a single test Holm's correction changes nothing, so the
      // test's own p-value is shown.
      row.push_back({sixDigits(t.pairs[0].test.p)});
    } else if (k > 2) {
      // Read without a check: with more than two groups the study must hold this test for the
      // problem. studyCSV relies on the same rule.
      row.push_back({sixDigits(t.kruskalWallis->p)});
    }
    rows.push_back(row);
  }
  if (table.friedman) {
    std::vector<Cell> row = {{"mean rank"}};
    const std::vector<double>& ranks = table.friedman->meanRanks;
    // The lowest mean rank is the best. Comparing doubles with == is exact here, because the least
    // is a copy of one of the ranks, and ties are marked together: of 1.5, 1.5 and 3, the first
    // two.
    const double least = *std::min_element(ranks.begin(), ranks.end());
    for (const double r : ranks) {
      row.push_back({digits(r, 3), r == least});
    }
    // This cell falls in the column headed by the test within a problem, so it has to name its own
    // test in its text.
    row.push_back({"Friedman p " + sixDigits(table.friedman->test.p)});
    rows.push_back(row);
  }
  return rows;
}

// The pairwise tests of an indicator: a row per pair, a column per problem.
Rows pairRows(const Study& s, std::size_t i) {
  Rows rows;
  std::vector<Cell> header = {{"pair"}};
  for (const Assessment& e : s.problems) {
    header.push_back({e.reference.name});
  }
  rows.push_back(header);
  // The first problem supplies the pairs that name the rows, and the others are read at the same
  // position. The study must therefore hold at least one problem, and its problems must list the
  // same pairs in the same order.
  const std::vector<PairComparison>& first = s.tables[i].problems.front().pairs;
  for (std::size_t q = 0; q < first.size(); ++q) {
    std::vector<Cell> row = {{pairName(s, first[q])}};
    for (const ProblemTable& t : s.tables[i].problems) {
      const PairComparison& c = t.pairs[q];
      // The flag for the best is reused here to mean a p-value below alpha, so the writers need no
      // second kind of mark. With alpha 0.05, a p of 0.049 is marked and 0.05 is not.
      row.push_back({sixDigits(c.holmP) + " (A12 " + digits(c.a12, 3) + ")", c.holmP < s.alpha});
    }
    rows.push_back(row);
  }
  return rows;
}

// Plain text, the columns aligned: * the best, - significantly worse.
std::string textOf(const Rows& rows) {
  std::vector<std::size_t> widths;
  // Used for measuring and for printing, so that the mark is counted in the column's width. A cell
  // with both flags would show the asterisk.
  const auto shown = [](const Cell& c) { return c.text + (c.best ? "*" : c.worse ? "-" : ""); };
  for (const std::vector<Cell>& row : rows) {
    // Rows may differ in length, so the list of widths grows to the longest one met and does not
    // shrink again.
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], shown(row[c]).size() + 2);
    }
  }
  std::string text;
  for (const std::vector<Cell>& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Names in the first column start at the left, while results line up at the right. The 2
      // added to a width leaves at least two blanks beside the longest cell.
      line += c == 0 ? padRight(shown(row[c]), widths[c]) : padLeft(shown(row[c]), widths[c]);
    }
    text += line + "\n";
  }
  return text;
}

void writeStudyTables(std::ostream& t, const Study& s) {
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    t << "\n" << medianCaption(s, i) << " (* the best, - worse)\n" << textOf(medianRows(s, i));
    // One group has no pairs to show. Two groups over one problem are left to writeComparison,
    // which studyText calls instead of this function in that case.
    if (s.groupNames.size() > 2 || (s.groupNames.size() == 2 && s.problems.size() > 1)) {
      t << "\n" << pairCaption(s, i) << " with *\n" << textOf(pairRows(s, i));
    }
  }
}

// Returned unescaped and without the reference's origin: studyMarkdown escapes it for a list item,
// while studyLatex puts it behind a percent sign.
std::string referenceLine(const Assessment& e) {
  const Reference& r = e.reference.reference;
  return e.reference.name + " (" + std::to_string(r.front.size()) +
         (r.front.size() == 1 ? " point" : " points") + "), reference point (" +
         pointAsText(r.point) + ")";
}

// An unescaped bar would end the table cell, and the other characters could start formatting or
// swallow what follows. The text is walked once, so the added backslashes are not escaped again:
// a_b|c becomes a\_b\|c.
std::string markdownEscape(const std::string& s) {
  std::string escaped;
  for (const char c : s) {
    if (c == '|' || c == '*' || c == '_' || c == '\\' || c == '`') {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string markdownOf(const Rows& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += "|";
    for (const Cell& c : rows[r]) {
      // Escaped before the bold marks go around it; the other way round, the asterisks of the
      // marks would be escaped too and show as text.
      const std::string cell = markdownEscape(c.text);
      text += " " + (c.best ? "**" + cell + "**" : cell) + (c.worse ? " †" : "") + " |";
    }
    text += "\n";
    // Markdown needs a delimiter line right after the header to see a table at all. It also sets
    // the alignment: three columns give |---|---:|---:|, the first at the default and the others
    // at the right.
    if (r == 0) {
      text += "|---|";
      for (std::size_t c = 1; c < rows[0].size(); ++c) {
        text += "---:|";
      }
      text += "\n";
    }
  }
  return text;
}

// Works character by character on the input, so the braces and backslashes it adds are not escaped
// in turn, as they would be with one replacement after another.
std::string latexEscape(const std::string& s) {
  std::string escaped;
  for (const char c : s) {
    switch (c) {
      // A backslash in front would give these three another meaning: two backslashes break the
      // line, and before a tilde or a caret it sets an accent. A named command is used instead,
      // and the braces after it end its name, so that following letters are not read as part of
      // it.
      case '\\':
        escaped += "\\textbackslash{}";
        break;
      case '~':
        escaped += "\\textasciitilde{}";
        break;
      case '^':
        escaped += "\\textasciicircum{}";
        break;
      case '&':
      case '%':
      case '$':
      case '#':
      case '_':
      case '{':
      case '}':
        escaped += std::string("\\") + c;
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string latexOf(const Rows& rows, const std::string& caption) {
  // The header row must exist and have at least one cell, since its size sets the columns: four
  // cells give "lrrr". Subtracting 1 from an empty row's size would wrap around.
  std::string text = "\\begin{table}[htbp]\n\\centering\n\\caption{" + latexEscape(caption) +
                     "}\n\\begin{tabular}{l" + std::string(rows[0].size() - 1, 'r') +
                     "}\n\\hline\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      const std::string escaped = latexEscape(cell.text);
      // The dagger is set in math mode, after the closing brace of the bold, and is added after
      // escaping so that its dollar signs keep their meaning.
      text += (c == 0 ? "" : " & ") + (cell.best ? "\\textbf{" + escaped + "}" : escaped) +
              (cell.worse ? "$^{\\dagger}$" : "");
    }
    text += " \\\\\n";
    // Rules go under the header and under the last row: of four rows, after the first and the
    // fourth. A table with just a header gets one rule, not two.
    if (r == 0 || r + 1 == rows.size()) {
      text += "\\hline\n";
    }
  }
  return text + "\\end{tabular}\n\\end{table}\n";
}

// Two groups over a single problem also qualify here, unlike in writeStudyTables, because Markdown
// and LaTeX have no counterpart of writeComparison.
bool hasPairTables(const Study& s) {
  return s.groupNames.size() >= 2;
}

json referenceJSON(const Assessment& e) {
  const Reference& r = e.reference.reference;
  // The JSON library reads a braced list as an object when its elements are themselves pairs
  // starting with a string. Adding an element of another shape would turn the whole into an array.
  return {{"name", e.reference.name},
          {"points", r.front.size()},
          {"reference_point", r.point},
          {"origin", r.origin}};
}

json groupsJSON(const Assessment& e) {
  const auto& indicators = indicatorDescriptions();
  json groups = json::array();
  for (const AssessedGroup& g : e.groups) {
    json files = json::array();
    for (const AssessedFile& a : g.files) {
      // Starts as null and becomes an object at the first assignment by key. The ordered type
      // keeps the indicators in the order of their descriptions.
      json values;
      for (const IndicatorDescription& d : indicators) {
        values[d.name] = jsonNumber(a.indicators.*d.value);
      }
      files.push_back({{"file", a.loaded.path},
                       {"members", a.loaded.front.size()},
                       {"left_out", a.loaded.infeasible},
                       {"indicators", values}});
    }
    json summary;
    for (std::size_t i = 0; i < kIndicatorCount; ++i) {
      for (std::size_t s = 0; s < 4; ++s) {
        // Indexing by a missing key creates it, so the object of an indicator appears with its
        // first statistic. The summary is written for a group of one file too, unlike in the text
        // and CSV reports.
        summary[indicators[i].name][kStatistics[s]] = jsonNumber(statistic(g.summary[i], s));
      }
    }
    groups.push_back({{"name", g.name}, {"files", files}, {"summary", summary}});
  }
  return groups;
}

json comparisonJSON(const Assessment& e) {
  json perIndicator;
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    // The comparison is optional and is dereferenced here unchecked, so the caller has to test for
    // it first, as studyJSON does.
    const IndicatorComparison& c = (*e.comparison)[i];
    perIndicator[indicatorDescriptions()[i].name] = {
        {"better",
         c.best < 0 ? json(nullptr) : json(e.groups[static_cast<std::size_t>(c.best)].name)},
        {"p_value", c.test.p},
        {"u", c.test.u},
        {"exact", c.test.exact},
        {"a12", c.a12}};
  }
  // The two group names become an array, not an object, because the elements of that inner list
  // are plain strings and not pairs.
  return {{"test", "Wilcoxon rank-sum, two-sided"},
          {"groups", {e.groups[0].name, e.groups[1].name}},
          {"alpha", e.alpha},
          {"indicators", perIndicator}};
}

json testJSON(const ChiSquaredTest& t) {
  return {{"statistic", t.statistic}, {"degrees_of_freedom", t.degreesOfFreedom}, {"p_value", t.p}};
}

// Per indicator: per problem the medians, the best and the worse groups, the
// Kruskal-Wallis test and the pairwise tests; the Friedman test over them.
json tablesJSON(const Study& s) {
  json tables;
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    const IndicatorTable& table = s.tables[i];
    json problems = json::array();
    for (std::size_t p = 0; p < s.problems.size(); ++p) {
      const ProblemTable& t = table.problems[p];
      json medians;
      json best = json::array();
      json worse = json::array();
      for (std::size_t g = 0; g < s.groupNames.size(); ++g) {
        // Groups inside an assessment are read by their position in groupNames, so both must keep
        // the same order. The worse flags are indexed in that way too.
        medians[s.groupNames[g]] = jsonNumber(s.problems[p].groups[g].summary[i].median);
        if (t.worse[g]) {
          worse.push_back(s.groupNames[g]);
        }
      }
      for (const std::size_t g : t.best) {
        best.push_back(s.groupNames[g]);
      }
      json pairs = json::array();
      for (const PairComparison& c : t.pairs) {
        pairs.push_back(
            {{"groups", {s.groupNames[c.first], s.groupNames[c.second]}},
             {"p_value", c.test.p},
             {"holm_p_value", c.holmP},
             {"exact", c.test.exact},
             {"a12", c.a12},
             {"effect", effectSizeWord(c.a12)},
             {"better", c.better < 0 ? json(nullptr)
                                     : json(s.groupNames[static_cast<std::size_t>(c.better)])}});
      }
      problems.push_back(
          {{"problem", s.problems[p].reference.name},
           {"medians", medians},
           {"best", best},
           {"worse", worse},
           {"kruskal_wallis", t.kruskalWallis ? testJSON(*t.kruskalWallis) : json(nullptr)},
           {"pairs", pairs}});
    }
    json entry = {{"larger_is_better", indicatorDescriptions()[i].higherIsBetter},
                  {"problems", problems}};
    // The Friedman test is optional. Its key is written in both cases, with null for none, so a
    // program can read it without first asking whether it exists.
    if (table.friedman) {
      json ranks;
      for (std::size_t g = 0; g < s.groupNames.size(); ++g) {
        ranks[s.groupNames[g]] = table.friedman->meanRanks[g];
      }
      entry["friedman"] = testJSON(table.friedman->test);
      entry["friedman"]["mean_ranks"] = ranks;
    } else {
      entry["friedman"] = nullptr;
    }
    tables[indicatorDescriptions()[i].name] = entry;
  }
  return tables;
}

}  // namespace

std::string studyText(const Study& s) {
  std::ostringstream t;
  for (const Assessment& e : s.problems) {
    // Comparing addresses finds the first problem, as the loop runs over references. The blank
    // line thus stands between problems and not at the start.
    if (&e != &s.problems.front()) {
      t << "\n";
    }
    writeReference(t, e);
    const std::size_t fileWidth = fileColumnWidth(e);
    for (const AssessedGroup& g : e.groups) {
      writeGroup(t, g, fileWidth);
    }
  }
  // A single problem with one or two groups fits the short comparison, or none if the assessment
  // has none. Larger studies get the tables per indicator instead.
  if (s.problems.size() == 1 && s.groupNames.size() <= 2) {
    if (s.problems[0].comparison) {
      writeComparison(t, s.problems[0], *s.problems[0].comparison);
    }
  } else {
    writeStudyTables(t, s);
  }
  return t.str();
}

std::string studyCSV(const Study& s) {
  const auto& indicators = indicatorDescriptions();
  std::ostringstream t;
  t << "group,file,statistic,members";
  for (const IndicatorDescription& d : indicators) {
    t << "," << csvField(d.name);
  }
  t << ",reference,reference_points,reference_point\n";
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const Assessment& e = s.problems[p];
    const Reference& r = e.reference.reference;
    // Built once per problem and appended to its rows as their last three fields. It carries the
    // line break, so it must be written last.
    const std::string reference = "," + csvField(e.reference.name) + "," +
                                  std::to_string(r.front.size()) + "," + pointAsText(r.point) +
                                  "\n";
    for (const AssessedGroup& g : e.groups) {
      for (const AssessedFile& a : g.files) {
        t << csvField(g.name) << "," << csvField(a.loaded.path) << ",value,"
          << a.loaded.front.size();
        for (const IndicatorDescription& d : indicators) {
          t << "," << roundTripText(a.indicators.*d.value);
        }
        t << reference;
      }
      if (g.files.size() > 1) {
        for (std::size_t st = 0; st < 4; ++st) {
          // The file field stays empty, and so does the members field after the statistic's name,
          // which keeps the indicator values under their headings.
          t << csvField(g.name) << ",," << kStatistics[st] << ",";
          for (std::size_t i = 0; i < kIndicatorCount; ++i) {
            t << "," << roundTripText(statistic(g.summary[i], st));
          }
          t << reference;
        }
      }
    }
    // The first indicator's pairs name the rows for the others as well, so the indicators must
    // list the same pairs in the same order.
    const std::vector<PairComparison>& pairs = s.tables[0].problems[p].pairs;
    for (std::size_t q = 0; q < pairs.size(); ++q) {
      const std::string name = csvField(pairName(s, pairs[q]));
      const char* const statistics[] = {"p-value", "better", "holm p-value", "a12"};
      for (const char* statistic : statistics) {
        t << name << ",," << statistic << ",";
        for (std::size_t i = 0; i < kIndicatorCount; ++i) {
          const PairComparison& c = s.tables[i].problems[p].pairs[q];
          // A std::string is made so that == compares characters; between two character pointers
          // it would compare addresses. The last branch of the chain below serves "better".
          const std::string statisticName = statistic;
          t << ","
            << (statisticName == "p-value"        ? roundTripText(c.test.p)
                : statisticName == "holm p-value" ? roundTripText(c.holmP)
                : statisticName == "a12"          ? roundTripText(c.a12)
                : c.better < 0                    ? std::string("neither")
                               : csvField(s.groupNames[static_cast<std::size_t>(c.better)]));
        }
        t << reference;
      }
    }
    // This row belongs to no single group or file, so it starts with two empty fields. The test is
    // read without a check, as in medianRows.
    if (s.groupNames.size() > 2) {
      t << ",,kruskal-wallis p-value,";
      for (std::size_t i = 0; i < kIndicatorCount; ++i) {
        t << "," << roundTripText(s.tables[i].problems[p].kruskalWallis->p);
      }
      t << reference;
    }
  }
  // The first indicator answers for the rest: if it has a Friedman test, the other tables are read
  // as having one too.
  if (s.tables[0].friedman) {
    for (std::size_t g = 0; g < s.groupNames.size(); ++g) {
      t << csvField(s.groupNames[g]) << ",,mean rank,";
      for (std::size_t i = 0; i < kIndicatorCount; ++i) {
        t << "," << roundTripText(s.tables[i].friedman->meanRanks[g]);
      }
      // Three empty fields stand for the reference, its size and its point, so that these rows
      // have as many fields as the header.
      t << ",,,\n";
    }
    t << ",,friedman p-value,";
    for (std::size_t i = 0; i < kIndicatorCount; ++i) {
      t << "," << roundTripText(s.tables[i].friedman->test.p);
    }
    t << ",,,\n";
  }
  return t.str();
}

std::string studyJSON(const Study& s) {
  json document;
  // The shape depends on the number of problems: one puts "reference" and "groups" at the top
  // level, otherwise they sit inside the entries of "problems". "alpha" and "tables" are present
  // in both.
  if (s.problems.size() == 1) {
    const Assessment& e = s.problems[0];
    document["reference"] = referenceJSON(e);
    document["groups"] = groupsJSON(e);
    if (e.comparison) {
      document["comparison"] = comparisonJSON(e);
    }
  } else {
    json problems = json::array();
    for (const Assessment& e : s.problems) {
      problems.push_back({{"reference", referenceJSON(e)}, {"groups", groupsJSON(e)}});
    }
    document["problems"] = problems;
  }
  document["alpha"] = s.alpha;
  document["tables"] = tablesJSON(s);
  // Indented by two blanks. dump throws when a string in the document is not valid UTF-8, so names
  // and paths have to be.
  return document.dump(2) + "\n";
}

std::string studyMarkdown(const Study& s) {
  std::string text = "References:\n\n";
  for (const Assessment& e : s.problems) {
    text += "- " + markdownEscape(referenceLine(e)) + "\n";
  }
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    // Just the caption is escaped. The legend after it has real bold marks, which escaping would
    // turn into visible asterisks.
    text += "\n" + markdownEscape(medianCaption(s, i)) + " (**bold**: the best; †: worse).\n\n" +
            markdownOf(medianRows(s, i));
    if (hasPairTables(s)) {
      text += "\n" + markdownEscape(pairCaption(s, i)) + " in **bold**.\n\n" +
              markdownOf(pairRows(s, i));
    }
  }
  return text;
}

std::string studyLatex(const Study& s) {
  std::string text = "% microag-assess: the references\n";
  for (const Assessment& e : s.problems) {
    text += "% " + referenceLine(e) + "\n";
  }
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    // The caption is passed unescaped with its legend, because latexOf escapes it; doing so here
    // as well would escape it twice.
    text +=
        "\n" + latexOf(medianRows(s, i), medianCaption(s, i) + " (bold: the best; dagger: worse).");
    if (hasPairTables(s)) {
      text += "\n" + latexOf(pairRows(s, i), pairCaption(s, i) + " in bold.");
    }
  }
  return text;
}

}  // namespace microag
