#include "app/array_index.hpp"

#include <limits>

#include "app/option_values.hpp"
#include "app/output_file.hpp"
#include "app/study.hpp"

namespace microag {

namespace {

constexpr const char* kIndice = "--array-index";

}  // namespace

void aplicaIndiceDeArreglo(Opciones& o, const std::string& texto) {
  const std::uint32_t indice = leeSemilla(kIndice, texto);
  if (!o.semilla) {
    rechazaOpcion(kIndice, texto, "needs --seed, the seed of the array's run 0");
  }
  const std::uint32_t base = *o.semilla;
  if (indice > std::numeric_limits<std::uint32_t>::max() - base) {
    rechazaOpcion(kIndice, texto,
                  "the seed --seed + --array-index must not exceed 4294967295 (--seed is " +
                      std::to_string(base) + ")");
  }
  o.semilla = base + indice;
  const std::string numero = std::to_string(indice);
  // Standard output has no name to number. A directory gets run-N.EXT, as a
  // study's runs are named in one (its checkpoints run-N.ckpt).
  if (o.archivoSalida != kSalidaEstandar) {
    o.archivoSalida = namesFolder(o.archivoSalida)
                          ? archivoDeCorrida(o.archivoSalida, true, numero, o.formato)
                          : archivoNumerado(o.archivoSalida, numero);
  }
  if (o.checkpoint) {
    o.checkpoint = checkpointOfRun(*o.checkpoint, numero);
  }
}

}  // namespace microag
