// The microag program: one run of a problem of the catalogue, configured on
// the command line (microag --help), with the output file and the report
// lines of the truss2 program. Usage: microag [OPTIONS] OUTPUT_FILE.
#include <unistd.h>

#include <ctime>
#include <iostream>
#include <memory>

#include "app/options.hpp"
#include "app/progress.hpp"
#include "encoding/report_stream.hpp"
#include "engine/seed_time.hpp"
#include "problem/run_frame.hpp"

namespace {

// Constructs the problem; when quiet, the encoding summary that the
// construction prints goes nowhere, while the report lines of the run stay on
// standard output.
std::unique_ptr<MicroAG> construye(const microag::Opciones& o) {
  std::unique_ptr<MicroAG> motor;
  {
    const microag::DestinoInforme resumen(o.silencioso ? nullptr : &std::cout);
    motor = microag::creaProblema(*o.problema, o.configuracion, o.archivoSalida.c_str());
  }
  motor->informe = &std::cout;
  return motor;
}

}  // namespace

int main(int argc, char** argv) {
  microag::LineaDeOrdenes linea;
  try {
    linea = microag::leeLineaDeOrdenes(argc, argv);
  } catch (const microag::OpcionInvalida& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return microag::kEstadoEntradaInvalida;
  }
  if (!linea.opciones) {
    std::cout << linea.texto;
    return 0;
  }
  const microag::Opciones& opciones = *linea.opciones;

  // Read once and then fixed, so that both readings at seeding agree and the
  // printed seed repeats the run.
  const std::time_t semilla = opciones.semilla ? *opciones.semilla : microag::leeTiempoSemilla();
  microag::fijaTiempoSemilla(semilla);
  std::cout << "seed " << semilla << "\n";

  const MicroAG* motor = nullptr;
  microag::LineaDeProgreso progreso(std::cerr, opciones.configuracion.nCiclos);
  microag::Corrida corrida;
  if (isatty(STDERR_FILENO) == 1) {
    corrida.observadorCiclo = [&](long completos) { progreso.ciclo(completos, motor->nPareto); };
  }
  return microag::ejecutaCorrida(argv[0], corrida, [&] {
    std::unique_ptr<MicroAG> construido = construye(opciones);
    motor = construido.get();
    return construido;
  });
}
