// Choosing members of a front: the knee and the highest trade-off of ZDT1's
// front lie at f1 = 1/4, where its slope is -1; equal ASF weights pick the
// point where the normalised objectives are equal; pseudo-weights, bounds,
// user normalisation, NaN points and ties; and the texts that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <microag/indicators/choice.hpp>

using namespace microag;

namespace {

// ZDT1's front, f2 = 1 - sqrt(f1), at 1001 points from f1 = 0 to 1.
Front zdt1Front() {
  Front f(2);
  for (int i = 0; i <= 1000; ++i) {
    const double f1 = i / 1000.0;
    f.add(std::vector<double>{f1, 1.0 - std::sqrt(f1)});
  }
  return f;
}

std::vector<std::size_t> chosen(const Front& f, const std::string& text) {
  return choose(f, parseChoice(text, f.nObj()));
}

TEST(Choice, PicksTheExpectedMembersOfZdt1sFront) {
  const Front f = zdt1Front();
  const struct {
    const char* text;
    double f1;  // of the first member chosen
  } cases[] = {
      {"knee", 0.25},
      {"tradeoff", 0.25},
      // max(f1, f2) least where f1 = 1 - sqrt(f1): f1 = ((sqrt 5 - 1) / 2)^2.
      {"asf:0.5,0.5", 0.381966},
      // A heavier weight on f2 pushes f2 down: 0.2 f1 = 0.8 (1 - sqrt f1).
      {"asf:0.2,0.8", 0.686292},
      // Pseudo-weights in the shares 1 - f1 to sqrt f1, equal at 0.381966.
      {"pseudo:1,1", 0.381966},
      {"min f1, f2<=0.3", 0.49},
      {"min f2, f1<0.09", 0.089},
      {" min f1 , f2 <= 0.3 ", 0.49},
  };
  for (const auto& c : cases) {
    const std::vector<std::size_t> m = chosen(f, c.text);
    ASSERT_EQ(m.size(), 1u) << c.text;
    EXPECT_NEAR(f[m[0]][0], c.f1, 0.0011) << c.text;
  }
  // Within bounds: every member, in the front's order.
  const std::vector<std::size_t> within = chosen(f, "f1>=0.5, f1<=0.51");
  ASSERT_EQ(within.size(), 11u);
  EXPECT_EQ(within.front(), 500u);
  EXPECT_EQ(within.back(), 510u);
  EXPECT_TRUE(chosen(f, "f1<0").empty());
  EXPECT_EQ(chosen(f, "tradeoff:3").size(), 3u);
}

TEST(Choice, AReferencePointAndTheUsersNormalisationMoveTheCompromise) {
  const Front f = zdt1Front();
  // Aimed at (0, 0.5): f1 = f2 - 0.5 where sqrt f1 = (sqrt 3 - 1) / 2.
  const std::size_t aimed = chosen(f, "asf:1,1@0,0.5")[0];
  EXPECT_NEAR(f[aimed][0], 0.133975, 0.0011);
  // f2 read over [0, 2] counts half: f1 = (1 - sqrt f1) / 2 at f1 = 1/4.
  const Normalisation wide = parseNormalisation("0,0:1,2", 2);
  const std::size_t widened = choose(f, parseChoice("asf:1,1", 2), wide)[0];
  EXPECT_NEAR(f[widened][0], 0.25, 0.0011);
}

TEST(Choice, LeavesOutNaNPointsAndBreaksTiesByTheLowestIndex) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Front f{{nan, 0.0}, {0.0, 1.0}, {0.4, 0.4}, {0.4, 0.4}, {1.0, 0.0}};
  EXPECT_EQ(chosen(f, "knee"), std::vector<std::size_t>{2});
  EXPECT_EQ(chosen(f, "asf:1,1"), std::vector<std::size_t>{2});
  EXPECT_EQ(chosen(f, "f2<=0.5"), (std::vector<std::size_t>{2, 3, 4}));
  // Three objectives: the plane through the three corners is f1+f2+f3 = 1.
  const Front g{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2, 0.2, 0.2}, {0.4, 0.4, 0.1}};
  EXPECT_EQ(chosen(g, "knee"), std::vector<std::size_t>{3});
  EXPECT_EQ(chosen(g, "min f3, f1<=0.5, f2<=0.5"), std::vector<std::size_t>{4});
}

TEST(Choice, RefusesTextsThatAreNotChoicesNamingThePart) {
  const struct {
    const char* text;
    const char* named;
  } cases[] = {
      {"", "empty"},           {"asf:1", "2 values"},          {"asf:1,0", "above 0"},
      {"asf:1,x", "'x'"},      {"pseudo:0,0", "not all be 0"}, {"pseudo:-1,2", "0 or more"},
      {"min f3", "f1 to f2"},  {"f0<=1", "f1 to f2"},          {"f1=1", "bound"},
      {"tradeoff:0", "whole"}, {"tradeoff:1.5", "whole"},      {"kneee", "bound"},
      {"f1<=inf", "finite"},
  };
  for (const auto& c : cases) {
    try {
      parseChoice(c.text, 2);
      ADD_FAILURE() << "'" << c.text << "' was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(parseNormalisation("0,0:1", 2), std::invalid_argument);
  EXPECT_THROW(parseNormalisation("0,1:1,1", 2), std::invalid_argument);
  EXPECT_THROW(choose(Front(2), parseChoice("knee", 2)), std::invalid_argument);
  EXPECT_THROW(choose(zdt1Front(), parseChoice("asf:1,1,1", 3)), std::invalid_argument);
}

}  // namespace
