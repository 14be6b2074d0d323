// The reference fronts of the catalogue: every entry says how its front is
// had, and every problem has one, non-dominated, inside its reference point;
// the shipped data files are what the generator computes from the entries;
// the closed forms lie on their curves and pieces
// (ZDT3's piece ends and ZDT6's least f1 as published) and give the known
// hypervolumes of the continuous fronts; the computed fronts cover what the
// problems reach at random feasible points and in runs of the engine; and the
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <microag/engine/seed_time.hpp>
#include <microag/indicators/hypervolume.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include <microag/problem/c_dtlz.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/problem/kursawe.hpp>
#include "indicators/computed_fronts.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

// Puts reference fronts to three tests: against their own formulas and limits, against the entries
// and generator behind them, and against objective vectors that problems really reach. Tests get a
// front and its point from problemReference, by problem name and number of objectives. For the
// reachability tests, extension measures a front's width in each objective, Coverage turns that
// into tolerances, and each vector sampled or archived is then put to cover. extension starts from
// f[0], so the front must not be empty. The seed time is state outside the tests, so the test that
// runs the engine sets it and resets it at its end.
double extension(const Front& f, std::size_t k) {
  double smaller = f[0][k];
  double greater = f[0][k];
  for (std::size_t i = 0; i < f.size(); ++i) {
    smaller = std::min(smaller, f[i][k]);
    greater = std::max(greater, f[i][k]);
  }
  return greater - smaller;
}

TEST(ReferenceFronts, EachProblemHasANonDominatedFrontInsideItsPoint) {
  for (const Problem& p : catalogue()) {
    const microag::Reference r = problemReference(p.name, static_cast<std::size_t>(p.nObj));
    ASSERT_FALSE(r.front.isEmpty()) << p.name;
    ASSERT_EQ(r.front.nObj(), static_cast<std::size_t>(p.nObj)) << p.name;
    ASSERT_EQ(r.point.size(), static_cast<std::size_t>(p.nObj)) << p.name;
    EXPECT_EQ(microag::nonDominated(r.front).size(), r.front.size()) << p.name;
    for (std::size_t i = 0; i < r.front.size(); ++i) {
      for (std::size_t k = 0; k < r.front.nObj(); ++k) {
        ASSERT_LT(r.front[i][k], r.point[k]) << p.name << ", point " << i;
      }
    }
    EXPECT_FALSE(r.origin.empty()) << p.name;
    // truss2's front is one point and UF5's 21.
    if (p.name != "truss2" && p.name != "uf5") {
      EXPECT_GE(r.front.size(), 900u) << p.name;
    }
  }
}

TEST(CatalogueReferenceFronts, EveryEntryGivesOneWayToItsFrontAndEveryDataFileHasAnEntry) {
  for (const Problem& p : catalogue()) {
    const ReferenceFront& r = p.referenceFront;
    // On two bools, != is an exclusive or: an entry with both ways fails, and so does one with
    // neither.
    ASSERT_NE(r.closedForm != nullptr, r.sampled.has_value())
        << p.name << ": give exactly one of a closed form and a sampled front";
    if (!r.sampled) {
      continue;
    }
    EXPECT_GT(r.sampled->gridStep, 0.0) << p.name;
    const std::vector<Variable> variables = p.variables(2);
    if (!r.sampled->groupSizes.empty()) {
      int total = 0;
      for (const int size : r.sampled->groupSizes) {
        // The sum alone would not do: sizes 4 and -1 also add up to three variables.
        EXPECT_GT(size, 0) << p.name;
        total += size;
      }
      EXPECT_EQ(static_cast<std::size_t>(total), variables.size()) << p.name;
      ASSERT_EQ(r.sampled->groupBase.size(), variables.size()) << p.name;
      EXPECT_EQ(p.violations(r.sampled->groupBase.data()), 0) << p.name << "'s base point";
    }
  }
  // The opposite direction: from each computed front back to its entry, which finds data left
  // behind when a problem was renamed or given a closed form.
  for (const ComputedFront& f : computedFronts()) {
    const Problem* p = findProblem(f.problem);
    ASSERT_NE(p, nullptr) << "fronts/" << f.problem << ".txt belongs to no problem";
    EXPECT_TRUE(p->referenceFront.sampled.has_value())
        << "fronts/" << f.problem << ".txt: the problem's front has a closed form";
  }
}

TEST(CatalogueReferenceFronts, ShippedDataIsWhatTheGeneratorComputesFromTheEntry) {
  // The quickest of the computed fronts; one of them is enough to show that a
  // step changed in an entry without its data being computed again.
  TemporaryDirectory dir;
  for (const std::string name : {"tanaka", "binh-korn"}) {
    const std::string file = dir.file(name + ".txt");
    const ProcessResult r = runProgram(GENERATE_FRONTS_PROGRAM, {name, file});
    ASSERT_EQ(r.state, 0) << name << ": " << r.errors;
    // Whole texts are compared, so a change in how numbers are printed fails here just as a
    // changed value does.
    EXPECT_EQ(readFile(file), readFile(std::string(FRONTS_DIRECTORY) + "/" + name + ".txt"))
        << name << ": build the target reference-fronts";
  }
  // The names are joined in catalogue order, since the message must list them in that same order.
  std::string sampled;
  for (const Problem& p : catalogue()) {
    if (p.referenceFront.sampled) {
      sampled += (sampled.empty() ? "" : ", ") + p.name;
    }
  }
  const ProcessResult closed = runProgram(GENERATE_FRONTS_PROGRAM, {"zdt1", dir.file("zdt1.txt")});
  EXPECT_EQ(closed.state, 2);
  // The newline after the last name closes the list: a message that went on to name a further
  // problem would not match.
  EXPECT_NE(closed.errors.find("'zdt1' is not a problem whose front is computed: must be one of " +
                               sampled + "\n"),
            std::string::npos)
      << closed.errors;
}

TEST(ReferenceFronts, ClosedFormsOnTheirCurves) {
  const struct {
    const char* problem;
    std::function<double(double)> f2;
    double f1Minimum;
  } curves[] = {
      {"zdt1", [](double f1) { return 1.0 - std::sqrt(f1); }, 0.0},
      {"zdt2", [](double f1) { return 1.0 - f1 * f1; }, 0.0},
      {"zdt4", [](double f1) { return 1.0 - std::sqrt(f1); }, 0.0},
      {"zdt6", [](double f1) { return 1.0 - f1 * f1; }, 0.2807753191},
  };
  for (const auto& c : curves) {
    const Front f = problemReference(c.problem, 2).front;
    for (std::size_t i = 0; i < f.size(); ++i) {
      ASSERT_NEAR(f[i][1], c.f2(f[i][0]), 1e-12) << c.problem << ", point " << i;
      // The slack of 1e-8 is there because zdt6's least f1 is given to ten decimals only.
      ASSERT_GE(f[i][0], c.f1Minimum - 1e-8) << c.problem;
    }
    // The first point must have the least f1 and the last exactly 1, so the front has to run from
    // small f1 to large and include both ends of the curve.
    EXPECT_NEAR(f[0][0], c.f1Minimum, 1e-8) << c.problem;
    EXPECT_EQ(f[f.size() - 1][0], 1.0) << c.problem;
  }
}

TEST(ReferenceFronts, Zdt3OnItsFiveSegments) {
  // The ends of the five pieces in f1, as published.
  const double stretches[5][2] = {{0.0, 0.0830015349},
                                  {0.1822287280, 0.2577623634},
                                  {0.4093136748, 0.4538821041},
                                  {0.6183967944, 0.6525117038},
                                  {0.8233317983, 0.8518328654}};
  const Front f = problemReference("zdt3", 2).front;
  std::vector<int> perSegment(5, 0);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const double f1 = f[i][0];
    int stretch = -1;
    for (int t = 0; t < 5; ++t) {
      // The slack of 1e-5 takes in ends that are rounded or found numerically. The narrowest gap
      // between pieces, from 0.083 to 0.182, is far wider, so an f1 matches at most one piece and
      // the loop needs no break.
      if (f1 >= stretches[t][0] - 1e-5 && f1 <= stretches[t][1] + 1e-5) {
        stretch = t;
      }
    }
    ASSERT_GE(stretch, 0) << "f1 = " << f1 << " lies in no piece";
    ++perSegment[static_cast<std::size_t>(stretch)];
    EXPECT_NEAR(f[i][1], 1.0 - std::sqrt(f1) - f1 * std::sin(10.0 * M_PI * f1), 1e-12);
  }
  for (int t = 0; t < 5; ++t) {
    // The loop above would also accept a front that leaves out a whole piece; this count does not.
    EXPECT_GT(perSegment[static_cast<std::size_t>(t)], 20) << "piece " << t;
  }
}

TEST(ReferenceFronts, Dtlz2OnTheSphereInAnyNumberOfObjectives) {
  // From one objective, where the sphere shrinks to the single value 1, up to eight, where the
  // limit of 5000 points matters most.
  for (std::size_t m = 1; m <= 8; ++m) {
    const microag::Reference r = problemReference("dtlz2", m);
    EXPECT_LE(r.front.size(), 5000u) << m;
    EXPECT_EQ(r.point, std::vector<double>(m, 1.1)) << m;
    for (std::size_t i = 0; i < r.front.size(); ++i) {
      double norm = 0.0;
      for (std::size_t k = 0; k < m; ++k) {
        ASSERT_GE(r.front[i][k], 0.0);
        norm += r.front[i][k] * r.front[i][k];
      }
      ASSERT_NEAR(norm, 1.0, 1e-12) << m << " objectives, point " << i;
    }
  }
}

TEST(ReferenceFronts, HypervolumeCloseToTheContinuousFronts) {
  // With reference point (1.1, 1.1): 0.1 * 1.1 + the integral over [0, 1] of
  // 1.1 - f2(f1). DTLZ2: the cube of side 1.1 less the ball's octant, pi / 6.
  const struct {
    const char* problem;
    std::size_t nObj;
    double continuous;
    double tolerance;
  } testCases[] = {{"zdt1", 2, 0.11 + 0.1 + 2.0 / 3.0, 1e-3},
                   {"zdt2", 2, 0.11 + 0.1 + 1.0 / 3.0, 1e-3},
                   {"dtlz2", 2, 1.21 - M_PI / 4.0, 1e-3},
                   {"dtlz2", 3, 1.331 - M_PI / 6.0, 1e-2}};
  for (const auto& c : testCases) {
    const microag::Reference r = problemReference(c.problem, c.nObj);
    const double hv = microag::hypervolume(r.front, r.point);
    // Finitely many points on the front dominate less than the whole curve does, so a value at or
    // above the continuous one means that points lie beyond it. The lower bound then catches a
    // front with too few points or with gaps.
    EXPECT_LT(hv, c.continuous) << c.problem << c.nObj;
    EXPECT_GT(hv, c.continuous - c.tolerance) << c.problem << c.nObj;
  }
}

TEST(ReferenceFronts, Truss2IsItsPointAtTheLowerBounds) {
  const microag::Reference r = problemReference("truss2", 2);
  ASSERT_EQ(r.front.size(), 1u);
  const double lowerOnes[3] = {0.05, 0.070710678, 0.070710678};
  const double upperOnes[3] = {0.15, 0.15, 0.15};
  double f[2];
  evaluateKursawe(lowerOnes, f);
  // Compared exactly: the front must hold the very doubles that the evaluation gives. The values
  // are copied into a vector here, before the next call overwrites f.
  EXPECT_EQ(r.front.values(), (std::vector<double>{f[0], f[1]}));
  evaluateKursawe(upperOnes, f);
  EXPECT_EQ(r.point, (std::vector<double>{f[0], f[1]}));
}

// A reference front that tells whether some point of it is no worse than f
// by more than a small share of the front's extent in each objective:
// two-objective fronts keep about 1000 points, larger ones are a coarser
// lattice.
class Coverage {
 public:
  // The body reads reference_, as the parameter has been moved from by then. Extents are taken per
  // objective, so objectives of very different scales get tolerances in proportion. A front of one
  // point has extent 0 and so tolerance 0: nothing may be better than it in either objective.
  explicit Coverage(Front reference) : reference_(std::move(reference)) {
    const double part = reference_.nObj() == 2 ? 0.005 : 0.05;
    for (std::size_t k = 0; k < reference_.nObj(); ++k) {
      tolerance_.push_back(part * extension(reference_, k));
    }
  }
  // With both extents 1 and two objectives the tolerance is 0.005: the reference point (0.503,
  // 0.499) covers f = (0.5, 0.5), as 0.503 <= 0.505, but (0.506, 0.499) does not. A vector far
  // behind the front is covered too, so true says only that f does not go beyond it, not that it
  // is near.
  bool cover(const double* f) const {
    for (std::size_t i = 0; i < reference_.size(); ++i) {
      bool covered = true;
      for (std::size_t k = 0; k < reference_.nObj() && covered; ++k) {
        covered = reference_[i][k] <= f[k] + tolerance_[k];
      }
      if (covered) {
        return true;
      }
    }
    return false;
  }

 private:
  Front reference_;
  std::vector<double> tolerance_;
};

TEST(ReferenceFronts, NoRandomFeasiblePointLiesBeyondTheFront) {
  std::mt19937 rng(12);
  for (const Problem& c : catalogue()) {
    if (!c.referenceFront.sampled) {
      continue;
    }
    const Coverage reference(problemReference(c.name, 2).front);
    const std::vector<Variable> variables = c.variables(2);
    std::vector<double> x(variables.size());
    int feasible = 0;
    for (int n = 0; n < 100000; ++n) {
      for (std::size_t k = 0; k < x.size(); ++k) {
        x[k] = std::uniform_real_distribution<double>(variables[k].linf, variables[k].lsup)(rng);
      }
      if (problemViolations(c, x.data(), static_cast<int>(x.size()), 2) != 0) {
        continue;
      }
      ++feasible;
      double f[2];
      c.objetivos(x.data(), static_cast<int>(x.size()), 2, f);
      ASSERT_TRUE(reference.cover(f)) << c.name << " reaches (" << f[0] << ", " << f[1] << ")";
    }
    EXPECT_GT(feasible, 1000) << c.name;
  }
}

TEST(ReferenceFronts, NoArchiveMemberOfARunLiesBeyondTheFront) {
  TemporaryDirectory dir;
  for (const Problem& p : catalogue()) {
    const Coverage reference(problemReference(p.name, static_cast<std::size_t>(p.nObj)).front);
    Configuration c = builtInConfiguration();
    c.nCiclos = 2000;
    c.nObj = p.nObj;
    c.variables = p.variables(p.nObj);
    setSeedTime(7);
    const auto engine = createProblem(p, c, dir.file(p.name + ".txt").c_str());
    engine->Alg();
    if (p.name == "c1-dtlz1") {
      continue;  // the engine's own algorithm does not reach its thin feasible band
    }
    ASSERT_GE(engine->nPareto, 1) << p.name;
    for (int i = 0; i < engine->nPareto; ++i) {
      ASSERT_TRUE(reference.cover(engine->pareto[i].objetivos)) << p.name << ", member " << i;
    }
  }
  useRealTime();
}

// The fronts of the problems that scale, at other numbers of objectives: no
// larger than the lattices' 5000 points, non-dominated, inside their
// reference points, and on the surfaces that the problems' formulas give.
TEST(CatalogueReferenceFronts, ScaledFrontsLieOnTheirSurfaces) {
  const auto sphere = [](const double* f, std::size_t m, double scale) {
    double r = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      const double v = f[k] / (scale > 0.0 ? scale : 2.0 * static_cast<double>(k + 1));
      r += v * v;
    }
    return r - 1.0;
  };
  const struct {
    const char* problem;
    std::function<double(const double*, std::size_t)> residual;
  } cases[] = {
      {"dtlz1",
       [](const double* f, std::size_t m) { return std::accumulate(f, f + m, 0.0) - 0.5; }},
      {"dtlz3", [&](const double* f, std::size_t m) { return sphere(f, m, 1.0); }},
      // The curve has f_1 = f_2 (from 3 objectives on).
      {"dtlz5", [&](const double* f, std::size_t m) { return sphere(f, m, 1.0) + (f[0] - f[1]); }},
      {"dtlz7",
       [](const double* f, std::size_t m) {
         double h = 2.0 * static_cast<double>(m);
         for (std::size_t k = 0; k + 1 < m; ++k) {
           h -= f[k] * (1.0 + std::sin(3.0 * 3.14159265358979323846 * f[k]));
         }
         return f[m - 1] - h;
       }},
      {"wfg4", [&](const double* f, std::size_t m) { return sphere(f, m, 0.0); }},
      {"wfg9", [&](const double* f, std::size_t m) { return sphere(f, m, 0.0); }},
      {"wfg1", nullptr},
      {"wfg2", nullptr},
      {"wfg3", nullptr},
  };
  for (const auto& c : cases) {
    for (const std::size_t nObj : {std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
      const microag::Reference r = problemReference(c.problem, nObj);
      ASSERT_FALSE(r.front.isEmpty()) << c.problem << nObj;
      EXPECT_LE(r.front.size(), 5000u) << c.problem << nObj;
      EXPECT_EQ(microag::nonDominated(r.front).size(), r.front.size()) << c.problem << nObj;
      for (std::size_t i = 0; i < r.front.size(); ++i) {
        for (std::size_t k = 0; k < nObj; ++k) {
          ASSERT_LT(r.front[i][k], r.point[k]) << c.problem << nObj << ", point " << i;
        }
        if (c.residual && !(std::string(c.problem) == "dtlz5" && nObj == 2)) {
          ASSERT_NEAR(c.residual(r.front[i], nObj), 0.0, 1e-9)
              << c.problem << " with " << nObj << " objectives, point " << i;
        }
      }
    }
  }
  EXPECT_THROW(problemReference("wfg1", 1), std::invalid_argument);
}

// The points of each problem's Pareto set, as the problem's own formulas
// evaluate them: the position variables on a grid over their ranges, the
// others at their optimal values (ZDT and DTLZ: 0, or 0.5 for DTLZ1 to
// DTLZ5; WFG: 0.35 of their upper bounds). Empty for a problem whose
// Pareto set is not known here in closed form.
Front attainedFront(const Problem& p, int nObj) {
  const std::vector<Variable> variables = p.variables(nObj);
  const int n = static_cast<int>(variables.size());
  int positions = 1;
  // The optimal value of a distance variable: distance, or for WFG distance
  // times its upper bound.
  double distance = 0.0;
  std::function<double(const Variable&)> scale = [](const Variable&) { return 1.0; };
  // Where the grid's evenly spaced shares go in a position variable's range:
  // DTLZ4 raises its position variables to the power 100, so the grid is
  // spread by the inverse power to reach its front evenly; WFG5's deceptive
  // shift takes every value of [0, 1] once on [0.35, 0.351] of the range.
  std::function<double(double)> spread = [](double t) { return t; };
  if (p.name == "dtlz4") {
    spread = [](double t) { return std::pow(t, 0.01); };
  } else if (p.name == "wfg5") {
    spread = [](double t) { return 0.35 + 0.001 * t; };
  }
  const std::string& name = p.name;
  if (name.rfind("dtlz", 0) == 0 || name == "c1-dtlz1") {
    // C1-DTLZ1's constraint holds on all of DTLZ1's Pareto set.
    positions = nObj - 1;
    distance = name == "dtlz6" || name == "dtlz7" ? 0.0 : 0.5;
  } else if (name.rfind("wfg", 0) == 0) {
    if (name == "wfg6" || name == "wfg8" || name == "wfg9") {
      // WFG6 reduces its position variables non-separably, so a grid of
      // equal ones misses its front's middle; WFG8's and WFG9's distance
      // variables are optimal at values that depend on the position.
      return Front(static_cast<std::size_t>(nObj));
    }
    positions = p.positions->byDefault(nObj);
    distance = 0.35;
    scale = [](const Variable& v) { return v.lsup; };
  } else if (name.rfind("zdt", 0) != 0) {
    return Front(static_cast<std::size_t>(nObj));
  }
  // A grid of about 4000 points over nObj - 1 coordinates.
  const int dims = std::min(positions, nObj - 1);
  const int side = dims == 1 ? 4000 : static_cast<int>(std::pow(4000.0, 1.0 / dims));
  std::vector<double> x(static_cast<std::size_t>(n));
  std::vector<double> f(static_cast<std::size_t>(nObj));
  std::vector<double> points;
  std::vector<double> scratch;
  long long count = 1;
  for (int d = 0; d < dims; ++d) {
    count *= side;
  }
  std::vector<double> share(static_cast<std::size_t>(dims));
  for (long long i = 0; i < count; ++i) {
    long long rest = i;
    for (double& s : share) {
      s = spread(static_cast<double>(rest % side) / (side - 1));
      rest /= side;
    }
    for (int k = 0; k < n; ++k) {
      const Variable& v = variables[static_cast<std::size_t>(k)];
      // WFG reduces its position variables in nObj - 1 equal groups, so each
      // group takes one coordinate of the grid.
      x[static_cast<std::size_t>(k)] =
          k < positions
              ? v.linf + share[static_cast<std::size_t>(k * dims / positions)] * (v.lsup - v.linf)
              : distance * scale(v);
    }
    if (p.positions != nullptr) {
      p.positions->objectives(x.data(), n, nObj, positions, f.data(), scratch);
    } else {
      p.objetivos(x.data(), n, nObj, f.data());
    }
    points.insert(points.end(), f.begin(), f.end());
  }
  return nonDominated(Front(static_cast<std::size_t>(nObj), std::move(points)));
}

// A closed-form reference front is what its problem attains: every point of
// the front is reached (within the coverage's tolerance) by a point of the
// Pareto set, and every point reached is on the front. A front below what
// the problem can reach fails the first; one above it, the second.
TEST(ReferenceFronts, ClosedFormFrontsAreWhatTheirParetoSetsAttain) {
  int checked = 0;
  for (const Problem& p : catalogue()) {
    if (p.referenceFront.closedForm == nullptr) {
      continue;
    }
    for (const int nObj : {2, 3}) {
      if (nObj != p.nObj && !p.scalableObjectives) {
        continue;
      }
      const Front attained = attainedFront(p, nObj);
      if (attained.isEmpty()) {
        continue;
      }
      ++checked;
      const Front front = problemReference(p.name, static_cast<std::size_t>(nObj)).front;
      const Coverage reached(attained);
      for (std::size_t i = 0; i < front.size(); ++i) {
        ASSERT_TRUE(reached.cover(front[i]))
            << p.name << " in " << nObj << " objectives does not attain front point " << i;
      }
      const Coverage onFront(front);
      for (std::size_t i = 0; i < attained.size(); ++i) {
        ASSERT_TRUE(onFront.cover(attained[i]))
            << p.name << " in " << nObj << " objectives attains a point beyond the front";
      }
    }
  }
  EXPECT_GE(checked, 20);
}

// C2-DTLZ2's and C3-DTLZ4's fronts lie off their DTLZ problems' Pareto sets,
// at t = 1 + g along directions u of the unit sphere: each front point is
// reached, feasibly, at the variables that give its direction and its g; and
// no feasible point of a sample with g from 0 to 2.5 lies beyond the front.
TEST(ReferenceFronts, ConstrainedDtlzFrontsAreReachedFeasiblyAndNothingFeasibleLiesBeyond) {
  for (const char* name : {"c2-dtlz2", "c3-dtlz4"}) {
    const Problem& p = *findProblem(name);
    const int id = name[1] - '0';
    for (const int nObj : {2, 3}) {
      const auto m = static_cast<std::size_t>(nObj);
      const int n = static_cast<int>(p.variables(nObj).size());
      const int k = n - nObj + 1;
      const Front front = problemReference(name, m).front;
      // DTLZ4 raises its position variables to the power 100.
      const auto position = [&](double angle) {
        const double share = angle * 2.0 / 3.14159265358979323846;
        return id == 3 ? std::pow(share, 0.01) : share;
      };
      std::vector<double> x(static_cast<std::size_t>(n));
      std::vector<double> f(m);
      for (std::size_t i = 0; i < front.size(); i += 7) {
        const double* target = front[i];
        double t = 0.0;
        for (std::size_t j = 0; j < m; ++j) {
          t += target[j] * target[j];
        }
        t = std::sqrt(t);
        if (nObj == 2) {
          x[0] = position(std::atan2(target[1], target[0]));
        } else {
          x[0] = position(std::asin(std::min(1.0, target[2] / t)));
          x[1] = position(std::atan2(target[1], target[0]));
        }
        std::fill(x.begin() + nObj - 1, x.end(), 0.5 + std::sqrt(std::max(0.0, t - 1.0) / k));
        p.objetivos(x.data(), n, nObj, f.data());
        for (std::size_t j = 0; j < m; ++j) {
          ASSERT_NEAR(f[j], target[j], 1e-9) << name << " point " << i;
        }
        EXPECT_LE(cDtlzViolation(id, f.data(), nObj), 1e-9) << name << " point " << i;
      }
      const Coverage onFront(front);
      std::mt19937 random(31);
      int feasible = 0;
      for (int draw = 0; draw < 2000; ++draw) {
        for (int j = 0; j < nObj - 1; ++j) {
          x[static_cast<std::size_t>(j)] = std::uniform_real_distribution<double>(0, 1)(random);
        }
        std::fill(x.begin() + nObj - 1, x.end(),
                  0.5 + std::uniform_real_distribution<double>(0, 0.5)(random));
        p.objetivos(x.data(), n, nObj, f.data());
        if (problemViolations(p, x.data(), n, nObj) == 0) {
          ++feasible;
          ASSERT_TRUE(onFront.cover(f.data())) << name << " reaches a point beyond its front";
        }
      }
      EXPECT_GT(feasible, 50) << name;
    }
  }
}

TEST(ReferenceFronts, RefusesProblemsAndObjectiveCountsThatDoNotExist) {
  // Written out with try because the message is checked as well: it must name the refused problem,
  // and EXPECT_THROW looks only at the type.
  try {
    problemReference("zdt5", 2);
    FAIL() << "zdt5 was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("zdt5"), std::string::npos) << e.what();
  }
  // A known name is not enough: kursawe does not scale to three objectives, and dtlz2, which does
  // scale, still needs at least one.
  EXPECT_THROW(problemReference("kursawe", 3), std::invalid_argument);
  EXPECT_THROW(problemReference("dtlz2", 0), std::invalid_argument);
}

}  // namespace
