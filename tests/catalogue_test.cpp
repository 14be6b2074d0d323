// The catalogue of problems: each formula at points on and off its front, the
// constrained problems' violation counts, the lookup by name, the defaults,
// evaluation through the encoding without allocating, and a short run of
// every problem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <microag/engine/seed_time.hpp>
#include <microag/problem/binh_korn.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/problem/dtlz2.hpp>
#include <microag/problem/osyczka_kundu.hpp>
#include <microag/problem/srinivas.hpp>
#include <microag/problem/tanaka.hpp>
#include <microag/problem/wfg.hpp>
#include <microag/problem/zdt.hpp>
#include "problem/catalogue_parts.hpp"
#include "support/allocation_counter.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// Used as an absolute bound where the expected value is near 1, and scaled by magnitude in
// expectObjectives.
constexpr double kTolerance = 1e-9;

// Compares as many objectives as expectedValues holds, so obtainedOnes must point to at least that
// many values. The bound is absolute near zero and relative for large values: 1e-9 for an expected
// 0, about 1.7e-6 for an expected -1700.
void expectObjectives(const std::vector<double>& expectedValues, const double* obtainedOnes,
                      const std::string& testCase) {
  for (std::size_t i = 0; i < expectedValues.size(); ++i) {
    EXPECT_NEAR(obtainedOnes[i], expectedValues[i],
                kTolerance * (1.0 + std::fabs(expectedValues[i])))
        << testCase << ", objective " << i;
  }
}

// A 30-cycle run of the problem with its defaults for nObj objectives, or
// with the first nVariables of them when nVariables is above 0.
Configuration shortConfiguration(const Problem& p, int nObj, int nVariables = 0) {
  Configuration c = builtInConfiguration();
  c.nCiclos = 30;
  c.nObj = nObj;
  c.variables = p.variables(nObj);
  if (nVariables > 0) {
    // Keeps the leading variables with their own bounds: zdt4 cut to 3 keeps x1 in [0, 1] and two
    // variables in [-5, 5]. A count above the default would append zeroed variables instead.
    c.variables.resize(static_cast<std::size_t>(nVariables));
  }
  return c;
}

// Chromosomes whose every variable decodes to its lower bound (all digits 0)
// and to its upper bound (Gray digits that give binary digits all 1).
std::vector<int> lowerChromosome(const MicroAG& m) {
  return std::vector<int>(m.nBits, 0);
}
std::vector<int> upperChromosome(const MicroAG& m) {
  std::vector<int> c(m.nBits, 0);
  // In Gray code each binary digit is the parity of the Gray digits up to it, so 1 0 0 0 gives 1 1
  // 1 1. One leading 1 is enough for the whole chromosome because that parity carries on from one
  // variable into the next.
  c[0] = 1;
  return c;
}

}  // namespace

TEST(CatalogueLookup, FindsEveryProblemByItsNameAndNoOther) {
  // truss2 first: the default problem of microag.
  ASSERT_FALSE(catalogue().empty());
  EXPECT_EQ(catalogue().front().name, "truss2");
  std::string names;
  for (const Problem& p : catalogue()) {
    // Comparing addresses, not names, proves that the lookup returns the catalogue's own entry. If
    // two problems shared a name, one of them would get the other's address here.
    EXPECT_EQ(findProblem(p.name), &p) << p.name << " is not unique";
    EXPECT_FALSE(p.name.empty());
    // Names are joined with a comma and a space by problemNames, so a name holding either
    // character would make that list ambiguous.
    EXPECT_EQ(p.name.find_first_of(" ,\n"), std::string::npos) << '"' << p.name << '"';
    EXPECT_FALSE(p.description.empty()) << p.name;
    EXPECT_EQ(p.description.find('\n'), std::string::npos) << p.name;
    // Builds the expected list in catalogue order, with the separator before every name but the
    // first.
    names += (names.empty() ? "" : ", ") + p.name;
  }
  EXPECT_EQ(problemNames(), names);
  // A near miss must not match: the lookup neither trims the trailing space of "dtlz2 " nor
  // accepts "binh" as a prefix of binh-korn.
  for (const char* unknown : {"", "zdt5", "dtlz2 ", "binh"}) {
    EXPECT_EQ(findProblem(unknown), nullptr) << '"' << unknown << '"';
  }
  // Case aside, a name is the problem's.
  EXPECT_EQ(findProblem("ZDT1"), findProblem("zdt1"));
  EXPECT_EQ(findProblem("Binh-Korn"), findProblem("binh-korn"));
}

TEST(NearestNames, AreThoseASlipOfTypingExplainsBest) {
  struct Case {
    std::string text;
    std::vector<std::string> nearest;
  };
  // The candidates are a fixed list, so the expected answers do not change when the catalogue
  // grows. That is also why truss2, a real problem, finds nothing here.
  const std::vector<std::string> names = {"zdt1", "zdt2", "zdt6", "dtlz2", "binh-korn", "tanaka"};
  for (const Case& c : std::vector<Case>{
           {"zdt7", {"zdt1", "zdt2", "zdt6"}},  // every name one edit away
           {"ZTD1", {"zdt1"}},                  // two neighbours swapped, case aside
           {"dtzl2", {"dtlz2"}},
           {"zxy7", {}},  // two edits in four letters: too far
           {"kursawe", {}},
           {"dtlz22", {"dtlz2"}},
           {"binhkorn", {"binh-korn"}},
           {"TANAKE", {"tanaka"}},  // case aside
           {"", {}},
           {"truss2", {}},
       }) {
    // The names tied at the smallest distance come back in the order of the list. A swap of
    // neighbours counts as one slip, so ZTD1 gives zdt1 alone, as zdt2 would need a further
    // change.
    EXPECT_EQ(nearestNames(c.text, names), c.nearest) << c.text;
  }
  // The last two names are joined by "or" and the earlier ones by commas; an empty list gives an
  // empty text and a single name stands alone.
  EXPECT_EQ(alternatives({}), "");
  EXPECT_EQ(alternatives({"a"}), "a");
  EXPECT_EQ(alternatives({"a", "b", "c"}), "a, b or c");
}

TEST(CatalogueDefaults, GiveEachProblemItsStandardDomain) {
  // Only the first and last variables are compared, which is enough for domains that are uniform
  // after x1 or follow a pattern. A domain with irregular bounds in the middle needs its own
  // check, as osyczka-kundu has at the end of this test.
  struct Case {
    std::string name;
    int nObj;
    bool scalable;
    std::size_t nVariables;
    int minimum;
    Variable first;
    Variable last;
  };
  // Each row gives name, objectives, whether they scale, default variable count, minimum count,
  // then the first and last variable as lower bound, upper bound and precision. For the WFG rows
  // variable i runs to 2i, so the first ends at 2 and the 24th at 48.
  const std::vector<Case> testCases = {
      {"truss2", 2, false, 5, 3, {0.05, 0.15, 2}, {1.05, 1.015, 2}},
      {"kursawe", 2, false, 3, 3, {-5, 5, 3}, {-5, 5, 3}},
      {"zdt1", 2, false, 30, 2, {0, 1, 4}, {0, 1, 4}},
      {"zdt2", 2, false, 30, 2, {0, 1, 4}, {0, 1, 4}},
      {"zdt3", 2, false, 30, 2, {0, 1, 4}, {0, 1, 4}},
      {"zdt4", 2, false, 10, 2, {0, 1, 4}, {-5, 5, 4}},
      {"zdt6", 2, false, 10, 2, {0, 1, 4}, {0, 1, 4}},
      {"dtlz1", 3, true, 7, 3, {0, 1, 4}, {0, 1, 4}},
      {"dtlz2", 3, true, 12, 3, {0, 1, 4}, {0, 1, 4}},
      {"dtlz3", 3, true, 12, 3, {0, 1, 4}, {0, 1, 4}},
      {"dtlz4", 3, true, 12, 3, {0, 1, 4}, {0, 1, 4}},
      {"dtlz5", 3, true, 12, 3, {0, 1, 4}, {0, 1, 4}},
      {"dtlz6", 3, true, 12, 3, {0, 1, 4}, {0, 1, 4}},
      {"dtlz7", 3, true, 22, 3, {0, 1, 4}, {0, 1, 4}},
      {"wfg1", 2, true, 24, 5, {0, 2, 4}, {0, 48, 4}},
      {"wfg2", 2, true, 24, 6, {0, 2, 4}, {0, 48, 4}},
      {"wfg3", 2, true, 24, 6, {0, 2, 4}, {0, 48, 4}},
      {"wfg4", 2, true, 24, 5, {0, 2, 4}, {0, 48, 4}},
      {"wfg9", 2, true, 24, 5, {0, 2, 4}, {0, 48, 4}},
      {"binh-korn", 2, false, 2, 2, {0, 5, 4}, {0, 3, 4}},
      {"osyczka-kundu", 2, false, 6, 6, {0, 10, 4}, {0, 10, 4}},
      {"srinivas", 2, false, 2, 2, {-20, 20, 4}, {-20, 20, 4}},
      {"tanaka", 2, false, 2, 2, {0, pi, 4}, {0, pi, 4}},
  };
  for (const Case& testCase : testCases) {
    const Problem* p = findProblem(testCase.name);
    // Fatal, because p is dereferenced from here on.
    ASSERT_NE(p, nullptr) << testCase.name;
    EXPECT_EQ(p->nObj, testCase.nObj) << testCase.name;
    EXPECT_EQ(p->scalableObjectives, testCase.scalable) << testCase.name;
    EXPECT_EQ(p->minimumVariables(p->nObj), testCase.minimum) << testCase.name;
    const std::vector<Variable> v = p->variables(p->nObj);
    // Fatal as well: front() and back() need a non-empty vector, and every expected count is above
    // 0.
    ASSERT_EQ(v.size(), testCase.nVariables) << testCase.name;
    for (const auto& [obtained, expectedValue] :
         {std::pair{v.front(), testCase.first}, std::pair{v.back(), testCase.last}}) {
      // Bounds are compared exactly, so a default must be the same constant as in the table and
      // not a rounded one; for tanaka that means the library's own pi.
      EXPECT_EQ(obtained.linf, expectedValue.linf) << testCase.name;
      EXPECT_EQ(obtained.lsup, expectedValue.lsup) << testCase.name;
      EXPECT_EQ(obtained.precision, expectedValue.precision) << testCase.name;
    }
  }
  const std::vector<Variable> osy = findProblem("osyczka-kundu")->variables(2);
  const std::vector<double> upperOnes = {10, 10, 5, 6, 5, 10};
  const std::vector<double> lowerOnes = {0, 0, 1, 0, 1, 0};
  // Indexing the two six-value tables by osy.size() stays in range because the loop above has
  // already asserted six variables for this problem.
  for (std::size_t i = 0; i < osy.size(); ++i) {
    EXPECT_EQ(osy[i].linf, lowerOnes[i]) << "osyczka-kundu variable " << i;
    EXPECT_EQ(osy[i].lsup, upperOnes[i]) << "osyczka-kundu variable " << i;
  }
}

TEST(CatalogueDefaults, ListingSummarisesTheDefaultVariables) {
  // Neighbouring variables with equal bounds are merged into a range, and the precision is written
  // once at the end when all share it. Bounds that grow as 2i are written as a formula, and
  // differing precisions, as in the third case, are given per variable.
  EXPECT_EQ(variablesSummary(findProblem("zdt4")->variables(2)),
            "x1 in [0, 1], x2..x10 in [-5, 5] at precision 4");
  EXPECT_EQ(variablesSummary(findProblem("wfg1")->variables(2)),
            "x1..x24, xi in [0, 2i] at precision 4");
  EXPECT_EQ(variablesSummary({{0, 1, 2}, {0, 1, 3}}),
            "x1 in [0, 1] at precision 2, x2 in [0, 1] at precision 3");
  const std::string list = catalogueList();
  // The match includes spacing and line breaks, so a change to the listing's column widths or
  // indentation must be made here too.
  EXPECT_NE(list.find("zdt1           ZDT1 (Zitzler, Deb, Thiele 2000): convex front\n"
                      "                 2 objectives; x1..x30 in [0, 1] at precision 4; no "
                      "constraints\n"),
            std::string::npos)
      << list;
  // Not tied to a problem's name: an entry with six constraints, such as osyczka-kundu, satisfies
  // it.
  EXPECT_NE(list.find("; 6 constraints\n"), std::string::npos) << list;
}

TEST(ZdtFormulas, TheFamilyHasNoFifthMember) {
  double f[2];
  const double x[2] = {0.5, 0.5};
  // The number 5 must be refused both when evaluating and when building the problem, so neither
  // path can fall through to another member's formula. The contents of f are never read.
  EXPECT_THROW(evaluateZdt(5, x, 2, f), std::invalid_argument);
  EXPECT_THROW(zdtProblem(5), std::invalid_argument);
}

TEST(CatalogueDefaults, Dtlz2TakesNineVariablesMoreThanItsObjectives) {
  const Problem* p = findProblem("dtlz2");
  ASSERT_NE(p, nullptr);
  for (const int m : {1, 2, 3, 5, 8}) {
    // The m - 1 position variables are followed by 10 distance variables, giving m + 9 in all: 12
    // for 3 objectives, and 10 for a single one, which has no position variable.
    EXPECT_EQ(p->variables(m).size(), static_cast<std::size_t>(m + 9)) << m;
    EXPECT_EQ(p->minimumVariables(m), m) << m;
  }
}

TEST(ZdtFormulas, PointsWithOnlyX1SetLieOnTheFront) {
  struct Case {
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    int id;
    double (*front)(double f1);
  };
  const Case testCases[] = {
      {1, [](double f1) { return 1 - std::sqrt(f1); }},
      {2, [](double f1) { return 1 - f1 * f1; }},
      {3, [](double f1) { return 1 - std::sqrt(f1) - f1 * std::sin(10 * pi * f1); }},
      {4, [](double f1) { return 1 - std::sqrt(f1); }},
      {6, [](double f1) { return 1 - f1 * f1; }},
  };
  for (const Case& testCase : testCases) {
    // Two is the smallest size the family accepts, with a single variable behind x1.
    for (const int n : {2, 10, 30}) {
      for (const double t : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) {
        // With x2 to xn at 0 the distance function g is 1, its minimum, for each of these members.
        // For zdt4 the 10(n - 1) term and the cosines at 0 cancel out.
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        x[0] = t;
        double f[2];
        evaluateZdt(testCase.id, x.data(), n, f);
        const std::string where = "zdt" + std::to_string(testCase.id) + " n " + std::to_string(n) +
                                  " x1 " + std::to_string(t);
        // In zdt6 the first objective is not x1 but 1 - exp(-4 x1) sin^6(6 pi x1), so x1 = 0 gives
        // f1 = 1.
        if (testCase.id != 6) {
          EXPECT_DOUBLE_EQ(f[0], t) << where;
        }
        // The front is taken at the obtained f1 and not at t, which lets the same check serve
        // zdt6.
        EXPECT_NEAR(f[1], testCase.front(f[0]), kTolerance) << where;
      }
    }
  }
}

TEST(ZdtFormulas, PointsOffTheFrontGiveTheirKnownObjectives) {
  struct Case {
    const char* name;
    int id;
    std::vector<double> x;
    std::vector<double> f;
  };
  // Builds n values: x1 first, then n - 1 copies of rest.
  auto point = [](int n, double x1, double rest) {
    std::vector<double> x(static_cast<std::size_t>(n), rest);
    x[0] = x1;
    return x;
  };
  // For zdt1 at {0.25, 1}, g = 1 + 9 * 1 = 10 and f2 = 10 (1 - sqrt(0.25 / 10)) = 8.4189. For zdt4
  // with nine variables at 1, g = 1 + 90 + 9 (1 - 10) = 10, so f2 = 10 (1 - sqrt(0.05)) = 7.7639.
  const std::vector<Case> testCases = {
      {"zdt1", 1, point(30, 0.5, 0.5), {0.5, 3.8416876048223}},
      {"zdt1 at two variables", 1, {0.25, 1.0}, {0.25, 8.418861169915811}},
      {"zdt2", 2, point(30, 0.5, 0.5), {0.5, 5.454545454545455}},
      {"zdt3", 3, point(30, 0.25, 0.5), {0.25, 4.077396060044142}},
      {"zdt4", 4, point(10, 0.5, 1.0), {0.5, 7.76393202250021}},
      {"zdt6", 6, point(10, 0.1, 0.5), {0.5039560461397534, 8.538426083619132}},
  };
  for (const Case& testCase : testCases) {
    double f[2];
    evaluateZdt(testCase.id, testCase.x.data(), static_cast<int>(testCase.x.size()), f);
    expectObjectives(testCase.f, f, testCase.name);
  }
}

TEST(Dtlz2Formula, PointsWithTheDistanceVariablesAtOneHalfLieOnTheUnitSphere) {
  for (const int m : {2, 3, 5}) {
    for (const double position : {0.0, 0.2, 0.5, 0.7, 1.0}) {
      std::vector<double> x(static_cast<std::size_t>(m + 9), 0.5);
      for (int j = 0; j < m - 1; ++j) {
        // Spreads the position variables 0.3 apart and wraps them back into the unit interval, so
        // the angles differ from one another: a start of 0.2 gives 0.2, 0.5, 0.8 and then about
        // 0.1.
        x[j] = std::fmod(position + 0.3 * j, 1.0);
      }
      std::vector<double> f(static_cast<std::size_t>(m));
      evaluateDtlz2(x.data(), m + 9, m, f.data());
      double squares = 0.0;
      for (const double v : f) {
        // Objectives are products of sines and cosines over a quarter turn, so they cannot be
        // negative beyond rounding.
        EXPECT_GE(v, -kTolerance);
        squares += v * v;
      }
      EXPECT_NEAR(squares, 1.0, kTolerance) << m << " objectives, x0 " << position;
    }
  }
}

TEST(Dtlz2Formula, PointsGiveTheirKnownObjectives) {
  struct Case {
    const char* name;
    int nObj;
    std::vector<double> x;
    std::vector<double> f;
  };
  auto point = [](int nObj, std::vector<double> position, double distance) {
    // The argument holds the nObj - 1 position values; resize keeps them and fills the remaining
    // 10 places with the distance value.
    position.resize(static_cast<std::size_t>(nObj + 9), distance);
    return position;
  };
  // Off the front, ten distance variables at 0 give g = 10 * 0.25 = 2.5 and a radius of 3.5, so
  // the first objective is 3.5 * 0.5 = 1.75. On it, a position of 1/3 is an angle of 30 degrees,
  // hence sqrt(0.75) and 0.5.
  const std::vector<Case> testCases = {
      {"2 objectives on the front", 2, point(2, {1.0 / 3}, 0.5), {std::sqrt(0.75), 0.5}},
      {"3 objectives on the front", 3, point(3, {0.5, 0.5}, 0.5), {0.5, 0.5, std::sqrt(0.5)}},
      {"3 objectives off the front",
       3,
       point(3, {0.5, 0.5}, 0.0),
       {1.75, 1.75, 3.5 * std::sqrt(0.5)}},
      {"4 objectives, x0 at 1", 4, point(4, {1.0, 0.0, 0.0}, 0.5), {0.0, 0.0, 0.0, 1.0}},
      {"1 objective is the radius", 1, point(1, {}, 1.0), {3.5}},
  };
  for (const Case& testCase : testCases) {
    std::vector<double> f(static_cast<std::size_t>(testCase.nObj));
    evaluateDtlz2(testCase.x.data(), static_cast<int>(testCase.x.size()), testCase.nObj, f.data());
    expectObjectives(testCase.f, f.data(), testCase.name);
  }
}

// WFG4 to WFG9 reach their concave front, the sum of (f_m / 2m)^2 = 1, at any
// position values where the distance values are the paper's Pareto set:
// 0.35 after the bias, which for WFG8 reads the variables before it as they
// were and for WFG9 the ones after it (pagmo2 reads WFG8 otherwise).
TEST(WfgFormulas, TheParetoSetReachesTheConcaveFront) {
  // The bias of WFG7 to WFG9: y^(0.02 + 49.98 v(u)); its value 0.35 at u.
  const auto biasedTo035 = [](double u) {
    const double a = 0.98 / 49.98;
    const double v = a - (1.0 - 2.0 * u) * std::fabs(std::floor(0.5 - u) + a);
    return std::pow(0.35, 1.0 / (0.02 + 49.98 * v));
  };
  // The fixed seed makes a failing point come back on the next run.
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  for (int id = 4; id <= 9; ++id) {
    for (const int nObj : {2, 3, 5}) {
      // The number of position variables k must be a multiple of nObj - 1, so that each position
      // group gets the same number, here two. Six distance variables follow.
      const int k = 2 * (nObj - 1);
      const int n = k + 6;
      for (int point = 0; point < 50; ++point) {
        std::vector<double> y(static_cast<std::size_t>(n), 0.35);
        for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i) {
          y[i] = u01(rng);
        }
        if (id == 8) {
          // Runs upwards because each value depends on the mean of all those before it, which must
          // already be final.
          for (std::size_t i = static_cast<std::size_t>(k); i < y.size(); ++i) {
            y[i] = biasedTo035(std::accumulate(y.begin(), y.begin() + static_cast<long>(i), 0.0) /
                               static_cast<double>(i));
          }
        }
        if (id == 9) {
          // Runs downwards because each value depends on the mean of those after it. The last
          // variable has none after it and stays at 0.35. The test decrements i before the body,
          // so with k = 2 and n = 8 the body sees 6 down to 2 and the unsigned index never wraps.
          for (std::size_t i = y.size() - 1; i-- > static_cast<std::size_t>(k);) {
            y[i] = biasedTo035(std::accumulate(y.begin() + static_cast<long>(i) + 1, y.end(), 0.0) /
                               static_cast<double>(y.size() - i - 1));
          }
        }
        std::vector<double> z(y.size());
        for (std::size_t i = 0; i < y.size(); ++i) {
          // evaluateWfg takes variables in their own domain, where the one at index i spans 0 to
          // 2(i + 1), so the unit values are scaled up first.
          z[i] = 2.0 * static_cast<double>(i + 1) * y[i];
        }
        std::vector<double> f(static_cast<std::size_t>(nObj));
        evaluateWfg(id, z.data(), n, nObj, k, f.data());
        double radio = 0.0;
        for (std::size_t m = 0; m < f.size(); ++m) {
          radio += std::pow(f[m] / (2.0 * static_cast<double>(m + 1)), 2.0);
        }
        // Fatal, so a broken formula reports one point and not hundreds.
        ASSERT_NEAR(radio, 1.0, 1e-9) << "wfg" << id << " with " << nObj << " objectives";
      }
    }
  }
}

TEST(ConstrainedFormulas, CountTheConstraintsAPointViolates) {
  struct Case {
    const char* name;
    int (*violations)(const double*);
    std::vector<double> x;
    int expectedOnes;
  };
  // Points on a boundary count as feasible. For binh-korn, {0, 0} gives (0 - 5)^2 + 0 = 25,
  // exactly the limit, while {0, 3} gives 34 and violates it. For srinivas, {-2.5, 2.5} gives -2.5
  // - 7.5 + 10 = 0, which is allowed, and {0, 0} gives 10, which is not.
  const std::vector<Case> testCases = {
      {"binh-korn inside both", binhKornViolations, {1, 1}, 0},
      {"binh-korn on the first circle", binhKornViolations, {0, 0}, 0},
      {"binh-korn outside the first circle", binhKornViolations, {0, 3}, 1},
      {"binh-korn inside the second circle", binhKornViolations, {8, -3}, 1},
      {"binh-korn both", binhKornViolations, {10, -4}, 2},
      {"osyczka-kundu on every boundary", osyczkaKunduViolations, {5, 1, 5, 0, 5, 0}, 0},
      {"osyczka-kundu x1 + x2 below 2", osyczkaKunduViolations, {0, 0, 1, 0, 1, 0}, 1},
      {"osyczka-kundu x2 - x1 above 2", osyczkaKunduViolations, {0, 3, 3, 0, 5, 0}, 1},
      {"osyczka-kundu x1 - 3 x2 above 2", osyczkaKunduViolations, {5, 0, 3, 0, 5, 0}, 1},
      {"osyczka-kundu x1 + x2 above 6 and x4 too large",
       osyczkaKunduViolations,
       {10, 10, 5, 6, 5, 10},
       2},
      {"osyczka-kundu three", osyczkaKunduViolations, {0, 0, 3, 6, 3, 0}, 3},
      {"srinivas feasible", srinivasViolations, {0, 5}, 0},
      {"srinivas on the line", srinivasViolations, {-2.5, 2.5}, 0},
      {"srinivas below the line", srinivasViolations, {0, 0}, 1},
      {"srinivas outside the circle", srinivasViolations, {20, 20}, 1},
      {"srinivas both", srinivasViolations, {-20, -20}, 2},
      {"tanaka feasible", tanakaViolations, {1, 0.5}, 0},
      {"tanaka on the disc's edge", tanakaViolations, {1, 1}, 0},
      {"tanaka at the origin", tanakaViolations, {0, 0}, 1},
      {"tanaka on the axis inside the curve", tanakaViolations, {1, 0}, 1},
      {"tanaka outside the disc", tanakaViolations, {pi, pi}, 1},
      {"tanaka both", tanakaViolations, {0.9, -0.1}, 2},
  };
  for (const Case& testCase : testCases) {
    EXPECT_EQ(testCase.violations(testCase.x.data()), testCase.expectedOnes) << testCase.name;
  }
}

TEST(ConstrainedFormulas, PointsGiveTheirKnownObjectives) {
  struct Case {
    const char* name;
    void (*evalua)(const double*, double*);
    std::vector<double> x;
    std::vector<double> f;
  };
  // For osyczka-kundu at {5, 1, 5, 0, 5, 0}, f1 = -(25 * 9 + 1 + 16 + 16 + 16) = -274 and f2 = 25
  // + 1 + 25 + 25 = 76. Its first objective is negated because the problem is written as a
  // minimisation.
  const std::vector<Case> testCases = {
      {"binh-korn", evaluateBinhKorn, {1, 1}, {8, 32}},
      {"binh-korn at the origin", evaluateBinhKorn, {0, 0}, {0, 50}},
      {"osyczka-kundu at its front's end", evaluateOsyczkaKundu, {5, 1, 5, 0, 5, 0}, {-274, 76}},
      {"osyczka-kundu", evaluateOsyczkaKundu, {1, 2, 3, 4, 5, 6}, {-45, 91}},
      {"srinivas", evaluateSrinivas, {0, 5}, {22, -16}},
      {"srinivas on its front", evaluateSrinivas, {-2.5, 2.5}, {24.5, -24.75}},
      {"tanaka", evaluateTanaka, {1, 0.5}, {1, 0.5}},
  };
  for (const Case& testCase : testCases) {
    double f[2];
    testCase.evalua(testCase.x.data(), f);
    expectObjectives(testCase.f, f, testCase.name);
  }
}

TEST(CatalogueProblems, EvaluateTheirBoundsThroughTheEncoding) {
  struct Case {
    std::string name;
    int nObj;
    int nVariables;  // 0: the defaults
    std::vector<double> lower;
    std::vector<double> upper;
    int lowerViolations;
    int upperViolations;
  };
  // The zdt4 rows show that the variable count reaches the formula: at the lower bounds each
  // variable after x1 adds 10 + 25 - 10 = 25 to g, so ten variables give 1 + 9 * 25 = 226 and
  // three give 51.
  const std::vector<Case> testCases = {
      {"truss2",
       2,
       0,
       {-19.630273029946494, 0.33541363043795624},
       {-19.16921998138568, 0.7082740521215226},
       0,
       0},
      {"kursawe",
       2,
       0,
       {-4.8623346886842835, 20.11230184299528},
       {-4.8623346886842835, 1.631088067335587},
       0,
       0},
      {"zdt1", 2, 0, {0, 1}, {1, 6.83772233983162}, 0, 0},
      {"zdt2", 2, 0, {0, 1}, {1, 9.9}, 0, 0},
      {"zdt3", 2, 0, {0, 1}, {1, 6.83772233983162}, 0, 0},
      {"zdt4", 2, 0, {0, 226}, {1, 210.9667036216271}, 0, 0},
      {"zdt4", 2, 3, {0, 51}, {1, 43.85857157145715}, 0, 0},
      {"zdt6", 2, 0, {1, 0}, {1, 9.9}, 0, 0},
      {"dtlz2", 3, 0, {3.5, 0, 0}, {0, 0, 3.5}, 0, 0},
      {"dtlz2", 4, 0, {3.5, 0, 0, 0}, {0, 0, 0, 3.5}, 0, 0},
      {"binh-korn", 2, 0, {0, 50}, {136, 4}, 0, 0},
      {"osyczka-kundu", 2, 0, {-120, 2}, {-1700, 386}, 1, 2},
      {"srinivas", 2, 0, {927, -621}, {687, -181}, 2, 1},
      {"tanaka", 2, 0, {0, 0}, {pi, pi}, 1, 1},
  };
  TemporaryDirectory dir;
  for (const Case& testCase : testCases) {
    const Problem* p = findProblem(testCase.name);
    ASSERT_NE(p, nullptr) << testCase.name;
    // The path's text lives only until the end of this statement, so the pointer passed here must
    // not be used later. Every case reuses one file name, as nothing in this test reads the
    // output.
    const auto engine = createProblem(
        *p, shortConfiguration(*p, testCase.nObj, testCase.nVariables), dir.file("salida").c_str());
    const std::string where =
        testCase.name + " with " + std::to_string(engine->ngenes) + " variables at the ";
    std::vector<double> f(static_cast<std::size_t>(testCase.nObj));
    std::vector<int> c = lowerChromosome(*engine);
    engine->evalua(c.data(), f.data());
    expectObjectives(testCase.lower, f.data(), where + "lower bounds");
    // Problems without constraints must answer 0 here too, so callers need no special case for
    // them.
    EXPECT_EQ(engine->restricciones(c.data()), testCase.lowerViolations) << where << "lower";
    c = upperChromosome(*engine);
    engine->evalua(c.data(), f.data());
    expectObjectives(testCase.upper, f.data(), where + "upper bounds");
    EXPECT_EQ(engine->restricciones(c.data()), testCase.upperViolations) << where << "upper";
  }
}

TEST(CatalogueProblems, EvaluateWithoutAllocating) {
  TemporaryDirectory dir;
  for (const Problem& p : catalogue()) {
    const auto engine = createProblem(p, shortConfiguration(p, p.nObj), dir.file("salida").c_str());
    std::vector<int> lower = lowerChromosome(*engine);
    std::vector<int> upper = upperChromosome(*engine);
    std::vector<double> f(static_cast<std::size_t>(p.nObj));
    // The engine, chromosomes and objective vector are built before counting starts, so only the
    // evaluation and the constraint check are measured. Anything added inside this lambda that
    // allocates, such as a message string, would fail the test.
    EXPECT_EQ(countAllocations([&] {
                for (int* c : {lower.data(), upper.data()}) {
                  engine->evalua(c, f.data());
                  static_cast<void>(engine->restricciones(c));
                }
              }),
              0)
        << p.name;
  }
}

TEST(CatalogueProblems, ShortRunWritesAFeasibleFront) {
  TemporaryDirectory dir;
  for (const Problem& p : catalogue()) {
    const std::string file = dir.file(p.name + ".txt");
    // Set before the engine is built, and again for each problem, so a run does not depend on
    // which problems came before it in the catalogue.
    setSeedTime(20240601);
    const auto engine = createProblem(p, shortConfiguration(p, p.nObj), file.c_str());
    engine->Alg();
    // Must come before the file is read below, so that the front is completely written.
    engine->terminaSalida();
    if (p.name == "c1-dtlz1") {
      // Skips the file checks as well as the feasibility ones for this problem.
      continue;  // a short run does not reach its thin feasible band
    }
    EXPECT_GE(engine->nPareto, 1) << p.name;
    for (int i = 0; i < engine->nPareto; ++i) {
      EXPECT_EQ(engine->restricciones(engine->pareto[i].cromosoma), 0) << p.name << " " << i;
    }
    std::istringstream lines(readFile(file));
    int lineCount = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) {
      std::istringstream values(line);
      int valueCount = 0;
      // Extraction stops at the first text that is not a number, so a malformed value shows up as
      // a short valueCount below.
      for (double v; values >> v; ++valueCount) {
        EXPECT_TRUE(std::isfinite(v)) << p.name << ": " << line;
      }
      EXPECT_EQ(valueCount, p.nObj) << p.name << ": " << line;
    }
    // Ties the file to the engine's memory: one line for each member of the final front.
    EXPECT_EQ(lineCount, engine->nPareto) << p.name;
  }
  // Undoes setSeedTime, which outlives this test. The checks above are all non-fatal; an ASSERT
  // added there would return early and leave the fixed time in place for later tests.
  useRealTime();
}
