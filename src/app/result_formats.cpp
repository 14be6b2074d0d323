#include "app/result_formats.hpp"

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"
#include <microag/engine/result_file.hpp>
#include <microag/indicators/reference_fronts.hpp>

namespace microag {

namespace {

using Json = nlohmann::ordered_json;

constexpr struct {
  Formato formato;
  const char* nombre;
  const char* extension;
} kFormatos[] = {
    {Formato::texto, "text", "txt"}, {Formato::csv, "csv", "csv"}, {Formato::json, "json", "json"}};

std::string csv(const Resultado& r) {
  std::string texto;
  const std::size_t m = static_cast<std::size_t>(r.configuracion.nObj);
  const std::size_t n = r.configuracion.variables.size();
  for (std::size_t i = 1; i <= m; ++i) {
    texto += "f" + std::to_string(i) + ",";
  }
  for (std::size_t i = 1; i <= n; ++i) {
    texto += "x" + std::to_string(i) + ",";
  }
  texto += "constraint\n";
  for (const Solucion& s : r.miembros) {
    for (const double f : s.objetivos) {
      texto += roundTripText(f) + ",";
    }
    for (const double x : s.variables) {
      texto += roundTripText(x) + ",";
    }
    texto += std::to_string(s.restriccion) + "\n";
  }
  return texto;
}

// Every option that shapes the run, by its key: with the problem and the seed
// they repeat it.
Json configuracion(const Resultado& r) {
  const Configuracion& c = r.configuracion;
  Json opciones;
  opciones[claveDe(kObjetivos)] = c.nObj;
  Json variables = Json::array();
  for (const Variable& v : c.variables) {
    variables.push_back({{"low", v.linf}, {"high", v.lsup}, {"precision", v.precision}});
  }
  opciones[claveDe(kVariable)] = variables;
  opciones[claveDe(kMismasVariables)] = c.iguales == 1;
  for (const OpcionDelMotor& o : opcionesDelMotor()) {
    if (o.entero != nullptr) {
      opciones[claveDe(o.opcion)] = c.*o.entero;
    } else {
      opciones[claveDe(o.opcion)] = c.*o.real;
    }
  }
  // A mutation given relative to the chromosome's length stays so.
  if (c.mutacionesPorCromosoma) {
    opciones[claveDe("--mutation")] = roundTripText(*c.mutacionesPorCromosoma) + "/L";
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    opciones[e.opcion] = e.valores[static_cast<std::size_t>(e.indice(c))];
  }
  if (r.presupuesto) {
    opciones[claveDe(kEvaluaciones)] = *r.presupuesto;
  }
  if (r.indicadores) {
    opciones[claveDe(kIndicadores)] = true;
  }
  return opciones;
}

std::string json(const Resultado& r) {
  Json documento;
  documento["program"] = "microag";
  documento["version"] = MICROAG_VERSION;
  documento["problem"] = r.problema;
  documento["seed"] = r.semilla;
  documento["configuration"] = configuracion(r);
  documento["cycles"] = r.ciclos;
  documento["evaluations"] = r.evaluaciones;
  documento["wall_time"] = r.segundos;
  Json miembros = Json::array();
  for (const Solucion& s : r.miembros) {
    // A variable without digits decodes to NaN, which JSON writes as null.
    miembros.push_back(
        {{"variables", s.variables}, {"objectives", s.objetivos}, {"constraint", s.restriccion}});
  }
  if (r.indicadores) {
    Json indicadores;
    for (const DescripcionIndicador& d : descripcionIndicadores()) {
      indicadores[d.nombre] = (*r.indicadores).*d.valor;
    }
    documento["indicators"] = indicadores;
  }
  documento["members"] = miembros;
  return documento.dump(2) + "\n";
}

}  // namespace

const char* extensionDeFormato(Formato formato) {
  for (const auto& f : kFormatos) {
    if (f.formato == formato) {
      return f.extension;
    }
  }
  return "";
}

Formato formatFromFileName(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot != std::string::npos && path[dot] == '.') {
    const std::string extension = path.substr(dot + 1);
    for (const auto& f : kFormatos) {
      if (f.formato != Formato::texto && extension == f.extension) {
        return f.formato;
      }
    }
  }
  return Formato::texto;
}

std::optional<Formato> formatoDeNombre(const std::string& nombre) {
  for (const auto& f : kFormatos) {
    if (nombre == f.nombre) {
      return f.formato;
    }
  }
  return std::nullopt;
}

std::string documentoDeCorrida(const Resultado& r, Formato formato, bool silencioso,
                               bool indicadores) {
  Json documento;
  documento["problem"] = r.problema;
  documento["seed"] = r.semilla;
  Json opciones = configuracion(r);
  for (const auto& f : kFormatos) {
    if (f.formato == formato) {
      opciones[claveDe(kFormato)] = f.nombre;
    }
  }
  opciones[claveDe(kSilencioso)] = silencioso;
  opciones[claveDe(kIndicadores)] = indicadores;
  documento["configuration"] = opciones;
  return documento.dump();
}

std::string textoDelResultado(Formato formato, const Resultado& r) {
  switch (formato) {
    case Formato::csv:
      return csv(r);
    case Formato::json:
      return json(r);
    default: {
      std::ostringstream texto;
      escribeObjetivosPorLinea(texto, r.miembros);
      return texto.str();
    }
  }
}

Indicadores indicadoresDelResultado(const Resultado& r) {
  const std::size_t nObj = static_cast<std::size_t>(r.configuracion.nObj);
  Frente frente(nObj);
  for (const Solucion& s : r.miembros) {
    if (s.restriccion == 0) {
      frente.agrega(s.objetivos);
    }
  }
  return calculaIndicadores(frente, referenciaDelProblema(r.problema, nObj));
}

}  // namespace microag
