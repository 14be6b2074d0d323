#include "engine/run_memory.hpp"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

#include "engine/MicroAG.hpp"
#include "engine/configuration.hpp"

namespace microag {

namespace {

// A heap block of n bytes with glibc's chunk header and 16-byte rounding.
double bloque(double bytes) {
  return std::max(32.0, std::ceil((bytes + 8.0) / 16.0) * 16.0);
}

double limiteDeRecurso(int recurso) {
  rlimit limite{};
  if (getrlimit(recurso, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(limite.rlim_cur);
}

// The limit of the process's control group ("max" or no file: none).
double limiteDelGrupo() {
  std::ifstream archivo("/sys/fs/cgroup/memory.max");
  double bytes = 0.0;
  if (archivo >> bytes) {
    return bytes;
  }
  return std::numeric_limits<double>::infinity();
}

std::string cuenta(double cuantos, const char* que) {
  std::ostringstream texto;
  texto << std::setprecision(15) << cuantos << " " << que;
  return texto.str();
}

}  // namespace

std::vector<ParteDeMemoria> memoriaDeLaCorrida(int tamPob, int nObj, long long nBits, int tamPareto,
                                               int tamMemoria, int nDivisiones) {
  const double individuo = static_cast<double>(sizeof(Individuo)) +
                           bloque(static_cast<double>(nObj) * sizeof(double)) +
                           bloque(static_cast<double>(nBits) * sizeof(int));
  const double entero = sizeof(int);
  const double celdas = cuentaLocalidades(nDivisiones, nObj);
  return {
      {"the micro-populations", "tamPob", std::to_string(tamPob),
       cuenta(2.0 * tamPob, "individuals"), 2.0 * tamPob * (individuo + 2 * entero)},
      {"the population memory", "tamMemoria", std::to_string(tamMemoria),
       cuenta(tamMemoria, "individuals"), tamMemoria * individuo},
      {"the archive", "tamPareto", std::to_string(tamPareto), cuenta(tamPareto, "members"),
       tamPareto * (individuo + entero)},
      {"the grid", "nDivisiones", std::to_string(nDivisiones), cuenta(celdas, "cells"),
       celdas * 2 * entero},
  };
}

double memoriaDeLaMaquina() {
  double maquina = std::numeric_limits<double>::infinity();
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    maquina =
        (static_cast<double>(info.totalram) + static_cast<double>(info.totalswap)) * info.mem_unit;
  }
  return std::min(
      {maquina, limiteDeRecurso(RLIMIT_AS), limiteDeRecurso(RLIMIT_DATA), limiteDelGrupo()});
}

void exigeMemoria(const std::vector<ParteDeMemoria>& partes, double disponible) {
  double total = 0.0;
  for (const ParteDeMemoria& p : partes) {
    total += p.bytes;
  }
  if (partes.empty() || total <= disponible) {
    return;
  }
  const ParteDeMemoria& mayor = *std::max_element(
      partes.begin(), partes.end(),
      [](const ParteDeMemoria& a, const ParteDeMemoria& b) { return a.bytes < b.bytes; });
  throw ConfiguracionInvalida(mayor.parametro, mayor.valor,
                              mayor.nombre + " of " + mayor.cuenta + " would need " +
                                  textoDeBytes(mayor.bytes) + " and the whole run " +
                                  textoDeBytes(total) + ", more than the " +
                                  textoDeBytes(disponible) + " of memory this machine offers");
}

std::string textoDeBytes(double bytes) {
  static const char* const unidades[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t u = 0;
  while (bytes >= 1000.0 && u + 1 < std::size(unidades)) {
    bytes /= 1000.0;
    ++u;
  }
  std::ostringstream texto;
  texto << std::setprecision(3) << bytes << " " << unidades[u];
  return texto.str();
}

}  // namespace microag
