#include "support/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "support/fixtures.hpp"

extern char** environ;

namespace {

// The variable's name in a "NAME=value" entry.
std::string nombreDe(const std::string& entrada) {
  return entrada.substr(0, entrada.find('='));
}

// This process's environment with the given entries added or replacing the
// variables of the same name.
std::vector<std::string> entornoCon(const std::vector<std::string>& entradas) {
  std::vector<std::string> resultado;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string actual = *variable;
    const bool reemplazada =
        std::any_of(entradas.begin(), entradas.end(),
                    [&](const std::string& e) { return nombreDe(e) == nombreDe(actual); });
    if (!reemplazada) {
      resultado.push_back(actual);
    }
  }
  resultado.insert(resultado.end(), entradas.begin(), entradas.end());
  return resultado;
}

// The null-terminated vector of pointers into the strings that execve expects.
std::vector<char*> punteros(std::vector<std::string>& cadenas) {
  std::vector<char*> resultado;
  for (std::string& cadena : cadenas) {
    resultado.push_back(cadena.data());
  }
  resultado.push_back(nullptr);
  return resultado;
}

}  // namespace

ResultadoProceso ejecutaPrograma(const std::string& programa,
                                 const std::vector<std::string>& argumentos,
                                 const std::string& directorio,
                                 const std::vector<std::string>& entorno) {
  DirectorioTemporal capturas;
  const std::string rutaSalida = capturas.archivo("stdout");
  const std::string rutaErrores = capturas.archivo("stderr");

  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 1, rutaSalida.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&acciones, 2, rutaErrores.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!directorio.empty()) {
    posix_spawn_file_actions_addchdir_np(&acciones, directorio.c_str());
  }

  std::vector<std::string> copias;
  copias.push_back(programa);
  copias.insert(copias.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv = punteros(copias);
  std::vector<std::string> variables = entornoCon(entorno);
  std::vector<char*> envp = punteros(variables);

  pid_t hijo = 0;
  const int error =
      posix_spawn(&hijo, programa.c_str(), &acciones, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acciones);
  if (error != 0) {
    throw std::runtime_error("cannot start " + programa);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  ResultadoProceso resultado;
  resultado.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  resultado.salida = leeArchivo(rutaSalida);
  resultado.errores = leeArchivo(rutaErrores);
  return resultado;
}
