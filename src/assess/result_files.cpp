/*
 * Finds result files and reads them into a ReadFront. resultFiles turns an argument into a list of
 * paths, and readFront loads one path whole, looks at its first character that is not blank and
 * hands the text to the reader for JSON, CSV or plain columns. The three readers fill the same
 * structure, and the CSV and JSON ones count members with a nonzero constraint instead of adding
 * them to the front. With withMembers they also record where in the file a kept member stood and,
 * for CSV and JSON, its variables. Errors in the content leave through fail as exceptions.
 */
#include "assess/result_files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/bounded_read.hpp"
#include "engine/number_text.hpp"
#include "engine/visible_text.hpp"

namespace microag {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A result given whole: a front of tens of millions of points fits.
constexpr std::uint64_t kMostResultBytes = std::uint64_t{1} << 30;
constexpr int kDeepestNesting = 16;

// A value as a message quotes it, shortened past 80 characters.
std::string describe(const json& value) {
  // With replace, dump substitutes invalid UTF-8 instead of throwing, so that building an error
  // message cannot itself fail for that reason.
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return text.size() > 80 ? text.substr(0, 77) + "..." : text;
}

// Marked as not returning, so callers need no value or branch after it. It throws
// std::runtime_error with the path in front of the reason.
[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error(visibleText(path + ": " + reason));
}

// Returns a view into the caller's text, not a copy. Removing the carriage return matters for
// files with Windows line ends, since getline leaves it at the end of the line.
std::string_view withoutBlanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The whole of the text as a number, or false.
bool readNumber(std::string_view text, double& value) {
  text = withoutBlanks(text);
  // One leading plus is dropped, so "+1.5" is handed on as "1.5".
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  return parseWhole(text, value);
}

// The fields are views into the line and last as long as it stays unchanged. Empty fields are
// kept, so "1,,3" gives three and an empty line gives one. Quotes have no special meaning.
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find(separator, start);
    // Without a further separator, end - start is larger than what remains, and substr cuts it to
    // the rest of the line.
    fields.push_back(withoutBlanks(line.substr(start, end - start)));
    if (end == std::string_view::npos) {
      return fields;
    }
    start = end + 1;
  }
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t i = 0;
  while (i < line.size()) {
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    }
    if (i > start) {
      result.push_back(line.substr(start, i - start));
    }
  }
  return result;
}

// A word of the file as a message shows it: no more than 40 characters.
std::string shorten(std::string_view word) {
  return word.size() > 40 ? std::string(word.substr(0, 37)) + "..." : std::string(word);
}

std::string cita(std::string_view word) {
  return "'" + shorten(word) + "'";
}

std::string atLine(std::size_t number) {
  return "line " + std::to_string(number) + ": ";
}

void readText(std::istream& input, ReadFront& loaded, bool withMembers) {
  std::string line;
  std::vector<double> point;
  std::size_t place = 0;
  for (std::size_t number = 1; std::getline(input, line); ++number) {
    const std::vector<std::string_view> values = words(line);
    // A line without words is skipped first; words returns no empty word, so reading the first
    // character is then valid.
    if (values.empty() || values.front().front() == '#') {
      continue;
    }
    point.resize(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (!readNumber(values[k], point[k])) {
        fail(loaded.path, atLine(number) + cita(values[k]) + " is not a number");
      }
    }
    // No objectives yet means that this is the first row of numbers. Its length fixes the number
    // of objectives that the later rows must match.
    if (loaded.front.nObj() == 0) {
      loaded.front = Front(point.size());
    } else if (point.size() != loaded.front.nObj()) {
      fail(loaded.path, atLine(number) + std::to_string(point.size()) +
                            " values, where the lines before have " +
                            std::to_string(loaded.front.nObj()));
    }
    loaded.front.add(point);
    if (withMembers) {
      loaded.places.push_back(place);
    }
    ++place;
  }
}

void readCSV(std::istream& input, ReadFront& loaded, bool withMembers) {
  std::string line;
  std::getline(input, line);
  const std::vector<std::string_view> views = split(line, ',');
  // Copied into strings because the loop below reads the next rows into the same line, which would
  // change the text under the views.
  const std::vector<std::string> header(views.begin(), views.end());
  // The column of each objective f1..fM, and that of the constraint measure.
  std::vector<std::size_t> objectiveColumn;
  // The largest value stands for no constraint column: being beyond the header's size, it fails
  // the comparisons made with it below.
  std::size_t constraintColumn = std::numeric_limits<std::size_t>::max();
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (header[c] == "constraint") {
      constraintColumn = c;
    }
  }
  // Stops at the first missing number: a header with f1, f2 and f4 gives two objectives, and f4 is
  // then taken as a variable. The columns may stand in another order in the file.
  for (std::size_t k = 1;; ++k) {
    const auto it = std::find(header.begin(), header.end(), "f" + std::to_string(k));
    if (it == header.end()) {
      break;
    }
    objectiveColumn.push_back(static_cast<std::size_t>(it - header.begin()));
  }
  if (objectiveColumn.empty()) {
    fail(loaded.path, "the CSV header names no objective column f1");
  }
  // The variables' columns: all the others.
  std::vector<std::size_t> variableColumn;
  for (std::size_t c = 0; withMembers && c < header.size(); ++c) {
    if (c != constraintColumn &&
        std::find(objectiveColumn.begin(), objectiveColumn.end(), c) == objectiveColumn.end()) {
      variableColumn.push_back(c);
      loaded.variableNames.push_back(header[c]);
    }
  }
  loaded.hasConstraint = constraintColumn < header.size();
  loaded.front = Front(objectiveColumn.size());
  std::vector<double> point(objectiveColumn.size());
  std::size_t place = 0;
  for (std::size_t number = 2; std::getline(input, line); ++number) {
    if (withoutBlanks(line).empty()) {
      continue;
    }
    const std::vector<std::string_view> fields = split(line, ',');
    if (fields.size() != header.size()) {
      fail(loaded.path, atLine(number) + std::to_string(fields.size()) +
                            " fields, where the header has " + std::to_string(header.size()));
    }
    const auto numberIn = [&](std::size_t c) {
      double v;
      if (!readNumber(fields[c], v)) {
        fail(loaded.path,
             atLine(number) + shorten(header[c]) + " " + cita(fields[c]) + " is not a number");
      }
      return v;
    };
    // Objectives are read before the constraint is looked at, so a malformed one is an error even
    // in a row that would be left out.
    for (std::size_t k = 0; k < point.size(); ++k) {
      point[k] = numberIn(objectiveColumn[k]);
    }
    // A constraint of zero keeps the row; other values, negative ones too, leave it out. The
    // variables of such a row are not read.
    if (constraintColumn < fields.size() && numberIn(constraintColumn) != 0.0) {
      ++loaded.infeasible;
    } else {
      loaded.front.add(point);
      if (withMembers) {
        loaded.places.push_back(place);
        std::vector<double> x(variableColumn.size());
        for (std::size_t j = 0; j < x.size(); ++j) {
          x[j] = numberIn(variableColumn[j]);
        }
        loaded.variables.push_back(std::move(x));
      }
    }
    // Advances for left-out rows too, so places refers to rows of the file: if the second of three
    // is left out, the places are 0 and 2.
    ++place;
  }
}

// A JSON member's "variables", which every member of a file has in the same
// number (none when the file gives none).
std::vector<double> variablesOf(const std::string& path, const std::string& member, const json& m) {
  std::vector<double> x;
  if (!m.contains("variables")) {
    return x;
  }
  if (!m["variables"].is_array()) {
    fail(path, member + "\"variables\" must be an array of numbers");
  }
  for (const json& v : m["variables"]) {
    if (!v.is_number() && !v.is_null()) {
      fail(path, member + "a variable is " + describe(v) + ", not a number");
    }
    // A null is kept as NaN instead of being skipped, so the variables after it keep their
    // positions.
    x.push_back(v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>());
  }
  return x;
}

void readJSON(std::istream& input, ReadFront& loaded, bool withMembers) {
  json document;
  try {
    // A result nests four deep; deeper is refused while parsing, so that
    // nothing recursive meets a document of any depth.
    document = json::parse(input, [&](int profundidad, json::parse_event_t, json&) {
      if (profundidad > kDeepestNesting) {
        // This throws a std::runtime_error, which the catch below does not take, so the message is
        // not reworded as invalid JSON.
        fail(loaded.path, "nested deeper than " + std::to_string(kDeepestNesting) +
                              " levels, which no result is");
      }
      return true;
    });
  } catch (const json::exception& e) {
    // A parse error, or a number too large for a double (1e400). The token
    // quoted can be of any length: shortened.
    std::string reason = e.what();
    if (reason.size() > 200) {
      reason = reason.substr(0, 197) + "...";
    }
    fail(loaded.path, "not valid JSON: " + reason);
  }
  if (!document.is_object() || !document.contains("members") || !document["members"].is_array()) {
    fail(loaded.path, "a result must be a JSON object with an array \"members\"");
  }
  // The problem may be given as a string or as an object with a "name". In other forms it is
  // ignored without an error, as it is not needed for the front.
  const json* problem = document.contains("problem") ? &document["problem"] : nullptr;
  if (problem != nullptr && problem->is_object() && problem->contains("name")) {
    problem = &(*problem)["name"];
  }
  if (problem != nullptr && problem->is_string()) {
    loaded.problem = problem->get<std::string>();
  }
  std::vector<double> point;
  const json& members = document["members"];
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string member = "member " + std::to_string(i + 1) + ": ";
    const json& m = members[i];
    if (!m.is_object() || !m.contains("objectives") || !m["objectives"].is_array()) {
      fail(loaded.path, member + "must be an object with an array \"objectives\"");
    }
    point.clear();
    for (const json& v : m["objectives"]) {
      if (!v.is_number() && !v.is_null()) {
        fail(loaded.path, member + "an objective is " + describe(v) + ", not a number");
      }
      point.push_back(v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>());
    }
    if (point.empty()) {
      fail(loaded.path, member + "has no objectives");
    }
    if (i == 0) {
      loaded.front = Front(point.size());
    } else if (point.size() != loaded.front.nObj()) {
      fail(loaded.path, member + std::to_string(point.size()) + " objectives, where member 1 has " +
                            std::to_string(loaded.front.nObj()));
    }
    if (m.contains("constraint") && !m["constraint"].is_number()) {
      fail(loaded.path, member + "\"constraint\" must be a number");
    }
    loaded.hasConstraint = loaded.hasConstraint || m.contains("constraint");
    // A member without a constraint counts as feasible. The type was checked just above, so get
    // cannot throw here.
    if (m.contains("constraint") && m["constraint"].get<double>() != 0.0) {
      ++loaded.infeasible;
    } else {
      loaded.front.add(point);
      if (withMembers) {
        loaded.places.push_back(i);
        // One entry is added per kept member, empty if it gives no variables, so that variables
        // and places stay parallel. readFront uses that to name the member at fault.
        loaded.variables.push_back(variablesOf(loaded.path, member, m));
      }
    }
  }
  // JSON gives no names, so x1, x2 and so on are made from the first kept member. Whether the
  // others have as many is checked in readFront.
  if (withMembers && !loaded.variables.empty()) {
    for (std::size_t j = 1; j <= loaded.variables.front().size(); ++j) {
      loaded.variableNames.push_back("x" + std::to_string(j));
    }
  }
}

// Natural order: runs of digits compare as numbers.
bool naturalOrder(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t fi = i;
      std::size_t fj = j;
      while (fi < a.size() && std::isdigit(static_cast<unsigned char>(a[fi]))) {
        ++fi;
      }
      while (fj < b.size() && std::isdigit(static_cast<unsigned char>(b[fj]))) {
        ++fj;
      }
      const std::string_view na = std::string_view(a).substr(i, fi - i);
      const std::string_view nb = std::string_view(b).substr(j, fj - j);
      // Leading zeros are dropped so that they do not count as length. A run of zeros has no other
      // digit, and the minimum then gives an empty view, so "0" and "00" compare equal.
      const std::string_view ca = na.substr(std::min(na.find_first_not_of('0'), na.size()));
      const std::string_view cb = nb.substr(std::min(nb.find_first_not_of('0'), nb.size()));
      // Without leading zeros the longer number is the larger, and equal lengths compare digit by
      // digit. No conversion means no overflow: "run2" comes before "run10" because 1 digit is
      // fewer than 2.
      if (ca.size() != cb.size()) {
        return ca.size() < cb.size();
      }
      if (ca != cb) {
        return ca < cb;
      }
      i = fi;
      j = fj;
    } else {
      if (a[i] != b[j]) {
        return a[i] < b[j];
      }
      ++i;
      ++j;
    }
  }
  // At least one text is used up here, and the one with nothing left comes first: "run" before
  // "run2". Names such as "a1" and "a01" come out equivalent, neither before the other.
  return a.size() - i < b.size() - j;
}

}  // namespace

ReadFront readFront(const std::string& path, bool withMembers) {
  std::string content;
  const std::string reason =
      readWholeFile(path, kMostResultBytes, true, "a result or a front", content);
  if (!reason.empty()) {
    fail(path, "cannot be read: " + reason);
  }
  std::istringstream input(content);
  ReadFront loaded;
  loaded.path = path;
  // Blanks and empty lines at the start are consumed, so that the next character decides the
  // format and the chosen reader starts at it.
  input >> std::ws;
  // peek leaves the character for the reader. The result is an int because it can also be the end
  // of the file; an empty file thus goes to readText, which adds no points.
  const int first = input.peek();
  if (first == '{') {
    readJSON(input, loaded, withMembers);
  } else if (first == 'f') {
    readCSV(input, loaded, withMembers);
  } else {
    readText(input, loaded, withMembers);
  }
  // Matters for JSON, as the CSV reader already holds rows to the header's length. Places start at
  // 0, so 1 is added for the message.
  if (withMembers && !loaded.variables.empty()) {
    const std::size_t n = loaded.variableNames.size();
    for (std::size_t i = 0; i < loaded.variables.size(); ++i) {
      if (loaded.variables[i].size() != n) {
        fail(path, "member " + std::to_string(loaded.places[i] + 1) + ": " +
                       std::to_string(loaded.variables[i].size()) +
                       " variables, where the first has " + std::to_string(n));
      }
    }
  }
  return loaded;
}

std::vector<std::string> resultFiles(const std::string& argument) {
  std::error_code error;
  const fs::file_status state = fs::status(argument, error);
  if (!fs::exists(state)) {
    fail(argument, "no such file or directory");
  }
  // Anything but a directory is read as a file (a FIFO, a process
  // substitution), no further than a result can need.
  if (!fs::is_directory(state)) {
    return {argument};
  }
  std::vector<std::string> files;
  // With the error code, a directory that cannot be opened gives no entries instead of an
  // exception from the constructor, and ends in the message for an empty one.
  for (const fs::directory_entry& e : fs::directory_iterator(argument, error)) {
    const std::string extension = e.path().extension().string();
    // Subdirectories are not entered, and the extension must be in lower case.
    if (e.is_regular_file() &&
        (extension == ".txt" || extension == ".csv" || extension == ".json")) {
      files.push_back(e.path().string());
    }
  }
  if (files.empty()) {
    fail(argument, "a directory without result files (.txt, .csv or .json)");
  }
  // A directory lists its entries in no fixed order, so sorting makes the result the same from run
  // to run.
  std::sort(files.begin(), files.end(), naturalOrder);
  return files;
}

}  // namespace microag
