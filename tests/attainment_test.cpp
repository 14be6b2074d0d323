// Empirical attainment surfaces: a study worked out by hand, the sweep
// against the definition counted point by point on random fronts, the level
// of each percentage, and microag-assess drawing them and refusing them for
// 3 objectives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "assess/attainment.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace microag {
namespace {

// The three fronts attain different regions, so levels 1 to 3 each give another surface. Level 1
// drops (3, 1), dominated by (2.5, 0.5). At level 3 the third front asks for y of at least 4,
// where x must reach 1, 1.5 and 0.5 for the three fronts, which leaves (1.5, 4).
TEST(Attainment, AStudyWorkedOutByHand) {
  const std::vector<Front> fronts = {Front{{1, 3}, {2, 2}, {3, 1}}, Front{{1.5, 2.5}, {2.5, 0.5}},
                                     Front{{0.5, 4}}};
  EXPECT_EQ(attainmentSurface(fronts, 1),
            (Surface{{0.5, 4}, {1, 3}, {1.5, 2.5}, {2, 2}, {2.5, 0.5}}));
  EXPECT_EQ(attainmentSurface(fronts, 2), (Surface{{1, 4}, {1.5, 3}, {2, 2.5}, {2.5, 2}, {3, 1}}));
  EXPECT_EQ(attainmentSurface(fronts, 3), (Surface{{1.5, 4}}));
  // An empty front, and a member that is not finite, attain nothing.
  const std::vector<Front> withEmpty = {Front{{1, 1}, {0, INFINITY}}, Front(2)};
  EXPECT_EQ(attainmentSurface(withEmpty, 1), (Surface{{1, 1}}));
  // Only the first of the two fronts attains anything, so no point reaches level 2 and the surface
  // is empty rather than an error.
  EXPECT_TRUE(attainmentSurface(withEmpty, 2).empty());
  // A level must lie from 1 to the number of fronts, here 3; both neighbours of that range throw,
  // as does a front of 3 objectives.
  EXPECT_THROW(attainmentSurface(fronts, 0), std::invalid_argument);
  EXPECT_THROW(attainmentSurface(fronts, 4), std::invalid_argument);
  EXPECT_THROW(attainmentSurface({Front{{1, 2, 3}}}, 1), std::invalid_argument);
}

// The minimal points of the points (x, y), x and y from the members'
// values, that at least k fronts weakly dominate, counted one by one.
Surface byDefinition(const std::vector<Front>& fronts, std::size_t k) {
  // A minimal point attained by k fronts takes its x from one member and its y from some member,
  // so the grid of these values holds every candidate. The sets also drop repeated values, so no
  // grid point occurs twice.
  std::set<double> xs;
  std::set<double> ys;
  for (const Front& f : fronts) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      xs.insert(f[i][0]);
      ys.insert(f[i][1]);
    }
  }
  Surface attained;
  for (const double x : xs) {
    for (const double y : ys) {
      std::size_t count = 0;
      for (const Front& f : fronts) {
        bool dominates = false;
        // Stopping at the first dominating member makes a front count once, however many of its
        // members dominate the point.
        for (std::size_t i = 0; i < f.size() && !dominates; ++i) {
          dominates = f[i][0] <= x && f[i][1] <= y;
        }
        count += dominates ? 1 : 0;
      }
      if (count >= k) {
        attained.push_back({x, y});
      }
    }
  }
  Surface minimal;
  for (const auto& p : attained) {
    const bool dominated = std::any_of(attained.begin(), attained.end(), [&](const auto& q) {
      // Grid points are distinct, so q != p excludes only p itself, and a q that is no worse in
      // both objectives is then better in one.
      return q != p && q[0] <= p[0] && q[1] <= p[1];
    });
    if (!dominated) {
      minimal.push_back(p);
    }
  }
  std::sort(minimal.begin(), minimal.end());
  return minimal;
}

TEST(Attainment, TheSweepGivesTheSurfacesOfTheDefinition) {
  // The fixed seed repeats the same fronts on every run with a given standard library. Another
  // library may draw others, which does no harm, since both sides of the comparison get the same
  // fronts.
  std::mt19937 generator(11);
  std::uniform_int_distribution<int> value(0, 12);  // whole numbers: ties in both objectives
  std::uniform_int_distribution<int> members(0, 5);
  for (int study = 0; study < 30; ++study) {
    // Studies cycle through 1 to 7 fronts: study 6 has 7 and study 7 has 1 again. Each starts
    // empty with 2 objectives, and a draw of 0 members leaves it so.
    std::vector<Front> fronts(1 + study % 7, Front(2));
    for (Front& f : fronts) {
      for (int i = members(generator); i > 0; --i) {
        f.add(std::vector<double>{double(value(generator)), double(value(generator))});
      }
    }
    for (std::size_t k = 1; k <= fronts.size(); ++k) {
      SCOPED_TRACE("study " + std::to_string(study) + ", k " + std::to_string(k));
      EXPECT_EQ(attainmentSurface(fronts, k), byDefinition(fronts, k));
    }
  }
}

TEST(Attainment, APercentageAsksForThatShareOfTheRunsRoundedUp) {
  // For 11 runs, 25% is 2.75 and gives 3, while 75% is 8.25 and gives 9. Exact shares stay as they
  // are, as 75% of 4 gives 3. One run at 25% still gives 1, because level 0 is refused by
  // attainmentSurface.
  const struct {
    double percent;
    std::size_t runs, k;
  } cases[] = {{50, 11, 6}, {50, 10, 5}, {25, 11, 3}, {75, 11, 9}, {25, 4, 1},
               {75, 4, 3},  {50, 1, 1},  {25, 1, 1},  {100, 7, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(attainmentCount(c.percent, c.runs), c.k) << c.percent << " of " << c.runs;
  }
}

TEST(AttainmentProgram, DrawsTheSurfacesAndGivesThemInJsonFor2ObjectivesOnly) {
  TemporaryDirectory dir;
  std::ofstream(dir.file("a.txt")) << "0.1 0.9\n0.5 0.4\n";
  std::ofstream(dir.file("b.txt")) << "0.2 0.7\n0.9 0.1\n";
  const ProcessResult r =
      runProgram(MICROAG_ASSESS_PROGRAM,
                 {"--problem", "zdt1", "--format", "json", dir.file("a.txt"), dir.file("b.txt"),
                  "--attainment", dir.file("eaf.png"), "--attainment-quartiles"});
  ASSERT_EQ(r.state, 0) << r.errors;
  // file_size throws when the picture is missing, and the bound rules out an empty or merely begun
  // file.
  EXPECT_GT(std::filesystem::file_size(dir.file("eaf.png")), 1000u);
  // The json is copied, not bound by reference, because the parsed document is a temporary that
  // ends with this statement.
  const nlohmann::json surfaces = nlohmann::json::parse(r.salida)["attainment"]["groups"][0];
  ASSERT_EQ(surfaces["surfaces"].size(), 3u);
  EXPECT_EQ(surfaces["surfaces"][1]["percent"], 50.0);
  // With 2 runs, 50% asks for 1 run, so the surface is all four points, none dominating another.
  // The next surface asks for both runs: (0.2, 0.9) is the first point that (0.1, 0.9) and (0.2,
  // 0.7) both dominate.
  EXPECT_EQ(surfaces["surfaces"][1]["points"],
            nlohmann::json::parse("[[0.1, 0.9], [0.2, 0.7], [0.5, 0.4], [0.9, 0.1]]"));
  EXPECT_EQ(surfaces["surfaces"][2]["points"],
            nlohmann::json::parse("[[0.2, 0.9], [0.5, 0.7], [0.9, 0.4]]"));

  std::ofstream(dir.file("c.txt")) << "0.5 0.5 0.5\n";
  const ProcessResult three =
      runProgram(MICROAG_ASSESS_PROGRAM,
                 {"--problem", "dtlz2", dir.file("c.txt"), "--attainment", dir.file("three.png")});
  EXPECT_EQ(three.state, 2);
  EXPECT_NE(three.errors.find("2 objectives"), std::string::npos) << three.errors;
  // The refusal must come before any drawing, so no picture is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("three.png")));
  const ProcessResult alone = runProgram(
      MICROAG_ASSESS_PROGRAM, {"--problem", "zdt1", dir.file("a.txt"), "--attainment-quartiles"});
  EXPECT_EQ(alone.state, 2);
  EXPECT_NE(alone.errors.find("only with --attainment"), std::string::npos) << alone.errors;
}

}  // namespace
}  // namespace microag
