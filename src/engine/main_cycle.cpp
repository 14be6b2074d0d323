// The run: the populations are created, nCiclos cycles of the micro genetic
// algorithm run, the problem writes the archive, and the archive's size and
// the run's wall-clock duration are reported.
#include <chrono>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include "engine/MicroAG.hpp"

namespace {

// A wall-clock instant in whole seconds and milliseconds.
struct Instante {
  std::time_t segundos;
  int milisegundos;
};

Instante ahora() {
  const auto desdeEpoca = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(desdeEpoca).count();
  return {static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000)};
}

}  // namespace

void MicroAG::Alg() {
  if (pob != nullptr) {
    throw std::logic_error("Alg: this engine has already run; construct a new one for another run");
  }
  const Instante inicio = ahora();
  generaPoblacion();
  for (int ciclo = 0; ciclo < nCiclos; ++ciclo) {
    obtPoblacion();
    for (int generacion = 0; generacion < nGenMicro; ++generacion) {
      seleccion();
      cruzaYMutacion();
      if (ciclo < 2LL * periodoElitismo) {
        elitismo();
      }
      nuevaGeneracion();
    }
    int primero = 0;
    int segundo = -1;
    Mejores(&primero, &segundo);
    memorizarMejores(primero, segundo);
    guardaPobEnPareto(primero, segundo);
    sdoElitismo(ciclo + 1);
    if (observadorCiclo) {
      observadorCiclo(ciclo + 1);
    }
  }
  salida(pareto);
  std::cout << nPareto << "\n";
  const Instante fin = ahora();
  // The millisecond difference is signed, so a later instant with fewer
  // milliseconds lowers the fraction instead of wrapping it.
  const double segundos = std::difftime(fin.segundos, inicio.segundos) +
                          (fin.milisegundos - inicio.milisegundos) / 1000.0;
  std::cout << "tiempo= " << segundos << " segundos\n";
}
