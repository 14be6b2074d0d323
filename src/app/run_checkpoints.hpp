// The checkpoints of one run of the microag program (--checkpoint): when one
// is due, and its writing, whole (engine/checkpoint.hpp) and with SIGINT and
// SIGTERM held back, so that the program never ends with a checkpoint in part
// written. The identity saved with the state is the run's configuration
// document (documentoDeCorrida), from which --resume rebuilds the run.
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
constexpr auto kIntervaloDeCheckpoints = std::chrono::minutes(1);

class Checkpoints {
 public:
  // `ruta` empty: no checkpoint asked for. `ciclosEntre` empty: by time.
  Checkpoints(std::string ruta, std::string identidad, std::optional<int> ciclosEntre);

  bool pedidos() const { return !ruta_.empty(); }
  const std::string& ruta() const { return ruta_; }
  const std::string& identidad() const { return identidad_; }

  // Checks, before anything is printed, that the file can be written,
  // changing nothing. Throws std::runtime_error "cannot write checkpoint
  // '<ruta>': <reason>".
  void prepara() const;
  // After each cycle: saves the state when a checkpoint is due. The run goes
  // on when the file cannot be written; the first such failure's message is
  // returned, for standard error.
  std::optional<std::string> trasCiclo(const MicroAG& motor, long completos);
  // At the end of the run, complete or stopped: saves the state unless it
  // was saved after the last cycle. Throws std::runtime_error naming the file
  // and the reason.
  void alFinal(const MicroAG& motor);

 private:
  using Reloj = std::chrono::steady_clock;

  void guarda(const MicroAG& motor);

  std::string ruta_;
  std::string identidad_;
  std::optional<int> ciclosEntre_;
  Reloj::time_point ultimo_;
  long cicloGuardado_ = -1;
  bool fallo_ = false;
};

}  // namespace microag
