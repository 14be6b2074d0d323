// One run of the microag program: the output file opened before anything is
// printed, the seed line, the engine on the options, the run, and then its
// results: the output file in the chosen format, the number of evaluations
// made, and a warning on standard error when the archive is empty.
#pragma once

#include <cstdint>
#include <string>

#include "app/options.hpp"

namespace microag {

// Where a run reports. By default it is the program's only run: the seed line,
// the encoding summary (unless quiet), the archive count, the time line and
// "evaluations N" on standard output, and a progress line when standard error
// is a terminal. As one run of a study it writes nothing to standard output
// and sends its lines to the study's descriptor: "cycle <completed>" now and
// then when asked for progress, and "done <members> <evaluations>" at the end.
struct DestinoDeCorrida {
  int descriptorEstudio = -1;
  bool progresoAlEstudio = false;
};

constexpr const char* kLineaDeCiclo = "cycle";
constexpr const char* kLineaDeFin = "done";

// Runs the options with the seed, writing the output file `archivo`; returns
// the exit status (0, or kEstadoFalloSalida with a message on standard
// error).
int corridaUnica(const std::string& programa, const Opciones& o, std::uint32_t semilla,
                 const std::string& archivo, const DestinoDeCorrida& destino = {});

}  // namespace microag
