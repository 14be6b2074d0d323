// The feasibility pressure of the study preset: while the archive is empty
// the memory keeps the least-violating individuals of every micro-population,
// which reaches the thin feasible band of C1-DTLZ1; a run that finds a
// feasible individual at its start is the run without it, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include <string>
#include <vector>

using namespace microag;

namespace {

std::unique_ptr<MicroAG> studyEngine(const std::string& name, int objectives, int cycles,
                                     bool pressure, std::time_t seedTime) {
  const Problem* p = findProblem(name);
  Configuration c = configuration(p->variables(objectives), objectives);
  c.nCiclos = cycles;
  c.feasibilityPressure = pressure;
  setSeedTime(seedTime);
  std::unique_ptr<MicroAG> e = createProblem(*p, c, nullptr);
  e->report = nullptr;
  return e;
}

// The generators are the process's: each engine is made and run before the
// next is made.
std::unique_ptr<MicroAG> studyRun(const std::string& name, int objectives, int cycles,
                                  bool pressure, std::time_t seedTime) {
  std::unique_ptr<MicroAG> e = studyEngine(name, objectives, cycles, pressure, seedTime);
  e->Alg();
  return e;
}

// Every value the run leaves in the archive and the memory.
std::vector<double> state(const MicroAG& e) {
  std::vector<double> s = {static_cast<double>(e.nPareto), static_cast<double>(e.posMemoria),
                           static_cast<double>(e.nMutaciones)};
  const auto add = [&](const Individuo* inds, int n) {
    for (int i = 0; i < n; ++i) {
      s.insert(s.end(), inds[i].objetivos, inds[i].objetivos + e.nObj);
      s.insert(s.end(), inds[i].cromosoma, inds[i].cromosoma + e.nBits);
      s.push_back(static_cast<double>(inds[i].violacion));
    }
  };
  add(e.pareto, e.nPareto);
  add(e.memoria, e.tamMemoria);
  return s;
}

int largestViolation(const MicroAG& e) {
  int worst = 0;
  for (int i = 0; i < e.tamMemoria; ++i) {
    worst = e.memoria[i].violacion > worst ? e.memoria[i].violacion : worst;
  }
  return worst;
}

}  // namespace

TEST(FeasibilityPressure, ReachesTheThinFeasibleBandOfC1Dtlz1) {
  const ReportDestination quiet(nullptr);
  // 2,500 cycles of 4 children: the 10,000 evaluations of the done-when run.
  for (const std::time_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    EXPECT_GT(studyRun("c1-dtlz1", 3, 2500, true, seed)->nPareto, 0);
    EXPECT_EQ(studyRun("c1-dtlz1", 3, 2500, false, seed)->nPareto, 0);
  }
  useRealTime();
}

TEST(FeasibilityPressure, TheMemoryKeepsOnlyLessViolatingIndividualsWhileNoneIsFeasible) {
  const ReportDestination quiet(nullptr);
  // Too short to reach the band: the memory's worst violation only falls, and
  // it holds no two equal individuals.
  std::unique_ptr<MicroAG> e = studyEngine("c1-dtlz1", 3, 50, true, 4);
  int previous = -1;
  long checked = 0;
  e->cycleObserver = [&](long) {
    ASSERT_EQ(e->nPareto, 0);
    const int worst = largestViolation(*e);
    if (previous != -1) {
      EXPECT_LE(worst, previous);
    }
    previous = worst;
    for (int i = 0; i < e->tamMemoria; ++i) {
      for (int j = i + 1; j < e->tamMemoria; ++j) {
        EXPECT_FALSE(e->memoria[i].violacion == e->memoria[j].violacion &&
                     dominance(e->memoria[i], e->memoria[j], e->nObj) == kEqual)
            << i << " " << j;
      }
    }
    ++checked;
  };
  e->Alg();
  EXPECT_EQ(checked, 50);
  useRealTime();
}

TEST(FeasibilityPressure, ChangesNothingOnceAFeasibleIndividualIsKnown) {
  const ReportDestination quiet(nullptr);
  // Unconstrained, and constrained problems whose random start holds a
  // feasible individual: the archive is never empty after the start.
  const struct {
    const char* problem;
    int objectives;
  } cases[] = {{"zdt1", 2},          {"dtlz2", 3},     {"tanaka", 2},
               {"osyczka-kundu", 2}, {"binh-korn", 2}, {"srinivas", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const std::vector<double> with = state(*studyRun(c.problem, c.objectives, 300, true, 6));
    std::unique_ptr<MicroAG> without = studyRun(c.problem, c.objectives, 300, false, 6);
    ASSERT_GT(without->nPareto, 0);
    EXPECT_EQ(with, state(*without));
  }
  useRealTime();
}
