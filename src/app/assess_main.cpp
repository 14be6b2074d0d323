// The microag-assess program: the quality indicators of result files against
// a reference front, a group's summary and the comparison of two groups, as a
// table, CSV or JSON; and, on request, a picture of the fronts. Usage:
// microag-assess [OPTIONS] FILE... [--versus FILE...] (microag-assess --help).
#include <iostream>

#include "assess/command_line.hpp"

namespace {

// Exit statuses: bad input (an option, a file, the reference), and a
// picture that could not be drawn or a report that could not be written.
constexpr int kEstadoEntradaInvalida = 2;
constexpr int kEstadoFalloSalida = 1;

}  // namespace

int main(int argc, char** argv) {
  try {
    const microag::LineaDeEvaluacion linea = microag::leeLineaDeEvaluacion(argc, argv);
    if (!linea.orden) {
      std::cout << linea.texto;
      return 0;
    }
    const microag::Evaluacion evaluacion = microag::evaluaOrden(*linea.orden);
    std::cout << microag::informe(evaluacion, linea.orden->formato) << std::flush;
    if (!std::cout) {
      std::cerr << argv[0] << ": the report could not be written to standard output\n";
      return kEstadoFalloSalida;
    }
    if (linea.orden->dibujo) {
      try {
        microag::dibujaEstudio(evaluacion, *linea.orden->dibujo);
      } catch (const std::runtime_error& error) {
        std::cerr << argv[0] << ": " << error.what() << "\n";
        return kEstadoFalloSalida;
      }
    }
  } catch (const microag::EntradaInvalida& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return kEstadoEntradaInvalida;
  }
  return 0;
}
