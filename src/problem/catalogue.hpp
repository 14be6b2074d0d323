// The problems that ship with the engine, by name, each with its default
// variables and number of objectives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "problem/configuration.hpp"

struct Problema {
  std::string nombre;
  std::string descripcion;   // one line, for --help
  int nObj;                  // default number of objectives
  bool objetivosEscalables;  // whether another number of objectives may be asked for
  // The default variables for the given number of objectives.
  std::vector<Variable> (*variables)(int nObj);
  // The fewest variables whose objectives the problem can evaluate.
  int (*minimoVariables)(int nObj);
  // Constructs the problem on a configuration that validaConfiguracion accepts.
  std::unique_ptr<MicroAG> (*crea)(const Configuracion& c, const char* archivoSalida);
};

// Every problem, in a fixed order, truss2 first.
const std::vector<Problema>& catalogo();
// The problem of that name, or nullptr.
const Problema* buscaProblema(const std::string& nombre);
