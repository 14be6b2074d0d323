#include <microag/encoding/variable_operators.hpp>

#include <utility>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>

namespace microag {

void cruzaPorVariable(const Representacion& r, int* a, int* b) {
  int inicio = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int fin = inicio + r.bitsVar[v];
    if (flip(0.5f) == 1) {
      for (int i = inicio; i < fin; ++i) {
        std::swap(a[i], b[i]);
      }
    }
    inicio = fin;
  }
}

int reiniciaVariables(const Representacion& r, int* cromosoma, float p) {
  int cambiados = 0;
  int inicio = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int fin = inicio + r.bitsVar[v];
    if (flip(p) == 1) {
      for (int i = inicio; i < fin; ++i) {
        const int digito = rnd(0, r.base - 1);
        cambiados += digito != cromosoma[i] ? 1 : 0;
        cromosoma[i] = digito;
      }
    }
    inicio = fin;
  }
  return cambiados;
}

}  // namespace microag
