#include "app/single_run.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/command_evaluator.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include "app/interrupts.hpp"
#include "app/output_file.hpp"
#include "app/progress.hpp"
#include "app/run_checkpoints.hpp"
#include "app/study.hpp"
#include "engine/checkpoint.hpp"
#include "engine/completion_log.hpp"
#include "engine/file_replacement.hpp"
#include "engine/number_text.hpp"
#include "problem/run_frame.hpp"

namespace microag {

namespace {

using Clock = std::chrono::steady_clock;

// How often a run of a study tells it the cycle reached.
constexpr auto kStudyInterval = std::chrono::milliseconds(100);

void send(int descriptor, const std::string& line) {
  const std::string text = line + "\n";
  // A study that has gone away no longer listens; the run goes on.
  const ssize_t written = ::write(descriptor, text.data(), text.size());
  static_cast<void>(written);
}

// The word as a shell reads it back: as it is when it holds nothing special,
// otherwise in single quotes.
std::string forTheShell(const std::string& word) {
  const bool simple = !word.empty() && word.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789_./-+=:,@%") == std::string::npos;
  if (simple) {
    return word;
  }
  std::string quotedText = "'";
  for (const char c : word) {
    quotedText += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quotedText + "'";
}

// The command that goes on with a run stopped: a resumed run takes its format
// from OUTPUT_FILE's extension, so --format when the run's is another.
std::string resumeCommand(const std::string& program, const Checkpoints& checkpoints,
                          const std::string& file, Format format) {
  std::string command = program + " --resume " + forTheShell(checkpoints.path());
  if (format != formatFromFileName(file)) {
    command +=
        std::string(" --format ") + (format == Format::text ? "text" : formatExtension(format));
  }
  return command + " " + forTheShell(file);
}

// What a run stopped by a signal says on standard error: what it wrote, and
// how to go on.
std::string interruptionWarning(const std::string& program, const Result& r,
                                const std::string& file, const Checkpoints& checkpoints,
                                Format format) {
  std::ostringstream warning;
  const std::string where = file == kStandardOutput ? "standard output" : file;
  warning << "interrupted after cycle " << r.cycles << " of " << r.configuration.nCiclos << ": "
          << where << " holds the archive reached (" << r.members.size() << " members)";
  if (checkpoints.requested()) {
    warning << " and " << checkpoints.path()
            << " the run's state; to go on: " << resumeCommand(program, checkpoints, file, format);
  } else {
    warning << "; it cannot be resumed, as it was started without --checkpoint";
  }
  return warning.str();
}

// What the program's only run and a study's run share: the result, the
// output file and the checkpoints, the engine built on the options (or
// restored from the checkpoint of --resume), what is written at the end, and
// what a run stopped by a signal says.
class RunParts {
 public:
  RunParts(const Options& o, std::uint32_t seed, const std::string& file,
           const std::string& checkpoint)
      : options_(o),
        file_(file),
        checkpointFile_(checkpoint),
        result_{o.problem->name,
                seed,
                o.configuration,
                o.evaluations,
                0,
                0,
                0.0,
                {},
                {},
                o.positionCount,
                o.preset,
                {},
                o.names,
                o.constraints},
        checkpoints_(checkpoint, runDocument(result_, o.format, o.silent, o.indicators),
                     o.cyclesBetweenCheckpoints) {
    if (o.trace) {
      const auto nObj = static_cast<std::size_t>(o.configuration.nObj);
      Reference reference = problemReference(o.problem->name, nObj);
      ReferenceUsed used = referenceOfProblem(o.problem->name, reference);
      tracing_.emplace(std::move(reference), std::move(used), o.traceEvery);
    }
  }

  const Result& result() const { return result_; }

  // Just before the engine's cycles.
  void start() { start_ = Clock::now(); }

  // Checks, before anything is printed, that the output file and the
  // checkpoint can be written, removes what a killed run left beside them
  // (a SIGKILL cannot be held back, and leaves its temporary file), and fixes
  // the engine's seed time.
  void prepare(const std::string& program, const std::string& prefix) {
    output_.prepare(file_);
    checkpoints_.prepare();
    if (options_.trace) {
      traceFile_.prepare(*options_.trace);
    }
    if (options_.completionLog) {
      logFile_.prepare(*options_.completionLog);
    }
    for (const std::string& written : {file_, checkpointFile_, options_.trace.value_or(""),
                                       options_.completionLog.value_or("")}) {
      if (written.empty() || written == kStandardOutput) {
        continue;
      }
      for (const std::string& stale : removeStaleTemporaries(written)) {
        std::cerr << program + ": " + prefix + "removed '" + stale +
                         "', a temporary file left by an earlier run that was killed\n";
      }
    }
    setSeedTime(result_.seed);
  }

  // The engine on the options, its encoding summary going to `summary`
  // (nowhere when null), restored from the checkpoint of --resume when given.
  std::unique_ptr<MicroAG> build(std::ostream* summary) {
    std::unique_ptr<MicroAG> built;
    {
      const ReportDestination summaryDestination(summary);
      built =
          createProblem(*options_.problem, options_.configuration, nullptr, options_.positionCount);
    }
    if (options_.resumption) {
      std::istringstream savedState(options_.resumption->content);
      try {
        // Under the identity it was saved with, which requireTheCheckpointsRun
        // found to be this run's but for the output's form.
        restoreState(*built, options_.resumption->identity, savedState);
      } catch (const InvalidState& refusal) {
        // What the user gave: refused with the status of bad input.
        checkpointRefused_ = true;
        throw std::runtime_error("checkpoint '" + options_.resumption->path +
                                 "': " + refusal.what());
      }
    }
    if (options_.replayOrder) {
      built->replayOrder = *options_.replayOrder;
    }
    if (options_.evaluatorCommand) {
      command_ = std::make_unique<CommandEvaluator>(*options_.evaluatorCommand,
                                                    options_.evaluatorPerBatch
                                                        ? CommandEvaluator::Start::perBatch
                                                        : CommandEvaluator::Start::once,
                                                    options_.evaluatorTimeout);
      if (options_.constraints) {
        command_->realConstraints(*options_.constraints);
      }
      built->evaluator = command_.get();
    }
    if (options_.threads) {
      try {
        threads_ = std::make_unique<ThreadPoolEvaluator>(
            *options_.threads,
            concurrentEvaluation(*options_.problem, *built, options_.positionCount),
            options_.evaluatorTimeout);
      } catch (const std::runtime_error& error) {
        throw std::runtime_error("--threads " + std::to_string(*options_.threads) + ": " +
                                 error.what());
      }
      built->evaluator = threads_.get();
    }
    return built;
  }

  // After each cycle: the engine stops after a signal, otherwise saves a
  // checkpoint when one is due; returns the message of a failed save.
  std::optional<std::string> afterCycle(MicroAG& engine, long complete) {
    if (interruption() != 0) {
      engine.stopRequested = true;  // the state is saved at the end, with the result
      return std::nullopt;
    }
    if (tracing_) {
      tracing_->afterCycle(engine);
    }
    return checkpoints_.afterCycle(engine, complete);
  }

  // After the engine's cycles: the result, then the checkpoint and the
  // output file, each written even when the other cannot be, and a warning
  // on standard error when the archive is empty.
  void finish(const std::string& program, MicroAG& m) {
    result_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    result_.evaluations = m.evaluationCount;
    result_.cycles = m.cyclesRun;
    result_.members = m.solutions();
    result_.failed = m.failedEvaluations;
    if (tracing_) {
      tracing_->atEnd(m);
      result_.trace = tracing_->trace();
    }
    if (options_.indicators) {
      result_.indicators = resultIndicators(result_);
    }
    std::string failures;
    if (tracing_) {
      try {
        traceFile_.write(traceCsv(*result_.trace));
      } catch (const std::runtime_error& error) {
        failures = std::string(error.what());
      }
    }
    try {
      checkpoints_.atEnd(m);
    } catch (const std::runtime_error& error) {
      failures += (failures.empty() ? "" : "; ") + std::string(error.what());
    }
    if (options_.completionLog) {
      try {
        logFile_.write(completionLogText(m.completionOrder, m.microPopulations));
      } catch (const std::runtime_error& error) {
        failures += (failures.empty() ? "" : "; ") + std::string(error.what());
      }
    }
    try {
      output_.write(resultText(options_.format, result_));
    } catch (const std::runtime_error& error) {
      failures += (failures.empty() ? "" : "; ") + std::string(error.what());
    }
    if (!failures.empty()) {
      throw std::runtime_error(failures);
    }
    if (m.nPareto == 0) {
      std::cerr << program + ": seed " + std::to_string(result_.seed) +
                       ": the final archive is empty: no solution found was feasible with "
                       "finite objective values\n";
    }
  }

  // After an evaluator's failure: the state before the failed batch saved
  // when checkpoints are asked for, and how to go on.
  std::string evaluationFailed(const std::string& program, MicroAG& m) {
    if (!checkpoints_.requested()) {
      return "; the run cannot be resumed, as it was started without --checkpoint";
    }
    checkpoints_.atEnd(m);
    return "; " + checkpoints_.path() + " holds the run's state before that batch; to go on: " +
           resumeCommand(program, checkpoints_, file_, options_.format);
  }

  // Whether the checkpoint of --resume was refused.
  bool checkpointRefused() const { return checkpointRefused_; }

  // Whether a signal stopped the run before its last cycle.
  bool interrupted() const {
    return interruption() != 0 && result_.cycles < options_.configuration.nCiclos;
  }

  std::string interruptionNotice(const std::string& program) const {
    return interruptionWarning(program, result_, file_, checkpoints_, options_.format);
  }

 private:
  const Options& options_;
  std::string file_;
  std::string checkpointFile_;
  bool checkpointRefused_ = false;
  ResultFile output_;
  ResultFile traceFile_{"trace file"};
  ResultFile logFile_{"completion log"};
  std::optional<TraceRecorder> tracing_;
  Result result_;
  Checkpoints checkpoints_;
  Clock::time_point start_;
  std::unique_ptr<ThreadPoolEvaluator> threads_;
  std::unique_ptr<CommandEvaluator> command_;
};

}  // namespace

int singleRun(const std::string& program, const Options& o, std::uint32_t seed,
              const std::string& file, const std::string& checkpoint) {
  // With the result on standard output, the report lines go to standard error.
  std::ostream& report = file == kStandardOutput ? std::cerr : std::cout;
  RunParts parts(o, seed, file, checkpoint);
  const bool withProgress = isatty(STDERR_FILENO) == 1;
  ProgressLine progress(std::cerr, o.configuration.nCiclos);
  std::optional<ProgressErasure> erasure;
  if (withProgress) {
    erasure.emplace(progress);
  }
  MicroAG* engine = nullptr;
  // The engine's own report lines (the archive count, the time) come with
  // --quiet and --verbose; the short summary names the members instead.
  const bool engineLines = o.silent || o.verbose;

  RunHooks run;
  run.standardOutput = true;
  run.resumed = o.resumption.has_value();
  run.before = [&] { parts.start(); };
  run.after = [&](MicroAG& m) {
    parts.finish(program, m);
    report << "preset " << o.preset << "\n";
    report << "evaluations " << m.evaluationCount << "\n";
    if (m.onFailure != OnFailure::stop) {
      report << "failed evaluations " << m.failedEvaluations.size() << "\n";
    }
    if (m.aim.given()) {
      report << "members in the region " << microag::regionText(m.aim) << " "
             << microag::membersInside(m.aim, m.pareto, m.nPareto) << "\n";
    }
    if (!engineLines) {
      report << "members " << m.nPareto << "\n";
    }
    if (const std::optional<Indicators>& indicators = parts.result().indicators) {
      for (const IndicatorDescription& d : indicatorDescriptions()) {
        report << d.name << " " << (*indicators).*d.value << "\n";
      }
      report << describeReference(resultReference(parts.result())) << "\n";
    }
  };
  run.evaluationFailed = [&](MicroAG& m) { return parts.evaluationFailed(program, m); };
  run.cycleObserver = [&](long complete) {
    if (withProgress) {
      progress.cycle(complete, engine->nPareto);
    }
    if (const std::optional<std::string> failure = parts.afterCycle(*engine, complete)) {
      progress.clear();
      std::cerr << program + ": " + *failure + "\n";
    }
  };
  const int state = runFrame(program, run, [&] {
    parts.prepare(program, "");
    // A resumed run prints its seed line and encoding summary once its state
    // is restored, so that a checkpoint refused now leaves nothing printed.
    std::ostringstream summary;
    if (!run.resumed) {
      report << "seed " << seed << "\n";
    }
    // The encoding summary comes with --verbose only.
    std::unique_ptr<MicroAG> built = parts.build(!o.verbose    ? nullptr
                                                 : run.resumed ? &summary
                                                               : &report);
    if (run.resumed) {
      report << "seed " << seed << "\n" << summary.str();
    }
    built->report = engineLines ? &report : nullptr;
    engine = built.get();
    return built;
  });
  if (parts.checkpointRefused()) {
    return kInvalidInputStatus;
  }
  if (state != 0 || !parts.interrupted()) {
    return state;
  }
  progress.clear();
  std::cerr << program + ": " + parts.interruptionNotice(program) + "\n";
  return interruptionState(interruption());
}

int studyRun(const std::string& program, const Options& o, std::uint32_t seed,
             const std::string& file, const std::string& checkpoint,
             const RunDestination& destination) {
  const std::string prefix = "seed " + std::to_string(seed) + ": ";
  RunParts parts(o, seed, file, checkpoint);
  Clock::time_point lastSent;
  MicroAG* engine = nullptr;

  RunHooks run;
  run.standardOutput = false;
  run.resumed = o.resumption.has_value();
  run.before = [&] { parts.start(); };
  run.after = [&](MicroAG& m) {
    parts.finish(program, m);
    send(destination.studyDescriptor, std::string(kEndLine) + " " + std::to_string(m.nPareto) +
                                          " " + std::to_string(m.evaluationCount) + " " +
                                          std::to_string(m.cyclesRun));
  };
  run.evaluationFailed = [&](MicroAG& m) { return parts.evaluationFailed(program, m); };
  run.cycleObserver = [&](long complete) {
    if (destination.studyProgress) {
      const Clock::time_point now = Clock::now();
      if (now - lastSent >= kStudyInterval) {
        lastSent = now;
        send(destination.studyDescriptor, std::string(kCycleLine) + " " + std::to_string(complete));
      }
    }
    if (const std::optional<std::string> failure = parts.afterCycle(*engine, complete)) {
      std::cerr << program + ": " + prefix + *failure + "\n";
    }
  };
  const int state = runFrame(program, run, [&] {
    parts.prepare(program, prefix);
    std::unique_ptr<MicroAG> built = parts.build(nullptr);
    built->report = nullptr;
    engine = built.get();
    return built;
  });
  if (parts.checkpointRefused()) {
    return kInvalidInputStatus;
  }
  // A run stopped early is marked so, for --resume-study; a run made in full
  // takes away the mark of an earlier one.
  const std::string mark = stoppedRunMark(file);
  if (state == 0 && parts.interrupted()) {
    std::ofstream(mark) << "run of seed " << seed << " stopped after cycle "
                        << parts.result().cycles << " of " << o.configuration.nCiclos
                        << "; microag --resume-study makes it again\n";
  } else if (state == 0) {
    std::remove(mark.c_str());
  }
  if (state != 0 || !parts.interrupted()) {
    return state;
  }
  // One write, which those of the other runs of a study do not split.
  std::cerr << program + ": " + prefix + parts.interruptionNotice(program) + "\n";
  // The study sets the exit status; the "done" line says how far the run went.
  return 0;
}

}  // namespace microag
