#include "problem/run_frame.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <stdexcept>

namespace microag {

namespace {

bool falloSalidaEstandar = false;
int errorSalidaEstandar = 0;

}  // namespace

int ejecutaCorrida(const std::string& programa, const Corrida& corrida,
                   const std::function<std::unique_ptr<MicroAG>()>& crea) {
  try {
    const std::unique_ptr<MicroAG> motor = crea();
    motor->observadorCiclo = corrida.observadorCiclo;
    if (corrida.antes) {
      corrida.antes();
    }
    motor->Alg();
    if (corrida.despues) {
      corrida.despues(*motor);
    }
    motor->terminaSalida();
    terminaSalidaEstandar();
    return 0;
  } catch (const std::bad_alloc&) {
    vaciaSalidaEstandar();
    std::cerr << programa << ": not enough memory for this configuration\n";
  } catch (const std::exception& error) {
    vaciaSalidaEstandar();
    std::cerr << programa << ": " << error.what() << "\n";
  }
  return kEstadoFalloSalida;
}

void preparaSalidaEstandar() {
  std::signal(SIGPIPE, SIG_IGN);
}

void vaciaSalidaEstandar() {
  errno = 0;
  std::cout.flush();
  const bool fallo = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::cout.fail();
  if (fallo && !falloSalidaEstandar) {
    falloSalidaEstandar = true;
    errorSalidaEstandar = errno;
  }
}

void terminaSalidaEstandar() {
  vaciaSalidaEstandar();
  if (falloSalidaEstandar) {
    throw std::runtime_error(
        std::string("cannot write standard output: ") +
        (errorSalidaEstandar != 0 ? std::strerror(errorSalidaEstandar) : "unknown error"));
  }
}

}  // namespace microag
