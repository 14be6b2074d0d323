// Saving and restoring a run: a run restored from the end of any cycle and
// continued ends exactly as the run made without a stop; a state that cannot
// be trusted or belongs to another run is refused and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include "engine/checkpoint.hpp"
#include "engine/parameter_names.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// 60 cycles with a memory refill every 10 cycles, elitism in cycles 0 to 19
// and an archive small enough to fill, so that the grid's paths run.
Configuration configuration(const Problem& p) {
  Configuration c = builtInConfiguration();
  c.nCiclos = 60;
  c.periodoElitismo = 10;
  c.tamPareto = 8;
  c.nDivisiones = 5;
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  return c;
}

struct Final {
  std::string file;
  int nPareto;
  std::int64_t nCruzas;
  std::int64_t nMutaciones;
  std::int64_t evaluationCount;
};

Final wholeRun(const Problem& p, const std::string& path) {
  setSeedTime(4242);
  const auto engine = createProblem(p, configuration(p), path.c_str());
  engine->Alg();
  engine->terminaSalida();
  return {readFile(path), engine->nPareto, engine->nCruzas, engine->nMutaciones,
          engine->evaluationCount};
}

// The state at the end of cycle k of the run.
std::string stateAfterCycle(const Problem& p, long k) {
  setSeedTime(4242);
  const auto engine = createProblem(p, configuration(p), nullptr);
  std::ostringstream state;
  engine->cycleObserver = [&](long complete) {
    if (complete == k) {
      saveState(*engine, p.name, state);
      engine->stopRequested = true;
    }
  };
  engine->Alg();
  return state.str();
}

Final resumedRun(const Problem& p, const std::string& state, const std::string& path) {
  setSeedTime(1);  // another seed: the stream must come from the state
  const auto engine = createProblem(p, configuration(p), path.c_str());
  std::istringstream origin(state);
  restoreState(*engine, p.name, origin);
  // The restored engine holds the saved state, and its grid counts agree
  // with its members' cells.
  std::ostringstream again;
  saveState(*engine, p.name, again);
  EXPECT_EQ(again.str(), state);
  if (engine->nPareto == engine->tamPareto) {
    EXPECT_TRUE(consistentGrid(*engine));
  }
  engine->continueAlg();
  engine->terminaSalida();
  return {readFile(path), engine->nPareto, engine->nCruzas, engine->nMutaciones,
          engine->evaluationCount};
}

class Checkpoint : public ::testing::Test {
 protected:
  const ReportDestination silence{nullptr};
  TemporaryDirectory dir;
};

}  // namespace

// Cycle 10 refills the memory from the archive, cycle 20 is the first without
// elitism, 60 is the last.
TEST_F(Checkpoint, ResumedRunsEndAsTheRunWithoutAStop) {
  for (const char* name : {"kursawe", "binh-korn"}) {
    const Problem& p = *findProblem(name);
    const Final whole = wholeRun(p, dir.file("entera.txt"));
    ASSERT_EQ(whole.nPareto, 8) << name << ": the archive should fill";
    for (const long k : {1L, 9L, 10L, 11L, 20L, 21L, 37L, 60L}) {
      const Final resumed = resumedRun(p, stateAfterCycle(p, k), dir.file("reanudada.txt"));
      const std::string where = std::string(name) + " resumed after cycle " + std::to_string(k);
      EXPECT_EQ(resumed.file, whole.file) << where;
      EXPECT_EQ(resumed.nPareto, whole.nPareto) << where;
      EXPECT_EQ(resumed.nCruzas, whole.nCruzas) << where;
      EXPECT_EQ(resumed.nMutaciones, whole.nMutaciones) << where;
      EXPECT_EQ(resumed.evaluationCount, whole.evaluationCount) << where;
    }
  }
}

TEST_F(Checkpoint, RefusesAStateItCannotTrustAndChangesNothing) {
  const Problem& p = *findProblem("kursawe");
  const std::string state = stateAfterCycle(p, 15);
  std::string corrupt = state;
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x10);
  std::string otherVersion = state;
  otherVersion[std::string("microag checkpoint\n").size() + 1] = 9;  // the format version's byte
  const struct {
    const char* testCase;
    std::string state;
    std::string identity;
    int nCiclos;
    std::string reasonFor;
    int microPopulations = 1;
  } testCases[] = {
      {"empty", "", "kursawe", 60, "not a microag checkpoint"},
      {"truncated", state.substr(0, state.size() - 7), "kursawe", 60, "truncated"},
      {"truncated header", state.substr(0, 22), "kursawe", 60, "truncated"},
      {"corrupted", corrupt, "kursawe", 60, "corrupted"},
      {"another format version", otherVersion, "kursawe", 60, "format version"},
      {"another problem", state, "zdt1", 60, "saved by a run of kursawe, not of zdt1"},
      {"another configuration", state, "kursawe", 61,
       "another configuration: nCiclos was 60, here 61"},
      {"another number of micro-populations", state, "kursawe", 60,
       "another configuration: microPopulations was 1, here 2", 2},
  };
  for (const auto& testCase : testCases) {
    Configuration c = configuration(p);
    c.nCiclos = testCase.nCiclos;
    c.microPopulations = testCase.microPopulations;
    const auto engine = createProblem(p, c, nullptr);
    std::istringstream origin(testCase.state);
    try {
      restoreState(*engine, testCase.identity, origin);
      ADD_FAILURE() << testCase.testCase << ": accepted";
    } catch (const InvalidState& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(testCase.reasonFor), std::string::npos)
          << testCase.testCase << ": " << refusal.what();
    }
    EXPECT_EQ(engine->pob, nullptr) << testCase.testCase;
    EXPECT_THROW(engine->continueAlg(), std::logic_error) << testCase.testCase;
  }
}

TEST_F(Checkpoint, AFileIsReplacedWholeAndARefusalNamesIt) {
  const Problem& p = *findProblem("kursawe");
  const std::string path = dir.file("corrida.ckpt");
  setSeedTime(4242);
  const auto engine = createProblem(p, configuration(p), nullptr);
  engine->Alg();
  saveStateToFile(*engine, "kursawe", path);
  saveStateToFile(*engine, "kursawe", path);  // replaces the first
  std::ostringstream expected;
  saveState(*engine, "kursawe", expected);
  EXPECT_EQ(readFile(path), expected.str());

  const auto other = createProblem(p, configuration(p), nullptr);
  try {
    restoreStateFromFile(*other, "zdt1", path);
    ADD_FAILURE() << "accepted";
  } catch (const InvalidState& refusal) {
    EXPECT_EQ(std::string(refusal.what()).rfind("checkpoint '" + path + "': ", 0), 0u)
        << refusal.what();
  }
  EXPECT_THROW(saveStateToFile(*engine, "kursawe", dir.file("no/such/dir/x.ckpt")),
               std::runtime_error);
}

// Each parameter of the registry, changed alone to another value the engine
// accepts, makes the saved state another configuration's, named by its row.
TEST_F(Checkpoint, RefusesAStateSavedWithAnyOneParameterOtherNamingIt) {
  const Problem& p = *findProblem("kursawe");
  const std::string state = stateAfterCycle(p, 15);
  const auto other = [](const Parameter& row, double v) {
    if (row.type == ParameterType::choice) {
      const auto next = static_cast<std::size_t>(row.choiceIndex(v) + 1) % row.values.size();
      return static_cast<double>(row.values[next].number);
    }
    if (row.type == ParameterType::integer) {
      return v + (row.range.even ? 2.0 : 1.0);
    }
    if (row.range.upper == Upper::fixed) {
      return v < row.range.maximum ? (v + row.range.maximum) / 2.0 : v / 2.0;
    }
    return v == 0.0 ? 0.5 : v / 2.0;  // up to the number of variables
  };
  for (const Parameter& row : parameterRegistry()) {
    Configuration c = configuration(p);
    if (row.type == ParameterType::text) {
      row.field.setText(c, row.option == std::string("aim") ? "f1<=-16" : "-17,-4");
    } else {
      row.field.set(c, other(row, row.field.get(c)));
    }
    ASSERT_NE(row.textOf(c), row.textOf(configuration(p))) << row.name;
    const auto engine = createProblem(p, c, nullptr);
    std::istringstream origin(state);
    try {
      restoreState(*engine, p.name, origin);
      ADD_FAILURE() << row.name << ": accepted";
    } catch (const InvalidState& refusal) {
      EXPECT_NE(std::string(refusal.what())
                    .find(std::string("another configuration: ") + row.name + " was "),
                std::string::npos)
          << row.name << ": " << refusal.what();
    }
    EXPECT_EQ(engine->pob, nullptr) << row.name;
  }
}
