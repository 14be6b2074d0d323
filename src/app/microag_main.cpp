// The microag program: runs of a problem of the catalogue, configured on the
// command line (microag --help) or in a JSON file, with the output file and
// the report lines of the truss2 program; SIGINT and SIGTERM stop a run
// with its results saved (interrupts.hpp). Usage: microag [OPTIONS]
// OUTPUT_FILE.
#include <csignal>
#include <exception>
#include <iostream>

#include "app/interrupts.hpp"
#include "app/options.hpp"
#include "app/seeds.hpp"
#include "app/single_run.hpp"
#include "app/study.hpp"
#include "problem/run_frame.hpp"

int main(int argc, char** argv) {
  microag::preparaSalidaEstandar();
  const char* programa = argc > 0 ? argv[0] : "microag";
  microag::LineaDeOrdenes linea;
  try {
    linea = microag::leeLineaDeOrdenes(argc, argv);
  } catch (const microag::OpcionInvalida& error) {
    std::cerr << programa << ": " << error.what() << "\n";
    return microag::kEstadoEntradaInvalida;
  }
  for (const std::string& aviso : linea.avisos) {
    std::cerr << programa << ": " << aviso << "\n";
  }
  try {
    if (!linea.opciones) {
      std::cout << linea.texto;
      microag::terminaSalidaEstandar();
      return 0;
    }
    const microag::Opciones& opciones = *linea.opciones;
    microag::atiendeInterrupciones();
    // A file size limit (ulimit -f) fails the write that passes it with EFBIG,
    // reported as any other write failure, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (opciones.corridas) {
      return microag::ejecutaEstudio(programa, opciones);
    }
    const std::uint32_t semilla = opciones.semilla ? *opciones.semilla : microag::semillaAlAzar();
    return microag::corridaUnica(programa, opciones, semilla, opciones.archivoSalida,
                                 opciones.checkpoint.value_or(""));
  } catch (const std::exception& error) {
    std::cerr << programa << ": " << error.what() << "\n";
    return microag::kEstadoFalloSalida;
  }
}
