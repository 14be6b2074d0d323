#include "problem/run_frame.hpp"

#include <exception>
#include <iostream>
#include <new>

#include "problem/standard_output.hpp"

namespace microag {

int ejecutaCorrida(const std::string& programa, const Corrida& corrida,
                   const std::function<std::unique_ptr<MicroAG>()>& crea) {
  try {
    const std::unique_ptr<MicroAG> motor = crea();
    motor->observadorCiclo = corrida.observadorCiclo;
    if (corrida.antes) {
      corrida.antes();
    }
    if (corrida.reanudada) {
      motor->continuaAlg();
    } else {
      motor->Alg();
    }
    if (corrida.despues) {
      corrida.despues(*motor);
    }
    motor->terminaSalida();
    if (corrida.salidaEstandar) {
      terminaSalidaEstandar();
    }
    return 0;
  } catch (const DiagnosticStop& stop) {
    // What the stop prints after all that the run printed, then the status.
    std::cout << stop.output();
    vaciaSalidaEstandar();
    return kDiagnosticStopStatus;
  } catch (const std::bad_alloc&) {
    vaciaSalidaEstandar();
    std::cerr << programa << ": not enough memory for this configuration\n";
  } catch (const std::exception& error) {
    vaciaSalidaEstandar();
    std::cerr << programa << ": " << error.what() << "\n";
  }
  return kEstadoFalloSalida;
}

}  // namespace microag
