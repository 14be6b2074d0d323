// Reading fronts from result files: the text that microag writes today, CSV
// and JSON in the forms its runner writes, how each is recognised, members
// left out for a violated constraint, the refusals naming the file and the
// line or member, and the files of a directory in natural order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "assess/result_files.hpp"
#include "support/fixtures.hpp"

using microag::readFront;

namespace {

// The message of the refusal to read the file, or "" when it is read.
std::string refusal(const std::string& path) {
  try {
    readFront(path);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ResultFiles, TextAsMicroagWritesIt) {
  TemporaryDirectory dir;
  const std::string path =
      dir.write("front.txt", "# a comment\n-19.6303 0.335414 \n\n1e-05 -inf \nnan 2 \n");
  const microag::ReadFront f = readFront(path);
  ASSERT_EQ(f.front.nObj(), 2u);
  ASSERT_EQ(f.front.size(), 3u);
  EXPECT_EQ(f.front[0][0], -19.6303);
  EXPECT_EQ(f.front[1][1], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(f.front[2][0]));
  EXPECT_EQ(f.infeasible, 0u);
  EXPECT_TRUE(f.problem.empty());
  EXPECT_TRUE(readFront(dir.write("empty.txt", "")).front.isEmpty());
}

TEST(ResultFiles, CsvWithObjectivesVariablesAndConstraint) {
  TemporaryDirectory dir;
  // Shortest round-trip numbers read back to the same double; a member with a
  // violated constraint is left out and counted.
  const std::string path = dir.write("front.csv",
                                     "f1,f2,x1,x2,constraint\r\n"
                                     "0.1,5e-324,0.25,3,0\r\n"
                                     "1.7976931348623157e+308,-0,1,2,2\r\n"
                                     "0.30000000000000004,1,0,0,0\r\n");
  const microag::ReadFront f = readFront(path);
  ASSERT_EQ(f.front.size(), 2u);
  EXPECT_EQ(f.front.values(), (std::vector<double>{0.1, 5e-324, 0.30000000000000004, 1.0}));
  EXPECT_EQ(f.infeasible, 1u);
  // The objective columns are found by name, wherever they are.
  const microag::ReadFront unordered = readFront(dir.write("other.csv", "f2,x1,f1\n2,9,1\n"));
  EXPECT_EQ(unordered.front.values(), (std::vector<double>{1.0, 2.0}));
}

TEST(ResultFiles, JsonWithMembersAndProblem) {
  TemporaryDirectory dir;
  const std::string path = dir.write("front.json", R"({
    "problem": "zdt1", "seed": 7,
    "members": [
      {"variables": [0.5, 0], "objectives": [0.5, 0.29289321881345254], "constraint": 0},
      {"variables": [1, 1], "objectives": [1, null], "constraint": 0},
      {"variables": [2, 2], "objectives": [3, 4], "constraint": 1}
    ]})");
  const microag::ReadFront f = readFront(path);
  ASSERT_EQ(f.front.size(), 2u);
  EXPECT_EQ(f.front[0][1], 0.29289321881345254);
  EXPECT_TRUE(std::isnan(f.front[1][1]));
  EXPECT_EQ(f.infeasible, 1u);
  EXPECT_EQ(f.problem, "zdt1");
  // The problem may also be an object with its name; members may be none.
  const microag::ReadFront withObject = readFront(dir.write(
      "object.json", R"({"problem": {"name": "dtlz2", "objectives": 3}, "members": []})"));
  EXPECT_EQ(withObject.problem, "dtlz2");
  EXPECT_TRUE(withObject.front.isEmpty());
}

TEST(ResultFiles, RefusalsNameTheFileAndWhere) {
  TemporaryDirectory dir;
  const struct {
    const char* name;
    const char* content;
    const char* message;
  } testCases[] = {
      {"a.txt", "1 2\n3 4\n5\n", "a.txt: line 3: 1 values, where the lines before have 2"},
      {"b.txt", "1 2\n3 x\n", "b.txt: line 2: 'x' is not a number"},
      {"c.csv", "f1,f2\n1,2\n3\n", "c.csv: line 3: 1 fields, where the header has 2"},
      {"d.csv", "f1,f2\n1,abc\n", "d.csv: line 2: f2 'abc' is not a number"},
      {"e.csv", "foo,bar\n1,2\n", "e.csv: the CSV header names no objective column f1"},
      {"f.json", "{\"members\": [", "f.json: not valid JSON"},
      {"g.json", "{\"front\": []}", "g.json: a result must be a JSON object with an array"},
      {"h.json", R"({"members": [{"objectives": [1, 2]}, {"objectives": [1]}]})",
       "h.json: member 2: 1 objectives, where member 1 has 2"},
      {"i.json", R"({"members": [{"objectives": [1, "2"]}]})",
       "i.json: member 1: an objective is \"2\", not a number"},
      {"j.json", R"({"members": [{"variables": [1]}]})",
       "j.json: member 1: must be an object with an array \"objectives\""},
      // Control bytes of the file, shown as escapes: the message is one line
      // that changes nothing on a terminal.
      {"k.txt", "1 2\n3 \x1b[2J\x7f\n", "k.txt: line 2: '\\x1b[2J\\x7f' is not a number"},
      {"l.csv", "f1,f2\n1,\x1b]0;title\x07\n", "l.csv: line 2: f2 '\\x1b]0;title\\x07' is not"},
  };
  for (const auto& c : testCases) {
    const std::string message = refusal(dir.write(c.name, c.content));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  EXPECT_NE(refusal(dir.file("missing.txt")).find("missing.txt: cannot be read"),
            std::string::npos);
}

TEST(ResultFiles, ADirectoryGivesItsResultsInNaturalOrder) {
  TemporaryDirectory dir;
  for (const char* name :
       {"front-10.txt", "front-2.csv", "front-1.json", "notes.md", "front-02b.txt"}) {
    dir.write(name, "");
  }
  std::filesystem::create_directory(dir.file("sub.txt"));
  std::vector<std::string> expectedValues;
  for (const char* name : {"front-1.json", "front-2.csv", "front-02b.txt", "front-10.txt"}) {
    expectedValues.push_back((std::filesystem::path(dir.path()) / name).string());
  }
  EXPECT_EQ(microag::resultFiles(dir.path()), expectedValues);
  EXPECT_EQ(microag::resultFiles(expectedValues[0]), std::vector<std::string>{expectedValues[0]});
  EXPECT_THROW(microag::resultFiles(dir.file("none")), std::runtime_error);
  EXPECT_THROW(microag::resultFiles(dir.file("sub.txt")), std::runtime_error);
}

}  // namespace
