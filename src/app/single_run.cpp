#include "app/single_run.hpp"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include "app/interrupts.hpp"
#include "app/output_file.hpp"
#include "app/progress.hpp"
#include "app/run_checkpoints.hpp"
#include "engine/checkpoint.hpp"
#include "engine/file_replacement.hpp"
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

// What the program's only run and a study's run share: the result, the
// output file and the checkpoints, the engine built on the options (or
// restored from the checkpoint of --resume), what is written at the end, and
// what a run stopped by a signal says.
class RunParts {
 public:
  RunParts(const Opciones& o, std::uint32_t semilla, const std::string& archivo,
           const std::string& checkpoint)
      : options_(o),
        file_(archivo),
        checkpointFile_(checkpoint),
        result_{o.problema->nombre, semilla, o.configuracion, o.evaluaciones, 0, 0, 0.0, {}, {}},
        checkpoints_(checkpoint,
                     documentoDeCorrida(result_, o.formato, o.silencioso, o.indicadores),
                     o.ciclosEntreCheckpoints) {}

  const Resultado& result() const { return result_; }

  // Just before the engine's cycles.
  void start() { start_ = Reloj::now(); }

  // Checks, before anything is printed, that the output file and the
  // checkpoint can be written, removes what a killed run left beside them
  // (a SIGKILL cannot be held back, and leaves its temporary file), and fixes
  // the engine's seed time.
  void prepare(const std::string& programa, const std::string& prefijo) {
    output_.prepara(file_);
    checkpoints_.prepara();
    for (const std::string& written : {file_, checkpointFile_}) {
      if (written.empty() || written == kSalidaEstandar) {
        continue;
      }
      for (const std::string& stale : removeStaleTemporaries(written)) {
        std::cerr << programa + ": " + prefijo + "removed '" + stale +
                         "', a temporary file left by an earlier run that was killed\n";
      }
    }
    fijaTiempoSemilla(result_.semilla);
  }

  // The engine on the options, its encoding summary going to `resumen`
  // (nowhere when null), restored from the checkpoint of --resume when given.
  std::unique_ptr<MicroAG> build(std::ostream* resumen) {
    std::unique_ptr<MicroAG> construido;
    {
      const DestinoInforme destinoResumen(resumen);
      construido = creaProblema(*options_.problema, options_.configuracion, nullptr);
    }
    if (options_.reanudacion) {
      std::istringstream estadoGuardado(options_.reanudacion->contenido);
      try {
        restauraEstado(*construido, checkpoints_.identidad(), estadoGuardado);
      } catch (const EstadoInvalido& rechazo) {
        // What the user gave: refused with the status of bad input.
        checkpointRefused_ = true;
        throw std::runtime_error("checkpoint '" + options_.reanudacion->ruta +
                                 "': " + rechazo.what());
      }
    }
    return construido;
  }

  // After each cycle: the engine stops after a signal, otherwise saves a
  // checkpoint when one is due; returns the message of a failed save.
  std::optional<std::string> afterCycle(MicroAG& motor, long completos) {
    if (interrupcion() != 0) {
      motor.detener = true;  // the state is saved at the end, with the result
      return std::nullopt;
    }
    return checkpoints_.trasCiclo(motor, completos);
  }

  // After the engine's cycles: the result, then the checkpoint and the
  // output file, each written even when the other cannot be, and a warning
  // on standard error when the archive is empty.
  void finish(const std::string& programa, MicroAG& m) {
    result_.segundos = std::chrono::duration<double>(Reloj::now() - start_).count();
    result_.evaluaciones = m.nEvaluaciones;
    result_.ciclos = m.ciclosCorridos;
    result_.miembros = m.soluciones();
    if (options_.indicadores) {
      result_.indicadores = indicadoresDelResultado(result_);
    }
    std::string fallos;
    try {
      checkpoints_.alFinal(m);
    } catch (const std::runtime_error& error) {
      fallos = error.what();
    }
    try {
      output_.escribe(textoDelResultado(options_.formato, result_));
    } catch (const std::runtime_error& error) {
      fallos += (fallos.empty() ? "" : "; ") + std::string(error.what());
    }
    if (!fallos.empty()) {
      throw std::runtime_error(fallos);
    }
    if (m.nPareto == 0) {
      std::cerr << programa << ": seed " << result_.semilla
                << ": the final archive is empty: no solution found was feasible with finite "
                   "objective values\n";
    }
  }

  // Whether the checkpoint of --resume was refused.
  bool checkpointRefused() const { return checkpointRefused_; }

  // Whether a signal stopped the run before its last cycle.
  bool interrupted() const {
    return interrupcion() != 0 && result_.ciclos < options_.configuracion.nCiclos;
  }

  std::string interruptionNotice(const std::string& programa) const {
    return avisoDeInterrupcion(programa, result_, file_, checkpoints_);
  }

 private:
  const Opciones& options_;
  std::string file_;
  std::string checkpointFile_;
  bool checkpointRefused_ = false;
  ArchivoDeResultado output_;
  Resultado result_;
  Checkpoints checkpoints_;
  Reloj::time_point start_;
};

}  // namespace

int corridaUnica(const std::string& programa, const Opciones& o, std::uint32_t semilla,
                 const std::string& archivo, const std::string& checkpoint) {
  // With the result on standard output, the report lines go to standard error.
  std::ostream& informe = archivo == kSalidaEstandar ? std::cerr : std::cout;
  RunParts parts(o, semilla, archivo, checkpoint);
  const bool conProgreso = isatty(STDERR_FILENO) == 1;
  LineaDeProgreso progreso(std::cerr, o.configuracion.nCiclos);
  MicroAG* motor = nullptr;

  Corrida corrida;
  corrida.salidaEstandar = true;
  corrida.reanudada = o.reanudacion.has_value();
  corrida.antes = [&] { parts.start(); };
  corrida.despues = [&](MicroAG& m) {
    parts.finish(programa, m);
    informe << "evaluations " << m.nEvaluaciones << "\n";
    if (const std::optional<Indicadores>& indicadores = parts.result().indicadores) {
      for (const DescripcionIndicador& d : descripcionIndicadores()) {
        informe << d.nombre << " " << (*indicadores).*d.valor << "\n";
      }
    }
  };
  corrida.observadorCiclo = [&](long completos) {
    if (conProgreso) {
      progreso.ciclo(completos, motor->nPareto);
    }
    if (const std::optional<std::string> fallo = parts.afterCycle(*motor, completos)) {
      progreso.borra();
      std::cerr << programa + ": " + *fallo + "\n";
    }
  };
  const int estado = ejecutaCorrida(programa, corrida, [&] {
    parts.prepare(programa, "");
    // A resumed run prints its seed line and encoding summary once its state
    // is restored, so that a checkpoint refused now leaves nothing printed.
    std::ostringstream resumen;
    if (!corrida.reanudada) {
      informe << "seed " << semilla << "\n";
    }
    // Quiet, the encoding summary goes nowhere while the report lines of the
    // run still go to `informe`.
    std::unique_ptr<MicroAG> construido = parts.build(o.silencioso        ? nullptr
                                                      : corrida.reanudada ? &resumen
                                                                          : &informe);
    if (corrida.reanudada) {
      informe << "seed " << semilla << "\n" << resumen.str();
    }
    construido->informe = &informe;
    motor = construido.get();
    return construido;
  });
  if (parts.checkpointRefused()) {
    return kEstadoEntradaInvalida;
  }
  if (estado != 0 || !parts.interrupted()) {
    return estado;
  }
  progreso.borra();
  std::cerr << programa + ": " + parts.interruptionNotice(programa) + "\n";
  return estadoDeInterrupcion(interrupcion());
}

int studyRun(const std::string& programa, const Opciones& o, std::uint32_t semilla,
             const std::string& archivo, const std::string& checkpoint,
             const DestinoDeCorrida& destino) {
  const std::string prefijo = "seed " + std::to_string(semilla) + ": ";
  RunParts parts(o, semilla, archivo, checkpoint);
  Reloj::time_point ultimoEnvio;
  MicroAG* motor = nullptr;

  Corrida corrida;
  corrida.salidaEstandar = false;
  corrida.reanudada = o.reanudacion.has_value();
  corrida.antes = [&] { parts.start(); };
  corrida.despues = [&](MicroAG& m) {
    parts.finish(programa, m);
    envia(destino.descriptorEstudio, std::string(kLineaDeFin) + " " + std::to_string(m.nPareto) +
                                         " " + std::to_string(m.nEvaluaciones) + " " +
                                         std::to_string(m.ciclosCorridos));
  };
  corrida.observadorCiclo = [&](long completos) {
    if (destino.progresoAlEstudio) {
      const Reloj::time_point ahora = Reloj::now();
      if (ahora - ultimoEnvio >= kIntervaloAlEstudio) {
        ultimoEnvio = ahora;
        envia(destino.descriptorEstudio,
              std::string(kLineaDeCiclo) + " " + std::to_string(completos));
      }
    }
    if (const std::optional<std::string> fallo = parts.afterCycle(*motor, completos)) {
      std::cerr << programa + ": " + prefijo + *fallo + "\n";
    }
  };
  const int estado = ejecutaCorrida(programa, corrida, [&] {
    parts.prepare(programa, prefijo);
    std::unique_ptr<MicroAG> construido = parts.build(nullptr);
    construido->informe = nullptr;
    motor = construido.get();
    return construido;
  });
  if (parts.checkpointRefused()) {
    return kEstadoEntradaInvalida;
  }
  if (estado != 0 || !parts.interrupted()) {
    return estado;
  }
  // One write, which those of the other runs of a study do not split.
  std::cerr << programa + ": " + prefijo + parts.interruptionNotice(programa) + "\n";
  // The study sets the exit status; the "done" line says how far the run went.
  return 0;
}

}  // namespace microag
