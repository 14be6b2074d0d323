#include "problem/run_frame.hpp"

#include <exception>
#include <iostream>

namespace microag {

int ejecutaCorrida(const std::string& programa, const Corrida& corrida,
                   const std::function<std::unique_ptr<MicroAG>()>& crea) {
  try {
    const std::unique_ptr<MicroAG> motor = crea();
    motor->observadorCiclo = corrida.observadorCiclo;
    if (corrida.antesYDespues) {
      corrida.antesYDespues();
    }
    motor->Alg();
    if (corrida.antesYDespues) {
      corrida.antesYDespues();
    }
    motor->terminaSalida();
    std::cout.flush();
    return 0;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << programa << ": " << error.what() << "\n";
    return kEstadoFalloSalida;
  }
}

}  // namespace microag
