// An evaluator that hands each batch to an outside program (a simulator in
// another language, a job submitter): one line of decoded variables per point
// on the program's standard input, one line of results per point on its
// standard output, in the same order (docs/evaluators.md has the protocol).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <microag/engine/batch.hpp>

namespace microag {

class CommandEvaluator : public Evaluator {
 public:
  // How the program is started.
  enum class Start {
    once,      // once, and kept for every batch: it answers each line as it comes
    perBatch,  // for each batch: it reads the batch to its end, answers and exits with 0
  };

  // `command` runs under /bin/sh -c in a process group of its own, its
  // standard error the caller's; the group is killed when the program ends
  // (what it left in the background goes with it), fails or is late.
  // timeoutSeconds above 0: a batch not answered in full within that many
  // seconds fails (for a program started per batch: not answered and exited
  // within that many seconds of its start).
  CommandEvaluator(std::string command, Start start, double timeoutSeconds = 0.0);
  CommandEvaluator(const CommandEvaluator&) = delete;
  CommandEvaluator& operator=(const CommandEvaluator&) = delete;
  // A kept program gets the end of its input and two seconds to exit; then
  // its group is killed.
  ~CommandEvaluator() override;

  // Kills the process group of every program that the CommandEvaluators of
  // the process have running. Safe in a signal handler: for a process about
  // to end without its destructors (a second interruption).
  static void killRunning() noexcept;

  // Writes the batch's points and reads their answers: nObj objectives and,
  // optionally, a constraint measure (a whole number, 0 or more) per line;
  // blank lines and lines that begin with # are skipped. Throws
  // EvaluationError naming the command and the reason: it cannot start, ends
  // early or with a failure status, answers a line that is not a point's
  // results (or one longer than 64 KiB), or is late. A line "fail" fails its
  // point; with the engine's onFailure other than stop, so does the point a
  // program ended at or was late on (the program is started anew for the
  // points after it), and FailedPoints names them once the others hold
  // their results.
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override;

  // The program answers each point with nObj objectives and then exactly
  // `count` constraint values g_k, each satisfied when at most 0; the
  // point's measure is violationMeasure of the sum of max(0, g_k). Unset, a
  // line's last value may be the constraint measure itself.
  void realConstraints(int count) { constraints_ = count; }

 private:
  struct Process;
  // The batch's points; the `fail` answers go to `failed`.
  void evaluatePart(MicroAG& engine, const std::vector<Individuo*>& batch,
                    std::vector<PointFailure>& failed);
  std::string command_;
  Start start_;
  double timeout_;
  int constraints_ = -1;  // -1: the optional whole-number measure
  std::unique_ptr<Process> kept_;
};

}  // namespace microag
