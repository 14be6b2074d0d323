/*
 * Saves a run's state by cycle count or by elapsed time, and once more at the end. The file is
 * written only through save, and what that records in last_ and savedCycle_ decides when a timed
 * save is next due and whether atEnd has anything left to do.
 */
#include "app/run_checkpoints.hpp"

#include <stdexcept>
#include <utility>

#include "app/interrupts.hpp"
#include "engine/checkpoint.hpp"
#include "engine/file_replacement.hpp"

namespace microag {

Checkpoints::Checkpoints(std::string path, std::string identity, std::optional<int> cyclesBetween)
    : path_(std::move(path)),
      identity_(std::move(identity)),
      cyclesBetween_(cyclesBetween),
      last_(Clock::now()) {}

void Checkpoints::prepare() const {
  if (!requested()) {
    return;
  }
  const HeldSignals retained;  // the probe's temporary file is never left behind
  const std::string reason = reasonNotToReplace(path_);
  if (!reason.empty()) {
    throw std::runtime_error("cannot write checkpoint '" + path_ + "': " + reason);
  }
}

std::optional<std::string> Checkpoints::afterCycle(const MicroAG& engine, long complete) {
  if (!requested()) {
    return std::nullopt;
  }
  const bool owed = cyclesBetween_ ? complete % *cyclesBetween_ == 0
                                   : Clock::now() - last_ >= kCheckpointInterval;
  if (!owed) {
    return std::nullopt;
  }
  try {
    save(engine);
  } catch (const std::runtime_error& error) {
    if (!failure_) {
      failure_ = true;
      return std::string(error.what()) + "; the run goes on and tries again at the next checkpoint";
    }
  }
  return std::nullopt;
}

void Checkpoints::atEnd(const MicroAG& engine) {
  if (requested() && savedCycle_ != engine.cyclesRun) {
    save(engine);
  }
}

void Checkpoints::save(const MicroAG& engine) {
  // Set before the write, so that a failed timed save also waits a full interval before the next
  // try; savedCycle_ is set after it, so that atEnd tries again.
  last_ = Clock::now();
  const HeldSignals retained;
  saveStateToFile(engine, identity_, path_);
  savedCycle_ = engine.cyclesRun;
}

}  // namespace microag
