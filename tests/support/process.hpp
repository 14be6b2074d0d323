// Running a built program as a child process, for the tests of the programs.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

struct ResultadoProceso {
  int estado;           // exit status, or 128 + signal number
  std::string salida;   // everything written to standard output
  std::string errores;  // everything written to standard error
};

// How the child starts, besides its arguments.
struct Arranque {
  std::string directorio;            // its working directory; empty: the current one
  std::vector<std::string> entorno;  // "NAME=value" entries added to this environment
  // Signals the program finds pending, held back, when it starts: those it
  // does not take in hand then end it as soon as it lets them through.
  std::vector<int> senalesPendientes;
  bool salidaATuboCerrado = false;  // standard output: a pipe whose read end is closed
};

// A program started as a child process, with standard input read from
// /dev/null, both output streams captured (standard output unless it goes to
// a closed pipe), SIGINT and SIGTERM in their default actions, and this
// process's environment with the entries of `entorno` added or replacing the
// variables of the same name. A child still running when the object goes is
// killed.
class ProcesoEnCurso {
 public:
  ProcesoEnCurso(const std::string& programa, const std::vector<std::string>& argumentos,
                 const Arranque& arranque = {});
  ~ProcesoEnCurso();
  ProcesoEnCurso(const ProcesoEnCurso&) = delete;
  ProcesoEnCurso& operator=(const ProcesoEnCurso&) = delete;

  void envia(int senal) const;
  // Waits for the end.
  ResultadoProceso espera();

 private:
  struct Capturas;
  std::unique_ptr<Capturas> capturas_;
  pid_t hijo_ = -1;
};

// Runs the program with the arguments (argv[0] is the program itself) to its
// end, in the given working directory (the current one when empty).
ResultadoProceso ejecutaPrograma(const std::string& programa,
                                 const std::vector<std::string>& argumentos,
                                 const std::string& directorio = "",
                                 const std::vector<std::string>& entorno = {});
