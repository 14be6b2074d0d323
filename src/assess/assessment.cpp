#include "assess/assessment.hpp"

#include <stdexcept>
#include <utility>

#include <microag/indicators/reference_fronts.hpp>
#include <microag/problem/catalogue.hpp>

namespace microag {
namespace {

[[noreturn]] void falla(const std::string& motivo) {
  throw std::runtime_error(motivo);
}

// The number of objectives of the files that hold any point, 0 when none
// does; files that disagree are refused.
std::size_t objetivosDeLosArchivos(const std::vector<Grupo>& grupos) {
  const FrenteLeido* primero = nullptr;
  for (const Grupo& g : grupos) {
    for (const FrenteLeido& f : g.frentes) {
      if (f.frente.vacio()) {
        continue;
      }
      if (primero == nullptr) {
        primero = &f;
      } else if (f.frente.nObj() != primero->frente.nObj()) {
        falla(f.ruta + " has " + std::to_string(f.frente.nObj()) + " objectives, " + primero->ruta +
              " " + std::to_string(primero->frente.nObj()));
      }
    }
  }
  return primero == nullptr ? 0 : primero->frente.nObj();
}

std::string problemaDeLosArchivos(const std::vector<Grupo>& grupos) {
  std::string problema;
  for (const Grupo& g : grupos) {
    for (const FrenteLeido& f : g.frentes) {
      if (f.problema.empty()) {
        falla("name the problem (--problem) or a reference front (--front): " + f.ruta +
              " does not say which problem it holds");
      }
      if (!problema.empty() && f.problema != problema) {
        falla("the files hold different problems (" + problema + ", " + f.problema + " in " +
              f.ruta + "): name the reference (--problem or --front)");
      }
      problema = f.problema;
    }
  }
  return problema;
}

ReferenciaElegida referenciaDeArchivo(const std::string& ruta) {
  FrenteLeido leido = leeFrente(ruta);
  if (leido.frente.vacio()) {
    falla(ruta + ": the reference front has no points");
  }
  try {
    std::vector<double> punto = puntoReferenciaPorDefecto(leido.frente);
    return {
        {std::move(leido.frente), std::move(punto),
         "the front of " + ruta + "; reference point: its nadir point plus a tenth of its extent"},
        ruta};
  } catch (const std::invalid_argument& e) {
    falla(ruta + ": " + e.what());
  }
}

// A problem with a fixed number of objectives has its own; one that can
// scale it, when not told, takes the files' (or its default without any).
ReferenciaElegida referenciaDeProblema(const std::string& problema, std::size_t nObj,
                                       const std::vector<Grupo>& grupos) {
  const Problema* p = buscaProblema(problema);
  if (nObj == 0 && p != nullptr && p->objetivosEscalables) {
    nObj = objetivosDeLosArchivos(grupos);
  }
  if (nObj == 0 && p != nullptr) {
    nObj = static_cast<std::size_t>(p->nObj);
  }
  try {
    return {referenciaDelProblema(problema, nObj), problema};
  } catch (const std::invalid_argument& e) {
    falla(e.what());
  }
}

}  // namespace

ReferenciaElegida eligeReferencia(const PedidoDeReferencia& pedido,
                                  const std::vector<Grupo>& grupos) {
  if (!pedido.problema.empty() && !pedido.archivoFrente.empty()) {
    falla("give either a problem (--problem) or a reference front (--front), not both");
  }
  ReferenciaElegida elegida =
      !pedido.archivoFrente.empty()
          ? referenciaDeArchivo(pedido.archivoFrente)
          : referenciaDeProblema(
                pedido.problema.empty() ? problemaDeLosArchivos(grupos) : pedido.problema,
                pedido.nObj, grupos);
  if (!pedido.punto.empty()) {
    if (pedido.punto.size() != elegida.referencia.frente.nObj()) {
      falla("the reference point has " + std::to_string(pedido.punto.size()) +
            " values, the reference front " + std::to_string(elegida.referencia.frente.nObj()) +
            " objectives");
    }
    elegida.referencia.punto = pedido.punto;
    const std::size_t fin = elegida.referencia.origen.find("; reference point:");
    elegida.referencia.origen =
        elegida.referencia.origen.substr(0, fin) + "; reference point: given";
  }
  return elegida;
}

Evaluacion evaluaEstudio(ReferenciaElegida referencia, std::vector<Grupo> grupos, double alfa) {
  if (grupos.empty()) {
    falla("an assessment takes at least one group of files");
  }
  const auto& descripciones = descripcionIndicadores();
  Evaluacion e{std::move(referencia), {}, alfa, std::nullopt};
  const Referencia& r = e.referencia.referencia;
  for (Grupo& g : grupos) {
    if (g.frentes.empty()) {
      falla("the group " + g.nombre + " has no files");
    }
    GrupoEvaluado evaluado{g.nombre, {}, {}};
    for (FrenteLeido& f : g.frentes) {
      if (!f.frente.vacio() && f.frente.nObj() != r.frente.nObj()) {
        falla(f.ruta + " has " + std::to_string(f.frente.nObj()) + " objectives, the reference " +
              std::to_string(r.frente.nObj()));
      }
      const Indicadores indicadores = calculaIndicadores(f.frente, r);
      evaluado.archivos.push_back({std::move(f), indicadores});
    }
    for (std::size_t i = 0; i < kIndicadores; ++i) {
      std::vector<double> valores;
      for (const ArchivoEvaluado& a : evaluado.archivos) {
        valores.push_back(a.indicadores.*descripciones[i].valor);
      }
      evaluado.resumen[i] = resume(valores);
    }
    e.grupos.push_back(std::move(evaluado));
  }
  if (e.grupos.size() == 2) {
    std::array<ComparacionIndicador, kIndicadores> comparacion{};
    for (std::size_t i = 0; i < kIndicadores; ++i) {
      std::vector<double> valores[2];
      for (std::size_t g = 0; g < 2; ++g) {
        for (const ArchivoEvaluado& a : e.grupos[g].archivos) {
          valores[g].push_back(a.indicadores.*descripciones[i].valor);
        }
      }
      const PruebaDeRangos prueba = pruebaDeRangos(valores[0], valores[1]);
      // U above its mean: the first group's values tend to be the larger.
      const bool primeroMayor =
          prueba.u > static_cast<double>(valores[0].size() * valores[1].size()) / 2.0;
      const int mejor =
          prueba.p >= alfa ? -1 : (primeroMayor == descripciones[i].mayorEsMejor ? 0 : 1);
      comparacion[i] = {prueba, mejor, varghaDelaneyA12(valores[0], valores[1])};
    }
    e.comparacion = comparacion;
  }
  return e;
}

}  // namespace microag
