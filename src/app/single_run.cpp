#include "app/single_run.hpp"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>

#include "app/output_file.hpp"
#include "app/progress.hpp"
#include "encoding/report_stream.hpp"
#include "engine/seed_time.hpp"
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

}  // namespace

int corridaUnica(const std::string& programa, const Opciones& o, std::uint32_t semilla,
                 const std::string& archivo, const DestinoDeCorrida& destino) {
  const bool sola = destino.descriptorEstudio < 0;
  ArchivoDeResultado salida;
  Resultado resultado{o.problema->nombre, semilla, o.configuracion, o.evaluaciones, 0, 0.0, {}, {}};
  Reloj::time_point inicio;
  Reloj::time_point ultimoEnvio;
  LineaDeProgreso progreso(std::cerr, o.configuracion.nCiclos);
  const MicroAG* motor = nullptr;

  Corrida corrida;
  corrida.salidaEstandar = sola;
  corrida.antes = [&] { inicio = Reloj::now(); };
  corrida.despues = [&](MicroAG& m) {
    resultado.segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
    resultado.evaluaciones = m.nEvaluaciones;
    resultado.miembros = m.soluciones();
    if (o.indicadores) {
      resultado.indicadores = indicadoresDelResultado(resultado);
    }
    salida.escribe(textoDelResultado(o.formato, resultado));
    if (m.nPareto == 0) {
      std::cerr << programa << ": seed " << semilla
                << ": the final archive is empty: no solution found was feasible with finite "
                   "objective values\n";
    }
    if (sola) {
      std::cout << "evaluations " << m.nEvaluaciones << "\n";
      if (resultado.indicadores) {
        for (const DescripcionIndicador& d : descripcionIndicadores()) {
          std::cout << d.nombre << " " << (*resultado.indicadores).*d.valor << "\n";
        }
      }
    } else {
      envia(destino.descriptorEstudio, std::string(kLineaDeFin) + " " + std::to_string(m.nPareto) +
                                           " " + std::to_string(m.nEvaluaciones));
    }
  };
  if (sola && isatty(STDERR_FILENO) == 1) {
    corrida.observadorCiclo = [&](long completos) { progreso.ciclo(completos, motor->nPareto); };
  } else if (!sola && destino.progresoAlEstudio) {
    corrida.observadorCiclo = [&](long completos) {
      const Reloj::time_point ahora = Reloj::now();
      if (ahora - ultimoEnvio >= kIntervaloAlEstudio) {
        ultimoEnvio = ahora;
        envia(destino.descriptorEstudio,
              std::string(kLineaDeCiclo) + " " + std::to_string(completos));
      }
    };
  }
  return ejecutaCorrida(programa, corrida, [&] {
    salida.abre(archivo);
    fijaTiempoSemilla(semilla);
    if (sola) {
      std::cout << "seed " << semilla << "\n";
    }
    std::unique_ptr<MicroAG> construido;
    {
      // Quiet, the encoding summary goes nowhere while the report lines of the
      // run stay on standard output.
      const DestinoInforme resumen(o.silencioso || !sola ? nullptr : &std::cout);
      construido = creaProblema(*o.problema, o.configuracion, nullptr);
    }
    construido->informe = sola ? &std::cout : nullptr;
    motor = construido.get();
    return construido;
  });
}

}  // namespace microag
