// The adaptive grid over the archive's objective space. Along objective i,
// coordinate k covers [inicioDiv[i] + k * anchoDiv[i], inicioDiv[i] + (k + 1)
// * anchoDiv[i]); a cell number reads the coordinates as the digits of a
// number in base nDivisiones, objective 0 the most significant.
#include <cmath>
#include <limits>

#include "engine/MicroAG.hpp"

namespace {

// Coordinate of a value along one axis, rounded toward minus infinity; not a
// number when the value has none. With a width of 0 (every member agrees in
// that objective) only the origin itself lies on the axis, at coordinate 0.
double coordenada(double valor, double inicio, double ancho) {
  if (ancho == 0.0) {
    return valor == inicio ? 0.0 : std::numeric_limits<double>::quiet_NaN();
  }
  return std::floor((valor - inicio) / ancho);
}

}  // namespace

void MicroAG::actualizaLoc() {
  inicializaDivisiones();
  for (int i = 0; i < nObj; ++i) {
    double minimo = 2000000000.0;
    double maximo = -2000000000.0;
    for (int j = 0; j < nPareto; ++j) {
      const double valor = pareto[j].objetivos[i];
      if (minimo > valor) {
        minimo = valor;
      }
      if (maximo < valor) {
        maximo = valor;
      }
    }
    anchoDiv[i] = (maximo - minimo) / (nDivisiones - 1);
    inicioDiv[i] = minimo - anchoDiv[i] * 0.5;
  }
  for (int j = 0; j < nPareto; ++j) {
    const int celda = celdaParaReconstruccion(&pareto[j]);
    pareto[j].loc = celda;
    ++cuentaLoc[celda];
  }
}

int MicroAG::celdaParaReconstruccion(Individuo* ind) {
  const int celda = cualLoc(ind);
  if (celda != -1) {
    return celda;
  }
  // Only a span that overflows or a width that underflows (objective values
  // near the limits of a double) leaves a member outside the grid built over
  // it; the member is then counted in the nearest cell.
  int cercana = 0;
  for (int i = 0; i < nObj; ++i) {
    const double c = coordenada(ind->objetivos[i], inicioDiv[i], anchoDiv[i]);
    int acotada = 0;
    if (c >= nDivisiones) {
      acotada = nDivisiones - 1;
    } else if (c > 0) {
      acotada = static_cast<int>(c);
    }
    cercana = cercana * nDivisiones + acotada;
  }
  return cercana;
}

void MicroAG::inicializaDivisiones() {
  for (int celda = 0; celda < nLocalidades; ++celda) {
    cuentaLoc[celda] = 0;
  }
}

int MicroAG::cualLoc(Individuo* ind) {
  int celda = 0;
  for (int i = 0; i < nObj; ++i) {
    const double c = coordenada(ind->objetivos[i], inicioDiv[i], anchoDiv[i]);
    if (!(c >= 0.0 && c < nDivisiones)) {
      return -1;
    }
    // Horner's rule gives c_0 * n^(nObj-1) + ... + c_(nObj-1), never above
    // the last cell number.
    celda = celda * nDivisiones + static_cast<int>(c);
  }
  return celda;
}

int MicroAG::masPoblado(int a, int b) {
  if (a == b) {
    return 1;
  }
  return cuentaLoc[a] > cuentaLoc[b] ? 1 : 0;
}

int MicroAG::buscaMasPoblado() {
  int mejor = -1;
  int mejorCuenta = -1;
  for (int celda = 0; celda < nLocalidades; ++celda) {
    if (cuentaLoc[celda] > mejorCuenta) {
      mejor = celda;
      mejorCuenta = cuentaLoc[celda];
    }
  }
  return mejor;
}

int MicroAG::buscaIndConLoc(long celda) {
  for (int i = 0; i < nPareto; ++i) {
    if (pareto[i].loc == celda) {
      return i;
    }
  }
  return -1;
}
