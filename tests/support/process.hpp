// Running a built program as a child process, for the tests of the programs.
#pragma once

#include <string>
#include <vector>

struct ResultadoProceso {
  int estado;           // exit status, or 128 + signal number
  std::string salida;   // everything written to standard output
  std::string errores;  // everything written to standard error
};

// Runs the program with the arguments (argv[0] is the program itself) in the
// given working directory (the current one when empty), with standard input
// read from /dev/null and both output streams captured. The program inherits
// this process's environment, in which each "NAME=value" of `entorno` adds or
// replaces a variable.
ResultadoProceso ejecutaPrograma(const std::string& programa,
                                 const std::vector<std::string>& argumentos,
                                 const std::string& directorio = "",
                                 const std::vector<std::string>& entorno = {});
