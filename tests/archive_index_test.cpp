// The archive's index against the scan in order (archive.referenceScan), its
// reference: random streams of candidates offered by hand to two engines, one
// of each, whose whole archive state must agree after every offer; and whole
// runs, where the index follows the archive without checking it, of both
// kinds of engine on problems of 2 and more objectives, constrained ones,
// with observers that rewrite members and runs stopped and continued.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/microag.hpp>
#include <microag/problem/catalogue.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// Everything of the archive that admission writes, as bytes: the members'
// chromosomes, objectives (bit for bit), loc and violacion, the grid, each
// member's cell count and the most crowded cell.
std::vector<unsigned char> archiveState(MicroAG& e) {
  std::vector<unsigned char> out;
  const auto add = [&out](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + n);
  };
  add(&e.nPareto, sizeof e.nPareto);
  for (int i = 0; i < e.nPareto; ++i) {
    const Individuo& m = e.pareto[i];
    add(m.cromosoma, sizeof(int) * static_cast<std::size_t>(e.nBits));
    add(m.objetivos, sizeof(double) * static_cast<std::size_t>(e.nObj));
    add(&m.loc, sizeof m.loc);
    add(&m.violacion, sizeof m.violacion);
    const int count = e.cuentaLoc[m.loc];
    add(&count, sizeof count);
  }
  add(e.anchoDiv, sizeof(double) * static_cast<std::size_t>(e.nObj));
  add(e.inicioDiv, sizeof(double) * static_cast<std::size_t>(e.nObj));
  if (e.nPareto == e.tamPareto) {
    const long long fullest = e.buscaMasPoblado();
    add(&fullest, sizeof fullest);
  }
  return out;
}

struct Stream {
  int nObj;
  int tamPareto;
  int nDivisiones;
  int maxValue;  // largest value of each objective but the last
  Displacement displacement;
};

// A candidate: coarse integer values whose sum varies by 2, so that ties and
// equal vectors are frequent; mostly of the stream's measure `level`, some
// infeasible, some of the measure above, a few below, which then becomes the
// level (such a candidate dominates every member); a few not finite.
void drawCandidate(std::mt19937& rng, const Stream& s, int nBits, std::vector<double>& values,
                   int& level, int& measure, std::vector<int>& genes) {
  int rest = s.maxValue * (s.nObj - 1) + static_cast<int>(rng() % 3);
  for (int i = 0; i + 1 < s.nObj; ++i) {
    const int v = static_cast<int>(rng() % static_cast<unsigned>(s.maxValue + 1));
    values[static_cast<std::size_t>(i)] = v;
    rest -= v;
  }
  values[static_cast<std::size_t>(s.nObj - 1)] = rest;
  const auto draw = static_cast<unsigned>(rng() % 400);
  measure = draw < 30 ? static_cast<int>(1 + rng() % 2) : draw < 34 ? level + 1 : level;
  if (draw == 34) {
    measure = --level;
  }
  if (rng() % 60 == 0) {
    const double odd[] = {std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), -0.0};
    values[rng() % static_cast<unsigned>(s.nObj)] = odd[rng() % 3];
  }
  genes.resize(static_cast<std::size_t>(nBits));
  for (int& g : genes) {
    g = static_cast<int>(rng() % 2);
  }
}

// What a caller may do to the archive between two offers, the same to both
// engines: a member's value becomes not a number or a copy of another
// member's, or its measure rises, or the last members go.
void disturb(std::mt19937& rng, MicroAG& e, unsigned what, unsigned which) {
  if (e.nPareto < 2) {
    return;
  }
  Individuo& m = e.pareto[which % static_cast<unsigned>(e.nPareto)];
  switch (what % 4) {
    case 0:
      m.objetivos[rng() % static_cast<unsigned>(e.nObj)] = std::nan("");
      break;
    case 1:
      std::memcpy(m.objetivos, e.pareto[0].objetivos,
                  sizeof(double) * static_cast<std::size_t>(e.nObj));
      break;
    case 2:
      ++m.violacion;
      break;
    default:
      e.nPareto -= 1 + static_cast<int>(which % 2);
      break;
  }
}

// Offers the stream to both engines; false when they disagree.
::testing::AssertionResult sameStream(const Stream& s, unsigned seed, int offers) {
  TemporaryDirectory dir;
  Configuration c = testConfiguration();
  c.nObj = s.nObj;
  c.tamPareto = s.tamPareto;
  c.nDivisiones = s.nDivisiones;
  c.displacement = s.displacement;
  auto indexed = populatedEngine(c, dir.file("indexed.txt"));
  auto scanned = populatedEngine(c, dir.file("scanned.txt"));
  scanned->archive.referenceScan = true;
  std::mt19937 rng(seed);
  std::vector<double> values(static_cast<std::size_t>(s.nObj));
  std::vector<int> genes;
  int level = 0;
  int measure = 0;
  bool filled = false;
  for (int k = 0; k < offers; ++k) {
    drawCandidate(rng, s, indexed->nBits, values, level, measure, genes);
    std::optional<std::string> stops[2];
    MicroAG* engines[2] = {indexed.get(), scanned.get()};
    for (int j = 0; j < 2; ++j) {
      Individuo& cand = engines[j]->pob[0];
      std::memcpy(cand.objetivos, values.data(), sizeof(double) * values.size());
      std::memcpy(cand.cromosoma, genes.data(), sizeof(int) * genes.size());
      cand.violacion = measure;
      try {
        engines[j]->FunPARETO(&cand);
      } catch (const DiagnosticStop& stop) {
        stops[j] = stop.what();
      }
    }
    if (stops[0] != stops[1] || archiveState(*indexed) != archiveState(*scanned) ||
        indexed->pob[0].loc != scanned->pob[0].loc) {
      return ::testing::AssertionFailure() << "the archives differ after offer " << k;
    }
    filled = filled || indexed->nPareto == indexed->tamPareto;
    if (rng() % 150 == 0) {
      const unsigned what = static_cast<unsigned>(rng());
      const unsigned which = static_cast<unsigned>(rng());
      std::mt19937 copy = rng;
      disturb(rng, *indexed, what, which);
      disturb(copy, *scanned, what, which);
    }
  }
  if (!filled && s.nObj > 1) {
    return ::testing::AssertionFailure() << "the archive never filled";
  }
  return ::testing::AssertionSuccess();
}

TEST(ArchiveIndex, RandomStreamsLeaveTheArchiveAsTheScanDoesAfterEveryOffer) {
  const Stream streams[] = {
      {1, 4, 5, 5, Displacement::lowestCell},
      {2, 6, 5, 6, Displacement::lowestCell},
      {2, 40, 5, 60, Displacement::lowestCell},
      {2, 40, 4, 60, Displacement::nearestNeighbour},
      {3, 10, 5, 5, Displacement::lowestCell},
      {3, 90, 4, 20, Displacement::nearestNeighbour},
      {3, 120, 5, 20, Displacement::nearestNeighbour},
      {5, 60, 3, 3, Displacement::lowestCell},
  };
  for (const Stream& s : streams) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      EXPECT_TRUE(sameStream(s, seed, 4000))
          << s.nObj << " objectives, capacity " << s.tamPareto << ", seed " << seed;
    }
  }
}

// FNV-1a over the archive, the memory and the counters of a run.
std::uint64_t runDigest(MicroAG& e) {
  std::uint64_t h = 14695981039346656037ULL;
  const auto bytes = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h = (h ^ p[i]) * 1099511628211ULL;
    }
  };
  const std::vector<unsigned char> archive = archiveState(e);
  bytes(archive.data(), archive.size());
  for (int i = 0; i < e.tamMemoria; ++i) {
    bytes(e.memoria[i].cromosoma, sizeof(int) * static_cast<std::size_t>(e.nBits));
    bytes(e.memoria[i].objetivos, sizeof(double) * static_cast<std::size_t>(e.nObj));
  }
  bytes(&e.evaluationCount, sizeof e.evaluationCount);
  bytes(&e.posMemoria, sizeof e.posMemoria);
  return h;
}

struct WholeRun {
  const char* problem;
  int nObj;
  const char* preset;
  int tamPareto;
  int cycles;
  // 0: no observer; 1: an observer that rewrites a member's objective every
  // 40 cycles; 2: a stop every 40 cycles, the caller rewriting one before
  // continueAlg.
  int outside;
  int microPopulations = 1;
};

std::uint64_t digestOf(const WholeRun& r, bool indexed) {
  const Problem* p = findProblem(r.problem);
  Configuration c = configuration(p->variables(r.nObj), r.nObj, r.preset);
  c.tamPareto = r.tamPareto;
  c.nCiclos = r.cycles;
  c.microPopulations = r.microPopulations;
  setSeedTime(17);
  std::unique_ptr<MicroAG> e = createProblem(*p, c, nullptr);
  e->report = nullptr;
  e->archive.referenceScan = !indexed;
  MicroAG* engine = e.get();
  const auto rewrite = [engine](long cycle) {
    Individuo& m = engine->pareto[cycle % engine->nPareto];
    m.objetivos[0] = engine->pareto[(cycle + 1) % engine->nPareto].objetivos[0];
  };
  if (r.outside != 0) {
    e->cycleObserverWrites = r.outside == 1;
    e->cycleObserver = [engine, &r, &rewrite](long cycle) {
      if (cycle % 40 == 0 && engine->nPareto > 1 && cycle < engine->nCiclos) {
        if (r.outside == 1) {
          rewrite(cycle);
        } else {
          engine->stopRequested = true;
        }
      }
    };
  }
  e->Alg();
  while (e->cyclesRun < e->nCiclos) {
    rewrite(e->cyclesRun);
    e->stopRequested = false;
    e->continueAlg();
  }
  const std::uint64_t digest = runDigest(*e);
  useRealTime();
  return digest;
}

TEST(ArchiveIndex, RunsEndAsWithTheScan) {
  const ReportDestination quiet(nullptr);
  const WholeRun runs[] = {
      {"zdt1", 2, "classic", 300, 600, 0},        {"kursawe", 2, "study", 200, 400, 0},
      {"dtlz2", 3, "classic", 400, 600, 0},       {"dtlz2", 5, "study", 150, 300, 0},
      {"osyczka-kundu", 2, "study", 100, 300, 0}, {"tanaka", 2, "classic", 100, 600, 0},
      {"zdt1", 2, "study", 100, 300, 1},          {"dtlz2", 3, "study", 100, 300, 1},
      {"kursawe", 2, "classic", 100, 400, 2},     {"dtlz2", 3, "classic", 100, 400, 2},
      {"dtlz2", 3, "study", 200, 200, 0, 3},
  };
  for (const WholeRun& r : runs) {
    EXPECT_EQ(digestOf(r, true), digestOf(r, false))
        << r.problem << " " << r.nObj << " objectives, " << r.preset << ", outside " << r.outside;
  }
}

}  // namespace
