// A search that aims at a region of interest: the full archive's choice of
// the member to give up (farthest beyond the bound first, the preset's rule
// once every member is inside, candidates outside declined), its grid kept
// consistent; and whole runs, which hold many more members in the region
// than the same runs without it, and say how many in the summary and the
// JSON result.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <microag/engine/archive.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

using Objectives = std::vector<std::vector<double>>;

TEST(Aim, FullArchiveGivesUpTheFarthestBeyondTheBoundFirst) {
  const Objectives full = {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}};
  const struct {
    const char* testCase;
    int objective;
    double atMost;
    std::vector<double> candidate;
    Objectives members;
  } testCases[] = {
      {"nearer than the farthest outside: takes its place",
       1,
       1.0,
       {3, 4},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {3, 4}}},
      {"no nearer than the farthest outside: declined", 1, 1.0, {9, -1}, full},
      {"every member and the candidate inside: the preset's rule (lowest cell)",
       1,
       10.0,
       {3, 4},
       {{3, 4}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}}},
      {"every member inside, the candidate outside: declined", 2, 8.0, {-1, 9}, full},
  };
  for (const auto& c : testCases) {
    SCOPED_TRACE(c.testCase);
    TemporaryDirectory dir;
    Configuration configuration = testConfiguration();
    configuration.tamPareto = 5;
    configuration.nDivisiones = 5;
    auto engine = populatedEngine(configuration, dir.file("salida.txt"));
    engine->aimObjective = c.objective;
    engine->aimAtMost = c.atMost;
    fillArchive(*engine, {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}});
    engine->actualizaLoc();
    Individuo& offered = engine->pob[0];
    setObjectives(offered, {c.candidate[0], c.candidate[1]});
    offered.violacion = 0;
    engine->FunPARETO(&offered);
    Objectives members;
    for (int j = 0; j < engine->nPareto; ++j) {
      members.emplace_back(engine->pareto[j].objetivos, engine->pareto[j].objetivos + 2);
    }
    EXPECT_EQ(members, c.members);
    EXPECT_TRUE(consistentGrid(*engine));
  }
}

int membersWithin(const std::string& csv, double atMost) {
  std::ifstream input(csv);
  std::string line;
  std::getline(input, line);
  int inside = 0;
  while (std::getline(input, line)) {
    inside += std::stod(line.substr(0, line.find(','))) <= atMost ? 1 : 0;
  }
  return inside;
}

// ZDT1 aimed at f1 <= 0.2 holds its whole archive there, over two and a half
// times the members of the run without, at the same evaluations; the summary
// and the JSON say so.
TEST(Aim, AnAimedRunHoldsItsWholeArchiveInTheRegion) {
  TemporaryDirectory dir;
  const std::vector<std::string> run = {"--problem", "zdt1", "--seed", "1", "--quiet"};
  std::vector<std::string> plain = run;
  plain.push_back(dir.file("plain.csv"));
  std::vector<std::string> aimed = run;
  for (const char* a : {"--aim-objective", "1", "--aim-at-most", "0.2"}) {
    aimed.emplace_back(a);
  }
  std::vector<std::string> aimedJson = aimed;
  aimed.push_back(dir.file("aimed.csv"));
  aimedJson.push_back(dir.file("aimed.json"));
  const ProcessResult p = runProgram(MICROAG_PROGRAM, plain);
  const ProcessResult a = runProgram(MICROAG_PROGRAM, aimed);
  ASSERT_EQ(p.state, 0) << p.errors;
  ASSERT_EQ(a.state, 0) << a.errors;
  ASSERT_EQ(runProgram(MICROAG_PROGRAM, aimedJson).state, 0);
  const int without = membersWithin(dir.file("plain.csv"), 0.2);
  const int with = membersWithin(dir.file("aimed.csv"), 0.2);
  EXPECT_EQ(with, 100);
  EXPECT_GE(2 * with, 5 * without) << with << " against " << without;
  EXPECT_NE(a.salida.find("members in the region f1 <= 0.2 " + std::to_string(with) + "\n"),
            std::string::npos)
      << a.salida;
  EXPECT_EQ(p.salida.find("region"), std::string::npos);
  const auto evaluations = [](const std::string& out) {
    const std::size_t from = out.find("evaluations ");
    return out.substr(from, out.find('\n', from) - from);
  };
  EXPECT_EQ(evaluations(a.salida), evaluations(p.salida));
  const nlohmann::json document = nlohmann::json::parse(std::ifstream(dir.file("aimed.json")));
  EXPECT_EQ(document["region"],
            (nlohmann::json{{"objective", 1}, {"at_most", 0.2}, {"members_inside", with}}));
  const ProcessResult beyond =
      runProgram(MICROAG_PROGRAM, {"--problem", "zdt1", "--aim-objective", "3", dir.file("x.csv")});
  EXPECT_EQ(beyond.state, 2);
  EXPECT_NE(beyond.errors.find("--aim-objective 3: must be from 0 to the number of objectives (2)"),
            std::string::npos)
      << beyond.errors;
}

}  // namespace
