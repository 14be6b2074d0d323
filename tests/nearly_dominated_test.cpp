// The nearly-dominated displacement, the study preset's from 4 objectives
// on: of a full archive's members and a non-dominated newcomer, the point
// that another comes nearest to dominating gives way, so that with many
// objectives the members behind the front go first.
#include <gtest/gtest.h>

#include <initializer_list>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include <string>
#include <vector>

#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

using Points = std::vector<std::vector<double>>;

// The archive after the offer, its members in order: the four corners, then
// the given point.
Points cornersAnd(const std::vector<double>& last) {
  return {
      {0.0, 1.0, 1.0, 1.0}, {1.0, 0.0, 1.0, 1.0}, {1.0, 1.0, 0.0, 1.0}, {1.0, 1.0, 1.0, 0.0}, last};
}

// Four corners of 4 objectives and a member at (0.52, 0.52, 0.52, 0.52),
// none dominating another; the newcomer, which dominates none of them, is
// offered to the full archive. The members after the offer.
Points afterOffer(std::initializer_list<double> newcomerValues) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  c.nObj = 4;
  c.tamPareto = 5;
  const auto engine = populatedEngine(c, dir.file("salida.txt"));
  engine->displacement = Displacement::nearlyDominated;
  fillArchive(*engine, {{0.0, 1.0, 1.0, 1.0},
                        {1.0, 0.0, 1.0, 1.0},
                        {1.0, 1.0, 0.0, 1.0},
                        {1.0, 1.0, 1.0, 0.0},
                        {0.52, 0.52, 0.52, 0.52}});
  engine->actualizaLoc();
  Individuo& newcomer = engine->pob[0];
  setObjectives(newcomer, newcomerValues);
  newcomer.violacion = 0;
  engine->FunPARETO(&newcomer);
  EXPECT_EQ(engine->nPareto, 5);
  EXPECT_TRUE(consistentGrid(*engine));
  Points members;
  for (int i = 0; i < engine->nPareto; ++i) {
    const double* f = engine->pareto[i].objetivos;
    members.emplace_back(f, f + 4);
  }
  return members;
}

}  // namespace

TEST(NearlyDominated, TheMemberANewcomerNearlyDominatesGivesWay) {
  // The newcomer lacks 0.01 (in f4) to dominate the middle member, which
  // lacks 0.07 to dominate it; a corner lacks at least 0.47 against either.
  EXPECT_EQ(afterOffer({0.45, 0.45, 0.45, 0.53}), cornersAnd({0.45, 0.45, 0.45, 0.53}));
}

TEST(NearlyDominated, ANewcomerAMemberNearlyDominatesIsDeclined) {
  // Now the middle member lacks 0.02 to dominate the newcomer, which lacks
  // 0.08 to dominate it.
  EXPECT_EQ(afterOffer({0.5, 0.5, 0.5, 0.6}), cornersAnd({0.52, 0.52, 0.52, 0.52}));
}

TEST(NearlyDominated, TheStudyPresetTakesItFromFourObjectives) {
  const Problem* p = findProblem("dtlz2");
  for (const int m : {2, 3, 4, 5, 10}) {
    EXPECT_EQ(configuration(p->variables(m), m).displacement,
              m >= 4 ? Displacement::nearlyDominated : Displacement::nearestNeighbour)
        << m;
    EXPECT_EQ(configuration(p->variables(m), m, "classic").displacement, Displacement::lowestCell)
        << m;
  }
}
