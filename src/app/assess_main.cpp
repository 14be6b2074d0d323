// The microag-assess program: the quality indicators of result files against
// a reference front, a group's summary and the comparison of groups, as a
// table, CSV, JSON, Markdown or LaTeX; and, on request, a picture of the
// fronts. Usage: microag-assess [OPTIONS] FILE... [--versus FILE...], or
// microag-assess [OPTIONS] --group NAME FILE... --group NAME FILE... ...
// (microag-assess --help).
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
    const microag::Study study = microag::evaluaOrden(*linea.orden);
    if (linea.orden->dibujo && study.problems.size() > 1) {
      throw microag::EntradaInvalida(
          "--plot " + linea.orden->dibujo->archivo +
          ": the files hold several problems, and a picture shows one: name it with --problem");
    }
    std::cout << microag::informe(study, linea.orden->formato) << std::flush;
    if (!std::cout) {
      std::cerr << argv[0] << ": the report could not be written to standard output\n";
      return kEstadoFalloSalida;
    }
    if (linea.orden->dibujo) {
      try {
        microag::dibujaEstudio(study.problems.front(), *linea.orden->dibujo);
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
