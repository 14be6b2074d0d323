/*
 * Writes objective values as text, one line per individual, either through an engine's own output
 * or to a given stream.
 */
#include <microag/engine/result_file.hpp>

namespace microag {

void writeValues(std::ostream& destination, const double* values, int howMany) {
  for (int i = 0; i < howMany; ++i) {
    destination << values[i] << " ";
  }
}

void writeObjectivesPerLine(MicroAG& engine, const Individuo* individuals) {
  // The engine's nPareto sets the count, so `individuals` must hold at least that many.
  for (int i = 0; i < engine.nPareto; ++i) {
    engine.almacena(individuals[i].objetivos, engine.nObj);
    engine.archSalida << "\n";
  }
}

void writeObjectivesPerLine(std::ostream& destination, const std::vector<Solution>& members) {
  for (const Solution& s : members) {
    writeValues(destination, s.objetivos.data(), static_cast<int>(s.objetivos.size()));
    destination << "\n";
  }
}

}  // namespace microag
