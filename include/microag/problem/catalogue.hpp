// The problems that ship with the engine, by name. Each problem's facts are
// written once, in its own source: its name, source and front, its number of
// objectives, its default variables, its formulas. The listing of
// `microag --list-problems` and the construction of its engine derive from
// them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>

namespace microag {

// The nObj objectives of the n decoded variables x, into f.
using FuncionObjetivos = void (*)(const double* x, int n, int nObj, double* f);
// The number of constraints the decoded variables x violate.
using FuncionViolaciones = int (*)(const double* x);

struct Problema {
  std::string nombre;
  std::string descripcion;   // its source and the shape of its front, one line
  int nObj;                  // default number of objectives
  bool objetivosEscalables;  // whether another number of objectives may be asked for
  int nRestricciones;        // number of constraints, 0 for none
  // The default variables for the given number of objectives.
  std::vector<Variable> (*variables)(int nObj);
  // The fewest variables whose objectives the problem can evaluate.
  int (*minimoVariables)(int nObj);
  FuncionObjetivos objetivos;
  FuncionViolaciones violaciones;  // nullptr for an unconstrained problem
  // A problem with a class of its own constructs it here; nullptr: the
  // engine on the two functions above (ProblemaDeFunciones).
  std::unique_ptr<MicroAG> (*clase)(const Configuracion& c, const char* archivoSalida);
};

// Every problem, in a fixed order, truss2 first.
const std::vector<Problema>& catalogo();
// The problem of that name, or nullptr.
const Problema* buscaProblema(const std::string& nombre);
// The problem's engine on a configuration that validaConfiguracion accepts;
// the final archive goes to the output file in the result file's format, or
// stays in memory when archivoSalida is null.
std::unique_ptr<MicroAG> creaProblema(const Problema& p, const Configuracion& c,
                                      const char* archivoSalida);

// The variables in a few words, consecutive equal ones together:
// "x1..x30 in [0, 1] at precision 4".
std::string resumenVariables(const std::vector<Variable>& variables);
// One line per problem: its name, its objectives, its default variables, its
// constraints and its description.
std::string listaDelCatalogo();

}  // namespace microag
