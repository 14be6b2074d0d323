// Tests of the truss2 program as a process: its command line, its output file
// and what it writes to standard output and standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

bool isEmpty(const TemporaryDirectory& dir) {
  return std::filesystem::is_empty(dir.path());
}

// One line per archive member: two values in the stream's default format,
// each followed by one blank.
void expectOneLinePerMember(const std::string& content, int members) {
  // Accepts "0", "-19.1235" and "1e-05", but neither "nan" nor "inf".
  const std::regex value("-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?");
  const std::vector<std::string> rows = lines(content);
  ASSERT_EQ(static_cast<int>(rows.size()), members) << content;
  // lines gives the same rows with or without a final line feed, so the feed is checked here.
  ASSERT_EQ(content.back(), '\n');
  for (const std::string& row : rows) {
    std::smatch parts;
    // The blank that ends the pattern is required; parts[0] is the whole row, and the values are
    // parts 1 and 2.
    ASSERT_TRUE(std::regex_match(row, parts, std::regex("([^ ]+) ([^ ]+) "))) << row;
    for (int i : {1, 2}) {
      EXPECT_TRUE(std::regex_match(parts[i].str(), value)) << row;
      std::ostringstream format;
      // Reading the value and writing it again must give the same text. "0.50" passes the pattern
      // but comes back as "0.5", so it fails here.
      format << std::stod(parts[i]);
      EXPECT_EQ(format.str(), parts[i]) << row;
    }
  }
}

TEST(Truss2Program, WrongArgumentCountPrintsOnlyTheUsageLine) {
  // One argument is the right number, so the cases lie on both sides of it: none and two.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    TemporaryDirectory dir;
    const ProcessResult r = runProgram(TRUSS2_PROGRAM, arguments, dir.path());
    EXPECT_EQ(r.state, 1);
    // runProgram passes the program's path as argv[0], and the usage line repeats it.
    EXPECT_EQ(r.salida, std::string("Use: ") + TRUSS2_PROGRAM + " output_file\n");
    EXPECT_EQ(r.errors, "");
    // The program ran in this directory, so a file created under a relative name would show up
    // here.
    EXPECT_TRUE(isEmpty(dir)) << arguments.size() << " arguments";
  }
}

TEST(Truss2Program, HelpPrintsTheUsageAndCreatesNothing) {
  for (const char* help : {"--help", "-h"}) {
    TemporaryDirectory dir;
    const ProcessResult r = runProgram(TRUSS2_PROGRAM, {help}, dir.path());
    EXPECT_EQ(r.state, 0) << help;
    // Only the first line is fixed; the help may go on after it.
    EXPECT_EQ(lines(r.salida).front(), std::string("Use: ") + TRUSS2_PROGRAM + " output_file");
    EXPECT_EQ(r.errors, "");
    EXPECT_TRUE(isEmpty(dir)) << help;
  }
}

TEST(Truss2Program, CompleteRunPrintsItsLinesInOrderAndWritesTheArchive) {
  TemporaryDirectory dir;
  // The relative name is resolved in the child's working directory, so the file ends up in dir.
  const ProcessResult r = runProgram(TRUSS2_PROGRAM, {"pareto.txt"}, dir.path());
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_EQ(r.errors, "");

  // The encoding summary, the first date, the count, the time, the second date.
  const std::vector<std::string> salida = lines(r.salida);
  // The lines below are found by counting back from the end; with fewer than five, n - 5 would
  // wrap around to a huge index.
  ASSERT_GE(salida.size(), 5u) << r.salida;
  EXPECT_EQ(salida.front(), "b 2 ngenes 5 iguales 0");
  const std::size_t n = salida.size();
  EXPECT_EQ(salida[n - 5], "10bits");
  const std::regex number("[0-9]+");
  EXPECT_FALSE(salida[n - 4].empty());
  // The date changes from run to run, so the test asks only that the line is not empty and not a
  // bare number like the count.
  EXPECT_FALSE(std::regex_match(salida[n - 4], number)) << salida[n - 4];
  // The test stops here when the line is not a number, because std::stoi reads it below.
  ASSERT_TRUE(std::regex_match(salida[n - 3], number)) << r.salida;
  EXPECT_TRUE(std::regex_match(salida[n - 2], std::regex("tiempo= [0-9.e+-]+ segundos")))
      << salida[n - 2];
  EXPECT_FALSE(salida[n - 1].empty());
  EXPECT_FALSE(std::regex_match(salida[n - 1], number)) << salida[n - 1];

  const int members = std::stoi(salida[n - 3]);
  EXPECT_GE(members, 1);
  EXPECT_LE(members, 100);
  expectOneLinePerMember(readFile(dir.file("pareto.txt")), members);
}

TEST(Truss2Program, LongOutputFileNamesAreAccepted) {
  // Both lengths stay under the 255 bytes that common Linux file systems allow for a name.
  for (const std::size_t longName : {43u, 200u}) {
    TemporaryDirectory dir;
    const std::string name(longName, 'n');
    const ProcessResult r = runProgram(TRUSS2_PROGRAM, {name}, dir.path());
    EXPECT_EQ(r.state, 0) << longName << ": " << r.errors;
    EXPECT_FALSE(readFile(dir.file(name)).empty()) << longName;
  }
}

TEST(Truss2Program, ExistingOutputFileIsEmptiedThenHoldsTheArchive) {
  TemporaryDirectory dir;
  const std::string path = dir.file("pareto.txt");
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // program starts. Its 10001 bytes are more than 100 rows of two six-digit values take, so any
  // remainder would break the row checks.
  std::ofstream(path) << std::string(10000, 'x') << "\n";
  const ProcessResult r = runProgram(TRUSS2_PROGRAM, {path});
  ASSERT_EQ(r.state, 0) << r.errors;
  const std::vector<std::string> salida = lines(r.salida);
  expectOneLinePerMember(readFile(path), std::stoi(salida[salida.size() - 3]));
}

TEST(Truss2Program, UnopenableOutputFileIsReportedAndNothingRuns) {
  TemporaryDirectory dir;
  // The directory "missing" does not exist, so opening the file fails with ENOENT, whose message
  // is expected below.
  const std::string path = dir.file("missing/pareto.txt");
  const ProcessResult r = runProgram(TRUSS2_PROGRAM, {path});
  EXPECT_EQ(r.state, 1);
  EXPECT_NE(r.errors.find(path), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("No such file or directory"), std::string::npos) << r.errors;
  EXPECT_EQ(r.salida.find("tiempo="), std::string::npos) << r.salida;
  EXPECT_TRUE(isEmpty(dir));
}

TEST(Truss2Program, ResultThatCannotBeWrittenIsReportedWithStatus1) {
  // /dev/full can be opened, but writes to it fail with ENOSPC, so this reaches the failure of
  // writing rather than that of opening.
  const ProcessResult r = runProgram(TRUSS2_PROGRAM, {"/dev/full"});
  EXPECT_EQ(r.state, 1);
  EXPECT_NE(r.errors.find("/dev/full"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("No space left on device"), std::string::npos) << r.errors;
}

}  // namespace
