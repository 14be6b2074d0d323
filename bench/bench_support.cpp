#include "bench_support.hpp"

#include <cmath>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>

using namespace microag;

std::unique_ptr<MicroAG> motorDelCatalogo(const std::string& problema, int nObj) {
  const Problema* p = buscaProblema(problema);
  if (p == nullptr) {
    throw std::invalid_argument("no problem " + problema);
  }
  Configuracion c = configuracionIncorporada();
  c.nObj = nObj > 0 ? nObj : p->nObj;
  c.variables = p->variables(c.nObj);
  const DestinoInforme silencio(nullptr);
  fijaTiempoSemilla(1);
  std::unique_ptr<MicroAG> motor = creaProblema(*p, c, "/dev/null");
  motor->informe = nullptr;
  return motor;
}

void puntoDeLaEsfera(int nObj, double& t, Individuo& ind) {
  // Weyl sequences in each coordinate give well spread directions.
  double norma = 0.0;
  for (int i = 0; i < nObj; ++i) {
    t += 0.6180339887498949 + 0.1 * i;
    t -= std::floor(t);
    ind.objetivos[i] = 0.05 + t;
    norma += ind.objetivos[i] * ind.objetivos[i];
  }
  norma = std::sqrt(norma);
  for (int i = 0; i < nObj; ++i) {
    ind.objetivos[i] /= norma;
  }
}
