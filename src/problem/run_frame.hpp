// The programs' frame of a run, shared by truss2 and microag: construct the
// engine, run it, complete the output file, and turn every failure into a
// message on standard error and a non-zero exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/MicroAG.hpp"

namespace microag {

struct Corrida {
  // Called just before and just after Alg, when set.
  std::function<void()> antesYDespues;
  // Called after every cycle with the number of cycles completed, when set.
  std::function<void(long)> observadorCiclo;
};

// Exit status of a run whose output file could not be opened or written.
constexpr int kEstadoFalloSalida = 1;

// Runs the engine that `crea` constructs. Returns 0 after a complete run whose
// output file was written in full, kEstadoFalloSalida otherwise (with a line
// "<programa>: <reason>" on standard error).
int ejecutaCorrida(const std::string& programa, const Corrida& corrida,
                   const std::function<std::unique_ptr<MicroAG>()>& crea);

}  // namespace microag
