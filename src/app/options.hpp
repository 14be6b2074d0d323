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

#include "app/result_formats.hpp"
#include <microag/engine/configuration.hpp>
#include <microag/problem/catalogue.hpp>

namespace microag {

// Exit status of a run refused for bad input.
constexpr int kEstadoEntradaInvalida = 2;

// Bad input. The message is one line naming the option, the value and what is
// accepted, without the program's name.
class OpcionInvalida : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A checkpoint to resume, read and checked whole.
struct CheckpointLeido {
  std::string ruta;
  std::string contenido;
  std::string identidad;  // the configuration document of its run (documentoDeCorrida)
};

// A run, or a study of runs, that the command line asks for, with a
// configuration that validaConfiguracion accepts.
struct Opciones {
  const Problema* problema;
  Configuracion configuracion;
  // --evaluations, when given: configuracion.nCiclos is then the fewest whole
  // cycles whose evaluations reach it.
  std::optional<std::int64_t> evaluaciones;
  std::optional<std::uint32_t> semilla;  // empty: drawn from the entropy source
  bool silencioso;                       // no encoding summary
  bool indicadores = false;              // --indicators
  Formato formato;
  std::optional<int> corridas;  // --runs: a study of that many runs
  std::optional<int> trabajos;  // --jobs: runs at a time; empty: one per processor
  std::string archivoSalida;    // "-": standard output
  // --checkpoint: where the run's state is saved (with --runs, a file per
  // run); a resumed run without it saves into the checkpoint it resumes.
  std::optional<std::string> checkpoint;
  // --checkpoint-every: the cycles between two saves; empty, the first cycle
  // that ends a minute or more after the last save.
  std::optional<int> ciclosEntreCheckpoints;
  std::optional<CheckpointLeido> reanudacion;  // --resume
};

struct LineaDeOrdenes {
  // A run, or empty when the command line asks for --help, --list-problems
  // or --version.
  std::optional<Opciones> opciones;
  // For --help, --list-problems or --version: the text for standard output.
  std::string texto;
  // Notes for standard error on options given to no effect.
  std::vector<std::string> avisos;
};

// Reads the command line (argv[0] is the program). Throws OpcionInvalida.
LineaDeOrdenes leeLineaDeOrdenes(int argc, const char* const* argv);

}  // namespace microag
