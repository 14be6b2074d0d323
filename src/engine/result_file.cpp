#include "engine/result_file.hpp"

namespace microag {

void escribeObjetivosPorLinea(MicroAG& motor, const Individuo* individuos) {
  for (int i = 0; i < motor.nPareto; ++i) {
    motor.almacena(individuos[i].objetivos, motor.nObj);
    motor.archSalida << "\n";
  }
}

}  // namespace microag
