#include "support/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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

// In the child, before the program: only calls that are safe after a fork.
[[noreturn]] void preparaYEjecuta(const char* programa, char* const* argv, char* const* envp,
                                  const Arranque& arranque, const char* salida, const char* errores,
                                  int tuboCerrado) {
  const int entrada = ::open("/dev/null", O_RDONLY);
  const int out =
      tuboCerrado >= 0 ? tuboCerrado : ::open(salida, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errores, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (entrada < 0 || out < 0 || err < 0 || ::dup2(entrada, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0) {
    ::_exit(127);
  }
  if (!arranque.directorio.empty() && ::chdir(arranque.directorio.c_str()) != 0) {
    ::_exit(127);
  }
  sigset_t senales;
  sigemptyset(&senales);
  for (const int s : {SIGINT, SIGTERM}) {
    ::signal(s, SIG_DFL);
  }
  for (const int s : arranque.senalesPendientes) {
    sigaddset(&senales, s);
  }
  ::sigprocmask(SIG_SETMASK, &senales, nullptr);
  for (const int s : arranque.senalesPendientes) {
    ::raise(s);
  }
  ::execve(programa, argv, envp);
  ::_exit(127);
}

}  // namespace

struct ProcesoEnCurso::Capturas {
  DirectorioTemporal directorio;
  std::string salida = directorio.archivo("stdout");
  std::string errores = directorio.archivo("stderr");
};

ProcesoEnCurso::ProcesoEnCurso(const std::string& programa,
                               const std::vector<std::string>& argumentos, const Arranque& arranque)
    : capturas_(std::make_unique<Capturas>()) {
  std::vector<std::string> copias;
  copias.push_back(programa);
  copias.insert(copias.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv = punteros(copias);
  std::vector<std::string> variables = entornoCon(arranque.entorno);
  std::vector<char*> envp = punteros(variables);
  int tubo[2] = {-1, -1};
  if (arranque.salidaATuboCerrado) {
    if (::pipe(tubo) != 0) {
      throw std::runtime_error("pipe");
    }
    ::close(tubo[0]);
  }
  hijo_ = ::fork();
  if (hijo_ == 0) {
    preparaYEjecuta(programa.c_str(), argv.data(), envp.data(), arranque, capturas_->salida.c_str(),
                    capturas_->errores.c_str(), tubo[1]);
  }
  if (tubo[1] >= 0) {
    ::close(tubo[1]);
  }
  if (hijo_ < 0) {
    throw std::runtime_error("cannot start " + programa);
  }
}

ProcesoEnCurso::~ProcesoEnCurso() {
  if (hijo_ > 0) {
    ::kill(hijo_, SIGKILL);
    ::waitpid(hijo_, nullptr, 0);
  }
}

void ProcesoEnCurso::envia(int senal) const {
  ::kill(hijo_, senal);
}

ResultadoProceso ProcesoEnCurso::espera() {
  int estado = 0;
  ::waitpid(hijo_, &estado, 0);
  hijo_ = -1;
  ResultadoProceso resultado;
  resultado.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  resultado.salida = leeArchivo(capturas_->salida);
  resultado.errores = leeArchivo(capturas_->errores);
  return resultado;
}

ResultadoProceso ejecutaPrograma(const std::string& programa,
                                 const std::vector<std::string>& argumentos,
                                 const std::string& directorio,
                                 const std::vector<std::string>& entorno) {
  Arranque arranque;
  arranque.directorio = directorio;
  arranque.entorno = entorno;
  return ProcesoEnCurso(programa, argumentos, arranque).espera();
}
