#include "assess/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/number_text.hpp"

namespace microag {
namespace {

// In the order written: the reference first, then the groups.
using json = nlohmann::ordered_json;

const char* const kEstadisticos[] = {"median", "iqr", "min", "max"};

double estadistico(const Resumen& r, std::size_t i) {
  const double valores[] = {r.mediana, r.rangoIntercuartil, r.minimo, r.maximo};
  return valores[i];
}

std::string seisCifras(double v) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.6g", v);
  return texto;
}

json numeroJSON(double v) {
  return std::isfinite(v) ? json(v) : json(nullptr);
}

std::string puntoEnTexto(const std::vector<double>& punto) {
  std::string texto;
  for (const double v : punto) {
    texto += (texto.empty() ? "" : " ") + seisCifras(v);
  }
  return texto;
}

std::string ajustaIzquierda(const std::string& s, std::size_t ancho) {
  return s + std::string(ancho > s.size() ? ancho - s.size() : 1, ' ');
}

std::string ajustaDerecha(const std::string& s, std::size_t ancho) {
  return std::string(ancho > s.size() ? ancho - s.size() : 1, ' ') + s;
}

constexpr std::size_t kAnchoNumero = 13;

std::string nombreComparacion(const Evaluacion& e) {
  return e.grupos[0].nombre + " vs " + e.grupos[1].nombre;
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string campoCSV(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) {
    return s;
  }
  std::string citado = "\"";
  for (const char c : s) {
    citado += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return citado + "\"";
}

// The reference's line and where it came from.
void writeReference(std::ostream& t, const Evaluacion& e) {
  const Referencia& r = e.referencia.referencia;
  t << "reference: " << e.referencia.nombre << " (" << r.frente.tam()
    << (r.frente.tam() == 1 ? " point" : " points") << "), reference point "
    << puntoEnTexto(r.punto) << "\n  " << r.origen << "\n";
}

// The width of the file column: the longest path of every group, and two
// spaces.
std::size_t fileColumnWidth(const Evaluacion& e) {
  std::size_t width = std::string("file").size();
  for (const GrupoEvaluado& g : e.grupos) {
    for (const ArchivoEvaluado& a : g.archivos) {
      width = std::max(width, a.leido.ruta.size());
    }
  }
  return width + 2;
}

// A group's table: a line per file, the statistics when it has several, and
// the members left out for a violated constraint.
void writeGroup(std::ostream& t, const GrupoEvaluado& g, std::size_t anchoArchivo) {
  const auto& indicadores = descripcionIndicadores();
  t << "\n"
    << g.nombre << ": " << g.archivos.size() << (g.archivos.size() == 1 ? " file" : " files")
    << "\n"
    << ajustaIzquierda("file", anchoArchivo) << ajustaDerecha("members", 7);
  for (const DescripcionIndicador& d : indicadores) {
    t << ajustaDerecha(d.nombre, kAnchoNumero);
  }
  t << "\n";
  for (const ArchivoEvaluado& a : g.archivos) {
    t << ajustaIzquierda(a.leido.ruta, anchoArchivo)
      << ajustaDerecha(std::to_string(a.leido.frente.tam()), 7);
    for (const DescripcionIndicador& d : indicadores) {
      t << ajustaDerecha(seisCifras(a.indicadores.*d.valor), kAnchoNumero);
    }
    t << "\n";
  }
  if (g.archivos.size() > 1) {
    for (std::size_t s = 0; s < 4; ++s) {
      t << ajustaIzquierda(kEstadisticos[s], anchoArchivo + 7);
      for (std::size_t i = 0; i < kIndicadores; ++i) {
        t << ajustaDerecha(seisCifras(estadistico(g.resumen[i], s)), kAnchoNumero);
      }
      t << "\n";
    }
  }
  for (const ArchivoEvaluado& a : g.archivos) {
    if (a.leido.infactibles > 0) {
      t << a.leido.ruta << ": " << a.leido.infactibles
        << (a.leido.infactibles == 1 ? " member" : " members")
        << " with a violated constraint left out\n";
    }
  }
}

// The two groups' comparison: each indicator's medians, the better group and
// the test's p-value.
void writeComparison(std::ostream& t, const Evaluacion& e,
                     const std::array<ComparacionIndicador, kIndicadores>& comparison) {
  const auto& indicadores = descripcionIndicadores();
  const std::string medianaA = "median " + e.grupos[0].nombre;
  const std::string medianaB = "median " + e.grupos[1].nombre;
  const std::size_t anchoA = std::max(kAnchoNumero, medianaA.size() + 2);
  const std::size_t anchoB = std::max(kAnchoNumero, medianaB.size() + 2);
  const std::size_t anchoMejor = std::max({e.grupos[0].nombre.size(), e.grupos[1].nombre.size(),
                                           std::string("neither").size()}) +
                                 2;
  t << "\n"
    << nombreComparacion(e) << ": Wilcoxon rank-sum test, two-sided, alpha " << seisCifras(e.alfa)
    << "\n"
    << ajustaIzquierda("indicator", 13) << ajustaDerecha(medianaA, anchoA)
    << ajustaDerecha(medianaB, anchoB) << "  " << ajustaIzquierda("better", anchoMejor)
    << ajustaDerecha("p-value", 11) << "\n";
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    const ComparacionIndicador& c = comparison[i];
    t << ajustaIzquierda(indicadores[i].nombre, 13)
      << ajustaDerecha(seisCifras(e.grupos[0].resumen[i].mediana), anchoA)
      << ajustaDerecha(seisCifras(e.grupos[1].resumen[i].mediana), anchoB) << "  "
      << ajustaIzquierda(
             c.mejor < 0 ? "neither" : e.grupos[static_cast<std::size_t>(c.mejor)].nombre,
             anchoMejor)
      << ajustaDerecha(seisCifras(c.prueba.p), 11)
      << (c.prueba.exacta ? "" : " (normal approximation)") << "\n";
  }
}

}  // namespace

std::string informeTabla(const Evaluacion& e) {
  std::ostringstream t;
  writeReference(t, e);
  const std::size_t anchoArchivo = fileColumnWidth(e);
  for (const GrupoEvaluado& g : e.grupos) {
    writeGroup(t, g, anchoArchivo);
  }
  if (e.comparacion) {
    writeComparison(t, e, *e.comparacion);
  }
  return t.str();
}

std::string informeCSV(const Evaluacion& e) {
  const auto& indicadores = descripcionIndicadores();
  std::ostringstream t;
  t << "group,file,statistic,members";
  for (const DescripcionIndicador& d : indicadores) {
    t << "," << campoCSV(d.nombre);
  }
  t << "\n";
  for (const GrupoEvaluado& g : e.grupos) {
    for (const ArchivoEvaluado& a : g.archivos) {
      t << campoCSV(g.nombre) << "," << campoCSV(a.leido.ruta) << ",value," << a.leido.frente.tam();
      for (const DescripcionIndicador& d : indicadores) {
        t << "," << roundTripText(a.indicadores.*d.valor);
      }
      t << "\n";
    }
    if (g.archivos.size() > 1) {
      for (std::size_t s = 0; s < 4; ++s) {
        t << campoCSV(g.nombre) << ",," << kEstadisticos[s] << ",";
        for (std::size_t i = 0; i < kIndicadores; ++i) {
          t << "," << roundTripText(estadistico(g.resumen[i], s));
        }
        t << "\n";
      }
    }
  }
  if (e.comparacion) {
    const std::string grupo = campoCSV(nombreComparacion(e));
    t << grupo << ",,p-value,";
    for (const ComparacionIndicador& c : *e.comparacion) {
      t << "," << roundTripText(c.prueba.p);
    }
    t << "\n" << grupo << ",,better,";
    for (const ComparacionIndicador& c : *e.comparacion) {
      t << ","
        << (c.mejor < 0 ? "neither" : campoCSV(e.grupos[static_cast<std::size_t>(c.mejor)].nombre));
    }
    t << "\n";
  }
  return t.str();
}

std::string informeJSON(const Evaluacion& e) {
  const auto& indicadores = descripcionIndicadores();
  const Referencia& r = e.referencia.referencia;
  json documento;
  documento["reference"] = {{"name", e.referencia.nombre},
                            {"points", r.frente.tam()},
                            {"reference_point", r.punto},
                            {"origin", r.origen}};
  json grupos = json::array();
  for (const GrupoEvaluado& g : e.grupos) {
    json archivos = json::array();
    for (const ArchivoEvaluado& a : g.archivos) {
      json valores;
      for (const DescripcionIndicador& d : indicadores) {
        valores[d.nombre] = numeroJSON(a.indicadores.*d.valor);
      }
      archivos.push_back({{"file", a.leido.ruta},
                          {"members", a.leido.frente.tam()},
                          {"left_out", a.leido.infactibles},
                          {"indicators", valores}});
    }
    json resumen;
    for (std::size_t i = 0; i < kIndicadores; ++i) {
      for (std::size_t s = 0; s < 4; ++s) {
        resumen[indicadores[i].nombre][kEstadisticos[s]] = numeroJSON(estadistico(g.resumen[i], s));
      }
    }
    grupos.push_back({{"name", g.nombre}, {"files", archivos}, {"summary", resumen}});
  }
  documento["groups"] = grupos;
  if (e.comparacion) {
    json porIndicador;
    for (std::size_t i = 0; i < kIndicadores; ++i) {
      const ComparacionIndicador& c = (*e.comparacion)[i];
      porIndicador[indicadores[i].nombre] = {
          {"better",
           c.mejor < 0 ? json(nullptr) : json(e.grupos[static_cast<std::size_t>(c.mejor)].nombre)},
          {"p_value", c.prueba.p},
          {"u", c.prueba.u},
          {"exact", c.prueba.exacta}};
    }
    documento["comparison"] = {{"test", "Wilcoxon rank-sum, two-sided"},
                               {"groups", {e.grupos[0].nombre, e.grupos[1].nombre}},
                               {"alpha", e.alfa},
                               {"indicators", porIndicador}};
  }
  return documento.dump(2) + "\n";
}

}  // namespace microag
