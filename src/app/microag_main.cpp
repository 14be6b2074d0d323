// The microag program: one run of a problem of the catalogue, configured on
// the command line (microag --help), with the output file and the report
// lines of the truss2 program. Usage: microag [OPTIONS] OUTPUT_FILE.
#include <unistd.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <streambuf>

#include "app/options.hpp"
#include "app/progress.hpp"
#include "app/run.hpp"
#include "engine/seed_time.hpp"

namespace {

// Swallows everything written to it.
class BufferNulo : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
};

// Constructs the problem; when quiet, the encoding summary that the
// construction prints goes nowhere.
std::unique_ptr<MicroAG> construye(const Opciones& o) {
  if (!o.silencioso) {
    return o.problema->crea(o.configuracion, o.archivoSalida.c_str());
  }
  BufferNulo nulo;
  std::streambuf* const salidaEstandar = std::cout.rdbuf(&nulo);
  try {
    std::unique_ptr<MicroAG> motor = o.problema->crea(o.configuracion, o.archivoSalida.c_str());
    std::cout.rdbuf(salidaEstandar);
    return motor;
  } catch (...) {
    std::cout.rdbuf(salidaEstandar);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  LineaDeOrdenes linea;
  try {
    linea = leeLineaDeOrdenes(argc, argv);
  } catch (const OpcionInvalida& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return kEstadoEntradaInvalida;
  }
  if (!linea.opciones) {
    std::cout << linea.texto;
    return 0;
  }
  const Opciones& opciones = *linea.opciones;

  // Read once and then fixed, so that both readings at seeding agree and the
  // printed seed repeats the run.
  const std::time_t semilla = opciones.semilla ? *opciones.semilla : leeTiempoSemilla();
  fijaTiempoSemilla(semilla);
  std::cout << "seed " << semilla << "\n";

  const MicroAG* motor = nullptr;
  LineaDeProgreso progreso(std::cerr, opciones.configuracion.nCiclos);
  Corrida corrida;
  if (isatty(STDERR_FILENO) == 1) {
    corrida.observadorCiclo = [&](long completos) { progreso.ciclo(completos, motor->nPareto); };
  }
  return ejecutaCorrida(argv[0], corrida, [&] {
    std::unique_ptr<MicroAG> construido = construye(opciones);
    motor = construido.get();
    return construido;
  });
}
