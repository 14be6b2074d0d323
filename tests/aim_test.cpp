// A search that aims at a region of interest: its text read and refused; the
// full archive's choice of the member to give up (farthest outside first,
// over bounds on several objectives and around an aspiration point; the
// preset's rule once every member is inside, candidates outside declined),
// its grid kept consistent; and whole runs, which hold many more members in
// the region than the same runs without it, and say how many in the summary
// and the JSON result.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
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

// The text of the bounds and of the point as the registry's rows read it
// back, and what is refused, through the program's options.
TEST(Aim, TheRegionsTextIsReadBackAsGivenOrRefusedNamingWhy) {
  const struct {
    const char* option;
    const char* given;
    const char* read;  // the text read back, or nullptr when refused
    const char* refusal;
  } testCases[] = {
      {"aim", "f1<=0.2", "f1<=0.2", ""},
      {"aim", " f1 <= 0.2 , F2>=-1e3,f2<5,f1>0.1 ", "f1<=0.2,f2>=-1000,f2<5,f1>0.1", ""},
      {"aim", "", "", ""},
      {"aim-point", "0.3, 0.4", "0.3,0.4", ""},
      {"aim", "f1=0.2", nullptr, "--aim f1=0.2: 'f1=0.2' is not a bound such as f2<=0.3"},
      {"aim", "f0<=1", nullptr, "--aim f0<=1: 'f0' is not an objective: write f1, f2, ..."},
      {"aim", "f1<=0.2,", nullptr, "--aim f1<=0.2,: '' is not a bound such as f2<=0.3"},
      {"aim", "f1<=x", nullptr, "--aim f1<=x: 'x' is not a finite number"},
      {"aim", "f3<=1", nullptr,
       "--aim f3<=1: 'f3<=1' names an objective past the number of objectives (2)"},
      {"aim-point", "0.3,inf", nullptr, "--aim-point 0.3,inf: 'inf' is not a finite number"},
      {"aim-point", "0.3", nullptr,
       "--aim-point 0.3: must have one value per objective: 1 values for the number of "
       "objectives (2)"},
  };
  TemporaryDirectory dir;
  for (const auto& c : testCases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.given);
    const ProcessResult r =
        runProgram(MICROAG_PROGRAM, {"--problem", "zdt1", "--seed", "1", "--cycles", "1",
                                     std::string("--") + c.option, c.given, dir.file("r.json")});
    if (c.read == nullptr) {
      EXPECT_EQ(r.state, 2);
      EXPECT_NE(r.errors.find(c.refusal), std::string::npos) << r.errors;
      continue;
    }
    ASSERT_EQ(r.state, 0) << r.errors;
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(dir.file("r.json")));
    EXPECT_EQ(document["configuration"][c.option], c.read);
  }
  // A configuration file may give the lists as JSON arrays.
  const std::string file = dir.write(
      "aim.json", R"({"configuration": {"aim": ["f1<=0.5", "f2>=0.1"], "aim-point": [0.3, 0.4]}})");
  const ProcessResult r = runProgram(MICROAG_PROGRAM, {"--config", file, "--problem", "zdt1",
                                                       "--cycles", "1", dir.file("r.json")});
  ASSERT_EQ(r.state, 0) << r.errors;
  const nlohmann::json read = nlohmann::json::parse(std::ifstream(dir.file("r.json")));
  EXPECT_EQ(read["configuration"]["aim"], "f1<=0.5,f2>=0.1");
  EXPECT_EQ(read["configuration"]["aim-point"], "0.3,0.4");
}

// A region that a caller of the engine sets, past what the text reads.
TEST(Aim, TheEngineRefusesARegionThatIsNotOfItsObjectivesOrNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Region region;
    const char* parameter;
  } testCases[] = {
      {{{{2, ObjectiveBound::Relation::atMost, 1.0}}, {}}, "aimBounds"},
      {{{{0, ObjectiveBound::Relation::atMost, nan}}, {}}, "aimBounds"},
      {{{}, {0.5, nan}}, "aimPoint"},
      {{{}, {0.5, 0.5, 0.5}}, "aimPoint"},
  };
  for (const auto& c : testCases) {
    Configuration configuration = testConfiguration();
    configuration.aim = c.region;
    try {
      validateConfiguration(configuration);
      ADD_FAILURE() << c.parameter << ": accepted";
    } catch (const InvalidConfiguration& refusal) {
      EXPECT_EQ(refusal.parameter(), c.parameter) << refusal.what();
    }
  }
}

TEST(Aim, FullArchiveGivesUpTheFarthestOutsideTheRegionFirst) {
  const Objectives full = {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}};
  const struct {
    const char* testCase;
    const char* bounds;
    const char* point;
    std::vector<double> candidate;
    Objectives members;
  } testCases[] = {
      {"nearer than the farthest outside: takes its place",
       "f1<=1",
       "",
       {3, 4},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {3, 4}}},
      {"no nearer than the farthest outside: declined", "f1<=1", "", {9, -1}, full},
      {"every member and the candidate inside: the preset's rule (lowest cell)",
       "f1<=10",
       "",
       {3, 4},
       {{3, 4}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}}},
      {"every member inside, the candidate outside: declined", "f2<=8", "", {-1, 9}, full},
      // Beyond f1 <= 5 by 3 or beyond f2 <= 5 by 3 are as far: the first goes.
      {"two bounds: the farthest beyond either",
       "f1<=5,f2<=5",
       "",
       {3, 4},
       {{3, 4}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}}},
      {"two bounds and a candidate outside, nearer than the farthest",
       "f1<=5,f2<=5",
       "",
       {5.5, 2.5},
       {{5.5, 2.5}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}}},
      // (4, 4) dominates none and none dominates it: (4.5, 4.5) is in the cone
      // it dominates, and (0, 8) farthest from both cones.
      {"a point: the candidate in a cone takes the farthest's place",
       "",
       "4,4",
       {4.5, 4.5},
       {{4.5, 4.5}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}}},
      {"a point dominating every member, the candidate outside: declined",
       "",
       "-1,-1",
       {-2, 9},
       full},
      {"bounds and a point: the region is in both",
       "f1<=4",
       "4,4",
       {3.5, 4.5},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {3.5, 4.5}}},
  };
  for (const auto& c : testCases) {
    SCOPED_TRACE(c.testCase);
    TemporaryDirectory dir;
    Configuration configuration = testConfiguration();
    configuration.tamPareto = 5;
    configuration.nDivisiones = 5;
    auto engine = populatedEngine(configuration, dir.file("salida.txt"));
    engine->aim = Region{parseBounds(c.bounds), parsePoint(c.point)};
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
// and the JSON say so, and the JSON result read back as a configuration
// repeats the run.
TEST(Aim, AnAimedRunHoldsItsWholeArchiveInTheRegion) {
  TemporaryDirectory dir;
  const std::vector<std::string> run = {"--problem", "zdt1", "--seed", "1", "--quiet"};
  std::vector<std::string> plain = run;
  plain.push_back(dir.file("plain.csv"));
  std::vector<std::string> aimed = run;
  for (const char* a : {"--aim", "f1<=0.2"}) {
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
  EXPECT_NE(a.salida.find("members in the region f1<=0.2 " + std::to_string(with) + "\n"),
            std::string::npos)
      << a.salida;
  EXPECT_EQ(p.salida.find("region"), std::string::npos);
  const auto evaluations = [](const std::string& out) {
    const std::size_t from = out.find("evaluations ");
    return out.substr(from, out.find('\n', from) - from);
  };
  EXPECT_EQ(evaluations(a.salida), evaluations(p.salida));
  const nlohmann::json document = nlohmann::json::parse(std::ifstream(dir.file("aimed.json")));
  EXPECT_EQ(document["region"], (nlohmann::json{{"bounds", "f1<=0.2"}, {"members_inside", with}}));
  // The result, given back as the configuration, repeats the aimed run.
  ASSERT_EQ(runProgram(MICROAG_PROGRAM,
                       {"--config", dir.file("aimed.json"), "--quiet", dir.file("again.json")})
                .state,
            0);
  const nlohmann::json again = nlohmann::json::parse(std::ifstream(dir.file("again.json")));
  EXPECT_EQ(again["members"], document["members"]);
}

}  // namespace
