// The remedies for fronts beyond the engine's own algorithm: the encoding
// that writes decoded values back to digits, SBX and polynomial mutation, the
// full archive's displacement that keeps the extremes, the flip of
// duplicates, and real-valued constraints of a function-object problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/encoding/real_variation.hpp>
#include <microag/encoding/report_stream.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/random/random.hpp>
#include "encoding/exact_rounding.hpp"
#include "encoding/variable_trials.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// One way of writing the same three variables as digits: the number base and how the Gray code is
// applied. The round-trip tests run base 2 with both Gray modes and base 3 with one of them.
struct Layout {
  int base;
  GrayMode gray;
};

// Three variables of different ranges and precisions.
const double kLow[] = {-1.0, 0.0, 2.0};
const double kHigh[] = {2.0, 1.0, 7.5};
// Decimal places per variable: the first test rounds to them as powers of ten, so 3 means steps of
// 0.001.
const int kPrecision[] = {3, 4, 2};

// Builds the representation with reports silenced only while the constructor runs. The Gray mode
// is not a constructor argument, so it is set afterwards, and must be in place before anything is
// encoded or decoded.
std::unique_ptr<Representacion> layout(const Layout& l) {
  const ReportDestination silenced(nullptr);
  auto r = std::make_unique<Representacion>(l.base, 3, kLow, kHigh, kPrecision, 0);
  r->modoGray = l.gray;
  return r;
}

}  // namespace

TEST(RealCoding, EncodedValuesDecodeToTheNearestValueTheirDigitsHold) {
  for (const Layout& l : {Layout{2, GrayMode::cromosoma}, Layout{2, GrayMode::perVariable},
                          Layout{3, GrayMode::cromosoma}}) {
    SCOPED_TRACE(std::to_string(l.base) + (l.gray == GrayMode::perVariable ? " per variable" : ""));
    const auto r = layout(l);
    setSeedTime(7);
    warmup_random(0.5f);
    // Shared by all the trials and by the checks after them; the check with a value that is not a
    // number depends on what the previous encoding left here.
    std::vector<int> digits(static_cast<std::size_t>(r->nBits), 0);
    std::vector<double> decoded(3);
    for (int trial = 0; trial < 200; ++trial) {
      double x[3];
      for (int v = 0; v < 3; ++v) {
        x[v] = kLow[v] + (kHigh[v] - kLow[v]) * randomperc();
      }
      encodeAll(*r, x, digits.data());
      r->decodeAll(digits.data(), decoded.data());
      for (int v = 0; v < 3; ++v) {
        const double scale = std::pow(10.0, kPrecision[v]);
        // With d digits a variable has base^d codes and so base^d - 1 gaps between its bounds.
        // Twelve binary digits over [-1, 2] would give 3 / 4095, about 0.00073.
        const double step =
            (kHigh[v] - kLow[v]) / (std::pow(static_cast<double>(l.base), r->bitsVar[v]) - 1);
        // The reference is the value rounded to the variable's decimals, not the raw draw: 0.12345
        // at precision 3 is compared as 0.123. From there the nearest code is at most half a gap
        // away, and 1e-12 absorbs the floating-point error.
        EXPECT_LE(
            std::fabs(decoded[static_cast<std::size_t>(v)] - std::round(x[v] * scale) / scale),
            step / 2 + 1e-12)
            << "variable " << v << " of " << x[v];
      }
    }
    // The bounds themselves, and a value that is not a number keeps its
    // variable's value while the others change.
    const double ends[] = {-1.0, 1.0, 7.5};
    // A lower bound and two upper ones. They are compared exactly, without the tolerance used
    // above, so a bound must survive the round trip unchanged.
    encodeAll(*r, ends, digits.data());
    r->decodeAll(digits.data(), decoded.data());
    EXPECT_EQ(decoded, (std::vector<double>{-1.0, 1.0, 7.5}));
    const double partial[] = {0.5, 0.25, std::numeric_limits<double>::quiet_NaN()};
    encodeAll(*r, partial, digits.data());
    r->decodeAll(digits.data(), decoded.data());
    EXPECT_NEAR(decoded[0], 0.5, 1e-3);
    EXPECT_NEAR(decoded[1], 0.25, 1e-4);
    // This 7.5 comes from the previous encoding into the same digits. Clearing them, or swapping
    // the two checks, would take away what this line expects.
    EXPECT_EQ(decoded[2], 7.5);
  }
}

// The parents are chosen at the edges: the first variable has one parent on each bound, the second
// has equal parents, and the third has one on its lower bound and the other close to the upper,
// where a spread child would most easily fall outside.
TEST(RealCoding, SbxAndPolynomialMutationStayWithinTheBounds) {
  warmup_random(0.25f);
  for (int trial = 0; trial < 500; ++trial) {
    double a[3] = {-1.0, 0.5, 2.0};
    double b[3] = {2.0, 0.5, 7.4};
    simulatedBinaryCrossover(a, b, kLow, kHigh, 3, 20.0);
    // Checked before the mutation below, which runs with probability 1 and may move a[1].
    EXPECT_EQ(a[1], 0.5);  // equal parents give equal children
    EXPECT_EQ(b[1], 0.5);
    // The result counts the variables mutated: all 3 with probability 1, and none with probability
    // 0 at the end of the test.
    EXPECT_EQ(polynomialMutation(a, kLow, kHigh, 3, 1.0f, 20.0), 3);
    for (int v = 0; v < 3; ++v) {
      EXPECT_GE(a[v], kLow[v]);
      EXPECT_LE(a[v], kHigh[v]);
      EXPECT_GE(b[v], kLow[v]);
      EXPECT_LE(b[v], kHigh[v]);
    }
  }
  double x[3] = {0.0, 0.5, 3.0};
  EXPECT_EQ(polynomialMutation(x, kLow, kHigh, 3, 0.0f, 20.0), 0);
  EXPECT_EQ(x[1], 0.5);
}

namespace {

// SBX of two chromosomes and polynomial mutation of the first as the plain
// computation has them: every variable decoded, the values varied, those
// that changed encoded. Returns the digits changed.
int writeBack(const Representacion& r, const std::vector<double>& before, std::vector<double> after,
              int* digits) {
  for (std::size_t v = 0; v < after.size(); ++v) {
    // Exact equality is meant here: a variable that was not varied becomes NaN, which encodeAll
    // passes over. Its digits then stay as they are and add nothing to the count, even where
    // encoding the decoded value again would give other digits.
    if (after[v] == before[v]) {
      after[v] = std::numeric_limits<double>::quiet_NaN();
    }
  }
  return encodeAll(r, after.data(), digits);
}

// The slow reference for the chromosome overloads. It decodes both parents whole, crosses them,
// writes back what changed, then mutates the first child. Both chromosomes are changed in place,
// and the result adds up the digits changed by the three write-backs, so a digit changed by
// crossover and again by mutation counts twice.
int plainVariation(const Representacion& r, int* a, int* b, float p, double eta) {
  const auto n = static_cast<std::size_t>(r.ngenes);
  std::vector<double> x(n);
  std::vector<double> y(n);
  r.decodeAll(a, x.data());
  r.decodeAll(b, y.data());
  const std::vector<double> x0 = x;
  const std::vector<double> y0 = y;
  simulatedBinaryCrossover(x.data(), y.data(), r.linf, r.lsup, r.ngenes, eta);
  int changed = writeBack(r, x0, x, a) + writeBack(r, y0, y, b);
  // Decoded afresh, because the digits hold only the nearest value they can express. Mutation has
  // to start from that value and not from the unrounded child still in x.
  r.decodeAll(a, x.data());
  const std::vector<double> x1 = x;
  polynomialMutation(x.data(), r.linf, r.lsup, r.ngenes, p, eta);
  return changed + writeBack(r, x1, x, a);
}

}  // namespace

TEST(RealCoding, VariationOfChromosomesIsTheDecodedValuesVariedAndWrittenBack) {
  // Four variables, the third without digits; SBX and mutation decode and
  // write only the variables they draw where each variable's digits hold it
  // alone, and must leave the same digits, counts and draws.
  const double low[] = {-1.0, 0.0, 0.0, 2.0};
  const double high[] = {2.0, 1.0, 0.5, 7.5};
  const int precision[] = {3, 4, 0, 2};
  for (const Layout& l : {Layout{2, GrayMode::cromosoma}, Layout{2, GrayMode::perVariable},
                          Layout{3, GrayMode::cromosoma}}) {
    SCOPED_TRACE(std::to_string(l.base) + (l.gray == GrayMode::perVariable ? " per variable" : ""));
    const ReportDestination silenced(nullptr);
    Representacion r(l.base, 4, low, high, precision, 0);
    r.modoGray = l.gray;
    // Keeps the case in the test: if the third variable were given digits, nothing here would
    // cover a variable that has none.
    ASSERT_EQ(r.bitsVar[2], 0);
    std::mt19937 g(3);
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<int> a(static_cast<std::size_t>(r.nBits));
      std::vector<int> b(a.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<int>(g() % static_cast<unsigned>(l.base));
        // Now and then equal parents, whose variables SBX leaves.
        b[i] = trial % 7 == 0 ? a[i] : static_cast<int>(g() % static_cast<unsigned>(l.base));
      }
      if (trial % 5 == 1) {
        a[g() % a.size()] = l.base;  // a digit out of range, read as decoding reads it
      }
      // Copied after the out-of-range digit is placed, so that both computations start from
      // identical chromosomes.
      std::vector<int> plainA = a;
      std::vector<int> plainB = b;
      const double eta = trial % 2 == 0 ? 20.0 : 1.0;
      // randomize clears the table that warmup_random fills in part.
      Rseed = 0.125f + 0.001f * static_cast<float>(trial);
      // Run before each of the two computations with the same Rseed, so both read the same random
      // stream from its start.
      randomize();
      const int plainChanged = plainVariation(r, plainA.data(), plainB.data(), 0.5f, eta);
      // The first draw after the plain computation. If the other one consumed more or fewer
      // numbers, its next draw would come from another place in the stream, even with equal
      // digits.
      const float plainNext = randomperc();
      randomize();
      const int changed = simulatedBinaryCrossover(r, a.data(), b.data(), eta) +
                          polynomialMutation(r, a.data(), 0.5f, eta);
      ASSERT_EQ(randomperc(), plainNext) << "trial " << trial;
      ASSERT_EQ(a, plainA) << "trial " << trial;
      ASSERT_EQ(b, plainB) << "trial " << trial;
      ASSERT_EQ(changed, plainChanged) << "trial " << trial;
    }
  }
}

TEST(RealCoding, InlineRoundingGivesTheLibrarysResultsBitForBit) {
  // From 2^52 upwards a double has no fractional part, so big - 0.5 is the largest value that
  // still ends in a half.
  const double big = 4503599627370496.0;  // 2^52
  // Values where shortcuts go wrong. The double just below 0.5 gives 1 when 0.5 is added and the
  // sum floored, though it rounds to 0; -2.5 must go away from zero to -3, not to the even -2; and
  // negative values that round to zero must keep their sign.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -2.5,
                                0.49999999999999994,
                                -0.49999999999999994,
                                std::nextafter(1.5, 0.0),
                                -std::nextafter(1.5, 0.0),
                                0.2,
                                -0.7,
                                big - 0.5,
                                -(big - 0.5),
                                big,
                                2 * big - 1,
                                2 * big,
                                1e300,
                                -1e300,
                                4.9e-324,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  std::mt19937_64 g(5);
  for (int i = 0; i < 2000; ++i) {
    // Whole numbers and halves over every magnitude up to 2^54, of both signs.
    const double magnitude = std::ldexp(1.0, static_cast<int>(g() % 56) - 2);
    // Doubling, flooring and halving leaves a multiple of one half: 3.7 becomes 7.4, then 7, then
    // 3.5. Exact ties, which a plain uniform draw would hardly ever hit, are thus common among the
    // values.
    const double x = std::floor(std::uniform_real_distribution<double>(0, magnitude)(g) * 2) / 2;
    values.push_back(i % 2 == 0 ? x : -x);
    values.push_back(std::uniform_real_distribution<double>(-magnitude, magnitude)(g));
  }
  // Compares representations, since == would take 0.0 and -0.0 as equal and hide a lost sign.
  const auto bits = [](double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  for (const double x : values) {
    ASSERT_EQ(bits(roundedValue(x)), bits(std::round(x))) << x;
    // roundedSum is compared as an unsigned integer, so negative values and those above 2^53,
    // infinity included, are left out. -0.0 passes the condition and is tested too.
    if (x >= 0.0 && x <= 2 * big) {
      ASSERT_EQ(roundedSum(x), static_cast<std::uint64_t>(std::llround(x))) << x;
    }
  }
  // Kept out of the list above because only being NaN is required, not a particular bit pattern.
  EXPECT_TRUE(std::isnan(roundedValue(std::numeric_limits<double>::quiet_NaN())));
}

TEST(RealCoding, TrialsOverVariablesMakeTheSuccessesAndDrawsOfFlipCalls) {
  // Both ways of running the trials, around the count where they change and
  // the table's refresh, with handlers that draw now and then or never.
  for (const int n : {1, 15, 16, 17, 30, 54, 55, 56, 130}) {
    for (const float p : {0.5f, 0.03f, 0.0f, 1.0f}) {
      for (const int start : {0, 1, 27, 53, 54}) {
        for (const bool draws : {true, false}) {
          SCOPED_TRACE(std::to_string(n) + " variables, p " + std::to_string(p) + ", jrand " +
                       std::to_string(start) + (draws ? ", drawing" : ""));
          // Records one run, by single flip calls or by eachVariableTrial. Each run resets the
          // generator first, so the two can be compared whichever is evaluated first.
          const auto run = [&](bool byFlips) {
            Rseed = 0.3f;
            randomize();
            // Set after randomize, so that the run begins at the chosen table position and not
            // where randomize leaves it.
            jrand = start;
            std::vector<double> seen;  // the successes and the draws among them
            // For every third variable the handler draws from the same stream as the trials. A
            // version that took its trial numbers ahead of the handler's would record other values
            // or successes here.
            const auto onSuccess = [&](int v) {
              seen.push_back(v);
              if (draws && v % 3 == 0) {
                seen.push_back(static_cast<double>(randomperc()));
              }
            };
            if (byFlips) {
              for (int v = 0; v < n; ++v) {
                if (flip(p) == 1) {
                  onSuccess(v);
                }
              }
            } else {
              eachVariableTrial(n, p, onSuccess);
            }
            seen.push_back(static_cast<double>(randomperc()));  // the stream goes on alike
            return seen;
          };
          ASSERT_EQ(run(false), run(true));
        }
      }
    }
  }
}

namespace {

// A full archive of five members along a front, one to a cell, and a
// non-dominated newcomer in a cell of its own: which member it displaces.
int displacedUnder(Displacement d) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  // As many places as fillArchive gets members below, so the newcomer can enter only by displacing
  // one.
  c.tamPareto = 5;
  c.nDivisiones = 60;
  const auto engine = populatedEngine(c, dir.file("salida.txt"));
  engine->displacement = d;
  fillArchive(*engine, {{0.0, 1.0}, {0.2, 0.8}, {0.5, 0.5}, {0.55, 0.45}, {1.0, 0.0}});
  const std::vector<std::vector<double>> before = {
      {0.0, 1.0}, {0.2, 0.8}, {0.5, 0.5}, {0.55, 0.45}, {1.0, 0.0}};
  engine->actualizaLoc();
  Individuo& newcomer = engine->pob[0];
  // On the line f1 + f2 = 1 like the five members, so it neither dominates nor is dominated; with
  // a violation of 0, constraints do not decide either.
  setObjectives(newcomer, {0.8, 0.2});
  newcomer.violacion = 0;
  engine->FunPARETO(&newcomer);
  EXPECT_EQ(engine->nPareto, 5);
  EXPECT_TRUE(consistentGrid(*engine));
  int displaced = -1;
  // Finds the slot whose first objective changed. That objective is enough, as the five values are
  // distinct and none is 0.8. A second changed slot fails the check on displaced, and -1 is
  // returned if the newcomer was not admitted.
  for (int i = 0; i < 5; ++i) {
    const Individuo& m = engine->pareto[i];
    if (m.objetivos[0] != before[static_cast<std::size_t>(i)][0]) {
      EXPECT_EQ(displaced, -1);
      EXPECT_EQ(m.objetivos[0], 0.8);
      displaced = i;
    }
  }
  return displaced;
}

}  // namespace

TEST(Displacement, KeepsTheBestMemberInEachObjectiveAndTakesTheNearest) {
  // The engine's own: the lowest-numbered cell, whose member is the best in
  // the first objective. The nearest neighbour, the best in each objective
  // kept: the first of the two closest members.
  EXPECT_EQ(displacedUnder(Displacement::lowestCell), 0);
  // Members 2 and 3 are 0.05 apart in each objective, while the next closest pair is 0.2 apart.
  // Neither is an extreme, so the first of them goes.
  EXPECT_EQ(displacedUnder(Displacement::nearestNeighbour), 2);
}

TEST(Displacement, TheBestValueInEachObjectiveNeverWorsensOverARun) {
  Configuration c = builtInConfiguration();
  c.nObj = 2;
  c.variables = {{0.0, 1.0, 4}, {0.0, 1.0, 4}, {0.0, 1.0, 4}};
  c.tamPareto = 10;
  c.nDivisiones = 60;
  c.nCiclos = 400;
  c.nGenMicro = 1;
  c.periodoElitismo = 1;
  c.displacement = Displacement::nearestNeighbour;
  // With the last two variables at 0, g is 1 and the point lies on the front: x = (0.25, 0, 0)
  // gives (0.25, 0.5). With both at 1, g is 10 and the second objective rises to about 8.42.
  const auto zdt1 = [](const double* x, double* f) {
    const double g = 1.0 + 9.0 * (x[1] + x[2]) / 2.0;
    f[0] = x[0];
    f[1] = g * (1.0 - std::sqrt(x[0] / g));
  };
  setSeedTime(99);
  const ReportDestination silenced(nullptr);
  FunctionProblem engine(c, zdt1);
  // Infinity lets the first observed cycle pass whatever it holds, even an empty archive.
  std::vector<double> best = {std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity()};
  int full = 0;
  // Called during Alg, it compares each objective's lowest archived value with that of the
  // previous call. An archive emptied later would give infinity and fail. It captures best and
  // full by reference, so both must outlive the run.
  engine.cycleObserver = [&](long) {
    full += engine.nPareto == engine.tamPareto ? 1 : 0;
    for (int k = 0; k < 2; ++k) {
      double lowest = std::numeric_limits<double>::infinity();
      for (int i = 0; i < engine.nPareto; ++i) {
        lowest = std::min(lowest, engine.pareto[i].objetivos[k]);
      }
      EXPECT_LE(lowest, best[static_cast<std::size_t>(k)]) << "objective " << k;
      best[static_cast<std::size_t>(k)] = lowest;
    }
  };
  engine.Alg();
  // Without a full archive nothing is displaced, and the check above would say little about the
  // displacement rule.
  EXPECT_GT(full, 100);  // the grid decided for most of the run
}

TEST(FlipDuplicates, AChildIdenticalToAParentDiffersInOneDigit) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  // With neither crossover nor mutation, children come out as copies of their parents, so any
  // difference can come only from flipDuplicates.
  c.pCruza = 0.0;
  c.pMuta = 0.0;
  const auto engine = populatedEngine(c, dir.file("salida.txt"));
  for (const bool flip : {false, true}) {
    engine->flipDuplicates = flip;
    // Taken before cruzaYMutacion, which leaves the children in the same nuevaPob, and taken again
    // for each setting, since the second round starts from the first one's children.
    std::vector<std::vector<int>> parents;
    for (int i = 0; i < engine->tamPob; ++i) {
      parents.push_back(genesOf(*engine, engine->nuevaPob[i]));
    }
    engine->cruzaYMutacion();
    for (int i = 0; i < engine->tamPob; ++i) {
      const std::vector<int> child = genesOf(*engine, engine->nuevaPob[i]);
      int changed = 0;
      for (std::size_t g = 0; g < child.size(); ++g) {
        changed += child[g] != parents[static_cast<std::size_t>(i)][g] ? 1 : 0;
      }
      EXPECT_EQ(changed, flip ? 1 : 0) << "child " << i;
    }
  }
}

TEST(RealConstraints, TheViolationIsTheSumOfThePositiveValuesAndOrdersTheMeasure) {
  // Spans tiny to infinite violations: the measure is an int, yet it must still rise strictly from
  // each of these to the next, and 1e-300 must not collapse to the 0 of a feasible member.
  const double ordered[] = {0.0, 1e-300, 1e-3, 0.5,
                            1.0, 2.0,    1e30, std::numeric_limits<double>::infinity()};
  EXPECT_EQ(violationMeasure(0.0), 0);
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    EXPECT_LT(violationMeasure(ordered[i - 1]), violationMeasure(ordered[i])) << ordered[i];
  }
  // A violation that cannot be computed gets the largest measure, so no other value ranks as
  // worse.
  EXPECT_EQ(violationMeasure(std::numeric_limits<double>::quiet_NaN()),
            std::numeric_limits<int>::max());

  Configuration c = builtInConfiguration();
  c.nObj = 2;
  c.variables = {{0.0, 5.0, 4}, {0.0, 3.0, 4}};
  c.nCiclos = 300;
  const auto objectives = [](const double* x, double* f) {
    f[0] = 4 * x[0] * x[0] + 4 * x[1] * x[1];
    f[1] = (x[0] - 5) * (x[0] - 5) + (x[1] - 5) * (x[1] - 5);
  };
  // A constraint is met when its value is zero or negative; only the positive part counts as
  // violation.
  const auto g = [](const double* x, double* values) {
    values[0] = (x[0] - 5) * (x[0] - 5) + x[1] * x[1] - 25;
    values[1] = 7.7 - (x[0] - 8) * (x[0] - 8) - (x[1] + 3) * (x[1] + 3);
  };
  const ReportDestination silenced(nullptr);
  // A negative number of constraints is refused at construction.
  EXPECT_THROW(FunctionProblem(c, objectives, g, -1), std::invalid_argument);
  setSeedTime(8);
  FunctionProblem engine(c, objectives, g, 2);
  const double inside[] = {1.0, 1.0};
  const double outside[] = {0.0, 3.0};  // g1 = 9, g2 = 7.7 - 64 - 36 < 0
  // Here the constraints are 16 + 1 - 25 = -8 and 7.7 - 49 - 16 = -57.3, so nothing is added.
  EXPECT_EQ(engine.violation(inside), 0.0);
  // The second constraint's -92.3 does not offset the first one's 9, as it would in a plain sum.
  EXPECT_EQ(engine.violation(outside), 9.0);
  engine.Alg();
  // Stops the test on an empty archive, where the loop below would pass without checking anything.
  ASSERT_GT(engine.nPareto, 0);
  for (const Solution& s : engine.solutions()) {
    EXPECT_EQ(engine.violation(s.variables.data()), 0.0);
  }
}
