// The assessment of a study: every result file's indicators against one
// reference, the summary of each group of files (a setting's runs), and the
// comparison of two groups by the rank-sum test (comparison.hpp compares
// more).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <microag/indicators/indicators.hpp>
#include "assess/result_files.hpp"
#include "assess/statistics.hpp"

namespace microag {

constexpr std::size_t kIndicadores = 5;  // descripcionIndicadores() has that many

// The result files of one setting.
struct Grupo {
  std::string nombre;
  std::vector<FrenteLeido> frentes;
};

// What the reference is to be: a problem of the catalogue or a front file
// (at most one of the two), and the reference point when given.
struct PedidoDeReferencia {
  std::string problema;
  std::size_t nObj = 0;  // for a problem that can scale it; 0: the files'
  std::string archivoFrente;
  std::vector<double> punto;  // empty: the reference's own
};

struct ReferenciaElegida {
  Referencia referencia;
  std::string nombre;  // the problem, or the front file
};

// The reference asked for. With neither a problem nor a front file, the
// problem that every file names (JSON results do); a problem's number of
// objectives, when not given, is that of the files. Throws
// std::runtime_error saying what is missing or does not fit.
ReferenciaElegida eligeReferencia(const PedidoDeReferencia& pedido,
                                  const std::vector<Grupo>& grupos);

struct ArchivoEvaluado {
  FrenteLeido leido;
  Indicadores indicadores;
};

struct GrupoEvaluado {
  std::string nombre;
  std::vector<ArchivoEvaluado> archivos;
  std::array<Resumen, kIndicadores> resumen;  // in the order of descripcionIndicadores()
};

struct ComparacionIndicador {
  PruebaDeRangos prueba;  // of the first group against the second
  int mejor;              // 0 or 1, the better group; -1 when p is not below alpha
  double a12;             // the probability that the first group's value is the larger
};

struct Evaluacion {
  ReferenciaElegida referencia;
  std::vector<GrupoEvaluado> grupos;
  double alfa;
  // With two groups, per indicator.
  std::optional<std::array<ComparacionIndicador, kIndicadores>> comparacion;
};

// Throws std::runtime_error naming a file whose number of objectives is not
// the reference's, and when there is no group or a group is empty.
Evaluacion evaluaEstudio(ReferenciaElegida referencia, std::vector<Grupo> grupos, double alfa);

}  // namespace microag
