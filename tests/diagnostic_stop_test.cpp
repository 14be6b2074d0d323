// The archive's diagnostic stops through the programs' run frame: truss2 and
// microag print the stop's text after everything the run printed before it and
// give exit status 3, without the result or an error message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/engine/diagnostic_stop.hpp>
#include <microag/engine/seed_time.hpp>
#include "app/options.hpp"
#include "app/single_run.hpp"
#include "problem/run_frame.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/standard_output.hpp"

using namespace microag;

namespace {

// A problem whose grid counts go wrong as soon as its archive is full, as a
// fault in their bookkeeping would have them. The chromosome's digits read as
// a binary number v give the objectives (v, -v): two different chromosomes are
// incomparable, so a new one soon reaches the full archive's crowding rules.
class CountsGoneWrong : public MicroAG {
 public:
  using MicroAG::MicroAG;

  void evalua(int* cromosoma, double* objetivos) override {
    double v = 0.0;
    for (int i = 0; i < nBits; ++i) {
      v = 2.0 * v + cromosoma[i];
    }
    objetivos[0] = v;
    objetivos[1] = -v;
    if (nPareto == tamPareto) {
      spoilCounts();
    }
  }

 private:
  // The first cell that holds no member counts more than the whole archive.
  void spoilCounts() {
    for (long long cell = 0; cell < nLocalidades; ++cell) {
      bool empty = true;
      for (int i = 0; i < nPareto && empty; ++i) {
        empty = pareto[i].loc != cell;
      }
      if (empty) {
        cuentaLoc[cell] = tamPareto + 1;
        return;
      }
    }
  }
};

Configuration stoppingConfiguration() {
  Configuration c = testConfiguration();
  c.nCiclos = 50;
  return c;
}

std::unique_ptr<MicroAG> createCountsGoneWrong(const Configuration& c, const char* file) {
  return buildProblem<CountsGoneWrong>(c, file);
}

// What the stop of the run of seed 7 prints.
constexpr const char* kStopOutput = "aqui se sale\n";

TEST(DiagnosticStop, TheRunFramePrintsTheStopAfterWhatTheRunPrinted) {
  TemporaryDirectory dir;
  const std::string file = dir.file("result.txt");
  const std::string summary =
      outputOf([] { createCountsGoneWrong(stoppingConfiguration(), nullptr); });
  RunHooks run;
  run.before = [] { std::cout << "before the run\n"; };
  run.after = [](MicroAG&) { ADD_FAILURE() << "the run went on after the stop"; };
  int status = -1;
  std::string errors;
  const std::string printed = outputOf([&] {
    const CaptureOutput captured(std::cerr);
    status = runFrame("truss2", run, [&] {
      setSeedTime(7);
      return createCountsGoneWrong(stoppingConfiguration(), file.c_str());
    });
    errors = captured.text();
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(status, kDiagnosticStopStatus);
  EXPECT_EQ(printed, summary + "before the run\n" + kStopOutput);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(readFile(file), "") << "the engine's output file stays empty";
}

TEST(DiagnosticStop, AMicroagRunPrintsItsSeedLineThenTheStopAndWritesNoResult) {
  TemporaryDirectory dir;
  const std::string file = dir.file("result.txt");
  const Problem problem{"counts-gone-wrong",
                        "a problem whose grid counts go wrong",
                        2,
                        false,
                        0,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        createCountsGoneWrong,
                        {}};
  Options o{};
  o.problem = &problem;
  o.configuration = stoppingConfiguration();
  o.silent = true;
  o.format = Format::text;
  o.outputFileName = file;
  int status = -1;
  std::string errors;
  const std::string printed = outputOf([&] {
    const CaptureOutput captured(std::cerr);
    status = singleRun("microag", o, 7, file, "");
    errors = captured.text();
  });
  EXPECT_EQ(status, kDiagnosticStopStatus);
  EXPECT_EQ(printed, std::string("seed 7\n") + kStopOutput);
  EXPECT_EQ(errors, "");
  EXPECT_NE(::access(file.c_str(), F_OK), 0) << "no result file";
}

}  // namespace
