// Choosing members of result files: the reader's members (their places in
// the file, variables and names) in each format, and microag-assess
// --choose on a converged ZDT1 archive, whose knee, compromise and bounded
// best are known; the same members from its CSV and JSON results; the
// refusals; and the picture that marks them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "assess/plot.hpp"
#include "assess/result_files.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

// The same three members in each format, the second infeasible: the kept
// ones are the file's members 0 and 2, with their variables in order.
TEST(ResultMembers, PlacesVariablesAndNamesInEachFormat) {
  TemporaryDirectory dir;
  // The columns between the objectives and constraint are the variables, named by the header. Row
  // 2 has constraint 1, so it is the one the reader leaves out and counts as infeasible.
  const std::string csv =
      dir.write("r.csv", "f1,f2,width,depth,constraint\n1,2,0.5,7,0\n3,4,9,9,1\n5,6,0.25,8,0\n");
  const std::string json = dir.write("r.json",
                                     R"({"members": [{"variables": [0.5, 7], "objectives": [1, 2],
  "constraint": 0}, {"variables": [9, 9], "objectives": [3, 4], "constraint": 1},
  {"variables": [0.25, 8], "objectives": [5, 6], "constraint": 0}]})");
  // Plain text holds objectives only. The comment and the blank line take no place, so the two
  // points are members 0 and 1.
  const std::string text = dir.write("r.txt", "# front\n1 2\n\n5 6\n");
  for (const std::string& path : {csv, json}) {
    const microag::ReadFront r = microag::readFront(path, true);
    SCOPED_TRACE(path);
    ASSERT_EQ(r.front.size(), 2U);
    // Places count the member left out too: the second point kept is member 2 of the file, not 1.
    EXPECT_EQ(r.places, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(r.variables, (std::vector<std::vector<double>>{{0.5, 7}, {0.25, 8}}));
    EXPECT_TRUE(r.hasConstraint);
    EXPECT_EQ(r.infeasible, 1U);
  }
  EXPECT_EQ(microag::readFront(csv, true).variableNames,
            (std::vector<std::string>{"width", "depth"}));
  EXPECT_EQ(microag::readFront(json, true).variableNames, (std::vector<std::string>{"x1", "x2"}));
  const microag::ReadFront t = microag::readFront(text, true);
  EXPECT_EQ(t.places, (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(t.variables.empty());
  EXPECT_FALSE(t.hasConstraint);
  // Without members, only the front, as before.
  EXPECT_TRUE(microag::readFront(csv).places.empty());
  const std::string uneven = dir.write("u.json", R"({"members": [{"variables": [1],
  "objectives": [1, 2]}, {"variables": [1, 2], "objectives": [2, 1]}]})");
  try {
    microag::readFront(uneven, true);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("member 2: 2 variables, where the first has 1"),
              std::string::npos)
        << e.what();
  }
}

// The objectives of the "member N: f1 A  f2 B" line after the choice's line.
struct Chosen {
  // These defaults stand for a choice that was not found. A NaN fails both EXPECT_NEAR and
  // EXPECT_EQ, so a missing line cannot pass as a result.
  long member = -1;
  double f1 = std::nan("");
  double f2 = std::nan("");
};

// Looks for the line that starts with the choice's text, exactly as given on the command line, and
// reads the line below it. Comparing i + 1 with the size keeps that next line in range and copes
// with empty output, where size() - 1 would wrap round.
Chosen chosenAfter(const std::string& output, const std::string& choice) {
  const std::vector<std::string> all = lines(output);
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    if (all[i].rfind("  " + choice + ": ", 0) == 0) {
      Chosen c;
      // Fewer than three values converted gives back the defaults, not a half-filled c.
      if (std::sscanf(all[i + 1].c_str(), "    member %ld: f1 %lf  f2 %lf", &c.member, &c.f1,
                      &c.f2) != 3) {
        return {};
      }
      return c;
    }
  }
  return {};
}

// Everything after the first line (the file's name).
std::string afterFirstLine(const std::string& text) {
  // Without a newline find gives npos, and npos + 1 wraps to 0, so the whole text comes back.
  return text.substr(text.find('\n') + 1);
}

// Both archives are made once for the suite, with the same problem and seed, and its tests share
// them, so a test must not change either file. The two runs differ only in the extension of the
// file they write.
class ConvergedZdt1 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new TemporaryDirectory();
    for (const char* format : {"csv", "json"}) {
      const ProcessResult run = runProgram(
          MICROAG_PROGRAM, {"--problem", "zdt1", "--seed", "1", "--quiet", file(format)});
      ASSERT_EQ(run.state, 0) << run.errors;
    }
  }
  static void TearDownTestSuite() { delete dir; }
  static std::string file(const std::string& format) { return dir->file("zdt1." + format); }
  static TemporaryDirectory* dir;
};
TemporaryDirectory* ConvergedZdt1::dir = nullptr;

TEST_F(ConvergedZdt1, KneeCompromiseAndBoundedBestFromCsvAndJson) {
  const std::vector<std::string> choices = {"--choose",    "knee",     "--choose",
                                            "asf:0.5,0.5", "--choose", "min f1, f2<=0.3"};
  std::vector<std::string> withCsv = choices;
  withCsv.push_back(file("csv"));
  std::vector<std::string> withJson = choices;
  withJson.push_back(file("json"));
  const ProcessResult csv = runProgram(MICROAG_ASSESS_PROGRAM, withCsv);
  const ProcessResult json = runProgram(MICROAG_ASSESS_PROGRAM, withJson);
  ASSERT_EQ(csv.state, 0) << csv.errors;
  ASSERT_EQ(json.state, 0) << json.errors;
  // The first line names the file and so differs. From there on both formats must give the same
  // text, which holds only if they carry the same numbers.
  EXPECT_EQ(afterFirstLine(csv.salida), afterFirstLine(json.salida));
  EXPECT_NE(csv.salida.find("      x1 "), std::string::npos) << csv.salida;
  EXPECT_NE(csv.salida.find("      constraint 0\n"), std::string::npos);

  const Chosen knee = chosenAfter(csv.salida, "knee");
  // ZDT1's front f2 = 1 - sqrt(f1) has slope -1 / (2 sqrt(f1)), which is -1 at f1 = 0.25. The
  // archive has a limited number of points, hence the tolerance.
  EXPECT_NEAR(knee.f1, 0.25, 0.02) << csv.salida;
  const Chosen asf = chosenAfter(csv.salida, "asf:0.5,0.5");
  // With equal weights the compromise lies where f1 = f2: f1 = 1 - sqrt(f1) gives sqrt(f1) =
  // 0.618, so both are 0.382.
  EXPECT_NEAR(asf.f1, 0.382, 0.01) << csv.salida;
  EXPECT_NEAR(asf.f2, 0.382, 0.01);
  // The bounded best by brute force over the file: its rows from 1.
  const microag::ReadFront front = microag::readFront(file("csv"), true);
  // The strict comparison below keeps the first of equal members. If none met the bound, row would
  // stay -1 like the member of a choice not found, but the check of f1 would still fail, comparing
  // NaN with infinity.
  double least = std::numeric_limits<double>::infinity();
  long row = -1;
  for (std::size_t i = 0; i < front.front.size(); ++i) {
    if (front.front[i][1] <= 0.3 && front.front[i][0] < least) {
      least = front.front[i][0];
      // Places count from 0 and the program's output from 1, so place 0 is member 1.
      row = static_cast<long>(front.places[i]) + 1;
    }
  }
  const Chosen bounded = chosenAfter(csv.salida, "min f1, f2<=0.3");
  EXPECT_EQ(bounded.member, row);
  // Exact equality: the output must print enough digits of f1 to read back as the file's value.
  EXPECT_EQ(bounded.f1, least);
}

TEST_F(ConvergedZdt1, RefusalsNameTheOptionAndTheReason) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } testCases[] = {
      {{"--choose", "kne", file("csv")}, "--choose kne: "},
      {{"--choose", "asf:1,1,1", file("csv")}, "--choose asf:1,1,1: "},
      {{"--choose", "knee", "--choose-range", "0,0:1", file("csv")}, "--choose-range 0,0:1: "},
      {{"--choose-range", "0,0:1,1", file("csv")}, "--choose-range 0,0:1,1: only with --choose"},
      {{"--choose", "knee", "--versus", file("json"), file("csv")}, "--versus: not with --choose"},
      {{"--choose", "knee", "--problem", "zdt1", file("csv")}, "--problem: not with --choose"},
      {{"--choose", "", file("csv")}, "--choose"},
  };
  for (const auto& c : testCases) {
    const ProcessResult r = runProgram(MICROAG_ASSESS_PROGRAM, c.arguments);
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
    EXPECT_EQ(r.state, 2) << r.salida;
    EXPECT_EQ(r.salida, "");
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(lines(r.errors).size(), 1U) << r.errors;
  }
}

TEST_F(ConvergedZdt1, PictureMarksTheChoices) {
  if (microag::findGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  const std::string picture = dir->file("choices.png");
  const ProcessResult r =
      runProgram(MICROAG_ASSESS_PROGRAM, {"--choose", "knee", "--plot", picture, file("json")});
  ASSERT_EQ(r.state, 0) << r.errors;
  // Checks only that a picture of some size was written; the marks themselves are not read back.
  EXPECT_GT(std::filesystem::file_size(picture), 1000U);
}

}  // namespace
