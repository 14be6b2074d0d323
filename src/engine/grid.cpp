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
double quotient(double value, double start, double width) {
  if (width == 0.0) {
    return value == start ? 0.0 : std::numeric_limits<double>::quiet_NaN();
  }
  return (value - start) / width;
}

// Whether a quotient's floor is a coordinate from 0 to nDivisiones - 1: for
// an integer n, floor(q) >= 0 exactly when q >= 0 and floor(q) < n exactly
// when q < n. Within that range the floor is the quotient truncated.
bool inside(double q, int nDivisiones) {
  return q >= 0.0 && q < nDivisiones;
}

// Smallest and largest value of the members in one objective, starting from
// the bounds -2e9 and 2e9; a value that is not a number changes neither.
void extremes(const Individuo* members, int howMany, int objective, double& minimum,
              double& maximum) {
  minimum = 2000000000.0;
  maximum = -2000000000.0;
  for (int j = 0; j < howMany; ++j) {
    const double value = members[j].objetivos[objective];
    if (minimum > value) {
      minimum = value;
    }
    if (maximum < value) {
      maximum = value;
    }
  }
}

// Coordinate of a member's value from where it lies between the axis's
// minimum (centre of coordinate 0) and maximum (centre of the last). Halving
// keeps a span beyond the largest double finite.
int nearestCoordinate(double value, double minimum, double maximum, int nDivisiones) {
  double fraction = 0.0;
  const double range = maximum - minimum;
  if (std::isinf(range)) {
    fraction = (value * 0.5 - minimum * 0.5) / (maximum * 0.5 - minimum * 0.5);
  } else if (range > 0.0) {
    fraction = (value - minimum) / range;
  }
  const double position = std::floor(fraction * (nDivisiones - 1) + 0.5);
  if (!(position > 0.0)) {
    return 0;
  }
  return position < nDivisiones - 1 ? static_cast<int>(position) : nDivisiones - 1;
}

}  // namespace

void MicroAG::actualizaLoc() {
  ++archiveChanges;  // the members' cells change: the refill shares out anew
  inicializaDivisiones();
  for (int i = 0; i < nObj; ++i) {
    double minimum = 0.0;
    double maximum = 0.0;
    extremes(pareto, nPareto, i, minimum, maximum);
    anchoDiv[i] = (maximum - minimum) / (nDivisiones - 1);
    inicioDiv[i] = minimum - anchoDiv[i] * 0.5;
  }
  for (int j = 0; j < nPareto; ++j) {
    const long long cell = cellForRebuild(&pareto[j]);
    pareto[j].loc = cell;
    ++cuentaLoc[cell];
  }
}

long long MicroAG::cellForRebuild(Individuo* ind) {
  const long long cell = cualLoc(ind);
  if (cell != -1) {
    return cell;
  }
  // Rounding can leave a member outside the grid built over it: values a few
  // units in the last place apart, a span that overflows to infinity, a width
  // that underflows to 0. Along each axis where that happens the member takes
  // the coordinate nearest to it.
  long long nearest = 0;
  for (int i = 0; i < nObj; ++i) {
    const double q = quotient(ind->objetivos[i], inicioDiv[i], anchoDiv[i]);
    int axisCoordinate = 0;
    if (inside(q, nDivisiones)) {
      axisCoordinate = static_cast<int>(q);
    } else {
      double minimum = 0.0;
      double maximum = 0.0;
      extremes(pareto, nPareto, i, minimum, maximum);
      axisCoordinate = nearestCoordinate(ind->objetivos[i], minimum, maximum, nDivisiones);
    }
    nearest = nearest * nDivisiones + axisCoordinate;
  }
  return nearest;
}

void MicroAG::inicializaDivisiones() {
  cuentaLoc.clear();
}

long long MicroAG::cualLoc(Individuo* ind) {
  // Read once: the compiler cannot tell that the member's values are not
  // these fields.
  const int divisions = nDivisiones;
  const double limit = divisions;
  const double* values = ind->objetivos;
  const double* starts = inicioDiv;
  const double* widths = anchoDiv;
  long long cell = 0;
  for (int i = 0; i < nObj; ++i) {
    const double q = quotient(values[i], starts[i], widths[i]);
    // inside(q, divisions), with the bound converted once.
    if (!(q >= 0.0 && q < limit)) {
      return -1;
    }
    // Horner's rule gives c_0 * n^(nObj-1) + ... + c_(nObj-1), never above
    // the last cell number.
    cell = cell * divisions + static_cast<int>(q);
  }
  return cell;
}

int MicroAG::masPoblado(long long a, long long b) {
  if (a == b) {
    return 1;
  }
  return cuentaLoc[a] > cuentaLoc[b] ? 1 : 0;
}

long long MicroAG::buscaMasPoblado() {
  return cuentaLoc.mostCrowded(nLocalidades);
}

int MicroAG::buscaIndConLoc(long long cell) {
  for (int i = 0; i < nPareto; ++i) {
    if (pareto[i].loc == cell) {
      return i;
    }
  }
  return -1;
}
