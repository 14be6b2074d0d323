// A problem declared where it is used: --variable, --integer, --choice,
// --objectives and --constraints (or a problem file) shape the problem that
// an outside program evaluates, with --evaluator or ask and tell; the
// program's g values make the constraint measure; whole-number and choice
// variables reach every value they may take and no other; a problem file's
// names head the results, and a malformed one is refused naming its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

using Arguments = std::vector<std::string>;

// Each test reads the exit status from state and the error text from errors.
ProcessResult microag(const Arguments& arguments) {
  return runProgram(MICROAG_PROGRAM, arguments);
}

// The stream is a temporary, so it is closed when this statement ends and the text is on disk
// before microag is started. Opening it truncates, so a path can be written again for the next
// case.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Splits at every comma and knows no quoting, so it fits only results whose names and labels hold
// no comma. An empty cell at the end of a line is dropped: "a,b," gives two cells.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) {
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Two objectives of two variables in [0, 1] and one constraint, x1 >= 0.3,
// as g = 0.3 - x1.
const char* const kConstrained =
    "perl -lane 'BEGIN { $| = 1; $, = \" \" } print $F[0], 1 - sqrt($F[0]) + $F[1], 0.3 - $F[0]'";

TEST(DeclaredProblem, TheProgramsConstraintValuesKeepTheArchiveFeasible) {
  TemporaryDirectory dir;
  // The program answers a point with f1, f2 and g: x1 = 0.25, x2 = 0 gives 0.25 0.5 0.05, and the
  // positive g marks a violation. Setting $| makes perl flush each line; with its output held in a
  // buffer, the run would wait for answers already computed.
  const ProcessResult run = microag({"--evaluator", kConstrained, "--variable", "0:1:4",
                                     "--variable", "0:1:4", "--objectives", "2", "--constraints",
                                     "1", "--cycles", "200", "--seed", "4", dir.file("out.csv")});
  ASSERT_EQ(run.state, 0) << run.errors;
  const auto rows = csvRows(readFile(dir.file("out.csv")));
  // More than ten rows means the header and at least ten members, so the loop below can't pass by
  // having nothing to check.
  ASSERT_GT(rows.size(), 10u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"f1", "f2", "x1", "x2", "constraint"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Recomputes g from the printed x1 rather than relying on the constraint column. A member
    // exactly on the limit reads back as 0.3 and gives 0, which passes; 0.2999 gives 0.0001 and
    // fails.
    EXPECT_LE(0.3 - std::stod(rows[i][2]), 0.0) << "member " << i;
    // Compared as text: a feasible member's measure is printed as a plain 0, whatever negative g
    // the program returned.
    EXPECT_EQ(rows[i][4], "0");
  }
  // Without the constraint the front reaches below x1 = 0.3: the g values,
  // not the bounds, kept the members there.
  const ProcessResult free =
      microag({"--evaluator",
               "perl -lane 'BEGIN { $| = 1; $, = \" \" } print $F[0], 1 - sqrt($F[0]) + $F[1]'",
               "--variable", "0:1:4", "--variable", "0:1:4", "--constraints", "0", "--cycles",
               "200", "--seed", "4", dir.file("free.csv")});
  ASSERT_EQ(free.state, 0) << free.errors;
  // Starts at the upper bound of x1, so a result without members leaves it at 1.0 and fails the
  // check after the loop.
  double least = 1.0;
  const auto freeRows = csvRows(readFile(dir.file("free.csv")));
  for (std::size_t i = 1; i < freeRows.size(); ++i) {
    least = std::min(least, std::stod(freeRows[i][2]));
  }
  EXPECT_LT(least, 0.3);
}

// No --objectives is given, so the two objectives in the expected message are the default. With
// one constraint a point needs three values; the programs answer with two and with four.
TEST(DeclaredProblem, AnswersOfAnotherShapeAreRefused) {
  TemporaryDirectory dir;
  const struct {
    const char* program;
    const char* expected;
  } cases[] = {
      // One g short, and the old whole-number measure where g values are due.
      {"perl -lane 'BEGIN { $| = 1; $, = \" \" } print $F[0], $F[1]'",
       "2 values; a point is answered with 2 objectives and "
       "then 1 constraint values g"},
      {"perl -lane 'BEGIN { $| = 1; $, = \" \" } print $F[0], $F[1], 0.5, 1'", "4 values"},
  };
  for (const auto& c : cases) {
    const ProcessResult run =
        microag({"--evaluator", c.program, "--variable", "0:1:4", "--variable", "0:1:4",
                 "--constraints", "1", "--cycles", "5", dir.file("out.csv")});
    // Any failing status will do here, unlike the refused options of the next test, which must
    // give exactly 2.
    EXPECT_NE(run.state, 0);
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
  }
}

TEST(DeclaredProblem, OptionsThatDoNotDeclareOneAreRefused) {
  TemporaryDirectory dir;
  const struct {
    Arguments arguments;
    const char* expected;
  } cases[] = {
      {{"--problem", "declared", "--variable", "0:1:2"}, "is evaluated by an outside program"},
      {{"--problem", "declared", "--evaluator", "cat"}, "needs its variables"},
      {{"--problem", "zdt1", "--constraints", "1"}, "zdt1 has its own"},
      {{"--evaluator", "cat", "--variable", "0:1:2", "--indicators"}, "no reference front"},
      {{"--integer", "5:1"}, "--integer 5:1: the lower bound must be at most the upper one"},
      {{"--integer", "1:2.5"}, "whole numbers"},
      {{"--integer", "7"}, "must be LO:HI"},
      {{"--choice", "a,,b"}, "value 2 is empty"},
      {{"--choice", "a,b,a"}, "'a' is listed twice"},
  };
  // Each case needs at least two arguments, because the failure message prints arguments[1] to
  // tell the cases apart.
  for (const auto& c : cases) {
    Arguments arguments = c.arguments;
    // The output file goes last in every case, so the complaint can only be about the options
    // before it.
    arguments.push_back(dir.file("out.csv"));
    const ProcessResult run = microag(arguments);
    EXPECT_EQ(run.state, 2) << c.arguments[1];
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
    // Exactly one line break means the refusal is a single line, with no usage text or second
    // message after it.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
}

// Every point the program is sent, with the three variables' values: a
// whole number in [1, 100], a choice of labels (its index) and a choice of
// numbers, in the order given on the command line.
TEST(DeclaredProblem, WholeAndChoiceVariablesTakeEveryValueAndNoOther) {
  for (const char* preset : {"classic", "study"}) {
    TemporaryDirectory dir;
    // The program appends to this log, so each preset gets a directory of its own. In a shared log
    // the points of the first preset would hide a value that the second never reached.
    const std::string log = dir.file("points");
    // The objectives pull the whole number both ways, so neither end of its range wins outright:
    // with label 0 and number 2, n = 1 gives 3 and 100, while n = 100 gives 102 and 1.
    const std::string program = "perl -lane 'BEGIN { $| = 1; $, = \" \"; open(L, \">>\", \"" + log +
                                "\") } print L \"@F\"; print $F[0] + $F[2], 101 - $F[0] + $F[1]'";
    const ProcessResult run = microag(
        {"--evaluator", program, "--integer", "1:100", "--choice", "a,b,c", "--choice", "2,4.5,8",
         "--preset", preset, "--evaluations", "20000", "--seed", "9", dir.file("out.csv")});
    ASSERT_EQ(run.state, 0) << run.errors;
    std::set<double> wholes;
    std::set<double> labels;
    std::set<double> numbers;
    std::ifstream points(log);
    // Takes three numbers per point. The label arrives as its index, "b" as 1, while a choice of
    // numbers arrives as the number itself, 4.5 and not 1.
    for (double n = 0, c = 0, v = 0; points >> n >> c >> v;) {
      wholes.insert(n);
      labels.insert(c);
      numbers.insert(v);
    }
    std::set<double> everyWhole;
    for (int i = 1; i <= 100; ++i) {
      everyWhole.insert(i);
    }
    // Equality of the sets checks both directions: a whole number never sent, and one out of range
    // or with a fraction, such as 0, 101 or 2.5, each fail.
    EXPECT_EQ(wholes, everyWhole) << preset;
    EXPECT_EQ(labels, (std::set<double>{0, 1, 2})) << preset;
    EXPECT_EQ(numbers, (std::set<double>{2, 4.5, 8})) << preset;
    // The results show the whole numbers and the labels as declared.
    const auto rows = csvRows(readFile(dir.file("out.csv")));
    ASSERT_GT(rows.size(), 1u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      // The variables follow the two objectives, so the whole number is in column 2. Digits only
      // means that forms such as 12.0 or 1e+02 fail.
      const std::string& whole = rows[i][2];
      EXPECT_EQ(whole.find_first_not_of("0123456789"), std::string::npos) << whole;
      // The results give back the label although the program was sent its index.
      EXPECT_TRUE(rows[i][3] == "a" || rows[i][3] == "b" || rows[i][3] == "c") << rows[i][3];
      EXPECT_TRUE(rows[i][4] == "2" || rows[i][4] == "4.5" || rows[i][4] == "8") << rows[i][4];
    }
  }
}

const char* const kModel = R"({
  "variables": [
    {"name": "width", "low": 0, "high": 1, "precision": 4},
    {"name": "bolts", "type": "integer", "low": 1, "high": 20},
    {"name": "steel", "type": "choice", "values": ["S235", "S355"]}
  ],
  "objectives": ["mass", "cost"],
  "constraints": ["stress"],
  "command": "perl -lane 'BEGIN { $| = 1; $, = q( ) } print $F[0] + $F[1], 3 - $F[0] + $F[2], 0.2 - $F[0]'"
})";

TEST(ProblemFile, ItsNamesHeadTheResultsAndItsCommandEvaluates) {
  TemporaryDirectory dir;
  writeText(dir.file("model.json"), kModel);
  const ProcessResult csv = microag({"--problem-file", dir.file("model.json"), "--cycles", "100",
                                     "--seed", "3", dir.file("a.csv")});
  ASSERT_EQ(csv.state, 0) << csv.errors;
  const auto rows = csvRows(readFile(dir.file("a.csv")));
  // The CSV has one column for the constraint measure, headed "constraint"; the name "stress"
  // appears in the JSON result only.
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"mass", "cost", "width", "bolts", "steel", "constraint"}));
  const ProcessResult json = microag({"--problem-file", dir.file("model.json"), "--cycles", "100",
                                      "--seed", "3", dir.file("a.json")});
  ASSERT_EQ(json.state, 0) << json.errors;
  const auto document = nlohmann::json::parse(readFile(dir.file("a.json")));
  EXPECT_EQ(document["names"]["variables"], nlohmann::json({"width", "bolts", "steel"}));
  EXPECT_EQ(document["names"]["constraints"], nlohmann::json({"stress"}));
  EXPECT_EQ(document["configuration"]["constraints"], 1);
  for (const auto& member : document["members"]) {
    // Holds only for a JSON integer: a count of bolts written as 3.0 would parse as a
    // floating-point number and fail.
    EXPECT_TRUE(member["variables"][1].is_number_integer());
    EXPECT_TRUE(member["variables"][2] == "S235" || member["variables"][2] == "S355");
    EXPECT_GE(member["variables"][0].get<double>(), 0.2);
  }
  // The JSON result given back as a configuration repeats the run, names
  // and all, with the program given anew (a file names no program to run).
  const ProcessResult again = microag({"--config", dir.file("a.json"), "--evaluator",
                                       "perl -lane 'BEGIN { $| = 1; $, = q( ) } print $F[0] + "
                                       "$F[1], 3 - $F[0] + $F[2], 0.2 - $F[0]'",
                                       dir.file("b.csv")});
  ASSERT_EQ(again.state, 0) << again.errors;
  // Neither --cycles nor --seed was given again, so both had to come from the JSON. The comparison
  // is with the CSV of the first run, so the two formats must also describe the same run.
  EXPECT_EQ(readFile(dir.file("b.csv")), readFile(dir.file("a.csv")));
  // --evaluator on the command line takes the place of the file's command.
  const ProcessResult other = microag({"--problem-file", dir.file("model.json"), "--evaluator",
                                       "perl -lane 'BEGIN { $| = 1; $, = q( ) } print $F[0] + "
                                       "$F[1], 3 - $F[0] + $F[2], 0.6 - $F[0]'",
                                       "--cycles", "100", "--seed", "3", dir.file("c.csv")});
  ASSERT_EQ(other.state, 0) << other.errors;
  const auto otherRows = csvRows(readFile(dir.file("c.csv")));
  // Under the file's own command, widths from 0.2 up would be feasible; a limit of 0.6 shows which
  // program answered.
  for (std::size_t i = 1; i < otherRows.size(); ++i) {
    EXPECT_GE(std::stod(otherRows[i][2]), 0.6);
  }
}

// Most cases spoil one field of an otherwise complete problem. Names are checked across lists too:
// a variable called f clashes with the objective f, as both would head a column.
TEST(ProblemFile, AMalformedFileIsRefusedNamingTheField) {
  TemporaryDirectory dir;
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"[1]", "the document"},
      {R"({"objectives": ["f"]})", "variables: is missing"},
      {R"({"variables": [{"low": 0, "high": 1, "precision": 2}]})", "objectives: is missing"},
      {R"({"variables": [], "objectives": ["f"]})", "variables: must be a list"},
      {R"({"variables": [{"low": 0, "high": 1}], "objectives": ["f"]})",
       "variables[0].precision: is missing"},
      {R"({"variables": [{"low": "0", "high": 1, "precision": 2}], "objectives": ["f"]})",
       "variables[0].low: must be a number"},
      {R"({"variables": [{"type": "whole", "low": 0, "high": 1}], "objectives": ["f"]})",
       "variables[0].type"},
      {R"({"variables": [{"type": "integer", "low": 0, "high": 1, "precision": 2}],
           "objectives": ["f"]})",
       "variables[0].precision: unknown key"},
      {R"({"variables": [{"type": "choice", "values": ["a", 1]}], "objectives": ["f"]})",
       "variables[0].values"},
      {R"({"variables": [{"name": "a,b", "low": 0, "high": 1, "precision": 2}],
           "objectives": ["f"]})",
       "variables[0].name"},
      {R"({"variables": [{"name": "f", "low": 0, "high": 1, "precision": 2}],
           "objectives": ["f"]})",
       "the name 'f'"},
      {R"({"variables": [{"low": 0, "high": 1, "precision": 2}], "objectives": []})",
       "objectives: must be a list of names, one at least"},
      {R"({"variables": [{"low": 0, "high": 1, "precision": 2}], "objectives": ["f"],
           "command": 3})",
       "command: must be"},
      {R"({"variables": [{"low": 0, "high": 1, "precision": 2}], "objectives": ["f"],
           "colour": "red"})",
       "colour: unknown key"},
      {"{", "not valid JSON"},
  };
  for (const auto& c : cases) {
    writeText(dir.file("bad.json"), c.text);
    const ProcessResult run = microag({"--problem-file", dir.file("bad.json"), dir.file("o.csv")});
    EXPECT_EQ(run.state, 2) << c.text;
    // The field must follow the file name directly, as in "bad.json: variables[0].precision: is
    // missing", so a message that mentions the field further on fails.
    EXPECT_NE(run.errors.find("bad.json: " + std::string(c.field)), std::string::npos)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
}

// A shell loop of ask and tell on a problem file ends in the archive of the
// run with --evaluator, names and all.
TEST(ProblemFile, AskAndTellTakeItAndEndInTheEvaluatorsArchive) {
  TemporaryDirectory dir;
  writeText(dir.file("model.json"), kModel);
  const std::string m = MICROAG_PROGRAM;
  const std::string state = dir.file("state");
  // Only the first ask names the problem, the cycles and the seed; later calls take them from the
  // state. Each round copies the batch's first line unchanged to the answers, as it is no point,
  // and perl answers the rest. An empty batch file ends the loop, and --resume then writes the
  // archive.
  const std::string script =
      "set -e\n" + m + " ask " + state + " --problem-file " + dir.file("model.json") +
      " --cycles 30 --seed 6 > " + dir.file("batch") + "\nwhile [ -s " + dir.file("batch") +
      " ]; do\n  { head -n 1 " + dir.file("batch") + "; tail -n +2 " + dir.file("batch") +
      " | perl -lane 'BEGIN { $, = q( ) } print $F[0] + $F[1], 3 - $F[0] + $F[2], 0.2 - $F[0]'; } "
      "> " +
      dir.file("answers") + "\n  " + m + " tell " + state + " " + dir.file("answers") +
      " 2>/dev/null\n  " + m + " ask " + state + " > " + dir.file("batch") +
      " 2>/dev/null\ndone\n" + m + " --resume " + state + " " + dir.file("asked.csv") + "\n";
  const ProcessResult loop = runProgram("/bin/sh", {"-c", script});
  ASSERT_EQ(loop.state, 0) << loop.errors;
  // Without --evaluator the file's own command answers. Its formulas, the cycles and the seed must
  // stay the same as in the script, or the two archives differ.
  const ProcessResult run = microag({"--problem-file", dir.file("model.json"), "--cycles", "30",
                                     "--seed", "6", dir.file("run.csv")});
  ASSERT_EQ(run.state, 0) << run.errors;
  EXPECT_EQ(readFile(dir.file("asked.csv")), readFile(dir.file("run.csv")));
  // rfind from position 0 gives 0 only if the text starts with this header. The comparison above
  // would also hold for two files with the same wrong header.
  EXPECT_EQ(readFile(dir.file("run.csv")).rfind("mass,cost,width,bolts,steel,constraint\n", 0), 0u);
}

}  // namespace
