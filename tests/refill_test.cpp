// The memory's refill from the archive, which copies only the chromosomes of
// members that changed since their last copy: the whole state (archive,
// memory, counters) of short runs of the study preset, which refills every
// cycle, and of the built-in configuration equals digests recorded from the
// engine that copied every member at every refill, also where an observer
// or the caller between two runs rewrites archive members.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include <string>
#include <vector>

using namespace microag;

namespace {

// FNV-1a over the bytes of the values.
struct Digest {
  std::uint64_t h = 14695981039346656037ULL;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h = (h ^ p[i]) * 1099511628211ULL;
    }
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

void addIndividuals(Digest& d, const MicroAG& e, const Individuo* inds, int n) {
  for (int i = 0; i < n; ++i) {
    d.bytes(inds[i].cromosoma, sizeof(int) * static_cast<std::size_t>(e.nBits));
    d.bytes(inds[i].objetivos, sizeof(double) * static_cast<std::size_t>(e.nObj));
    d.value(inds[i].loc);
    d.value(inds[i].violacion);
  }
}

// The archive, the memory and the counters of a finished run.
std::uint64_t stateDigest(const MicroAG& e) {
  Digest d;
  d.value(e.nPareto);
  d.value(e.posMemoria);
  d.value(e.evaluationCount);
  d.value(e.nMutaciones);
  d.value(e.nCruzas);
  addIndividuals(d, e, e.pareto, e.nPareto);
  addIndividuals(d, e, e.memoria, e.tamMemoria);
  return d.h;
}

std::unique_ptr<MicroAG> engineFor(const std::string& name, const std::string& preset, int cycles,
                                   std::time_t seedTime) {
  const Problem* p = findProblem(name);
  Configuration c = configuration(p->variables(p->nObj), p->nObj, preset);
  // The digests were recorded with the study preset as it was before its
  // remedies for the fronts: their fields at the engine's own values give it.
  const Configuration builtIn = builtInConfiguration();
  c.displacement = builtIn.displacement;
  c.flipDuplicates = builtIn.flipDuplicates;
  c.polynomialMutations = builtIn.polynomialMutations;
  c.sbxShare = builtIn.sbxShare;
  c.extremeShare = builtIn.extremeShare;
  c.nCiclos = cycles;
  setSeedTime(seedTime);
  std::unique_ptr<MicroAG> e = createProblem(*p, c, nullptr);
  e->report = nullptr;
  return e;
}

struct Case {
  const char* problem;
  const char* preset;
  int cycles;
  std::time_t seedTime;
  std::uint64_t digest;
};

// Recorded from the engine that copied every chromosome at every refill.
const Case kCases[] = {
    {"kursawe", "study", 400, 1, 0x4327164178839d9fULL},
    {"kursawe", "study", 1500, 7, 0xf41a4da8b6b26f55ULL},
    {"zdt1", "study", 300, 3, 0x41fa3fc119fc29c7ULL},
    {"zdt4", "study", 300, 11, 0x44b212fbc8a5c732ULL},
    {"dtlz2", "study", 300, 5, 0xcf63b474b9c20ab4ULL},
    {"osyczka-kundu", "study", 400, 8, 0xfcc3047336342438ULL},
    {"tanaka", "study", 400, 2, 0x7f18be9b90764fcfULL},
    {"kursawe", "", 200, 4, 0xc5e8d9a39f82da4eULL},
    {"zdt1", "", 120, 9, 0x736d1c1eb9544740ULL},
};

TEST(Refill, RunsEndInTheRecordedState) {
  const ReportDestination quiet(nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.problem) + " " + c.preset + " " + std::to_string(c.cycles));
    // Without an observer the refill keeps its record for the whole run; with
    // one that may write, it copies every chromosome at every refill.
    for (const bool observed : {false, true}) {
      std::unique_ptr<MicroAG> e = engineFor(c.problem, c.preset, c.cycles, c.seedTime);
      long seen = 0;
      if (observed) {
        e->cycleObserver = [&seen](long cycle) { seen = cycle; };
      }
      e->Alg();
      EXPECT_EQ(stateDigest(*e), c.digest)
          << std::hex << stateDigest(*e) << " observed " << observed;
      EXPECT_EQ(seen, observed ? c.cycles : 0);
    }
  }
  useRealTime();
}

// With long chromosomes (300 variables: past the length from which the
// refill trades arrays between slots rather than copying) the state of runs
// of the study preset, displacing by nearest neighbour and not, equals that
// of the same runs under an observer, whose refills copy every chromosome.
TEST(Refill, TradedArraysEndAsEveryChromosomeCopied) {
  const ReportDestination quiet(nullptr);
  for (const char* name : {"zdt1", "dtlz2"}) {
    for (const Displacement displacement :
         {Displacement::lowestCell, Displacement::nearestNeighbour}) {
      SCOPED_TRACE(std::string(name) + " displacement " +
                   std::to_string(static_cast<int>(displacement)));
      const Problem* p = findProblem(name);
      std::uint64_t digests[2] = {0, 0};
      for (const bool observed : {false, true}) {
        Configuration c = configuration(p->variablesOfCount(p->nObj, 300), p->nObj, "study");
        c.displacement = displacement;
        c.nCiclos = 150;
        setSeedTime(13);
        std::unique_ptr<MicroAG> e = createProblem(*p, c, nullptr);
        e->report = nullptr;
        ASSERT_GE(e->nBits, 1024);
        if (observed) {
          e->cycleObserver = [](long) {};
        }
        e->Alg();
        digests[observed ? 1 : 0] = stateDigest(*e);
      }
      EXPECT_EQ(digests[0], digests[1]);
    }
  }
  useRealTime();
}

// The refill's share of the ends: the first slots of the memory, which the
// refill rewrites last in each cycle, hold copies of the best member in each
// objective, in equal parts (the first objectives taking what does not
// divide), and the runs end as under an observer, whose refills copy every
// chromosome.
TEST(Refill, TheEndsShareGoesToTheBestInEachObjective) {
  struct ShareCase {
    const char* problem;
    double share;
    std::vector<int> copies;  // per objective
  };
  const ShareCase cases[] = {
      {"zdt1", 0.1, {5, 5}},
      {"kursawe", 0.25, {13, 12}},
      {"dtlz2", 0.1, {4, 3, 3}},
  };
  const ReportDestination quiet(nullptr);
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(std::string(c.problem) + " " + std::to_string(c.share));
    const Problem* p = findProblem(c.problem);
    std::uint64_t digests[2] = {0, 0};
    for (const bool observed : {false, true}) {
      Configuration config = configuration(p->variables(p->nObj), p->nObj, "study");
      config.extremeShare = c.share;
      config.nCiclos = 300;
      setSeedTime(17);
      std::unique_ptr<MicroAG> e = createProblem(*p, config, nullptr);
      e->report = nullptr;
      if (observed) {
        e->cycleObserver = [](long) {};
      }
      e->Alg();
      digests[observed ? 1 : 0] = stateDigest(*e);
      ASSERT_GE(e->nPareto, 2);
      int slot = 0;
      for (int k = 0; k < e->nObj; ++k) {
        const Individuo* best = &e->pareto[0];
        for (int m = 1; m < e->nPareto; ++m) {
          best = e->pareto[m].objetivos[k] < best->objetivos[k] ? &e->pareto[m] : best;
        }
        for (int i = 0; i < c.copies[static_cast<std::size_t>(k)]; ++i, ++slot) {
          EXPECT_EQ(std::memcmp(e->memoria[slot].objetivos, best->objetivos,
                                sizeof(double) * static_cast<std::size_t>(e->nObj)),
                    0)
              << "slot " << slot;
        }
      }
    }
    EXPECT_EQ(digests[0], digests[1]);
  }
  useRealTime();
}

// An observer that rewrites an archive member between two cycles, and a stop
// after which the caller rewrites one before continueAlg: the refill that
// follows copies the member as it is now, as the engine that copied every
// member did (the recorded digest).
TEST(Refill, AMemberChangedFromOutsideTheEngineIsCopiedAgain) {
  const auto scramble = [](MicroAG& e, long cycle) {
    Individuo& m = e.pareto[cycle % e.nPareto];
    for (int i = 0; i < e.nBits; i += 3) {
      m.cromosoma[i] = 1 - m.cromosoma[i];
    }
  };
  const ReportDestination quiet(nullptr);
  std::uint64_t digests[2];
  for (int stopped = 0; stopped < 2; ++stopped) {
    std::unique_ptr<MicroAG> e = engineFor("kursawe", "study", 300, 6);
    MicroAG* engine = e.get();
    // The observer that stops only reads; the caller writes between the runs.
    e->cycleObserverWrites = stopped == 0;
    e->cycleObserver = [engine, stopped, &scramble](long cycle) {
      if (cycle % 50 == 0 && cycle < engine->nCiclos && engine->nPareto > 0) {
        if (stopped == 1) {
          engine->stopRequested = true;
        } else {
          scramble(*engine, cycle);
        }
      }
    };
    e->Alg();
    while (stopped == 1 && e->cyclesRun < e->nCiclos) {
      scramble(*e, e->cyclesRun);
      e->stopRequested = false;
      e->continueAlg();
    }
    digests[stopped] = stateDigest(*e);
  }
  EXPECT_EQ(digests[0], 0x1ca14193c3a767bbULL) << std::hex << digests[0];
  EXPECT_EQ(digests[1], digests[0]);
  useRealTime();
}

}  // namespace

// The full archive's displacement keeps what it read from the archive (the
// protected bests, the extents, the members' counts) across a declined
// displacement and brings it up to date after one: the state of runs under
// each displacement, with coarse variables whose objectives tie often (at
// 0 too) and small archives that are full from the start, equals digests
// recorded from the engine that read the archive afresh at every choice.
TEST(Refill, DisplacementsEndInTheRecordedState) {
  struct DisplacementCase {
    const char* problem;
    Displacement displacement;
    double upper;   // every variable's bounds are 0 and upper
    int precision;  // and its decimal digits
    int archive;
    std::uint64_t digest;
  };
  const DisplacementCase cases[] = {
      {"zdt1", Displacement::nearestNeighbour, 1.0, 1, 6, 0x7af63ac8d39494aaULL},
      {"kursawe", Displacement::nearestNeighbour, 5.0, 0, 4, 0xfa0527905a467f74ULL},
      {"dtlz2", Displacement::nearestNeighbour, 1.0, 1, 10, 0x29e177f0d32d2680ULL},
      {"zdt3", Displacement::nearestNeighbour, 1.0, 2, 12, 0x03d2bedf22037510ULL},
      {"zdt1", Displacement::nearestNeighbour, 1.0, 6, 100, 0x0c60267728626d18ULL},
  };
  const ReportDestination quiet(nullptr);
  for (const DisplacementCase& c : cases) {
    SCOPED_TRACE(std::string(c.problem) + " archive " + std::to_string(c.archive));
    const Problem* p = findProblem(c.problem);
    const std::vector<Variable> variables(p->variables(p->nObj).size(),
                                          Variable{0.0, c.upper, c.precision});
    Configuration config = configuration(variables, p->nObj, "study");
    // Recorded before the refill's share of the ends.
    config.extremeShare = 0.0;
    config.displacement = c.displacement;
    config.tamPareto = c.archive;
    config.tamMemoria = c.archive;
    config.nCiclos = 600;
    setSeedTime(5);
    std::unique_ptr<MicroAG> e = createProblem(*p, config, nullptr);
    e->report = nullptr;
    e->Alg();
    EXPECT_EQ(stateDigest(*e), c.digest) << std::hex << stateDigest(*e);
  }
  useRealTime();
}
