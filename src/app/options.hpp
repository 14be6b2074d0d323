// The microag program's command line: the problem, the engine's parameters
// and the run's own settings, read with CLI11 and checked in full, so that bad
// input is refused before anything is printed or created.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/configuration.hpp"
#include "problem/catalogue.hpp"

namespace microag {

// Exit status of a run refused for bad input.
constexpr int kEstadoEntradaInvalida = 2;

// Bad input. The message is one line naming the option, the value and what is
// accepted, without the program's name.
class OpcionInvalida : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A run that the command line asks for, with a configuration that
// validaConfiguracion accepts.
struct Opciones {
  const Problema* problema;
  Configuracion configuracion;
  std::optional<std::uint32_t> semilla;  // empty: the current time
  bool silencioso;                       // no encoding summary
  std::string archivoSalida;
};

struct LineaDeOrdenes {
  // A run, or empty when the command line asks for --help, --list-problems
  // or --version.
  std::optional<Opciones> opciones;
  // For --help, --list-problems or --version: the text for standard output.
  std::string texto;
};

// Reads the command line (argv[0] is the program). Throws OpcionInvalida.
LineaDeOrdenes leeLineaDeOrdenes(int argc, const char* const* argv);

}  // namespace microag
