// The output file's formats, written in-process: text as truss2 writes it,
// CSV that reads back to the same doubles, the JSON document's shape, and the
// names of a study's files.
#include "app/result_formats.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/study.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// NaN compares unequal even to itself, so comparisons with values read back go through sameDouble
// rather than ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two members of two objectives and three variables, with values that six
// significant digits would not keep and a variable without digits (NaN).
Result testResult() {
  // The initializers are positional and follow the member order of Result. The JSON test expects 7
  // as the seed, 1234 as the evaluations, 3000 as the cycles and 0.5 as the wall time, so change
  // both together.
  Result r{"zdt1", 7, builtInConfiguration(), std::nullopt, 1234, 3000, 0.5, {}, {}, {}, {}, {}};
  r.configuration.variables = {{0.0, 1.0, 4}, {-5.0, 5.0, 3}, {1.05, 1.015, 2}};
  // The values sit at the edges of double: 5e-324 is the smallest subnormal,
  // 1.7976931348623157e308 the largest finite value, and -0.0 differs from 0.0 only in its sign
  // bit. The last number of each member is its constraint.
  r.members = {
      {{0.1, 1.0 / 3.0, kNaN}, {-19.123456789, 0.5}, 0},
      {{5e-324, -0.0, kNaN}, {1.7976931348623157e308, 1e-300}, 2},
  };
  return r;
}

// from_chars ignores the locale and skips no leading space. Comparing `end` with the end of the
// text rejects trailing characters, so "1.5x" fails although 1.5 was parsed.
double readDouble(const std::string& text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// Empty fields are kept: "a,,b" gives three parts and an empty row gives one. Quotes have no
// special meaning.
std::vector<std::string> fields(const std::string& row) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (auto comma = row.find(','); comma != std::string::npos; comma = row.find(',', start)) {
    parts.push_back(row.substr(start, comma - start));
    start = comma + 1;
  }
  parts.push_back(row.substr(start));
  return parts;
}

// == alone would take 0.0 and -0.0 as equal, hence the sign test. Two NaNs match whatever their
// sign.
bool sameDouble(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Only the objectives appear, at six significant digits and each followed by a space, so
// -19.123456789 becomes -19.1235. No members means no text at all.
TEST(OutputFormats, TextIsTheResultFileOfTruss2) {
  EXPECT_EQ(resultText(Format::text, testResult()), "-19.1235 0.5 \n1.79769e+308 1e-300 \n");
  Result isEmpty = testResult();
  isEmpty.members.clear();
  EXPECT_EQ(resultText(Format::text, isEmpty), "");
}

// Only the last path component counts, and case matters: "x.json/out" and "a.CSV" are text, while
// a bare ".csv" is CSV.
TEST(OutputFormats, TheFileNameGivesTheFormatWhenNoneIsNamed) {
  const struct {
    const char* path;
    Format format;
  } cases[] = {
      {"a.csv", Format::csv},       {"runs/zdt1.json", Format::json},
      {"a.txt", Format::text},      {"a", Format::text},
      {"-", Format::text},          {"x.csv/", Format::text},
      {"x.json/out", Format::text}, {"a.CSV", Format::text},
      {".csv", Format::csv},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFromFileName(c.path), c.format) << c.path;
  }
}

TEST(OutputFormats, CsvHasAHeaderAndReadsBackToTheSameDoubles) {
  const Result r = testResult();
  const std::vector<std::string> rows = lines(resultText(Format::csv, r));
  // A header and two members. It must stop the test on failure, since the loop indexes rows[m +
  // 1].
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "f1,f2,x1,x2,x3,constraint");
  for (std::size_t m = 0; m < r.members.size(); ++m) {
    SCOPED_TRACE(rows[m + 1]);
    const Solution& s = r.members[m];
    const std::vector<std::string> c = fields(rows[m + 1]);
    ASSERT_EQ(c.size(), 6u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(sameDouble(readDouble(c[i]), s.objetivos[i])) << c[i];
    }
    for (std::size_t i = 0; i < 3; ++i) {
      // The two objectives come first, so variable i is column 2 + i and the constraint is column
      // 5.
      EXPECT_TRUE(sameDouble(readDouble(c[2 + i]), s.variables[i])) << c[2 + i];
    }
    EXPECT_EQ(c[5], std::to_string(s.constraint));
  }
  Result isEmpty = r;
  isEmpty.members.clear();
  EXPECT_EQ(resultText(Format::csv, isEmpty), rows[0] + "\n");
}

TEST(OutputFormats, JsonHoldsTheRunAndItsMembers) {
  Result r = testResult();
  const std::string document = resultText(Format::json, r);
  for (const char* key :
       {"\"program\": \"microag\"", "\"version\": ", "\"problem\": \"zdt1\"", "\"seed\": 7",
        "\"configuration\": {", "\"cycles\": 3000", "\"evaluations\": 1234", "\"wall_time\": 0.5",
        "\"members\": [", "\"objectives\": [", "\"variables\": [", "\"constraint\": 2",
        "\"mutation\": 0.0196078431372549", "\"same-variables\": false", "\"objectives\": 2",
        "\"non-replaceable\": 0.3", "\"low\": -5.0", "\"precision\": 3"}) {
    EXPECT_NE(document.find(key), std::string::npos) << key << "\n" << document;
  }
  // NaN has no JSON number: a variable without digits is null.
  EXPECT_NE(document.find("null"), std::string::npos);
  // All digits survive here, where the text format rounds to six.
  EXPECT_NE(document.find("-19.123456789"), std::string::npos);
  // The budget is an option only when it was given.
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count(document, "\"evaluations\""), 1u);
  r.budget = 1000;
  EXPECT_EQ(count(resultText(Format::json, r), "\"evaluations\""), 2u);
}

// Without a directory, the run goes before the last dot of the last component, so "front.tar.gz"
// becomes "front.tar-3.gz". A dot in a parent directory or at the start of the name does not
// count, and the format adds no extension. With a directory, the format chooses the extension and
// a trailing slash is not doubled.
TEST(StudyFiles, RunKGoesBeforeTheExtensionOrIntoTheDirectory) {
  const struct {
    std::string salida;
    bool directory;
    Format format;
    std::string expected;
  } testCases[] = {
      {"front.csv", false, Format::csv, "front-3.csv"},
      {"front", false, Format::text, "front-3"},
      {"runs/front.tar.gz", false, Format::text, "runs/front.tar-3.gz"},
      {"a.b/front", false, Format::text, "a.b/front-3"},
      {"dir/.front", false, Format::text, "dir/.front-3"},
      {"out", true, Format::json, "out/run-3.json"},
      {"out/", true, Format::csv, "out/run-3.csv"},
      {"out/", true, Format::text, "out/run-3.txt"},
  };
  for (const auto& testCase : testCases) {
    EXPECT_EQ(runFile(testCase.salida, testCase.directory, "3", testCase.format), testCase.expected)
        << testCase.salida;
  }
}

}  // namespace
