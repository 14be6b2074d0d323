#include "app/study.hpp"

#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "app/interrupts.hpp"
#include "app/progress.hpp"
#include "app/seeds.hpp"
#include "app/single_run.hpp"
#include "problem/run_frame.hpp"

namespace microag {

namespace {

// One run of the study in its process.
struct Hijo {
  int corrida;  // from 0
  pid_t pid;
  int lectura;            // the read end of its pipe
  std::string pendiente;  // a line not yet complete
  long ciclo = 0;         // the cycle it reported last
  std::string resumen;    // its result, once it said "done"
};

// What became of a run, kept until the runs before it have been reported.
struct Desenlace {
  bool terminada = false;
  std::string resumen;  // "" when it failed
};

// How many skipped seeds a study names, one line each.
constexpr std::size_t kSkippedSeedsNamed = 10;

int procesadores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return std::max(1, CPU_COUNT(&cpus));
  }
  const long enLinea = sysconf(_SC_NPROCESSORS_ONLN);
  return enLinea > 0 ? static_cast<int>(enLinea) : 1;
}

bool esDirectorio(const std::string& ruta) {
  struct stat estado {};
  return ::stat(ruta.c_str(), &estado) == 0 && S_ISDIR(estado.st_mode);
}

std::string textoDelFinal(int estado) {
  if (WIFSIGNALED(estado)) {
    return std::string("ended by signal ") + strsignal(WTERMSIG(estado));
  }
  return "exited with status " + std::to_string(WEXITSTATUS(estado));
}

bool exito(int estado) {
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

class Estudio {
 public:
  Estudio(std::string programa, const Opciones& o, std::vector<std::uint32_t> semillas,
          std::vector<std::string> archivos, std::vector<std::string> checkpoints)
      : programa_(std::move(programa)),
        o_(o),
        semillas_(std::move(semillas)),
        archivos_(std::move(archivos)),
        checkpoints_(std::move(checkpoints)),
        desenlaces_(semillas_.size()),
        conProgreso_(isatty(STDERR_FILENO) == 1),
        progreso_(std::cerr, o.configuracion.nCiclos) {}

  int ejecuta(int trabajos) {
    const int total = static_cast<int>(semillas_.size());
    int siguiente = 0;
    while ((siguiente < total && interrupcion() == 0) || !activos_.empty()) {
      while (siguiente < total && static_cast<int>(activos_.size()) < trabajos &&
             lanza(siguiente)) {
        ++siguiente;
      }
      espera();
      informa();
    }
    progreso_.borra();
    if (interrupcion() != 0) {
      // The runs stopped have said what they wrote.
      if (siguiente + 1 == total) {
        std::cerr << programa_ << ": interrupted: run " << total << " was not started\n";
      } else if (siguiente < total) {
        std::cerr << programa_ << ": interrupted: runs " << siguiente + 1 << " to " << total
                  << " were not started\n";
      }
      return estadoDeInterrupcion(interrupcion());
    }
    return fallidas_ == 0 ? 0 : kEstadoFalloSalida;
  }

 private:
  // Starts the run, unless a signal came first: false then.
  bool lanza(int corrida) {
    vaciaSalidaEstandar();  // nothing buffered is copied into the child
    // Held back until the child is on the list of those signals are passed to.
    const SenalesRetenidas retenidas;
    if (interrupcion() != 0) {
      return false;
    }
    int tubo[2];
    if (::pipe(tubo) != 0) {
      falla(corrida, std::string("cannot start it: ") + std::strerror(errno));
      return true;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      const int error = errno;
      ::close(tubo[0]);
      ::close(tubo[1]);
      falla(corrida, std::string("cannot start it: ") + std::strerror(error));
      return true;
    }
    if (pid == 0) {
      atiendeRelevos();
      ::close(tubo[0]);
      for (const Hijo& h : activos_) {
        ::close(h.lectura);
      }
      const DestinoDeCorrida destino{tubo[1], conProgreso_};
      const std::size_t k = static_cast<std::size_t>(corrida);
      ::_exit(studyRun(programa_, o_, semillas_[k], archivos_[k], checkpoints_[k], destino));
    }
    ::close(tubo[1]);
    pasaInterrupcionesA(pid);
    activos_.push_back(Hijo{corrida, pid, tubo[0], "", 0, ""});
    return true;
  }

  // Reads what the running runs say until one ends or it is time to redraw
  // the progress line.
  void espera() {
    std::vector<pollfd> vigilados;
    for (const Hijo& h : activos_) {
      vigilados.push_back({h.lectura, POLLIN, 0});
    }
    const int espera = conProgreso_ ? 250 : -1;
    if (::poll(vigilados.data(), vigilados.size(), espera) < 0 && errno != EINTR) {
      return;
    }
    std::vector<Hijo> siguen;
    for (std::size_t i = 0; i < activos_.size(); ++i) {
      Hijo& h = activos_[i];
      if (vigilados[i].revents == 0 || lee(h)) {
        siguen.push_back(std::move(h));
        continue;
      }
      ::close(h.lectura);
      int estado = 0;
      while (::waitpid(h.pid, &estado, 0) < 0 && errno == EINTR) {
      }
      {
        const SenalesRetenidas retenidas;
        dejaDePasarA(h.pid);
      }
      if (exito(estado) && !h.resumen.empty()) {
        termina(h.corrida, h.resumen);
      } else {
        falla(h.corrida, textoDelFinal(estado));
      }
    }
    activos_ = std::move(siguen);
    if (conProgreso_) {
      progreso_.muestra(lineaDeProgreso());
    }
  }

  // Takes in what the run wrote; false once its pipe is closed.
  bool lee(Hijo& h) {
    char bloque[512];
    const ssize_t leidos = ::read(h.lectura, bloque, sizeof bloque);
    if (leidos < 0) {
      return errno == EINTR || errno == EAGAIN;
    }
    if (leidos == 0) {
      return false;
    }
    h.pendiente.append(bloque, static_cast<std::size_t>(leidos));
    for (std::size_t fin = h.pendiente.find('\n'); fin != std::string::npos;
         fin = h.pendiente.find('\n')) {
      std::istringstream linea(h.pendiente.substr(0, fin));
      h.pendiente.erase(0, fin + 1);
      std::string palabra;
      linea >> palabra;
      if (palabra == kLineaDeCiclo) {
        linea >> h.ciclo;
      } else if (palabra == kLineaDeFin) {
        long miembros = 0;
        long long evaluaciones = 0;
        long ciclos = 0;
        linea >> miembros >> evaluaciones >> ciclos;
        h.resumen =
            std::to_string(miembros) + " members, " + std::to_string(evaluaciones) + " evaluations";
        if (ciclos < o_.configuracion.nCiclos) {
          h.resumen += ", stopped after cycle " + std::to_string(ciclos) + " of " +
                       std::to_string(o_.configuracion.nCiclos);
        }
      }
    }
    return true;
  }

  void termina(int corrida, const std::string& resumen) {
    desenlaces_[static_cast<std::size_t>(corrida)] = {true, resumen};
  }

  void falla(int corrida, const std::string& motivo) {
    ++fallidas_;
    desenlaces_[static_cast<std::size_t>(corrida)] = {true, ""};
    progreso_.borra();
    std::cerr << programa_ << ": run " << corrida + 1 << " (seed "
              << semillas_[static_cast<std::size_t>(corrida)] << ") failed: " << motivo
              << "; the other runs go on\n";
  }

  // The results of the finished runs that follow every run reported so far.
  void informa() {
    while (informadas_ < desenlaces_.size() && desenlaces_[informadas_].terminada) {
      const Desenlace& d = desenlaces_[informadas_];
      if (!d.resumen.empty()) {
        progreso_.borra();
        std::cout << "run " << informadas_ + 1 << " seed " << semillas_[informadas_] << " "
                  << archivos_[informadas_] << ": " << d.resumen << "\n";
        vaciaSalidaEstandar();
      }
      ++informadas_;
    }
  }

  std::string lineaDeProgreso() const {
    std::size_t terminadas = 0;
    for (const Desenlace& d : desenlaces_) {
      terminadas += d.terminada ? 1 : 0;
    }
    std::string linea =
        std::to_string(terminadas) + " of " + std::to_string(desenlaces_.size()) + " runs finished";
    if (!activos_.empty()) {
      linea += "; running at cycle";
      for (std::size_t i = 0; i < activos_.size(); ++i) {
        linea += (i == 0 ? " " : ", ") + std::to_string(activos_[i].ciclo);
      }
      linea += " of " + std::to_string(o_.configuracion.nCiclos);
    }
    return linea;
  }

  std::string programa_;
  const Opciones& o_;
  std::vector<std::uint32_t> semillas_;
  std::vector<std::string> archivos_;
  std::vector<std::string> checkpoints_;  // "" for none
  std::vector<Desenlace> desenlaces_;
  bool conProgreso_;
  LineaDeProgreso progreso_;
  std::vector<Hijo> activos_;
  std::size_t informadas_ = 0;
  int fallidas_ = 0;
};

}  // namespace

bool namesFolder(const std::string& ruta) {
  return esDirectorio(ruta) || (!ruta.empty() && ruta.back() == '/');
}

std::string checkpointOfRun(const std::string& ruta, const std::string& k) {
  if (!namesFolder(ruta)) {
    return archivoNumerado(ruta, k);
  }
  return ruta + (ruta.back() == '/' ? "" : "/") + "run-" + k + ".ckpt";
}

std::string archivoDeCorrida(const std::string& salida, bool esDirectorio_,
                             const std::string& numero, Formato formato) {
  if (esDirectorio_) {
    const bool barra = !salida.empty() && salida.back() == '/';
    return salida + (barra ? "" : "/") + "run-" + numero + "." + extensionDeFormato(formato);
  }
  return archivoNumerado(salida, numero);
}

std::string archivoNumerado(const std::string& archivo, const std::string& numero) {
  const std::string::size_type barra = archivo.rfind('/');
  const std::string::size_type nombre = barra == std::string::npos ? 0 : barra + 1;
  const std::string::size_type punto = archivo.rfind('.');
  // A dot that starts the name (".front") is not an extension's.
  if (punto == std::string::npos || punto <= nombre) {
    return archivo + "-" + numero;
  }
  return archivo.substr(0, punto) + "-" + numero + archivo.substr(punto);
}

int ejecutaEstudio(const std::string& programa, const Opciones& o) {
  const int corridas = *o.corridas;
  const std::uint32_t primera = o.semilla ? *o.semilla : semillaAlAzar();
  const std::uint64_t seedsLeft =
      std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - primera + 1;
  if (static_cast<std::uint64_t>(corridas) > seedsLeft) {
    std::cerr << programa << ": --runs " << corridas << ": there are only " << seedsLeft
              << " seeds from " << primera << " up to the largest, 4294967295\n";
    return kEstadoEntradaInvalida;
  }
  const SemillasDeEstudio semillas =
      eligeSemillas(primera, corridas, [] { return interrupcion() != 0; });
  if (interrupcion() != 0) {
    std::cerr << programa << ": interrupted while choosing the seeds: no run was started\n";
    return estadoDeInterrupcion(interrupcion());
  }
  if (semillas.usadas.size() < static_cast<std::size_t>(corridas)) {
    std::cerr << programa << ": --runs " << corridas << ": the seeds from " << primera
              << " up to the largest, 4294967295, give only " << semillas.usadas.size()
              << " distinct generator streams\n";
    return kEstadoEntradaInvalida;
  }
  // The first few skipped seeds are named; the rest only counted.
  const std::size_t named = std::min<std::size_t>(semillas.saltadas.size(), kSkippedSeedsNamed);
  for (std::size_t i = 0; i < named; ++i) {
    const SemillasDeEstudio::Saltada& s = semillas.saltadas[i];
    std::cerr << programa << ": seed " << s.semilla << " skipped: it gives the generator stream of "
              << "seed " << s.igualA << " (the generators take a single-precision seed)\n";
  }
  if (semillas.saltadas.size() > named) {
    std::cerr << programa << ": " << semillas.saltadas.size() - named
              << " more seeds skipped, each giving the stream of an earlier one; the seeds used "
                 "are on the line \"seeds\"\n";
  }

  const std::string& salida = o.archivoSalida;
  const bool directorio = namesFolder(salida);
  if (directorio && !esDirectorio(salida) && ::mkdir(salida.c_str(), 0775) != 0) {
    std::cerr << programa << ": cannot create directory '" << salida
              << "': " << std::strerror(errno) << "\n";
    return kEstadoFalloSalida;
  }
  std::vector<std::string> archivos;
  std::vector<std::string> checkpoints;
  for (int k = 1; k <= corridas; ++k) {
    archivos.push_back(archivoDeCorrida(salida, directorio, std::to_string(k), o.formato));
    checkpoints.push_back(o.checkpoint ? checkpointOfRun(*o.checkpoint, std::to_string(k)) : "");
  }

  std::cout << "seeds";
  for (const std::uint32_t s : semillas.usadas) {
    std::cout << " " << s;
  }
  std::cout << "\n";
  const int trabajos = std::min(o.trabajos ? *o.trabajos : procesadores(), corridas);
  const int estado = Estudio(programa, o, semillas.usadas, archivos, checkpoints).ejecuta(trabajos);
  try {
    terminaSalidaEstandar();
  } catch (const std::exception& error) {
    std::cerr << programa << ": " << error.what() << "\n";
    return kEstadoFalloSalida;
  }
  return estado;
}

}  // namespace microag
