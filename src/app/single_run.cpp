#include "app/single_run.hpp"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/interrupts.hpp"
#include "app/output_file.hpp"
#include "app/progress.hpp"
#include "app/run_checkpoints.hpp"
#include <microag/encoding/report_stream.hpp>
#include "engine/checkpoint.hpp"
#include "engine/file_replacement.hpp"
#include <microag/engine/seed_time.hpp>
#include "problem/run_frame.hpp"

namespace microag {

namespace {

using Reloj = std::chrono::steady_clock;

// How often a run of a study tells it the cycle reached.
constexpr auto kIntervaloAlEstudio = std::chrono::milliseconds(100);

void envia(int descriptor, const std::string& linea) {
  const std::string texto = linea + "\n";
  // A study that has gone away no longer listens; the run goes on.
  const ssize_t escritos = ::write(descriptor, texto.data(), texto.size());
  static_cast<void>(escritos);
}

// The word as a shell reads it back: as it is when it holds nothing special,
// otherwise in single quotes.
std::string paraLaShell(const std::string& palabra) {
  const bool simple = !palabra.empty() && palabra.find_first_not_of(
                                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_./-+=:,@%") == std::string::npos;
  if (simple) {
    return palabra;
  }
  std::string citada = "'";
  for (const char c : palabra) {
    citada += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return citada + "'";
}

// What a run stopped by a signal says on standard error: what it wrote, and
// how to go on.
std::string avisoDeInterrupcion(const std::string& programa, const Resultado& r,
                                const std::string& archivo, const Checkpoints& checkpoints) {
  std::ostringstream aviso;
  const std::string donde = archivo == kSalidaEstandar ? "standard output" : archivo;
  aviso << "interrupted after cycle " << r.ciclos << " of " << r.configuracion.nCiclos << ": "
        << donde << " holds the archive reached (" << r.miembros.size() << " members)";
  if (checkpoints.pedidos()) {
    aviso << " and " << checkpoints.ruta() << " the run's state; to go on: " << programa
          << " --resume " << paraLaShell(checkpoints.ruta()) << " " << paraLaShell(archivo);
  } else {
    aviso << "; it cannot be resumed, as it was started without --checkpoint";
  }
  return aviso.str();
}

}  // namespace

int corridaUnica(const std::string& programa, const Opciones& o, std::uint32_t semilla,
                 const std::string& archivo, const std::string& checkpoint,
                 const DestinoDeCorrida& destino) {
  const bool sola = destino.descriptorEstudio < 0;
  // With the result on standard output, the report lines go to standard error.
  std::ostream& informe = archivo == kSalidaEstandar ? std::cerr : std::cout;
  const std::string prefijo = sola ? "" : "seed " + std::to_string(semilla) + ": ";
  ArchivoDeResultado salida;
  Resultado resultado{
      o.problema->nombre, semilla, o.configuracion, o.evaluaciones, 0, 0, 0.0, {}, {}};
  Checkpoints checkpoints(checkpoint,
                          documentoDeCorrida(resultado, o.formato, o.silencioso, o.indicadores),
                          o.ciclosEntreCheckpoints);
  Reloj::time_point inicio;
  Reloj::time_point ultimoEnvio;
  const bool conProgreso = sola && isatty(STDERR_FILENO) == 1;
  LineaDeProgreso progreso(std::cerr, o.configuracion.nCiclos);
  MicroAG* motor = nullptr;

  Corrida corrida;
  corrida.salidaEstandar = sola;
  corrida.reanudada = o.reanudacion.has_value();
  corrida.antes = [&] { inicio = Reloj::now(); };
  corrida.despues = [&](MicroAG& m) {
    resultado.segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
    resultado.evaluaciones = m.nEvaluaciones;
    resultado.ciclos = m.ciclosCorridos;
    resultado.miembros = m.soluciones();
    if (o.indicadores) {
      resultado.indicadores = indicadoresDelResultado(resultado);
    }
    // Each file is written even when the other cannot be.
    std::string fallos;
    try {
      checkpoints.alFinal(m);
    } catch (const std::runtime_error& error) {
      fallos = error.what();
    }
    try {
      salida.escribe(textoDelResultado(o.formato, resultado));
    } catch (const std::runtime_error& error) {
      fallos += (fallos.empty() ? "" : "; ") + std::string(error.what());
    }
    if (!fallos.empty()) {
      throw std::runtime_error(fallos);
    }
    if (m.nPareto == 0) {
      std::cerr << programa << ": seed " << semilla
                << ": the final archive is empty: no solution found was feasible with finite "
                   "objective values\n";
    }
    if (sola) {
      informe << "evaluations " << m.nEvaluaciones << "\n";
      if (resultado.indicadores) {
        for (const DescripcionIndicador& d : descripcionIndicadores()) {
          informe << d.nombre << " " << (*resultado.indicadores).*d.valor << "\n";
        }
      }
    } else {
      envia(destino.descriptorEstudio, std::string(kLineaDeFin) + " " + std::to_string(m.nPareto) +
                                           " " + std::to_string(m.nEvaluaciones) + " " +
                                           std::to_string(m.ciclosCorridos));
    }
  };
  corrida.observadorCiclo = [&](long completos) {
    if (conProgreso) {
      progreso.ciclo(completos, motor->nPareto);
    } else if (!sola && destino.progresoAlEstudio) {
      const Reloj::time_point ahora = Reloj::now();
      if (ahora - ultimoEnvio >= kIntervaloAlEstudio) {
        ultimoEnvio = ahora;
        envia(destino.descriptorEstudio,
              std::string(kLineaDeCiclo) + " " + std::to_string(completos));
      }
    }
    if (interrupcion() != 0) {
      motor->detener = true;  // the state is saved at the end, with the result
    } else if (const std::optional<std::string> fallo = checkpoints.trasCiclo(*motor, completos)) {
      progreso.borra();
      std::cerr << programa + ": " + prefijo + *fallo + "\n";
    }
  };
  bool checkpointRefused = false;
  const int estado = ejecutaCorrida(programa, corrida, [&] {
    salida.prepara(archivo);
    checkpoints.prepara();
    // A run killed while it replaced a file (SIGKILL cannot be held back)
    // leaves its temporary file; the next run that writes there removes it.
    for (const std::string& written : {archivo, checkpoint}) {
      if (written.empty() || written == kSalidaEstandar) {
        continue;
      }
      for (const std::string& stale : removeStaleTemporaries(written)) {
        std::cerr << programa + ": " + prefijo + "removed '" + stale +
                         "', a temporary file left by an earlier run that was killed\n";
      }
    }
    fijaTiempoSemilla(semilla);
    // A resumed run prints its seed line and encoding summary once its state
    // is restored, so that a checkpoint refused now leaves nothing printed.
    std::ostringstream resumen;
    if (sola && !corrida.reanudada) {
      informe << "seed " << semilla << "\n";
    }
    std::unique_ptr<MicroAG> construido;
    {
      // Quiet, the encoding summary goes nowhere while the report lines of the
      // run still go to `informe`.
      const DestinoInforme destinoResumen(o.silencioso || !sola ? nullptr
                                          : corrida.reanudada   ? &resumen
                                                                : &informe);
      construido = creaProblema(*o.problema, o.configuracion, nullptr);
    }
    if (corrida.reanudada) {
      std::istringstream estadoGuardado(o.reanudacion->contenido);
      try {
        restauraEstado(*construido, checkpoints.identidad(), estadoGuardado);
      } catch (const EstadoInvalido& rechazo) {
        // What the user gave: refused with the status of bad input.
        checkpointRefused = true;
        throw std::runtime_error("checkpoint '" + o.reanudacion->ruta + "': " + rechazo.what());
      }
      if (sola) {
        informe << "seed " << semilla << "\n" << resumen.str();
      }
    }
    construido->informe = sola ? &informe : nullptr;
    motor = construido.get();
    return construido;
  });
  if (checkpointRefused) {
    return kEstadoEntradaInvalida;
  }
  if (estado != 0 || interrupcion() == 0 || resultado.ciclos >= o.configuracion.nCiclos) {
    return estado;
  }
  progreso.borra();
  // One write, which those of the other runs of a study do not split.
  std::cerr << programa + ": " + prefijo +
                   avisoDeInterrupcion(programa, resultado, archivo, checkpoints) + "\n";
  // A run of a study leaves the exit status to the study.
  return sola ? estadoDeInterrupcion(interrupcion()) : 0;
}

}  // namespace microag
