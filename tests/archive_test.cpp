// Tests of admission to the bounded Pareto archive: rejected candidates, the
// dominance scan and its compaction, the full archive's crowding rules, the
// grid built by the filling append, the diagnostic stops, and that admission
// allocates nothing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <microag/engine/archive.hpp>
#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

// Both constants are used as objective values that FunPARETO must refuse, and infinity is tried
// with either sign, since a minimised objective of minus infinity would otherwise beat everything.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Ordered comparisons with a NaN are all false, so comparing objectives for dominance cannot by
// itself turn away a candidate that holds one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Objectives = std::vector<std::vector<double>>;

// The output file lies inside dir, so dir has to outlive the engine. The tests declare dir first,
// and C++ destroys locals in reverse order, so the engine goes before its folder.
std::unique_ptr<TestProblem> engineWithFile(const TemporaryDirectory& dir, int nObj, int tamPareto,
                                            int nDivisiones) {
  Configuration c = testConfiguration();
  c.nObj = nObj;
  c.tamPareto = tamPareto;
  c.nDivisiones = nDivisiones;
  return populatedEngine(c, dir.file("salida.txt"));
}

// Members whose first gene, which the constraint measure of these tests
// reads, is 0 (feasible).
void fillArchiveFeasible(MicroAG& engine,
                         std::initializer_list<std::initializer_list<double>> members) {
  fillArchive(engine, members);
  for (int j = 0; j < engine.nPareto; ++j) {
    engine.pareto[j].cromosoma[0] = 0;
  }
}

// A candidate held in the micro-population; its first gene carries a marker
// (the constraint measure where a test reads it), measured as an evaluation
// would.
Individuo* candidate(MicroAG& engine, std::initializer_list<double> objetivos, int gen0 = 0) {
  // Every call overwrites the same slot, pob[0], so the returned pointer describes the latest
  // candidate only and must be offered before the next call. Loops that offer many candidates also
  // rely on admitted members keeping their values when this slot is reused.
  Individuo& ind = engine.pob[0];
  setObjectives(ind, objetivos);
  ind.cromosoma[0] = gen0;
  ind.violacion = engine.restricciones(ind.cromosoma);
  return &ind;
}

// Copies the objectives of the first nPareto slots into vectors of their own, so a result taken
// before an offer can be compared with the archive after it. Slot order is kept, which lets the
// tests check where a candidate landed as well as whether it entered.
Objectives archiveObjectives(const MicroAG& engine) {
  Objectives members;
  for (int j = 0; j < engine.nPareto; ++j) {
    members.emplace_back(engine.pareto[j].objetivos, engine.pareto[j].objetivos + engine.nObj);
  }
  return members;
}

// With no members to compare against, what decides is the candidate itself: constraint measure 2
// is refused, an infinite objective is refused, and (1, 1) with measure 0 enters.
TEST(Archive, EmptyArchiveAdmitsTheFirstFeasibleCandidate) {
  TemporaryDirectory dir;
  auto engine = engineWithFile(dir, 2, 10, 5);
  // Set before the first call of candidate(), which measures the constraint as it builds the
  // individual. From here on, gen0 is the violation.
  engine->constraint = [](int* cromosoma) { return cromosoma[0]; };
  engine->FunPARETO(candidate(*engine, {1, 1}, 2));
  engine->FunPARETO(candidate(*engine, {kInf, 0}));
  EXPECT_EQ(engine->nPareto, 0);
  engine->FunPARETO(candidate(*engine, {1, 1}));
  EXPECT_EQ(archiveObjectives(*engine), (Objectives{{1, 1}}));
  // A negative measure also passes, and beats the member on constraints alone.
  engine->FunPARETO(candidate(*engine, {2, 2}, -1));
  EXPECT_EQ(archiveObjectives(*engine), (Objectives{{2, 2}}));
}

// The violation is passed to candidate() as gene 0, which the test's constraint function returns
// as the measure. Two objective values are read from objetivos.
struct RefusalCase {
  const char* testCase;
  std::vector<double> objetivos;
  int violacion;
};

TEST(Archive, RejectedCandidatesLeaveTheArchiveUnchanged) {
  // Each candidate has a single ground for refusal. For example (4, 2) is neither equal to nor
  // dominated by (1, 5), (3, 3) or (5, 1), so its violation of 1 alone keeps it out, while (-inf,
  // 0) would dominate all three if it were compared.
  const RefusalCase testCases[] = {
      {"violates the constraints", {4, 2}, 1},     {"equal to a member", {3, 3}, 0},
      {"dominated by a member", {4, 4}, 0},        {"objective not a number", {0, kNaN}, 0},
      {"objective minus infinity", {-kInf, 0}, 0}, {"objective plus infinity", {0, kInf}, 0},
  };
  for (const RefusalCase& c : testCases) {
    SCOPED_TRACE(c.testCase);
    TemporaryDirectory dir;
    auto engine = engineWithFile(dir, 2, 10, 5);
    engine->constraint = [](int* cromosoma) { return cromosoma[0]; };
    fillArchiveFeasible(*engine, {{1, 5}, {3, 3}, {5, 1}});
    engine->FunPARETO(candidate(*engine, {c.objetivos[0], c.objetivos[1]}, c.violacion));
    EXPECT_EQ(archiveObjectives(*engine), (Objectives{{1, 5}, {3, 3}, {5, 1}}));
  }
}

// Ten mutually non-dominated members on the plane a + b + c = 10; (1, 1, 1)
// dominates exactly members 2, 5 and 7.
TEST(Archive, CandidateDominatingSeveralMembersTakesTheFirstAndTheRestCloseUp) {
  // Capacity 10 starts with a full archive, capacity 12 with two free slots. Both must end with
  // the same eight members, because the dominance scan comes before any crowding rule.
  for (const int capacity : {10, 12}) {
    SCOPED_TRACE(capacity == 10 ? "full archive" : "archive below capacity");
    TemporaryDirectory dir;
    auto engine = engineWithFile(dir, 3, capacity, 5);
    fillArchive(*engine, {{0, 0, 10},
                          {10, 0, 0},
                          {2, 3, 5},
                          {0, 10, 0},
                          {5, 5, 0},
                          {4, 4, 2},
                          {0, 5, 5},
                          {1, 1, 8},
                          {5, 0, 5},
                          {3, 7, 0}});
    for (int j = 0; j < 10; ++j) {
      // The marker travels with the chromosome, so the later check shows that whole individuals
      // were moved during compaction and not just their objectives.
      engine->pareto[j].cromosoma[0] = 100 + j;
    }
    if (capacity == 10) {
      // Gives the full archive real cells, for instance a non-zero one for (10, 0, 0). The later
      // check that loc is 0 therefore shows that cells are cleared once the archive drops below
      // capacity.
      engine->actualizaLoc();
    }
    engine->FunPARETO(candidate(*engine, {1, 1, 1}, 99));
    EXPECT_EQ(archiveObjectives(*engine), (Objectives{{0, 0, 10},
                                                      {10, 0, 0},
                                                      {1, 1, 1},
                                                      {0, 10, 0},
                                                      {5, 5, 0},
                                                      {0, 5, 5},
                                                      {5, 0, 5},
                                                      {3, 7, 0}}));
    // The candidate, marked 99, takes slot 2 from the first dominated member. Members 5 and 7 then
    // leave gaps, so 106 moves from slot 6 to 5, 108 from 8 to 6 and 109 from 9 to 7, with their
    // order unchanged.
    const int genes[] = {100, 101, 99, 103, 104, 106, 108, 109};
    for (int j = 0; j < engine->nPareto; ++j) {
      EXPECT_EQ(engine->pareto[j].cromosoma[0], genes[j]) << "member " << j;
      EXPECT_EQ(engine->pareto[j].loc, 0) << "member " << j;
    }
  }
}

// A full archive of five over [0, 8] x [0, 8] with 5 divisions: widths 2,
// origin (-1, -1); cells 4, 4, 16, 16, 20.
void fillArchiveCompletely(MicroAG& engine) {
  fillArchive(engine, {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}});
  engine.actualizaLoc();
}

// The members, widths and origins are those expected after the offer. A candidate inside the grid
// leaves the geometry at width 2 and origin -1, and one outside it changes them.
struct FullCase {
  const char* testCase;
  std::vector<double> candidate;
  Objectives members;
  double width[2];
  double start[2];
};

// Cells 4 and 16 both start with two members, and the tie goes to the lower number, so cell 4 is
// the most crowded. Candidate (0.25, 7.9) falls in cell 0 * 5 + 4 = 4, (3, 4) in the empty cell 2
// * 5 + 2 = 12, and (6.2, 1.8) in cell 16.
TEST(Archive, FullArchiveAdmitsByCrowdingAndKeepsItsGridConsistent) {
  const FullCase testCases[] = {
      {"in the most crowded cell: displaces its first member",
       {0.25, 7.9},
       {{0.25, 7.9}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"in an empty cell: displaces the most crowded cell's first member",
       {3, 4},
       {{3, 4}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"in another cell as crowded as the most crowded: dropped",
       {6.2, 1.8},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"outside the grid: enters and the rebuilt grid spans it",
       {-2, 9.5},
       {{-2, 9.5}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, 0}},
       {2.5, 2.375},
       {-3.25, -1.1875}},
      {"dominates one member: takes its slot, one count moves",
       {4.5, 1.9},
       {{0, 8}, {0.5, 7.5}, {4.5, 1.9}, {6.5, 1.5}, {8, 0}},
       {2, 2},
       {-1, -1}},
      {"dominates one member from outside the grid: the grid is rebuilt",
       {8, -1.5},
       {{0, 8}, {0.5, 7.5}, {6, 2}, {6.5, 1.5}, {8, -1.5}},
       {2, 2.375},
       {-1, -2.6875}},
  };
  for (const FullCase& c : testCases) {
    SCOPED_TRACE(c.testCase);
    TemporaryDirectory dir;
    auto engine = engineWithFile(dir, 2, 5, 5);
    fillArchiveCompletely(*engine);
    engine->FunPARETO(candidate(*engine, {c.candidate[0], c.candidate[1]}));
    EXPECT_EQ(archiveObjectives(*engine), c.members);
    for (int i = 0; i < 2; ++i) {
      // A width is the members' range divided by the divisions less one, and the origin lies half
      // a width below the minimum. After (-2, 9.5) enters, the first objective spans -2 to 8:
      // width 10 / 4 = 2.5, origin -2 - 1.25 = -3.25.
      EXPECT_DOUBLE_EQ(engine->anchoDiv[i], c.width[i]) << "objective " << i;
      EXPECT_DOUBLE_EQ(engine->inicioDiv[i], c.start[i]) << "objective " << i;
    }
    EXPECT_TRUE(consistentGrid(*engine));
  }
}

TEST(Archive, AppendFillingTheLastSlotBuildsTheGrid) {
  // The built-in geometry: capacity 100, two objectives, 25 divisions.
  TemporaryDirectory dir;
  auto engine = engineWithFile(dir, 2, 100, 25);
  for (int i = 0; i < 99; ++i) {
    engine->FunPARETO(candidate(*engine, {static_cast<double>(i), 99.0 - i}));
  }
  ASSERT_EQ(engine->nPareto, 99);
  for (int c = 0; c < engine->nLocalidades; ++c) {
    // Stale counts in every cell. The append that fills the archive has to reset them before
    // counting, or each cell would end up 7 too high.
    engine->cuentaLoc[c] = 7;
  }
  engine->FunPARETO(candidate(*engine, {99, 0}));
  ASSERT_EQ(engine->nPareto, 100);
  EXPECT_DOUBLE_EQ(engine->anchoDiv[0], 99.0 / 24);
  // Width 4.125 puts the origin at -2.0625. Member (0, 99) gets indices 0 and 24, so cell 0 * 25 +
  // 24 = 24, and member (99, 0) gets 24 and 0, so cell 600.
  EXPECT_EQ(engine->pareto[0].loc, 24);
  EXPECT_EQ(engine->pareto[99].loc, 600);
  EXPECT_TRUE(consistentGrid(*engine));
}

TEST(Archive, MicroPopulationIsOfferedInIndexOrder) {
  TemporaryDirectory dir;
  auto engine = engineWithFile(dir, 2, 10, 5);
  const double objetivos[4][2] = {{3, 1}, {1, 3}, {1, 3}, {2, 2}};
  for (int i = 0; i < 4; ++i) {
    setObjectives(engine->pob[i], {objetivos[i][0], objetivos[i][1]});
  }
  // The second (1, 3) is refused as equal to a member, and the survivors stand in the order of
  // their population indices.
  engine->guardaPobEnPareto(3, 2);
  EXPECT_EQ(archiveObjectives(*engine), (Objectives{{3, 1}, {1, 3}, {2, 2}}));
}

TEST(Archive, CountsThatDisagreeWithTheMembersThrowADiagnosticStop) {
  TemporaryDirectory dir;
  auto engine = engineWithFile(dir, 2, 5, 5);
  fillArchiveCompletely(*engine);
  engine->cuentaLoc[0] = 9;  // the most crowded cell now, though no member is in it
  // Both cases share one engine, so the second depends on the first stop having left the members
  // and the counts as they were.
  const Objectives before = archiveObjectives(*engine);
  const struct {
    std::initializer_list<double> objectives;
    const char* output;  // what the programs print for the stop
    const char* cause;   // part of the message
  } cases[] = {
      {{-2, 9.5}, "aqui se sale\n", "cell 0, the most crowded, and the candidate is outside"},
      {{3, 4}, "0 -1 9\naqui se sale2\n", "grid cell 0 counts 9 archive members but holds none"},
  };
  for (const auto& c : cases) {
    std::optional<DiagnosticStop> stop;
    // The exception is caught inside the captured call and copied out, so outputOf returns
    // normally and the stop can be examined afterwards.
    const std::string printed = outputOf([&] {
      try {
        engine->FunPARETO(candidate(*engine, c.objectives));
      } catch (const DiagnosticStop& thrown) {
        stop = thrown;
      }
    });
    ASSERT_TRUE(stop.has_value()) << c.output;
    EXPECT_EQ(stop->output(), c.output);
    EXPECT_NE(std::string(stop->what()).find(c.cause), std::string::npos) << stop->what();
    EXPECT_EQ(printed, "") << "the engine prints nothing itself";
    EXPECT_EQ(archiveObjectives(*engine), before);
    EXPECT_EQ(engine->cuentaLoc[0], 9);
  }
}

TEST(Archive, AdmissionAllocatesNothing) {
  TemporaryDirectory dir;
  auto engine = engineWithFile(dir, 2, 5, 5);
  fillArchiveCompletely(*engine);
  const double offers[][2] = {
      {0.25, 7.9},             // crowding replacement
      {-2, 9.5},               // outside the grid: rebuild
      {0, 0},                  // dominates four members: compaction
      {-1, 5},                 // appends
      {-1.5, 7},   {-1.8, 8},  // fills the archive: rebuild
      {-1.9, 9},               // as crowded as the most crowded cell: dropped
  };
  // The candidate is written into pob[0] from an initializer list, which needs no heap memory, so
  // the helper adds nothing to the count. Building a vector here would.
  EXPECT_EQ(countAllocations([&] {
              for (const auto& o : offers) {
                engine->FunPARETO(candidate(*engine, {o[0], o[1]}));
              }
            }),
            0);
  // After the filling append the members are alone in cells 4, 20, 12, 8 and 3. Cell 3, the
  // lowest, counts as the most crowded, and (-1.9, 9) falls in cell 4 with the same count, so it
  // is dropped.
  EXPECT_EQ(archiveObjectives(*engine),
            (Objectives{{-2, 9.5}, {0, 0}, {-1, 5}, {-1.5, 7}, {-1.8, 8}}));
}

// The archive is a part of its own: one built without an engine, given the
// same stream of candidates as an engine's FunPARETO, holds the same members
// in the same cells after every offer, under each displacement rule.
TEST(Archive, StandsAloneAndAdmitsAsTheEnginesDoes) {
  for (const Displacement rule : {Displacement::lowestCell, Displacement::nearestNeighbour}) {
    TemporaryDirectory dir;
    auto engine = engineWithFile(dir, 2, 12, 5);
    engine->displacement = rule;
    const int nBits = engine->nBits;
    Archive alone(12, 2, nBits, 5);
    alone.members = new Individuo[12]();
    std::vector<std::vector<int>> digits(13, std::vector<int>(static_cast<std::size_t>(nBits)));
    std::vector<std::vector<double>> values(13, std::vector<double>(2));
    for (int i = 0; i < 12; ++i) {
      alone.members[i].cromosoma = new int[static_cast<std::size_t>(nBits)]();
      alone.members[i].objetivos = new double[2]();
    }
    // Points at row 12 of both tables, storage separate from the engine's pob[0], so the two
    // archives are offered equal values without sharing memory.
    Individuo offered{values[12].data(), digits[12].data(), 0, 0};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 3000; ++k) {
      const double x = unit(rng);
      // The two objectives add up to lift, between 1 and 1.05, so candidates lie close to a line.
      // Some dominate one another and many do not, which exercises both compaction and crowding.
      const double lift = 1.0 + 0.05 * unit(rng);
      Individuo* c = candidate(*engine, {x * lift, (1.0 - x) * lift});
      // Numbers the offer. As pob[0] is reused, the other genes would not tell one candidate from
      // another, and comparing genes would miss a different choice of member.
      c->cromosoma[1] = k;
      std::copy(c->objetivos, c->objetivos + 2, offered.objetivos);
      std::copy(c->cromosoma, c->cromosoma + nBits, offered.cromosoma);
      offered.violacion = c->violacion;
      engine->FunPARETO(c);
      alone.offer(&offered, rule);
      ASSERT_EQ(alone.size, engine->nPareto) << "offer " << k;
      for (int i = 0; i < alone.size; ++i) {
        const Individuo& a = alone.members[i];
        const Individuo& e = engine->pareto[i];
        ASSERT_EQ(genesOf(*engine, a), genesOf(*engine, e)) << "offer " << k << ", member " << i;
        ASSERT_EQ(a.loc, e.loc) << "offer " << k << ", member " << i;
        ASSERT_EQ(alone.counts[a.loc], engine->cuentaLoc[e.loc]) << "offer " << k;
      }
    }
    // A full archive at the end confirms that the run reached the state in which the displacement
    // rule matters.
    EXPECT_EQ(alone.size, 12);
  }
}

}  // namespace
