// A micro-generation makes no heap allocation, nor does a whole cycle with
// its offers to the archive, the grid's rebuilds and the memory's refills,
// proved by counting every allocation of new and new[].
#include <gtest/gtest.h>

#include <microag/engine/configuration.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/problem/truss2.hpp>
#include "support/allocation_counter.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

TEST(Allocation, CountsTheEnginesAllocations) {
  TemporaryDirectory dir;
  const auto engine = buildProblem<truss2>(builtInConfiguration(), dir.file("salida.txt").c_str());
  int* cromosoma = nullptr;
  // The one array genera() returns belongs to the caller, hence the delete[]. Expecting exactly 1
  // shows that the counter sees allocations made inside the engine, without which the zeros
  // expected below would prove nothing.
  EXPECT_EQ(countAllocations([&] { cromosoma = engine->genera(); }), 1);
  delete[] cromosoma;
}

TEST(Allocation, MicroGenerationsAndDecodingAllocateNothing) {
  TemporaryDirectory dir;
  setSeedTime(31337);
  const auto engine = buildProblem<truss2>(builtInConfiguration(), dir.file("salida.txt").c_str());
  engine->generaPoblacion();
  for (int cycle = 0; cycle < 500; ++cycle) {
    engine->obtPoblacion();
    // Refilling the population with obtPoblacion stays outside this count; the next test includes
    // it.
    const long during = countAllocations([&] {
      for (int generation = 0; generation < engine->nGenMicro; ++generation) {
        engine->seleccion();
        engine->cruzaYMutacion();
        engine->elitismo();
        engine->nuevaGeneracion();
      }
    });
    // Asserted outside the counted lambda, so that what the test framework allocates is not
    // charged to the engine.
    ASSERT_EQ(during, 0) << "cycle " << cycle;
  }
  // A run without a crossover or a mutation would pass the zero check without having exercised
  // either.
  EXPECT_GT(engine->nCruzas, 0);
  EXPECT_GT(engine->nMutaciones, 0);

  // Writes to a volatile must be kept, so the optimizer cannot discard the decoded results as
  // unused.
  volatile double value = 0;
  EXPECT_EQ(countAllocations([&] {
              for (int v = 0; v < engine->ngenes; ++v) {
                value = engine->decodifica(v, engine->pob[0].cromosoma);
              }
            }),
            0);
}

// DTLZ2 with 6 objectives at 25 divisions: a grid of 244 million cells.
TEST(Allocation, CyclesOfASixObjectiveRunAllocateNothing) {
  TemporaryDirectory dir;
  setSeedTime(4242);
  const Problem* dtlz2 = findProblem("dtlz2");
  ASSERT_NE(dtlz2, nullptr);
  Configuration c = builtInConfiguration();
  c.nObj = 6;
  // Built from nObj, so the objective count has to be set first.
  c.variables = dtlz2->variables(c.nObj);
  c.periodoElitismo = 5;
  testing::internal::CaptureStdout();
  const auto engine = createProblem(*dtlz2, c, dir.file("salida.txt").c_str());
  engine->generaPoblacion();
  testing::internal::GetCapturedStdout();
  bool wasFull = false;
  for (int cycle = 0; cycle < 400; ++cycle) {
    const long during = countAllocations([&] {
      engine->obtPoblacion();
      for (int generation = 0; generation < engine->nGenMicro; ++generation) {
        engine->seleccion();
        engine->cruzaYMutacion();
        engine->nuevaGeneracion();
      }
      int first = 0;
      int second = -1;
      // Fills in both indices through the pointers, so it has to precede the two calls that use
      // them.
      engine->Mejores(&first, &second);
      engine->memorizarMejores(first, second);
      engine->guardaPobEnPareto(first, second);
      engine->sdoElitismo(cycle + 1);
    });
    ASSERT_EQ(during, 0) << "cycle " << cycle;
    // Latched over the cycles, so the final check does not depend on the archive's size at the
    // last one.
    wasFull = wasFull || engine->nPareto == engine->tamPareto;
  }
  EXPECT_TRUE(wasFull) << "the archive never filled";
}

}  // namespace
