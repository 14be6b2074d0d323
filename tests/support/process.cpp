#include "support/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/fixtures.hpp"

extern char** environ;

ResultadoProceso ejecutaPrograma(const std::string& programa,
                                 const std::vector<std::string>& argumentos,
                                 const std::string& directorio) {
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
  std::vector<char*> argv;
  for (std::string& argumento : copias) {
    argv.push_back(argumento.data());
  }
  argv.push_back(nullptr);

  pid_t hijo = 0;
  const int error = posix_spawn(&hijo, programa.c_str(), &acciones, nullptr, argv.data(), environ);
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
