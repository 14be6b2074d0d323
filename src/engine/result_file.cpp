#include <microag/engine/result_file.hpp>

namespace microag {

void escribeValores(std::ostream& destino, const double* valores, int cuantos) {
  for (int i = 0; i < cuantos; ++i) {
    destino << valores[i] << " ";
  }
}

void escribeObjetivosPorLinea(MicroAG& motor, const Individuo* individuos) {
  for (int i = 0; i < motor.nPareto; ++i) {
    motor.almacena(individuos[i].objetivos, motor.nObj);
    motor.archSalida << "\n";
  }
}

void escribeObjetivosPorLinea(std::ostream& destino, const std::vector<Solucion>& miembros) {
  for (const Solucion& s : miembros) {
    escribeValores(destino, s.objetivos.data(), static_cast<int>(s.objetivos.size()));
    destino << "\n";
  }
}

}  // namespace microag
