// The anytime measures of microag-assess on traces whose areas, bands and
// runtime profiles are worked out by hand, the refusal of a trace measured
// against another reference, and the program on the traces of real runs:
// a run's trace in its CSV and in its JSON result counted once, the anytime
// report in the table and in JSON, and the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <microag/indicators/hypervolume.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include "assess/command_line.hpp"
#include "assess/trace.hpp"
#include "engine/number_text.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace microag {
namespace {

const double kReferenceHv = [] {
  const Reference r = problemReference("zdt1", 2);
  return hypervolume(r.front, r.point);
}();

// A zdt1 trace CSV whose records are (evaluations, hypervolume as a share of
// the reference front's).
std::string traceCsv(const std::vector<std::pair<int, double>>& records,
                     const std::string& point = "1.1,1.1") {
  std::string text = "# reference point: " + point +
                     "\n# reference front: zdt1, 2 objectives, 993 points\n"
                     "evaluations,cycles,members,hypervolume,igd+\n";
  for (const auto& [evaluations, share] : records) {
    text += std::to_string(evaluations) + ",1,5," + roundTripText(share * kReferenceHv) + ",0.5\n";
  }
  return text;
}

class AnytimeMeasures : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(dir.file(name)) << content;
    return dir.file(name);
  }
  Assessment assessmentOf(const std::vector<std::string>& files) {
    AssessmentOrder order;
    order.arguments = {files};
    order.names = {"A"};
    order.reference.problem = "zdt1";
    return assessCommand(order).problems.front();
  }
  std::vector<RunTrace> tracesOf(const std::vector<std::string>& files) {
    std::vector<RunTrace> traces;
    for (const std::string& f : files) {
      traces.push_back({f, *readTrace(f)});
    }
    return traces;
  }
  TemporaryDirectory dir;
};

// Run a: hypervolume 0 up to 1000 evaluations, half the reference's to 2000,
// then all of it; run b: 0.9 of it from 100 on.
TEST_F(AnytimeMeasures, AreasBandsAndProfilesOfTracesWorkedOutByHand) {
  const std::string front = write("front.txt", "0.5 0.5\n");
  const std::string a = write("a.csv", traceCsv({{100, 0.0}, {1000, 0.5}, {2000, 1.0}}));
  const std::string b = write("b.csv", traceCsv({{100, 0.9}, {2000, 0.9}}));
  const microag::Anytime anytime = assessAnytime(assessmentOf({front}), {tracesOf({a, b})});
  const GroupAnytime& g = anytime.groups.at(0);
  ASSERT_EQ(g.runs.size(), 2u);
  // (0 * 900 + 0.5 * 1000) / 2000 and 0.9 * 1900 / 2000.
  EXPECT_NEAR(g.areas[0], 0.25, 1e-12);
  EXPECT_NEAR(g.areas[1], 0.855, 1e-12);
  EXPECT_NEAR(g.area.median, 0.5525, 1e-12);
  // At 100 evaluations the runs hold 0 and 0.9: quartiles 0.225, 0.45, 0.675.
  ASSERT_EQ(g.hypervolume.evaluations, (std::vector<double>{100, 1000, 2000}));
  EXPECT_NEAR(g.hypervolume.firstQuartile[0], 0.225 * kReferenceHv, 1e-12);
  EXPECT_NEAR(g.hypervolume.median[0], 0.45 * kReferenceHv, 1e-12);
  EXPECT_NEAR(g.hypervolume.thirdQuartile[0], 0.675 * kReferenceHv, 1e-12);
  EXPECT_NEAR(g.hypervolume.median[1], 0.7 * kReferenceHv, 1e-12);
  // Targets (1 - 10^(-k/5)) of the reference: b reaches k = 0..5 at 100, a
  // k = 0 and 1 at 1000 and all 16 at 2000.
  std::vector<double> expected(6, 100.0);
  expected.insert(expected.end(), 2, 1000.0);
  expected.insert(expected.end(), 14, 2000.0);
  EXPECT_EQ(g.reached, expected);
  EXPECT_EQ(g.pairs, 32u);
  EXPECT_NE(anytimeTable(anytime).find("68.75 %"), std::string::npos) << anytimeTable(anytime);
}

TEST_F(AnytimeMeasures, ATraceOfAnotherReferenceOrWithoutRecordsIsRefusedNamingTheFile) {
  const std::string front = write("front.txt", "0.5 0.5\n");
  const std::string other = write("other.csv", traceCsv({{100, 0.5}}, "2,2"));
  const std::string empty = write("empty.csv", traceCsv({}));
  const std::string badLine = write("bad.csv", traceCsv({{100, 0.5}}) + "200,1,x,0,0\n");
  const Assessment e = assessmentOf({front});
  for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
           {other, "reference point (2, 2)"}, {empty, "no record"}}) {
    try {
      assessAnytime(e, {tracesOf({file})});
      ADD_FAILURE() << file;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(readTrace(badLine), std::runtime_error);
  // Counts that no integer holds, or that are not whole, are refused before
  // any conversion.
  for (const char* record : {"1e300,1,10,0,0\n", "100,1e300,10,0,0\n", "100,1,-1,0,0\n",
                             "100,1.5,10,0,0\n", "100,1,inf,0,0\n"}) {
    const std::string bad = write("count.csv", traceCsv({{100, 0.5}}) + record);
    try {
      readTrace(bad);
      ADD_FAILURE() << record;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("is not a count"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_THROW(assessAnytime(e, {{}}), std::runtime_error);
}

TEST(AnytimeProgram, TheTracesOfRealRunsGiveTheReportAndThePictures) {
  TemporaryDirectory dir;
  for (const char* seed : {"1", "2", "3"}) {
    const std::string run = dir.file(std::string("runs/run-") + seed);
    std::filesystem::create_directories(dir.file("runs"));
    const ProcessResult r = runProgram(
        MICROAG_PROGRAM, {"--problem", "zdt1", "--seed", seed, "--preset", "study", "--quiet",
                          "--evaluations", "3000", "--trace", run + ".trace.csv", run + ".json"});
    ASSERT_EQ(r.state, 0) << r.errors;
  }
  const ProcessResult table =
      runProgram(MICROAG_ASSESS_PROGRAM, {dir.file("runs"), "--convergence", dir.file("c.png"),
                                          "--runtime-profile", dir.file("p.svg")});
  ASSERT_EQ(table.state, 0) << table.errors;
  EXPECT_NE(table.salida.find("\nanytime: "), std::string::npos) << table.salida;
  EXPECT_GT(std::filesystem::file_size(dir.file("c.png")), 1000u);
  EXPECT_GT(std::filesystem::file_size(dir.file("p.svg")), 1000u);

  const ProcessResult json =
      runProgram(MICROAG_ASSESS_PROGRAM, {"--format", "json", dir.file("runs")});
  ASSERT_EQ(json.state, 0) << json.errors;
  const nlohmann::json document = nlohmann::json::parse(json.salida);
  // Each run's trace is in its CSV and in its JSON result: counted once.
  EXPECT_EQ(document["anytime"]["groups"][0]["runs"].size(), 3u);
  EXPECT_EQ(document["anytime"]["targets"].size(), kTargets);

  std::ofstream(dir.file("plain.txt")) << "0.5 0.5\n";
  const ProcessResult none = runProgram(
      MICROAG_ASSESS_PROGRAM,
      {"--problem", "zdt1", dir.file("plain.txt"), "--convergence", dir.file("none.png")});
  EXPECT_EQ(none.state, 2);
  EXPECT_NE(none.errors.find("the group A has no trace"), std::string::npos) << none.errors;
}

}  // namespace
}  // namespace microag
