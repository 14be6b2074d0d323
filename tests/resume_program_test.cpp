// Tests of checkpoints, resumed runs and interrupts on the built microag
// program: a resumed run ends byte for byte as the run made without a stop;
// a checkpoint that cannot be trusted, or options that make another run, are
// refused before anything is touched; SIGINT and SIGTERM stop a run with a
// complete result and a checkpoint to go on from, and a second signal ends it
// at once without leaving anything half-written.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "engine/checkpoint.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"
#include "support/checkpoint_after_cycle.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

using Arguments = std::vector<std::string>;

Arguments joined(Arguments a, const Arguments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

ProcessResult microag(const Arguments& arguments, const std::string& directory) {
  return runProgram(MICROAG_PROGRAM, arguments, directory);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Standard output without the time line, the one line a resumed run changes.
std::string withoutTime(const std::string& salida) {
  std::string rest;
  for (const std::string& line : lines(salida)) {
    if (line.rfind("tiempo= ", 0) != 0) {
      rest += line + "\n";
    }
  }
  return rest;
}

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& input : std::filesystem::directory_iterator(directory)) {
    names.insert(input.path().filename().string());
  }
  return names;
}

// Waits until the file exists, for a run that writes it after a few cycles.
void waitForFile(const std::string& path) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
}

// The cycle that "interrupted after cycle K of N" names; -1 without one.
long interruptedCycle(const std::string& errors) {
  std::smatch parts;
  if (!std::regex_search(errors, parts, std::regex("interrupted after cycle ([0-9]+) of"))) {
    return -1;
  }
  return std::stol(parts[1]);
}

// The built-in configuration over 60 cycles, memory refills from the archive
// every 10, elitism in cycles 0 to 19, and an archive of 8 that fills, so
// that the grid's paths run.
Arguments shortRun(const std::string& problem) {
  return {"--preset",    "classic", "--problem",        problem, "--seed",    "4242",
          "--cycles",    "60",      "--elitism-period", "10",    "--archive", "8",
          "--divisions", "5",       "--format",         "csv"};
}

// Cycle 10 refills the memory, 20 is the first without elitism, 60 the last;
// of one micro-population, of three in lockstep, and aimed at a region.
TEST(ResumeProgram, AResumedRunEndsAsTheRunWithoutAStop) {
  TemporaryDirectory dir;
  const struct {
    const char* problem;
    Arguments more;
  } runs[] = {{"kursawe", {"--micro-populations", "1"}},
              {"binh-korn", {"--micro-populations", "1"}},
              {"kursawe", {"--micro-populations", "3"}},
              {"kursawe", {"--aim", "f1<=-16,f2<=0", "--aim-point", "-17,-4"}}};
  for (const auto& [problem, more] : runs) {
    SCOPED_TRACE(std::string(problem) + " " + more[0] + " " + more[1]);
    const Arguments options = joined(shortRun(problem), more);
    const ProcessResult whole = microag(joined(options, {"entera.csv"}), dir.path());
    ASSERT_EQ(whole.state, 0) << whole.errors;
    const std::string file = readFile(dir.file("entera.csv"));
    ASSERT_EQ(lines(file).size(), 9u) << "the archive should fill:\n" << file;
    saveAfterCycle(options, 60, dir.file("final.ckpt"));

    // Checkpoints along the way change nothing, and the last holds the end.
    const ProcessResult saved = microag(
        joined(options, {"--checkpoint", "c.ckpt", "--checkpoint-every", "7", "guardada.csv"}),
        dir.path());
    ASSERT_EQ(saved.state, 0) << saved.errors;
    EXPECT_EQ(readFile(dir.file("guardada.csv")), file);
    EXPECT_EQ(withoutTime(saved.salida), withoutTime(whole.salida));
    EXPECT_TRUE(readFile(dir.file("c.ckpt")) == readFile(dir.file("final.ckpt")))
        << "the last checkpoint is not the state at the end";

    for (const long k : {1L, 9L, 10L, 11L, 20L, 21L, 37L, 60L}) {
      SCOPED_TRACE("resumed after cycle " + std::to_string(k));
      saveAfterCycle(options, k, dir.file("k.ckpt"));
      const ProcessResult resumed = microag({"--resume", "k.ckpt", "reanudada.csv"}, dir.path());
      ASSERT_EQ(resumed.state, 0) << resumed.errors;
      EXPECT_EQ(resumed.errors, "");
      EXPECT_EQ(readFile(dir.file("reanudada.csv")), file);
      EXPECT_EQ(withoutTime(resumed.salida), withoutTime(whole.salida));
      // It goes on saving into the checkpoint it resumed.
      EXPECT_TRUE(readFile(dir.file("k.ckpt")) == readFile(dir.file("final.ckpt")))
          << "the checkpoint is not the state at the end";
    }
  }
}

// The expensive preset's model is fitted from the archive and the evaluated
// points the run keeps (ten for each variable: zdt1's 300 outlast the run,
// binh-korn's 20 are replaced), all of which a checkpoint holds: a resumed
// run screens its children as the uninterrupted one, constrained or not.
// Older states are below. A preset's run with one of
// the preset's values overridden resumes too (the preset is not applied again over the run's own
// values).
TEST(ResumeProgram, AResumedExpensiveRunEndsAsTheRunWithoutAStop) {
  TemporaryDirectory dir;
  const Arguments common = {"--seed", "17", "--format", "csv"};
  const Arguments runs[] = {
      {"--preset", "expensive", "--problem", "zdt1", "--evaluations", "200"},
      {"--preset", "expensive", "--problem", "binh-korn", "--evaluations", "200"},
      {"--preset", "expensive", "--problem", "zdt1", "--evaluations", "200", "--screening-history",
       "3"},
      {"--preset", "study", "--problem", "kursawe", "--evaluations", "3000", "--memory", "30"}};
  for (const Arguments& run : runs) {
    const Arguments options = joined(run, common);
    SCOPED_TRACE(options[1] + " " + options[3] + " " + options.back());
    const ProcessResult whole = microag(joined(options, {"entera.csv"}), dir.path());
    ASSERT_EQ(whole.state, 0) << whole.errors;
    const std::string file = readFile(dir.file("entera.csv"));
    ASSERT_GT(lines(file).size(), 3u) << file;
    for (const long k : {1L, 23L, 43L}) {
      SCOPED_TRACE("resumed after cycle " + std::to_string(k));
      saveAfterCycle(options, k, dir.file("k.ckpt"));
      const ProcessResult resumed = microag({"--resume", "k.ckpt", "reanudada.csv"}, dir.path());
      ASSERT_EQ(resumed.state, 0) << resumed.errors;
      EXPECT_EQ(readFile(dir.file("reanudada.csv")), file);
      EXPECT_EQ(withoutTime(resumed.salida), withoutTime(whole.salida));
    }
  }
  // A state of an expensive run saved before its points were kept is
  // refused, naming the row; a state of the engine's own algorithm saved
  // before the rows added since resumes as the run it was.
  saveAfterCycle({"--preset", "expensive", "--problem", "zdt1", "--screening-history", "0"}, 5,
                 dir.file("k.ckpt"));
  const auto withoutRows = [&](const std::vector<const char*>& rows) {
    const std::string state = readFile(dir.file("k.ckpt"));
    std::istringstream origin(state);
    nlohmann::ordered_json identity = nlohmann::ordered_json::parse(savedIdentity(origin));
    for (const char* row : rows) {
      ASSERT_EQ(identity["configuration"].erase(row), 1u) << row << " " << identity.dump();
    }
    std::ofstream(dir.file("k.ckpt"), std::ios::binary) << replaceIdentity(state, identity.dump());
  };
  withoutRows({"screening-history"});
  const ProcessResult old = microag({"--resume", "k.ckpt", "old.csv"}, dir.path());
  EXPECT_EQ(old.state, 2);
  EXPECT_TRUE(contains(old.errors, "the run saved has screening-history none, not 10"))
      << old.errors;
  EXPECT_FALSE(std::filesystem::exists(dir.file("old.csv")));

  const Arguments classic = shortRun("kursawe");
  ASSERT_EQ(microag(joined(classic, {"whole.csv"}), dir.path()).state, 0);
  saveAfterCycle(classic, 21, dir.file("k.ckpt"));
  withoutRows({"screening-history", "extreme-share", "asynchronous", "aim", "aim-point"});
  const ProcessResult older = microag({"--resume", "k.ckpt", "older.csv"}, dir.path());
  ASSERT_EQ(older.state, 0) << older.errors;
  EXPECT_EQ(readFile(dir.file("older.csv")), readFile(dir.file("whole.csv")));
}

// Refused: one line naming the checkpoint and the reason, status 2, nothing
// on standard output, and no file created or changed.
TEST(ResumeProgram, ACheckpointThatCannotBeTrustedOrOtherOptionsAreRefused) {
  TemporaryDirectory source;
  saveAfterCycle(shortRun("kursawe"), 15, source.file("k.ckpt"));
  const std::string state = readFile(source.file("k.ckpt"));
  std::string corrupt = state;
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x10);
  const struct {
    const char* testCase;
    std::string content;
    Arguments arguments;
    std::vector<std::string> parts;
  } testCases[] = {
      {"truncated", state.substr(0, state.size() - 9), {}, {"--resume k.ckpt: truncated"}},
      {"corrupted", corrupt, {}, {"--resume k.ckpt: corrupted: the checksum"}},
      {"not a checkpoint",
       "-19.6303 0.335414 \n",
       {},
       {"--resume k.ckpt: not a microag checkpoint"}},
      {"another configuration",
       state,
       {"--cycles", "61"},
       {"--resume k.ckpt: the run saved has cycles 60, not 61 as --cycles gives"}},
      {"another number of micro-populations",
       state,
       {"--micro-populations", "2"},
       {"--resume k.ckpt: the run saved has micro-populations 1, not 2 as --micro-populations "
        "gives"}},
      {"another problem",
       state,
       {"--problem", "zdt1"},
       {"k.ckpt", "problem \"kursawe\", not \"zdt1\" as --problem gives"}},
      {"another seed", state, {"--seed", "1"}, {"k.ckpt", "seed 4242, not 1"}},
      {"a study", state, {"--runs", "2"}, {"--runs 2", "cannot go with --resume"}},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.testCase);
    TemporaryDirectory dir;
    std::ofstream(dir.file("k.ckpt"), std::ios::binary) << testCase.content;
    std::ofstream(dir.file("out.csv")) << "kept\n";
    const std::set<std::string> before = namesIn(dir.path());
    const ProcessResult r =
        microag(joined({"--resume", "k.ckpt", "out.csv"}, testCase.arguments), dir.path());
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.salida, "");
    EXPECT_EQ(lines(r.errors).size(), 1u) << r.errors;
    for (const std::string& part : testCase.parts) {
      EXPECT_TRUE(contains(r.errors, part)) << part << " in " << r.errors;
    }
    EXPECT_EQ(namesIn(dir.path()), before);
    EXPECT_EQ(readFile(dir.file("out.csv")), "kept\n");
    EXPECT_TRUE(readFile(dir.file("k.ckpt")) == testCase.content) << "the checkpoint changed";
  }
  TemporaryDirectory dir;
  const ProcessResult lacking = microag({"--resume", "none.ckpt", "out.csv"}, dir.path());
  EXPECT_EQ(lacking.state, 2);
  EXPECT_TRUE(contains(lacking.errors, "--resume none.ckpt: cannot be read: No such file"))
      << lacking.errors;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The output's form is a resumed run's own, as any run's: the format from
// OUTPUT_FILE's extension or --format, and --quiet; the archive is the same.
TEST(ResumeProgram, AResumedRunTakesTheFormatOfItsOutputFileAndQuiet) {
  TemporaryDirectory dir;
  saveAfterCycle(shortRun("kursawe"), 15, dir.file("k.ckpt"));
  const std::string state = readFile(dir.file("k.ckpt"));
  ASSERT_EQ(microag(joined(shortRun("kursawe"), {"--quiet", "whole.csv"}), dir.path()).state, 0);
  ASSERT_EQ(
      microag(joined(shortRun("kursawe"), {"--format", "json", "whole.json"}), dir.path()).state,
      0);
  const struct {
    Arguments arguments;
    const char* output;
    const char* expected;
  } testCases[] = {
      {{"out.csv"}, "out.csv", "whole.csv"},
      {{"--quiet", "quiet.csv"}, "quiet.csv", "whole.csv"},
      {{"out.json"}, "out.json", "whole.json"},
      {{"--format", "csv", "out.txt"}, "out.txt", "whole.csv"},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.output);
    std::ofstream(dir.file("k.ckpt"), std::ios::binary) << state;
    const ProcessResult r = microag(joined({"--resume", "k.ckpt"}, testCase.arguments), dir.path());
    ASSERT_EQ(r.state, 0) << r.errors;
    const bool quiet = testCase.arguments.front() == "--quiet";
    // --quiet gives the lines of before without the encoding summary, the
    // default the short summary, which names the members.
    EXPECT_EQ(r.salida.find("members ") == std::string::npos, quiet) << r.salida;
    // A JSON result names its wall time and whether it was resumed.
    if (std::string(testCase.output) != "out.json") {
      EXPECT_EQ(readFile(dir.file(testCase.output)), readFile(dir.file(testCase.expected)));
    } else {
      EXPECT_EQ(readFile(dir.file(testCase.output)).rfind("{\n  \"program\": \"microag\"", 0), 0u);
    }
  }
}

// Every parameter of the registry, given on resuming another value than the
// run saved with, is refused naming it.
TEST(ResumeProgram, AnyOneParameterOtherThanTheSavedRunsIsRefusedNamingIt) {
  TemporaryDirectory dir;
  saveAfterCycle(shortRun("kursawe"), 15, dir.file("k.ckpt"));
  std::ifstream state(dir.file("k.ckpt"), std::ios::binary);
  const nlohmann::json saved = nlohmann::json::parse(savedIdentity(state))["configuration"];
  for (const Parameter& row : parameterRegistry()) {
    SCOPED_TRACE(row.name);
    const nlohmann::json& value = saved.at(row.option);
    std::string other;
    if (row.type == ParameterType::text) {
      other = row.option == std::string("aim") ? "f1<=-16" : "-17,-4";
    } else if (row.type == ParameterType::choice) {
      const auto next = static_cast<std::size_t>(row.nameIndex(value.get<std::string>()) + 1);
      other = row.values[next % row.values.size()].name;
    } else if (row.type == ParameterType::integer) {
      other = std::to_string(value.get<int>() + (row.range.even ? 2 : 1));
    } else if (value.is_string()) {
      other = "0.01";  // a mutation K/L
    } else {
      const double v = value.get<double>();
      const double top = row.range.upper == Upper::fixed ? row.range.maximum : 1.0;
      other = roundTripText(v < top ? (v + top) / 2.0 : v / 2.0);
    }
    const ProcessResult r = microag(
        {"--resume", "k.ckpt", std::string("--") + row.option, other, "out.csv"}, dir.path());
    EXPECT_EQ(r.state, 2);
    EXPECT_TRUE(contains(r.errors, std::string("the run saved has ") + row.option + " "))
        << r.errors;
    EXPECT_TRUE(contains(r.errors, "as --" + std::string(row.option) + " gives")) << r.errors;
  }
}

// A long run that writes its first checkpoint soon, for the signal to come
// in the middle.
Arguments longRun(const std::string& seed) {
  return {"--problem", "kursawe",  "--seed", seed,     "--cycles",
          "30000",     "--format", "csv",    "--quiet"};
}

TEST(ResumeProgram, ASignalInTheMiddleLeavesACompleteResultAndACheckpointToGoOn) {
  const struct {
    int signalNumber;
    int state;
  } testCases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(strsignal(testCase.signalNumber));
    TemporaryDirectory dir;
    const Arguments options = longRun("7");
    Startup startup;
    startup.directory = dir.path();
    RunningProcess process(
        MICROAG_PROGRAM,
        joined(options, {"--checkpoint", "ck.ckpt", "--checkpoint-every", "200", "out.csv"}),
        startup);
    ASSERT_NO_FATAL_FAILURE(waitForFile(dir.file("ck.ckpt")));
    process.send(testCase.signalNumber);
    const ProcessResult stopAt = process.wait();
    EXPECT_EQ(stopAt.state, testCase.state) << stopAt.errors;
    const long k = interruptedCycle(stopAt.errors);
    ASSERT_GT(k, 0) << stopAt.errors;
    ASSERT_LT(k, 30000) << "the run ended before the signal";
    EXPECT_TRUE(contains(stopAt.errors, "out.csv holds the archive reached")) << stopAt.errors;
    EXPECT_TRUE(contains(stopAt.errors,
                         std::string("to go on: ") + MICROAG_PROGRAM + " --resume ck.ckpt out.csv"))
        << stopAt.errors;

    // The result is the archive of cycle k, complete: the file of the run
    // of k cycles. The checkpoint is the state after cycle k.
    const Arguments upToK = {"--problem",       "kursawe",  "--seed", "7",       "--cycles",
                             std::to_string(k), "--format", "csv",    "--quiet", "k.csv"};
    ASSERT_EQ(microag(upToK, dir.path()).state, 0);
    EXPECT_EQ(readFile(dir.file("out.csv")), readFile(dir.file("k.csv")));
    saveAfterCycle(options, k, dir.file("esperado.ckpt"));
    EXPECT_TRUE(readFile(dir.file("ck.ckpt")) == readFile(dir.file("esperado.ckpt")))
        << "the checkpoint is not the state after cycle " << k;

    const ProcessResult resumed = microag({"--resume", "ck.ckpt", "out.csv"}, dir.path());
    const ProcessResult whole = microag(joined(options, {"entera.csv"}), dir.path());
    ASSERT_EQ(resumed.state, 0) << resumed.errors;
    ASSERT_EQ(whole.state, 0) << whole.errors;
    EXPECT_EQ(readFile(dir.file("out.csv")), readFile(dir.file("entera.csv")));
    EXPECT_EQ(withoutTime(resumed.salida), withoutTime(whole.salida));
  }
}

// A signal that is there when the run starts stops it after its first cycle;
// two end it at once, before it has a result, leaving the files as they were.
TEST(ResumeProgram, ASecondSignalEndsTheRunAtOnceLeavingEveryFileAsItWas) {
  TemporaryDirectory dir;
  std::ofstream(dir.file("out.csv")) << "kept\n";
  Startup startup;
  startup.directory = dir.path();
  startup.pendingSignals = {SIGINT};
  const ProcessResult one =
      RunningProcess(MICROAG_PROGRAM, joined(longRun("3"), {"uno.csv"}), startup).wait();
  EXPECT_EQ(one.state, 130);
  EXPECT_EQ(interruptedCycle(one.errors), 1) << one.errors;
  EXPECT_TRUE(contains(one.errors, "it cannot be resumed, as it was started without --checkpoint"))
      << one.errors;
  ASSERT_EQ(microag({"--problem", "kursawe", "--seed", "3", "--cycles", "1", "--format", "csv",
                     "--quiet", "k1.csv"},
                    dir.path())
                .state,
            0);
  EXPECT_EQ(readFile(dir.file("uno.csv")), readFile(dir.file("k1.csv")));

  saveAfterCycle(longRun("3"), 1, dir.file("ck.ckpt"));
  const std::string checkpoint = readFile(dir.file("ck.ckpt"));
  const std::set<std::string> before = namesIn(dir.path());
  startup.pendingSignals = {SIGINT, SIGTERM};
  for (const Arguments& arguments : {joined(longRun("3"), {"--checkpoint", "ck.ckpt", "out.csv"}),
                                     Arguments{"--resume", "ck.ckpt", "out.csv"}}) {
    SCOPED_TRACE(arguments.front());
    const ProcessResult two = RunningProcess(MICROAG_PROGRAM, arguments, startup).wait();
    EXPECT_TRUE(two.state == 130 || two.state == 143) << two.state;
    EXPECT_EQ(two.salida, "");
    EXPECT_EQ(readFile(dir.file("out.csv")), "kept\n");
    EXPECT_TRUE(readFile(dir.file("ck.ckpt")) == checkpoint) << "the checkpoint changed";
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

// A run whose format its file's extension does not give says --format in the
// command that goes on, which then ends as the run without a stop.
TEST(ResumeProgram, TheCommandToGoOnGivesTheFormatThatTheFileNameDoesNot) {
  TemporaryDirectory dir;
  Startup startup;
  startup.directory = dir.path();
  startup.pendingSignals = {SIGINT};
  const Arguments options = {"--problem", "kursawe",  "--seed", "6",      "--cycles",
                             "300",       "--format", "csv",    "--quiet"};
  const ProcessResult stopped =
      RunningProcess(MICROAG_PROGRAM, joined(options, {"--checkpoint", "ck.ckpt", "out.txt"}),
                     startup)
          .wait();
  EXPECT_EQ(stopped.state, 130);
  const std::string goOn = std::string(MICROAG_PROGRAM) + " --resume ck.ckpt --format csv out.txt";
  EXPECT_TRUE(contains(stopped.errors, "to go on: " + goOn)) << stopped.errors;
  ASSERT_EQ(microag({"--resume", "ck.ckpt", "--format", "csv", "out.txt"}, dir.path()).state, 0);
  ASSERT_EQ(microag(joined(options, {"whole.txt"}), dir.path()).state, 0);
  EXPECT_EQ(readFile(dir.file("out.txt")), readFile(dir.file("whole.txt")));
}

TEST(ResumeProgram, ACheckpointThatCannotBeWrittenIsReportedBeforeAnythingIsPrinted) {
  TemporaryDirectory dir;
  std::ofstream(dir.file("out.csv")) << "kept\n";
  std::filesystem::create_directory(dir.file("carpeta"));
  const struct {
    Arguments arguments;
    int state;
    std::string part;
  } testCases[] = {
      {{"--checkpoint", "none/ck.ckpt"}, 1, "cannot write checkpoint 'none/ck.ckpt': No such file"},
      {{"--checkpoint", "carpeta"}, 1, "cannot write checkpoint 'carpeta': Is a directory"},
      {{"--checkpoint", "out.csv"}, 2, "--checkpoint out.csv: is the output file"},
      {{"--resume", "out.csv"}, 2, "--resume out.csv: is the output file"},
      {{"--checkpoint", "-"}, 2, "--checkpoint -: must name a file"},
      {{"--checkpoint-every", "5"}, 2, "--checkpoint-every 5: needs --checkpoint"},
      {{"--checkpoint", "ck.ckpt", "--checkpoint-every", "0"}, 2, "--checkpoint-every 0"},
  };
  const std::set<std::string> before = namesIn(dir.path());
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.part);
    const ProcessResult r =
        microag(joined(joined({"--cycles", "5", "--seed", "1"}, testCase.arguments), {"out.csv"}),
                dir.path());
    EXPECT_EQ(r.state, testCase.state);
    EXPECT_EQ(r.salida, "");
    EXPECT_TRUE(contains(r.errors, testCase.part)) << r.errors;
    EXPECT_EQ(readFile(dir.file("out.csv")), "kept\n");
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

// Run k of a study saves its own checkpoint, which resumes as a single run.
TEST(ResumeProgram, EachRunOfAStudyHasItsCheckpointAndASignalStopsThemAll) {
  TemporaryDirectory dir;
  const ProcessResult study =
      microag({"--problem", "zdt1", "--cycles", "40", "--seed", "21", "--runs", "2", "--format",
               "csv", "--checkpoint", "ck.ckpt", "f.csv"},
              dir.path());
  ASSERT_EQ(study.state, 0) << study.errors;
  const ProcessResult secondOne = microag({"--resume", "ck-2.ckpt", "r.csv"}, dir.path());
  ASSERT_EQ(secondOne.state, 0) << secondOne.errors;
  EXPECT_EQ(readFile(dir.file("r.csv")), readFile(dir.file("f-2.csv")));

  Startup startup;
  startup.directory = dir.path();
  RunningProcess process(MICROAG_PROGRAM,
                         joined(longRun("31"), {"--runs", "3", "--jobs", "2", "--checkpoint",
                                                "s.ckpt", "--checkpoint-every", "200", "s.csv"}),
                         startup);
  ASSERT_NO_FATAL_FAILURE(waitForFile(dir.file("s-1.ckpt")));
  ASSERT_NO_FATAL_FAILURE(waitForFile(dir.file("s-2.ckpt")));
  process.send(SIGTERM);
  const ProcessResult stopAt = process.wait();
  EXPECT_EQ(stopAt.state, 143) << stopAt.errors;
  EXPECT_TRUE(contains(stopAt.errors, "interrupted: run 3 was not started")) << stopAt.errors;
  EXPECT_TRUE(contains(stopAt.errors, "--resume s-1.ckpt s-1.csv")) << stopAt.errors;
  EXPECT_TRUE(contains(stopAt.errors, "--resume s-2.ckpt s-2.csv")) << stopAt.errors;
  const std::vector<std::string> salida = lines(stopAt.salida);
  ASSERT_EQ(salida.size(), 4u) << stopAt.salida;
  EXPECT_EQ(salida[1], "preset study");
  EXPECT_TRUE(contains(salida[2], "stopped after cycle")) << salida[2];
  EXPECT_FALSE(std::filesystem::exists(dir.file("s-3.csv")));

  const ProcessResult resumed = microag({"--resume", "s-1.ckpt", "s-1.csv"}, dir.path());
  const ProcessResult whole = microag(joined(longRun("31"), {"entera.csv"}), dir.path());
  ASSERT_EQ(resumed.state, 0) << resumed.errors;
  ASSERT_EQ(whole.state, 0) << whole.errors;
  EXPECT_EQ(readFile(dir.file("s-1.csv")), readFile(dir.file("entera.csv")));
}

// A study stopped by a signal marks its runs stopped early; --resume-study
// then makes those and the runs never started, leaves the runs made in full,
// and the files end as those of the study made without a stop.
TEST(ResumeProgram, AStoppedStudyIsFinishedByResumeStudy) {
  TemporaryDirectory dir;
  const Arguments study = joined(longRun("51"), {"--runs", "3", "--jobs", "2", "--checkpoint",
                                                 "s.ckpt", "--checkpoint-every", "200"});
  Startup startup;
  startup.directory = dir.path();
  RunningProcess process(MICROAG_PROGRAM, joined(study, {"s.csv"}), startup);
  ASSERT_NO_FATAL_FAILURE(waitForFile(dir.file("s-1.ckpt")));
  ASSERT_NO_FATAL_FAILURE(waitForFile(dir.file("s-2.ckpt")));
  process.send(SIGINT);
  const ProcessResult stopped = process.wait();
  EXPECT_EQ(stopped.state, 130) << stopped.errors;
  EXPECT_TRUE(contains(stopped.errors, "the same command with --resume-study")) << stopped.errors;
  EXPECT_TRUE(std::filesystem::exists(dir.file("s-1.csv.stopped")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("s-3.csv")));
  // Run 1 made in full before, as far as the study can tell.
  std::filesystem::remove(dir.file("s-1.csv.stopped"));
  const std::string first = "kept as made before\n";
  std::ofstream(dir.file("s-1.csv")) << first;

  const ProcessResult finished = microag(joined(study, {"--resume-study", "s.csv"}), dir.path());
  ASSERT_EQ(finished.state, 0) << finished.errors;
  const std::vector<std::string> salida = lines(finished.salida);
  ASSERT_EQ(salida.size(), 5u) << finished.salida;
  EXPECT_EQ(salida[1], "preset study");
  EXPECT_EQ(salida[2], "run 1 seed 51 s-1.csv: made before");
  EXPECT_EQ(readFile(dir.file("s-1.csv")), first);
  TemporaryDirectory whole;
  ASSERT_EQ(microag(joined(study, {"s.csv"}), whole.path()).state, 0);
  for (const char* file : {"s-2.csv", "s-3.csv"}) {
    EXPECT_EQ(readFile(dir.file(file)), readFile(whole.file(file))) << file;
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(file) + ".stopped"))) << file;
  }

  for (const auto& [arguments, message] : std::vector<std::pair<Arguments, std::string>>{
           {{"--resume-study", "--seed", "5"}, "--resume-study: needs --runs"},
           {{"--resume-study", "--runs", "2"}, "--resume-study: needs --seed"}}) {
    const ProcessResult refused = microag(joined(arguments, {"r.csv"}), dir.path());
    EXPECT_EQ(refused.state, 2);
    EXPECT_TRUE(contains(refused.errors, message)) << refused.errors;
  }
}

}  // namespace
