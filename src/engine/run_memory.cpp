#include "engine/run_memory.hpp"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>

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

// A control group's limit less what it uses ("max" or no file: none).
double libreEnElGrupo() {
  std::ifstream limite("/sys/fs/cgroup/memory.max");
  std::ifstream usada("/sys/fs/cgroup/memory.current");
  double maximo = 0.0;
  double actual = 0.0;
  if (limite >> maximo && usada >> actual) {
    return std::max(0.0, maximo - actual);
  }
  return std::numeric_limits<double>::infinity();
}

// Memory and swap that the kernel can still hand out without reclaiming
// from other processes: MemAvailable and SwapFree of /proc/meminfo.
double libreEnLaMaquina() {
  std::ifstream meminfo("/proc/meminfo");
  double libre = 0.0;
  bool leido = false;
  std::string campo;
  double kilobytes = 0.0;
  std::string unidad;
  while (meminfo >> campo >> kilobytes >> unidad) {
    if (campo == "MemAvailable:" || campo == "SwapFree:") {
      libre += kilobytes * 1024.0;
      leido = true;
    }
  }
  if (leido) {
    return libre;
  }
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    return (static_cast<double>(info.freeram) + static_cast<double>(info.freeswap)) * info.mem_unit;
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
                                               int tamMemoria) {
  const double individuo = static_cast<double>(sizeof(Individuo)) +
                           bloque(static_cast<double>(nObj) * sizeof(double)) +
                           bloque(static_cast<double>(nBits) * sizeof(int));
  const double entero = sizeof(int);
  // A member's grid cell count at most: its entry (cell and count) and two
  // slots of the counts' hash table, which is at most half full.
  const double cuentaDeCelda = sizeof(long long) + entero + 2 * (sizeof(long long) + entero + 4);
  return {
      {"the micro-populations", "tamPob", std::to_string(tamPob),
       cuenta(2.0 * tamPob, "individuals"), 2.0 * tamPob * (individuo + 2 * entero)},
      {"the population memory", "tamMemoria", std::to_string(tamMemoria),
       cuenta(tamMemoria, "individuals"), tamMemoria * individuo},
      {"the archive", "tamPareto", std::to_string(tamPareto), cuenta(tamPareto, "members"),
       tamPareto * (individuo + entero + cuentaDeCelda)},
  };
}

double memoriaDeLaMaquina() {
  return std::min({libreEnLaMaquina(), limiteDeRecurso(RLIMIT_AS), limiteDeRecurso(RLIMIT_DATA),
                   libreEnElGrupo()});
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
  throw ConfiguracionInvalida(
      mayor.parametro, mayor.valor,
      mayor.nombre + " of " + mayor.cuenta + " would need " + textoDeBytes(mayor.bytes) +
          " and the whole run " + textoDeBytes(total) + ", more than the " +
          textoDeBytes(disponible) + " of memory available on this machine");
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
