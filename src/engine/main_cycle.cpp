// The run: the populations are created, nCiclos cycles of the micro genetic
// algorithm run, the problem writes the archive, and the archive's size and
// the run's wall-clock duration are reported.
#include <ostream>
#include <stdexcept>

#include <microag/engine/MicroAG.hpp>
#include "engine/run_clock.hpp"

void MicroAG::Alg() {
  if (pob != nullptr) {
    throw std::logic_error("Alg: this engine has already run; construct a new one for another run");
  }
  corre(true);
}

void MicroAG::continuaAlg() {
  if (pob == nullptr) {
    throw std::logic_error(
        "continuaAlg: this engine has no run to continue; restore a saved state first");
  }
  corre(false);
}

void MicroAG::corre(bool desdeElPrincipio) {
  const microag::Instante inicio = microag::instanteActual();
  if (desdeElPrincipio) {
    generaPoblacion();
  }
  for (long ciclo = ciclosCorridos; ciclo < nCiclos && !detener; ++ciclo) {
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
    ciclosCorridos = ciclo + 1;
    if (observadorCiclo) {
      observadorCiclo(ciclosCorridos);
    }
  }
  salida(pareto);
  if (informe != nullptr) {
    *informe << nPareto << "\n";
  }
  const microag::Instante fin = microag::instanteActual();
  if (informe != nullptr) {
    *informe << "tiempo= " << microag::duracionSegundos(inicio, fin) << " segundos\n";
  }
}
