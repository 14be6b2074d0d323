// Fault injection: runs of three problems, with the classic configuration
// and with --preset study, are stopped at a random moment by SIGINT, SIGTERM
// or SIGKILL, then resumed (--resume, or started again when no checkpoint was
// written yet) until they end; the result must be byte for byte that of the
// run made without a stop, with no temporary file left. In CI a few trials
// run; MICROAG_FAULT_TRIALS=200 (and MICROAG_FAULT_SEED for other moments)
// makes the long mode, in which a resumed run may be stopped again too.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

long fromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text == nullptr || *text == '\0' ? fallback : std::strtol(text, nullptr, 10);
}

Arguments with(Arguments a, const Arguments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the program, sending the signal after the delay unless it ended first.
ProcessResult runWithFault(const Arguments& arguments, const std::string& folder, int signal,
                           std::chrono::microseconds delay) {
  Startup start;
  start.directory = folder;
  RunningProcess run(MICROAG_PROGRAM, arguments, start);
  std::this_thread::sleep_for(delay);
  run.send(signal);
  return run.wait();
}

bool leftTemporary(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(InterruptFaults, AStoppedAndResumedRunEndsAsTheRunWithoutAStop) {
  const long trials = fromEnvironment("MICROAG_FAULT_TRIALS", 6);
  const bool longMode = trials > 6;
  std::mt19937 rng(
      static_cast<std::mt19937::result_type>(fromEnvironment("MICROAG_FAULT_SEED", 1)));
  const char* const problems[] = {"kursawe", "zdt1", "dtlz2"};
  const int signals[] = {SIGINT, SIGTERM, SIGKILL};
  for (long t = 0; t < trials; ++t) {
    const std::string problem = problems[t % 3];
    const bool study = (t / 3) % 2 == 1;
    const std::string seed = std::to_string(rng() % 100000);
    Arguments options = {"--problem", problem,    "--seed", seed,     "--cycles",
                         "20000",     "--format", "csv",    "--quiet"};
    if (study) {
      options = with(options, {"--preset", "study"});
    }
    options = with(options, {"--checkpoint", "c.ckpt", "--checkpoint-every", "1000"});
    TemporaryDirectory dir;
    const Clock::time_point begun = Clock::now();
    const ProcessResult reference =
        runProgram(MICROAG_PROGRAM, with(options, {"reference.csv"}), dir.path());
    const auto duration =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
    ASSERT_EQ(reference.state, 0) << reference.errors;
    fs::remove(dir.file("c.ckpt"));

    // The first run is always stopped; in the long mode a resumed one may be
    // too, up to four times in all.
    std::string trace =
        "trial " + std::to_string(t) + ": " + problem + (study ? " study" : "") + " seed " + seed;
    int status = -1;
    for (int attempt = 0; status != 0; ++attempt) {
      ASSERT_LT(attempt, 10) << trace;
      const bool summarise = fs::exists(dir.file("c.ckpt"));
      const Arguments arguments =
          summarise ? Arguments{"--resume", "c.ckpt", "out.csv"} : with(options, {"out.csv"});
      const bool fault = attempt == 0 || (longMode && attempt < 4 && rng() % 2 == 0);
      if (!fault) {
        const ProcessResult r = runProgram(MICROAG_PROGRAM, arguments, dir.path());
        ASSERT_EQ(r.state, 0) << trace << "\n" << r.errors;
        status = 0;
        continue;
      }
      const int signal = signals[rng() % 3];
      const auto delay = std::chrono::microseconds(
          std::uniform_int_distribution<long>(0, duration.count() * 6 / 5)(rng));
      trace += std::string(summarise ? "; resumed, " : "; ") + strsignal(signal) + " after " +
               std::to_string(delay.count()) + " us";
      const ProcessResult r = runWithFault(arguments, dir.path(), signal, delay);
      SCOPED_TRACE(trace);
      // Stopped by the signal (its handler's status or its default action),
      // or ended before it.
      EXPECT_TRUE(r.state == 0 || r.state == 128 + signal) << r.state << "\n" << r.errors;
      status = r.state == 0 ? 0 : -1;
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(readFile(dir.file("out.csv")), readFile(dir.file("reference.csv")));
    EXPECT_FALSE(leftTemporary(dir.path()));
  }
}

}  // namespace
