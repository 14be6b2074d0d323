// truss2: the check of its configuration, its objectives and its output file.
#include <microag/problem/truss2.hpp>

#include <string>
#include <vector>

#include <microag/engine/result_file.hpp>
#include <microag/problem/kursawe.hpp>

namespace {

// The first argument of the engine's constructor, once the configuration fits
// the problem.
int requireShape(int nCiclos, int ngenes, int nObj) {
  if (ngenes < 3) {
    throw microag::InvalidConfiguration("ngenes", std::to_string(ngenes),
                                        "truss2 needs at least 3 variables");
  }
  if (nObj != 2) {
    throw microag::InvalidConfiguration("nObj", std::to_string(nObj),
                                        "truss2 has exactly 2 objectives");
  }
  return nCiclos;
}

}  // namespace

truss2::truss2(int nCiclos_, int nGenMicro_, int tamPob_, double pCruza_, double pMuta_,
               int ngenes_, int nObj_, int tamPareto_, int tamMemoria_, int nDivisiones_, int base_,
               const double* linf_, const double* lsup_, const int* precision_, int iguales_,
               int periodoElitismo_, double pNoReemplazable_, const char* outputFileName)
    : MicroAG(requireShape(nCiclos_, ngenes_, nObj_), nGenMicro_, tamPob_, pCruza_, pMuta_, ngenes_,
              nObj_, tamPareto_, tamMemoria_, nDivisiones_, base_, linf_, lsup_, precision_,
              iguales_, periodoElitismo_, pNoReemplazable_, outputFileName) {}

void truss2::evalua(int* cromosoma, double* objetivos) {
  const double x[3] = {decodifica(0, cromosoma), decodifica(1, cromosoma),
                       decodifica(2, cromosoma)};
  microag::evaluateKursawe(x, objetivos);
}

void truss2::salida(Individuo* individuals) {
  microag::writeObjectivesPerLine(*this, individuals);
}

namespace microag {

namespace {

// Kursawe's function on the built-in configuration's first three variables is
// least in both objectives at their lower bounds, so the front is that one
// point; the reference point is the function at their upper bounds, the worst
// that truss2 can reach.
ClosedFormFront frontOfTruss2(int /*nObj*/) {
  const std::vector<Variable> v = builtInConfiguration().variables;
  const double lower[3] = {v[0].linf, v[1].linf, v[2].linf};
  const double upper[3] = {v[0].lsup, v[1].lsup, v[2].lsup};
  double best[2];
  double worst[2];
  evaluateKursawe(lower, best);
  evaluateKursawe(upper, worst);
  return {{best[0], best[1]},
          false,
          {worst[0], worst[1]},
          "closed form: Kursawe's function at the lower bounds of truss2's variables, its whole "
          "front; reference point: the function at their upper bounds"};
}

}  // namespace

Problem truss2Problem() {
  return {"truss2",
          "Kursawe's function of the first three of the built-in variables (the truss2 program)",
          2,
          false,
          0,
          [](int) { return builtInConfiguration().variables; },
          [](int) { return 3; },
          [](const double* x, int, int, double* f) { evaluateKursawe(x, f); },
          nullptr,
          [](const Configuration& c, const char* outputFileName) -> std::unique_ptr<MicroAG> {
            return buildProblem<truss2>(c, outputFileName);
          },
          {frontOfTruss2, std::nullopt}};
}

}  // namespace microag
