// The command line of microag-assess, read with CLI11 and checked in full
// before any file is read; and the assessment it asks for, run.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assess/comparison.hpp"
#include "assess/plot.hpp"

namespace microag {

enum class FormatoInforme { tabla, csv, json, markdown, latex };

struct OrdenDeEvaluacion {
  // The arguments of each group (files or directories): one group or more.
  std::vector<std::vector<std::string>> argumentos;
  std::vector<std::string> nombres;  // one per group
  PedidoDeReferencia referencia;
  FormatoInforme formato = FormatoInforme::tabla;
  double alfa = 0.05;
  std::optional<Dibujo> dibujo;
};

struct LineaDeEvaluacion {
  // The assessment, or empty for --help and --version.
  std::optional<OrdenDeEvaluacion> orden;
  std::string texto;  // for --help or --version
};

// Bad input: one line naming the option or file, the value and what is
// accepted.
class EntradaInvalida : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the command line (argv[0] is the program). Throws EntradaInvalida.
LineaDeEvaluacion leeLineaDeEvaluacion(int argc, const char* const* argv);

// Reads the groups' files, chooses the reference (one per problem) and
// evaluates them. Throws EntradaInvalida for a file that cannot be read or
// does not fit, or a reference that cannot be had.
Study evaluaOrden(const OrdenDeEvaluacion& orden);

// The report in the format asked for.
std::string informe(const Study& s, FormatoInforme formato);

}  // namespace microag
