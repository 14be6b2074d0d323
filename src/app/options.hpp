// The microag program's command line: the problem, the engine's parameters,
// the output and the runs, read with CLI11 and, with --config, from a JSON
// file too, and checked in full, so that bad input is refused before anything
// is printed or created.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include <microag/indicators/trace.hpp>
#include <microag/problem/catalogue.hpp>
#include "app/given_options.hpp"
#include "app/result_formats.hpp"

namespace microag {

// Exit status of a run refused for bad input.
constexpr int kInvalidInputStatus = 2;

// Bad input. The message is one line naming the option, the value and what is
// accepted, without the program's name.
class InvalidOption : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A checkpoint to summarise, read and checked whole.
struct ReadCheckpoint {
  std::string path;
  std::string content;
  std::string identity;  // the configuration document of its run (runDocument)
};

// A run, or a study of runs, that the command line asks for, with a
// configuration that validateConfiguration accepts.
struct Options {
  const Problem* problem;
  Configuration configuration;
  std::string preset;  // the preset applied first: --preset's, or the default
  // The position-related variables of a problem that has them (WFG): given
  // with --position-count or the problem's default.
  std::optional<int> positionCount;
  // --evaluations, when given: configuration.nCiclos is then the fewest whole
  // cycles whose evaluations reach it.
  std::optional<std::int64_t> evaluations;
  std::optional<std::uint32_t> seed;  // empty: drawn from the entropy source
  // The report lines: by default a short summary (seed, preset, evaluations,
  // members, indicators); --quiet (silent) the engine's report lines without
  // the encoding summary; --verbose those with it, as truss2 prints them
  // (also over a quiet of --config or of a checkpoint, which stays recorded).
  bool silent;
  bool verbose = false;
  bool indicators = false;  // --indicators
  Format format;
  std::optional<int> runs;     // --runs: a study of that many runs
  std::optional<int> jobs;     // --jobs: runs at a time; empty: one per processor
  std::optional<int> threads;  // --threads: each run's evaluations on that many threads
  // --evaluator: an outside program evaluates the points; --evaluator-start
  // batch starts it for each batch; --evaluator-timeout (also the limit of
  // one evaluation of --threads), 0 for none.
  std::optional<std::string> evaluatorCommand;
  bool evaluatorPerBatch = false;
  double evaluatorTimeout = 0.0;
  // --constraints: the outside program answers K values g after the
  // objectives; empty: an optional whole-number measure.
  std::optional<int> constraints;
  // The names of a problem file's variables, objectives and constraints.
  GivenOptions::Names names;
  std::string outputFileName;  // "-": standard output
  // --checkpoint: where the run's state is saved (with --runs, a file per
  // run); a resumed run without it saves into the checkpoint it resumes.
  std::optional<std::string> checkpoint;
  // --checkpoint-every: the cycles between two saves; empty, the first cycle
  // that ends a minute or more after the last save.
  std::optional<int> cyclesBetweenCheckpoints;
  std::optional<ReadCheckpoint> resumption;  // --resume
  // --trace: where the run's trace goes as CSV (with --runs, a file per run
  // numbered as OUTPUT_FILE); --trace-every: the evaluations between two
  // records.
  std::optional<std::string> trace;
  std::int64_t traceEvery = kDefaultTraceEvery;
  // --resume-study: the study makes only the runs whose results are missing.
  bool resumeStudy = false;
  // --completion-log: where the completion order of asynchronous
  // micro-populations goes; --replay: the order the run follows (from 0).
  std::optional<std::string> completionLog;
  std::optional<std::vector<int>> replayOrder;
};

struct CommandLine {
  // A run, or empty when the command line asks for --help, --list-problems
  // or --version.
  std::optional<Options> options;
  // For --help, --list-problems or --version: the text for standard output.
  std::string text;
  // Notes for standard error on options given to no effect.
  std::vector<std::string> warnings;
  // The options given, by the command line or a file, for a caller that
  // takes only some of them (microag ask).
  GivenOptions given = {};
};

// Reads the command line (argv[0] is the program). Throws InvalidOption.
// outsideEvaluation: the points are evaluated outside (microag ask), as with
// --evaluator, so that the options may declare the problem.
CommandLine readCommandLine(int argc, const char* const* argv, bool outsideEvaluation = false);

}  // namespace microag
