// The checkpoints of one run of the microag program (--checkpoint): when one
// is due, and its writing, whole (engine/checkpoint.hpp) and with SIGINT and
// SIGTERM held back, so that the program never ends with a checkpoint in part
// written. The identity saved with the state is the run's configuration
// document (runDocument), from which --resume rebuilds the run.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <microag/engine/MicroAG.hpp>

namespace microag {

// Without --checkpoint-every, a checkpoint is due after the first cycle that
// ends this long after the last one (or the start): the cost of a cycle
// ranges over several orders of magnitude between problems, a minute's loss
// does not.
constexpr auto kCheckpointInterval = std::chrono::minutes(1);

class Checkpoints {
 public:
  // `path` empty: no checkpoint asked for. `cyclesBetween` empty: by time.
  Checkpoints(std::string path, std::string identity, std::optional<int> cyclesBetween);

  bool requested() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& identity() const { return identity_; }

  // Checks, before anything is printed, that the file can be written,
  // changing nothing. Throws std::runtime_error "cannot write checkpoint
  // '<path>': <reason>".
  void prepare() const;
  // After each cycle: saves the state when a checkpoint is due. The run goes
  // on when the file cannot be written; the first such failure's message is
  // returned, for standard error.
  std::optional<std::string> afterCycle(const MicroAG& engine, long complete);
  // At the end of the run, complete or stopped: saves the state unless it
  // was saved after the last cycle. Throws std::runtime_error naming the file
  // and the reason.
  void atEnd(const MicroAG& engine);

 private:
  using Clock = std::chrono::steady_clock;

  void save(const MicroAG& engine);

  std::string path_;
  std::string identity_;
  std::optional<int> cyclesBetween_;
  Clock::time_point last_;
  long savedCycle_ = -1;
  bool failure_ = false;
};

}  // namespace microag
