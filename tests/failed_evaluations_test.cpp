// Evaluations that fail: with on-failure skip a failed point is recorded,
// never enters the archive nor the memory, and the run goes on to an archive
// that depends only on the seed and on which points fail; retry evaluates it
// again; stop ends the run naming the point. The same from an outside
// program that answers "fail" or crashes, and from a tell.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>
#include "engine/checkpoint.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"
#include "support/schaffer.hpp"

using namespace microag;

namespace {

// Every run here starts from these settings, so two runs differ only in the policy, the retries
// and what a test changes afterwards. The retries default to 1 even under skip, which still tries
// a point once; the call count in the retry test relies on that.
Configuration configuration(OnFailure onFailure, int retries = 1) {
  Configuration c = builtInConfiguration();
  c.nCiclos = 300;
  c.nObj = 2;
  c.variables = {{-5.0, 5.0, 4}, {-5.0, 5.0, 4}};
  c.onFailure = onFailure;
  c.retries = retries;
  return c;
}

// About 5 % of the points, chosen by a hash of their variables' bits.
bool failing(const double* x) {
  // Reads exactly two doubles. Only the bits decide, so a point gets the same verdict in every run
  // and on every thread. The point (0.0, 0.0) has all bits zero, hashes to 0 and therefore fails.
  std::uint64_t bits[2];
  std::memcpy(bits, x, sizeof bits);
  return ((bits[0] * 0x9E3779B97F4A7C15ULL) ^ (bits[1] * 0xC2B2AE3D27D4EB4FULL)) % 20 == 0;
}

// Squared distances to (0, 0) and to (2, 0), which pull against each other: (0, 0) gives 0 and 4,
// (1, 0) gives 1 and 1.
void objectives(const double* x, double* f) {
  f[0] = x[0] * x[0] + x[1] * x[1];
  f[1] = (x[0] - 2) * (x[0] - 2) + x[1] * x[1];
}

// What a test compares after a run, held by value because the engine is gone once runOf returns.
struct Outcome {
  std::vector<Solution> archive;
  std::vector<FailedEvaluation> failed;
  std::int64_t evaluations;
};

// Runs one engine from a fixed seed time and returns what it leaves. A given around takes the
// place of the call to Alg, so it must drive the run itself, and it must not keep the engine,
// which is local to this function.
Outcome runOf(const Configuration& c, const FunctionProblem::Objectives& f,
              const std::function<void(MicroAG&)>& around = nullptr) {
  // Set again before each engine is made, so that successive runs in one process start alike and
  // their archives can be compared.
  setSeedTime(77);
  FunctionProblem engine(c, f);
  if (around) {
    around(engine);
  } else {
    engine.Alg();
  }
  return {engine.solutions(), engine.failedEvaluations, engine.evaluationCount};
}

// Exact and in order, with no tolerance: runs that should agree must agree to the last bit, and
// the same solutions in another order count as different.
bool sameArchive(const std::vector<Solution>& a, const std::vector<Solution>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].objetivos != b[i].objetivos || a[i].variables != b[i].variables) {
      return false;
    }
  }
  return true;
}

class FailedEvaluations : public ::testing::Test {
 protected:
  // Engines report nowhere while this lives. As a member it covers the whole test, including every
  // engine that runOf makes.
  const ReportDestination silence{nullptr};
};

TEST_F(FailedEvaluations, SkippedPointsAreCountedAndNeverInTheArchive) {
  // Throws before writing any objective, so the engine has no values at all for a failed point.
  const auto raising = [](const double* x, double* f) {
    if (failing(x)) {
      throw PointFailed("diverged");
    }
    objectives(x, f);
  };
  // Writes both objectives, then spoils the second alone. The first stays valid, so the failure
  // has to be found by looking at the values.
  const auto nan = [](const double* x, double* f) {
    objectives(x, f);
    if (failing(x)) {
      f[1] = std::numeric_limits<double>::quiet_NaN();
    }
  };
  const Outcome skipped = runOf(configuration(OnFailure::skip), raising);
  // Without a failure the loop below would check nothing, and the later look at the first failure
  // would have no element to read.
  ASSERT_FALSE(skipped.failed.empty());
  // A few in a hundred evaluations (a child that copies a failed parent
  // fails again), each a point that fails, none in the archive.
  const double share =
      static_cast<double>(skipped.failed.size()) / static_cast<double>(skipped.evaluations);
  // Wide bounds around the one point in twenty that the hash picks: 1000 evaluations may have more
  // than 20 and fewer than 200 failures.
  EXPECT_GT(share, 0.02);
  EXPECT_LT(share, 0.2);
  for (const FailedEvaluation& f : skipped.failed) {
    // Holds only if the recorded variables are bit for bit those that were evaluated, since the
    // hash changes with any bit.
    EXPECT_TRUE(failing(f.variables.data()));
    EXPECT_EQ(f.reason, "diverged");
  }
  ASSERT_FALSE(skipped.archive.empty());
  for (const Solution& s : skipped.archive) {
    EXPECT_FALSE(failing(s.variables.data()));
    EXPECT_EQ(s.constraint, 0);
  }
  // The archive depends on the seed and the failing points alone: a NaN
  // objective fails the same points to the same archive.
  const Outcome nanRun = runOf(configuration(OnFailure::skip), nan);
  EXPECT_TRUE(sameArchive(nanRun.archive, skipped.archive));
  ASSERT_EQ(nanRun.failed.size(), skipped.failed.size());
  // The reason counts objectives from 1, so f[1] is objective 2.
  EXPECT_EQ(nanRun.failed[0].reason, "objective 2 is not a number");
  // A thread pool fails the same points, the others going on.
  const Outcome pooled = runOf(configuration(OnFailure::skip), raising, [](MicroAG& engine) {
    // The pool hands over digits, not variables, so they are converted first, and the hash then
    // sees the same doubles as in the run without a pool. The buffer is local because several
    // threads may be in here at once.
    ThreadPoolEvaluator pool(3, [&engine](const int* digits, double* f) {
      double x[2];
      engine.problemValues(digits, x);
      if (failing(x)) {
        throw PointFailed("diverged");
      }
      objectives(x, f);
      return 0;
    });
    engine.evaluator = &pool;
    engine.Alg();
    // The pool dies at the end of this function while runOf still uses the engine, so the pointer
    // is taken back first.
    engine.evaluator = nullptr;
  });
  EXPECT_TRUE(sameArchive(pooled.archive, skipped.archive));
  EXPECT_EQ(pooled.failed.size(), skipped.failed.size());
  // Stop, the engine's own: the exception ends the run.
  EXPECT_THROW(runOf(configuration(OnFailure::stop), raising), PointFailed);
}

TEST_F(FailedEvaluations, RetryEvaluatesAFailedPointAgain) {
  // Each point fails at its first evaluation, then answers: a retry gives
  // the archive of the run where nothing fails.
  std::set<std::vector<double>> seen;
  // The insertion succeeds only on the first visit to a failing point: that call throws, and the
  // retry finds the point in the set and answers. The order of the test matters, as points that do
  // not fail are never inserted.
  const auto once = [&seen](const double* x, double* f) {
    if (failing(x) && seen.insert({x[0], x[1]}).second) {
      throw PointFailed("busy");
    }
    objectives(x, f);
  };
  const Outcome sound = runOf(configuration(OnFailure::stop), objectives);
  const Outcome retried = runOf(configuration(OnFailure::retry, 1), once);
  EXPECT_TRUE(retried.failed.empty());
  EXPECT_TRUE(sameArchive(retried.archive, sound.archive));
  // A retry is not counted as a further evaluation.
  EXPECT_EQ(retried.evaluations, sound.evaluations);
  // A point that always fails is skipped after its retries.
  int calls = 0;
  // Counts only the calls on failing points, so the total shows how often each of them was tried.
  const auto always = [&calls](const double* x, double* f) {
    calls += failing(x) ? 1 : 0;
    if (failing(x)) {
      throw PointFailed("broken");
    }
    objectives(x, f);
  };
  const Outcome skipped = runOf(configuration(OnFailure::skip), always);
  const int skippedCalls = calls;
  calls = 0;
  const Outcome thrice = runOf(configuration(OnFailure::retry, 2), always);
  // With 2 retries a failing point is called 1 + 2 = 3 times, against once under skip: 50 calls
  // there make 150 here. This works because both runs meet the same failing points.
  EXPECT_EQ(calls, 3 * skippedCalls);
  EXPECT_TRUE(sameArchive(thrice.archive, skipped.archive));
  EXPECT_EQ(thrice.failed.size(), skipped.failed.size());
}

TEST_F(FailedEvaluations, ARunResumedEndsAsTheRunNeverStopped) {
  const auto raising = [](const double* x, double* f) {
    if (failing(x)) {
      throw PointFailed("diverged");
    }
    objectives(x, f);
  };
  const Configuration c = configuration(OnFailure::skip);
  const Outcome whole = runOf(c, raising);
  std::string state;
  runOf(c, raising, [&state](MicroAG& engine) {
    engine.cycleObserver = [&](long complete) {
      // Halfway through the 300 cycles the state is saved from inside the observer, and the run is
      // then asked to stop.
      if (complete == 150) {
        std::ostringstream saved;
        saveState(engine, "failing", saved);
        state = saved.str();
        engine.stopRequested = true;
      }
    };
    engine.Alg();
  });
  const Outcome resumed = runOf(c, raising, [&state](MicroAG& engine) {
    std::istringstream origin(state);
    restoreState(engine, "failing", origin);
    // Checked before the run goes on, so these failures can only have come from the saved state.
    EXPECT_FALSE(engine.failedEvaluations.empty());
    engine.continueAlg();
  });
  EXPECT_TRUE(sameArchive(resumed.archive, whole.archive));
  // The list must cover both halves, with the failures before the stop neither lost nor recorded
  // twice.
  ASSERT_EQ(resumed.failed.size(), whole.failed.size());
  EXPECT_EQ(resumed.failed.back().variables, whole.failed.back().variables);
}

TEST_F(FailedEvaluations, AsynchronousMicroPopulationsSkipThemInTurnAndRefuseThemOnThreads) {
  const auto raising = [](const double* x, double* f) {
    if (failing(x)) {
      throw PointFailed("diverged");
    }
    objectives(x, f);
  };
  Configuration c = configuration(OnFailure::skip);
  c.microPopulations = 3;
  c.asynchronous = true;
  const Outcome inTurn = runOf(c, raising);
  EXPECT_FALSE(inTurn.failed.empty());
  for (const Solution& s : inTurn.archive) {
    EXPECT_FALSE(failing(s.variables.data()));
  }
  EXPECT_THROW(runOf(c, raising,
                     [](MicroAG& engine) {
                       // This function never throws, so the exception expected comes from the
                       // combination of settings and not from a failed point.
                       ThreadPoolEvaluator pool(2, [&engine](const int* digits, double* f) {
                         double x[2];
                         engine.problemValues(digits, x);
                         objectives(x, f);
                         return 0;
                       });
                       engine.evaluator = &pool;
                       // Alg is expected to throw, so a plain assignment after it would not be
                       // reached. Declared after the pool, this is destroyed before it, and the
                       // engine never points to a dead pool.
                       struct Detach {
                         MicroAG& m;
                         ~Detach() { m.evaluator = nullptr; }
                       } detach{engine};
                       engine.Alg();
                     }),
               InvalidConfiguration);
}

TEST_F(FailedEvaluations, ATellMarksItsFailedPoints) {
  for (const OnFailure policy : {OnFailure::stop, OnFailure::skip}) {
    setSeedTime(5);
    Configuration c = configuration(policy);
    c.nCiclos = 3;
    FunctionProblem engine(c, objectives);
    AskTell run(engine);
    std::vector<std::vector<double>> points = run.ask();
    std::vector<std::vector<double>> f(points.size(), std::vector<double>(2));
    std::vector<bool> failed(points.size(), false);
    failed[1] = true;
    // Every point gets good values, the failed one too, so the flag alone marks the failure.
    for (std::size_t i = 0; i < points.size(); ++i) {
      objectives(points[i].data(), f[i].data());
    }
    if (policy == OnFailure::stop) {
      EXPECT_THROW(run.tell(f, {}, failed), AskTellError);
      // The batch is still waiting for its answers after the refusal.
      EXPECT_TRUE(run.asked()) << "a refused tell changes nothing";
      continue;
    }
    run.tell(f, {}, failed);
    ASSERT_EQ(engine.failedEvaluations.size(), 1u);
    EXPECT_EQ(engine.failedEvaluations[0].variables, points[1]);
    EXPECT_EQ(engine.failedEvaluations[0].reason, "told as failed");
  }
}

// The outside program's "fail" and its crash on a point fail the same
// points: the same archive, counted and listed in the JSON result.
TEST_F(FailedEvaluations, AnOutsideProgramsFailuresAreSkipped) {
  TemporaryDirectory dir;
  // The checksum of the input line picks the failing points, so all three modes fail the same ones
  // and a restarted program decides as before. Each answer is flushed, since output to a pipe
  // would otherwise sit in a buffer while the engine waits for it.
  const std::string simulator = R"(import sys, time, zlib
how = sys.argv[1] if len(sys.argv) > 1 else ""
for line in sys.stdin:
    x = [float(v) for v in line.split()]
    if zlib.crc32(line.encode()) % 20 == 0:
        if how == "crash":
            sys.exit(3)
        if how == "hang":
            time.sleep(60)
        print("fail diverged", flush=True)
        continue
    print(x[0] ** 2, (x[0] - 2) ** 2, flush=True)
)";
  dir.write("simulator.py", simulator);
  const std::vector<std::string> run{"--problem", "kursawe", "--seed", "2"};
  // Puts the common arguments first and runs in the temporary directory, where the relative names
  // of the script and the results are found.
  const auto microagWith = [&](std::vector<std::string> a) {
    a.insert(a.begin(), run.begin(), run.end());
    return runProgram(MICROAG_PROGRAM, a, dir.path());
  };
  const ProcessResult answered =
      microagWith({"--cycles", "40", "--evaluator", "python3 simulator.py", "--on-failure", "skip",
                   "answered.json"});
  ASSERT_EQ(answered.state, 0) << answered.errors;
  const nlohmann::json document = nlohmann::json::parse(readFile(dir.file("answered.json")));
  const auto count = document["failed_evaluations"].get<std::size_t>();
  EXPECT_GT(count, 0u);
  ASSERT_EQ(document["failed"].size(), count);
  EXPECT_EQ(document["failed"][0]["reason"], "diverged");
  // The newline closes the number, so a count of 12 is not found in 120.
  EXPECT_NE(answered.salida.find("failed evaluations " + std::to_string(count) + "\n"),
            std::string::npos)
      << answered.salida;

  // The result repeats its run, failures and all.
  const ProcessResult repeated = runProgram(
      MICROAG_PROGRAM,
      {"--config", "answered.json", "--evaluator", "python3 simulator.py", "repeated.json"},
      dir.path());
  ASSERT_EQ(repeated.state, 0) << repeated.errors;
  // Seed, cycles and the on-failure policy were not given again: they come from the first result,
  // read as a configuration.
  EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("repeated.json")))["failed"],
            document["failed"]);

  const ProcessResult crashed =
      microagWith({"--cycles", "40", "--evaluator", "python3 simulator.py crash", "--on-failure",
                   "skip", "crashed.json"});
  ASSERT_EQ(crashed.state, 0) << crashed.errors;
  const nlohmann::json again = nlohmann::json::parse(readFile(dir.file("crashed.json")));
  EXPECT_EQ(again["members"], document["members"]);
  ASSERT_EQ(again["failed"].size(), count);
  // Variables only, because a crash has no "diverged" to report.
  EXPECT_EQ(again["failed"][0]["variables"], document["failed"][0]["variables"]);

  // A point the program is late on fails alone; the program is started
  // anew for the others.
  const auto failedVariables = [](const nlohmann::json& result) {
    std::vector<nlohmann::json> variables;
    for (const nlohmann::json& f : result["failed"]) {
      variables.push_back(f["variables"]);
    }
    return variables;
  };
  // Two cycles keep the test short, as each late point costs its one-second timeout.
  const std::vector<std::string> shortRun{"--cycles", "2", "--on-failure", "skip"};
  std::vector<std::string> answeredShort = shortRun;
  answeredShort.insert(answeredShort.end(),
                       {"--evaluator", "python3 simulator.py", "answered-short.json"});
  std::vector<std::string> late = shortRun;
  late.insert(late.end(), {"--evaluator", "python3 simulator.py hang", "--evaluator-timeout", "1",
                           "late.json"});
  ASSERT_EQ(microagWith(answeredShort).state, 0);
  const ProcessResult lateRun = microagWith(late);
  ASSERT_EQ(lateRun.state, 0) << lateRun.errors;
  const nlohmann::json onTime = nlohmann::json::parse(readFile(dir.file("answered-short.json")));
  const nlohmann::json hung = nlohmann::json::parse(readFile(dir.file("late.json")));
  EXPECT_EQ(hung["members"], onTime["members"]);
  EXPECT_EQ(failedVariables(hung), failedVariables(onTime));
  // Two empty lists would also be equal, so the short run must contain a failure.
  EXPECT_FALSE(failedVariables(hung).empty());

  // Stop, the default: one line naming the point, status 1, no result.
  const ProcessResult stopped = microagWith({"--evaluator", "python3 simulator.py", "x.json"});
  EXPECT_EQ(stopped.state, 1);
  EXPECT_NE(stopped.errors.find("evaluator 'python3 simulator.py': point "), std::string::npos)
      << stopped.errors;
  EXPECT_NE(stopped.errors.find(" failed: diverged"), std::string::npos) << stopped.errors;
  EXPECT_FALSE(std::ifstream(dir.file("x.json")).good());
}

// microag tell takes "fail" for a point with on-failure skip, and refuses it
// with stop.
TEST_F(FailedEvaluations, TellTakesFailForAPoint) {
  TemporaryDirectory dir;
  const std::string loop = std::string("set -e\nM=") + MICROAG_PROGRAM +
                           "\n"
                           "$M ask $1 --problem kursawe --seed 3 --cycles 4 $2 > points\n"
                           "awk 'NR == 1 { print; next } NR == 3 { print \"fail\"; next }"
                           " { print 1, 2 }' points > results\n"
                           "$M tell $1 results\n";
  dir.write("loop.sh", loop);
  const ProcessResult skipped =
      runProgram("/bin/bash", {"loop.sh", "skipping", "--on-failure skip"}, dir.path());
  EXPECT_EQ(skipped.state, 0) << skipped.errors;
  EXPECT_NE(readFile(dir.file("points")).find("constraint measure, or fail\n"), std::string::npos);
  const ProcessResult refused = runProgram("/bin/bash", {"loop.sh", "stopping", ""}, dir.path());
  EXPECT_NE(refused.state, 0);
  EXPECT_NE(refused.errors.find("point 2 failed, and the run's on-failure is stop"),
            std::string::npos)
      << refused.errors;
}

}  // namespace
