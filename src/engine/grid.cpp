// The adaptive grid over the archive's objective space. Along objective i,
// coordinate k covers [inicioDiv[i] + k * anchoDiv[i], inicioDiv[i] + (k + 1)
// * anchoDiv[i]); a cell number reads the coordinates as the digits of a
// number in base nDivisiones, objective 0 the most significant. The counts
// are kept for the occupied cells only (cell_counts.hpp), so that a rebuild
// and the most crowded cell cost no more with 10 objectives than with 2.
#include <cmath>
#include <limits>

#include <microag/engine/MicroAG.hpp>

namespace {

// Position of a value along one axis in cell widths from the origin, whose
// floor is the coordinate; not a number when the value has none. With a width
// of 0 (every member agrees in that objective) only the origin itself lies on
// the axis, at coordinate 0.
double cociente(double valor, double inicio, double ancho) {
  if (ancho == 0.0) {
    return valor == inicio ? 0.0 : std::numeric_limits<double>::quiet_NaN();
  }
  return (valor - inicio) / ancho;
}

// Whether a quotient's floor is a coordinate from 0 to nDivisiones - 1: for
// an integer n, floor(q) >= 0 exactly when q >= 0 and floor(q) < n exactly
// when q < n. Within that range the floor is the quotient truncated.
bool dentro(double q, int nDivisiones) {
  return q >= 0.0 && q < nDivisiones;
}

// Smallest and largest value of the members in one objective, starting from
// the bounds -2e9 and 2e9; a value that is not a number changes neither.
void extremos(const Individuo* miembros, int cuantos, int objetivo, double& minimo,
              double& maximo) {
  minimo = 2000000000.0;
  maximo = -2000000000.0;
  for (int j = 0; j < cuantos; ++j) {
    const double valor = miembros[j].objetivos[objetivo];
    if (minimo > valor) {
      minimo = valor;
    }
    if (maximo < valor) {
      maximo = valor;
    }
  }
}

// Coordinate of a member's value from where it lies between the axis's
// minimum (centre of coordinate 0) and maximum (centre of the last). Halving
// keeps a span beyond the largest double finite.
int coordenadaCercana(double valor, double minimo, double maximo, int nDivisiones) {
  double fraccion = 0.0;
  const double rango = maximo - minimo;
  if (std::isinf(rango)) {
    fraccion = (valor * 0.5 - minimo * 0.5) / (maximo * 0.5 - minimo * 0.5);
  } else if (rango > 0.0) {
    fraccion = (valor - minimo) / rango;
  }
  const double posicion = std::floor(fraccion * (nDivisiones - 1) + 0.5);
  if (!(posicion > 0.0)) {
    return 0;
  }
  return posicion < nDivisiones - 1 ? static_cast<int>(posicion) : nDivisiones - 1;
}

}  // namespace

void MicroAG::actualizaLoc() {
  inicializaDivisiones();
  for (int i = 0; i < nObj; ++i) {
    double minimo = 0.0;
    double maximo = 0.0;
    extremos(pareto, nPareto, i, minimo, maximo);
    anchoDiv[i] = (maximo - minimo) / (nDivisiones - 1);
    inicioDiv[i] = minimo - anchoDiv[i] * 0.5;
  }
  for (int j = 0; j < nPareto; ++j) {
    const long long celda = celdaParaReconstruccion(&pareto[j]);
    pareto[j].loc = celda;
    ++cuentaLoc[celda];
  }
}

long long MicroAG::celdaParaReconstruccion(Individuo* ind) {
  const long long celda = cualLoc(ind);
  if (celda != -1) {
    return celda;
  }
  // Rounding can leave a member outside the grid built over it: values a few
  // units in the last place apart, a span that overflows to infinity, a width
  // that underflows to 0. Along each axis where that happens the member takes
  // the coordinate nearest to it.
  long long cercana = 0;
  for (int i = 0; i < nObj; ++i) {
    const double q = cociente(ind->objetivos[i], inicioDiv[i], anchoDiv[i]);
    int coordenadaEje = 0;
    if (dentro(q, nDivisiones)) {
      coordenadaEje = static_cast<int>(q);
    } else {
      double minimo = 0.0;
      double maximo = 0.0;
      extremos(pareto, nPareto, i, minimo, maximo);
      coordenadaEje = coordenadaCercana(ind->objetivos[i], minimo, maximo, nDivisiones);
    }
    cercana = cercana * nDivisiones + coordenadaEje;
  }
  return cercana;
}

void MicroAG::inicializaDivisiones() {
  cuentaLoc.vacia();
}

long long MicroAG::cualLoc(Individuo* ind) {
  long long celda = 0;
  for (int i = 0; i < nObj; ++i) {
    const double q = cociente(ind->objetivos[i], inicioDiv[i], anchoDiv[i]);
    if (!dentro(q, nDivisiones)) {
      return -1;
    }
    // Horner's rule gives c_0 * n^(nObj-1) + ... + c_(nObj-1), never above
    // the last cell number.
    celda = celda * nDivisiones + static_cast<int>(q);
  }
  return celda;
}

int MicroAG::masPoblado(long long a, long long b) {
  if (a == b) {
    return 1;
  }
  return cuentaLoc[a] > cuentaLoc[b] ? 1 : 0;
}

long long MicroAG::buscaMasPoblado() {
  return cuentaLoc.masPoblada(nLocalidades);
}

int MicroAG::buscaIndConLoc(long long celda) {
  for (int i = 0; i < nPareto; ++i) {
    if (pareto[i].loc == celda) {
      return i;
    }
  }
  return -1;
}
