// Tests of the run Alg as its problem and its cycle observer see it: the
// evaluations before and in every cycle, the refills of the memory, the call
// of salida, the two lines it prints, and its single use per engine. The
// order of its steps, which decides every draw, is held by the recorded
// archives of golden_test.cpp (its cases steps_*, on configurations like these).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/truss2.hpp>
#include "engine/run_clock.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

// Kursawe's problem over [-5, 5] per variable, where its front is long: a
// small archive fills up and the grid and the refills take part.
Configuration kursaweConfiguration(int nCiclos, int nGenMicro, int periodoElitismo) {
  Configuration c = builtInConfiguration();
  c.nCiclos = nCiclos;
  c.nGenMicro = nGenMicro;
  c.periodoElitismo = periodoElitismo;
  c.tamPareto = 10;
  c.tamMemoria = 20;
  c.nDivisiones = 5;
  c.variables = {{-5.0, 5.0, 2}, {-5.0, 5.0, 2}, {-5.0, 5.0, 2}};
  return c;
}

// truss2 that counts its evaluations and marks on standard output the moment
// salida is called.
class AnnotatedTruss2 : public truss2 {
 public:
  using truss2::truss2;
  void evalua(int* cromosoma, double* objetivos) override {
    ++evaluations;
    truss2::evalua(cromosoma, objetivos);
  }
  void salida(Individuo* individuals) override {
    ++outputCalls;
    received = individuals;
    evaluationsInOutput = evaluations;
    std::cout << "<salida>";
    truss2::salida(individuals);
  }
  long evaluations = 0;
  int outputCalls = 0;
  Individuo* received = nullptr;
  long evaluationsInOutput = -1;
};

std::unique_ptr<AnnotatedTruss2> build(const Configuration& c, const std::string& file,
                                       std::time_t seed) {
  setSeedTime(seed);
  std::unique_ptr<MicroAG> engine;
  outputOf([&] { engine = buildProblem<AnnotatedTruss2>(c, file.c_str()); });
  return std::unique_ptr<AnnotatedTruss2>(static_cast<AnnotatedTruss2*>(engine.release()));
}

// The individuals and counters that a run changes.
struct State {
  std::vector<double> objetivos;
  std::vector<int> chromosomes;
  std::vector<long long> locs;
  std::vector<std::int64_t> counters;
};

void add(State& state, const MicroAG& engine, const Individuo* individuals, int howMany,
         bool withObjectives = true) {
  for (int i = 0; i < howMany; ++i) {
    const Individuo& ind = individuals[i];
    if (withObjectives) {
      state.objetivos.insert(state.objetivos.end(), ind.objetivos, ind.objetivos + engine.nObj);
    }
    const std::vector<int> genes = genesOf(engine, ind);
    state.chromosomes.insert(state.chromosomes.end(), genes.begin(), genes.end());
    state.locs.push_back(ind.loc);
  }
}

State stateOf(const MicroAG& engine) {
  State state;
  add(state, engine, engine.pob, engine.tamPob);
  // Until a micro-generation fills it, nuevaPob has no objective values.
  add(state, engine, engine.nuevaPob, engine.tamPob, false);
  add(state, engine, engine.memoria, engine.tamMemoria);
  add(state, engine, engine.pareto, engine.nPareto);
  state.counters = {engine.nPareto, engine.posMemoria, engine.nCruzas, engine.nMutaciones};
  return state;
}

// Whether the individual has the objectives and the chromosome of an archive
// member.
bool archiveCopy(const MicroAG& engine, const Individuo& ind) {
  for (int m = 0; m < engine.nPareto; ++m) {
    const Individuo& member = engine.pareto[m];
    if (genesOf(engine, ind) == genesOf(engine, member) &&
        std::equal(ind.objetivos, ind.objetivos + engine.nObj, member.objetivos)) {
      return true;
    }
  }
  return false;
}

struct RunCase {
  int nCiclos;
  int nGenMicro;
  int periodoElitismo;
};

void PrintTo(const RunCase& testCase, std::ostream* os) {
  *os << testCase.nCiclos << " cycles of " << testCase.nGenMicro << " generations, period "
      << testCase.periodoElitismo;
}

class RunTest : public ::testing::TestWithParam<RunCase> {};

// Before the first cycle the micro-population and the memory are evaluated,
// once per individual; every micro-generation then evaluates each child once.
// The observer sees every cycle after the offer of its chosen individuals to
// the memory and after its refill, if it is one; then salida gets the
// archive, and no evaluation comes after the last cycle.
TEST_P(RunTest, EvaluatesAndRefillsAsTheCyclesGo) {
  const RunCase& testCase = GetParam();
  const Configuration c =
      kursaweConfiguration(testCase.nCiclos, testCase.nGenMicro, testCase.periodoElitismo);
  TemporaryDirectory dir;
  const auto engine = build(c, dir.file("salida.txt"), 2024);
  const long atStart = c.tamPob + c.tamMemoria;
  const long perCycle = static_cast<long>(c.nGenMicro) * c.tamPob;
  std::vector<long> cyclesSeen;
  int refillsSeen = 0;
  int previousPosition = 0;
  engine->cycleObserver = [&](long cycles) {
    cyclesSeen.push_back(cycles);
    EXPECT_EQ(engine->evaluations, atStart + cycles * perCycle) << "after cycle " << cycles;
    EXPECT_EQ(engine->outputCalls, 0) << "after cycle " << cycles;
    // The cycle's pob is still in place and Mejores draws nothing: its choice
    // is the one the memory was offered, one slot per chosen individual.
    int first = 0;
    int second = -1;
    engine->Mejores(&first, &second);
    EXPECT_EQ(engine->posMemoria,
              (previousPosition + (second == -1 ? 1 : 2)) % engine->nReemplazable)
        << "after cycle " << cycles;
    previousPosition = engine->posMemoria;
    if (cycles % c.periodoElitismo == 0 && engine->nPareto > 0) {
      ++refillsSeen;
      for (int slot = 0; slot < engine->nReemplazable; ++slot) {
        EXPECT_TRUE(archiveCopy(*engine, engine->memoria[slot]))
            << "slot " << slot << " after cycle " << cycles;
      }
    }
  };
  outputOf([&] { engine->Alg(); });

  std::vector<long> expectedValues;
  for (long cycle = 1; cycle <= c.nCiclos; ++cycle) {
    expectedValues.push_back(cycle);
  }
  EXPECT_EQ(cyclesSeen, expectedValues);
  EXPECT_EQ(refillsSeen, c.nCiclos / c.periodoElitismo);
  EXPECT_EQ(engine->outputCalls, 1);
  EXPECT_EQ(engine->received, engine->pareto);
  EXPECT_EQ(engine->evaluationsInOutput, atStart + c.nCiclos * perCycle);
  EXPECT_EQ(engine->evaluations, engine->evaluationsInOutput);
  if (c.nGenMicro == 0) {
    EXPECT_EQ(engine->nCruzas, 0);
    EXPECT_EQ(engine->nMutaciones, 0);
  }
}

// No cycle; cycles without micro-generations; elitism that stops after cycle
// 3 with refills after cycles 2, 4, 6 and 8; horizons whose last refill comes
// with the last cycle and before it.
INSTANTIATE_TEST_SUITE_P(MainCycle, RunTest,
                         ::testing::Values(RunCase{0, 4, 50}, RunCase{7, 0, 2}, RunCase{9, 3, 2},
                                           RunCase{100, 4, 50}, RunCase{120, 4, 50}),
                         [](const auto& testCase) {
                           return "Cycles" + std::to_string(testCase.param.nCiclos) +
                                  "Generations" + std::to_string(testCase.param.nGenMicro) +
                                  "Period" + std::to_string(testCase.param.periodoElitismo);
                         });

TEST(MainCycle, PrintsTheCountAfterSalidaAndThenTheTime) {
  TemporaryDirectory dir;
  const auto engine = build(kursaweConfiguration(30, 4, 5), dir.file("salida"), 99);
  const std::string salida = outputOf([&] { engine->Alg(); });

  std::smatch parts;
  ASSERT_TRUE(
      std::regex_match(salida, parts, std::regex("<salida>([0-9]+)\ntiempo= ([^ \n]+) segundos\n")))
      << salida;
  EXPECT_EQ(parts[1], std::to_string(engine->nPareto));
  // The stream's default format, whole milliseconds, never negative.
  const double seconds = std::stod(parts[2]);
  std::ostringstream format;
  format << seconds;
  EXPECT_EQ(format.str(), parts[2]);
  EXPECT_NEAR(seconds * 1000, std::round(seconds * 1000), 1e-6);
  EXPECT_GE(seconds, 0.0);
}

TEST(MainCycle, DurationTakesTheMillisecondDifferenceSigned) {
  struct Case {
    Instant start;
    Instant end;
    const char* text;
  };
  for (const Case& c : {Case{{10, 900}, {12, 100}, "1.2"}, Case{{10, 100}, {12, 900}, "2.8"},
                        Case{{7, 250}, {7, 250}, "0"}, Case{{7, 0}, {8, 999}, "1.999"}}) {
    std::ostringstream line;
    line << durationSeconds(c.start, c.end);
    EXPECT_EQ(line.str(), c.text);
  }
}

TEST(MainCycle, TheNonReplaceablePartOfTheMemoryNeverChanges) {
  TemporaryDirectory dir;
  const Configuration c = kursaweConfiguration(60, 4, 5);
  const auto engine = build(c, dir.file("salida"), 7);
  State initial;
  bool unchanged = true;
  engine->cycleObserver = [&](long cycles) {
    State nonReplaceable;
    add(nonReplaceable, *engine, engine->memoria + engine->nReemplazable,
        engine->tamMemoria - engine->nReemplazable);
    if (cycles == 1) {
      initial = nonReplaceable;
    }
    unchanged = unchanged && nonReplaceable.objetivos == initial.objetivos &&
                nonReplaceable.chromosomes == initial.chromosomes &&
                nonReplaceable.locs == initial.locs;
  };
  outputOf([&] { engine->Alg(); });

  EXPECT_TRUE(unchanged);
  EXPECT_EQ(std::vector<long long>(initial.locs.size(), 0), initial.locs);
}

TEST(MainCycle, SecondRunThrowsLogicErrorAndChangesNothing) {
  TemporaryDirectory dir;
  const auto engine = build(kursaweConfiguration(5, 2, 2), dir.file("salida"), 5);
  outputOf([&] { engine->Alg(); });
  const State afterTheRun = stateOf(*engine);
  const GeneratorState generator = saveGenerator();

  EXPECT_EQ(outputOf([&] { EXPECT_THROW(engine->Alg(), std::logic_error); }), "");
  const State now = stateOf(*engine);
  EXPECT_EQ(now.objetivos, afterTheRun.objetivos);
  EXPECT_EQ(now.chromosomes, afterTheRun.chromosomes);
  EXPECT_EQ(now.counters, afterTheRun.counters);
  EXPECT_TRUE(saveGenerator() == generator);
  EXPECT_EQ(engine->outputCalls, 1);
}

}  // namespace
