// Schaffer's problem (minimise x^2 and (x - 2)^2 over x in [-10, 10]) solved
// twice: as a class derived from MicroAG, writing its archive to a file, and
// as a lambda, keeping the archive in memory. Usage: schaffer OUTPUT_FILE.
#include <cstdio>
#include <iostream>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/result_file.hpp>
#include <microag/engine/seed_time.hpp>

class Schaffer : public MicroAG {
 public:
  using MicroAG::MicroAG;

  // Decodes the chromosome's variable and writes the two objectives.
  void evalua(int* cromosoma, double* objetivos) override {
    const double x = decodifica(0, cromosoma);
    objetivos[0] = x * x;
    objetivos[1] = (x - 2) * (x - 2);
  }
  // The result file's format: one line of objective values per member.
  void salida(Individuo* file) override { microag::writeObjectivesPerLine(*this, file); }
};

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT_FILE\n";
    return 2;
  }
  microag::Configuration c = microag::builtInConfiguration();
  c.nCiclos = 500;
  c.variables = {{-10.0, 10.0, 4}};
  microag::setSeedTime(42);  // the same archive on every run

  try {
    Schaffer derived(c, argv[1]);
    derived.Alg();
    derived.terminaSalida();

    microag::ReportDestination silence(nullptr);  // no summary, no report lines
    microag::FunctionProblem lambda(c, [](const double* x, double* f) {
      f[0] = x[0] * x[0];
      f[1] = (x[0] - 2) * (x[0] - 2);
    });
    lambda.Alg();
    for (const microag::Solution& s : lambda.solutions()) {
      std::printf("x = %.4f  f = (%g, %g)\n", s.variables[0], s.objetivos[0], s.objetivos[1]);
    }
    return derived.nPareto == lambda.nPareto ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
}
