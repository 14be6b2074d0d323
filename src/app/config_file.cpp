#include "app/config_file.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "app/options.hpp"
#include "engine/bounded_read.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

using nlohmann::json;

// A result given as a configuration holds its archive, read past: a million
// members of a few dozen variables fit.
constexpr std::uint64_t kMostConfigurationBytes = std::uint64_t{1} << 30;
constexpr int kDeepestNesting = 16;

// A value as a message quotes it, shortened past 80 characters.
std::string describe(const json& valor) {
  const std::string texto = valor.dump(-1, ' ', false, json::error_handler_t::replace);
  return texto.size() > 80 ? texto.substr(0, 77) + "..." : texto;
}

// realOPorLongitud: a number, or a text "K/L" (--mutation).
enum class Tipo { entero, real, realOPorLongitud, texto, interruptor, variables };

struct OpcionDeClave {
  std::string opcion;
  Tipo tipo;
};

// The option that a key of "configuration" sets.
std::optional<OpcionDeClave> opcionDeClave(const std::string& clave) {
  for (const OpcionDelMotor& o : opcionesDelMotor()) {
    if (claveDe(o.opcion) == clave) {
      const Tipo real = o.parametro == std::string("pMuta") ? Tipo::realOPorLongitud : Tipo::real;
      return OpcionDeClave{o.opcion, o.entero != nullptr ? Tipo::entero : real};
    }
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    if (clave == e.opcion) {
      return OpcionDeClave{std::string("--") + e.opcion, Tipo::texto};
    }
  }
  static const OpcionDeClave otras[] = {
      {kObjetivos, Tipo::entero},       {kEvaluaciones, Tipo::entero},
      {kCorridas, Tipo::entero},        {kTrabajos, Tipo::entero},
      {kFormato, Tipo::texto},          {"--preset", Tipo::texto},
      {kVariable, Tipo::variables},     {kMismasVariables, Tipo::interruptor},
      {kSilencioso, Tipo::interruptor}, {kIndicadores, Tipo::interruptor},
  };
  for (const OpcionDeClave& o : otras) {
    if (claveDe(o.opcion) == clave) {
      return o;
    }
  }
  return std::nullopt;
}

const char* const kClavesDelResultado[] = {"program",   "version", "cycles",    "evaluations",
                                           "wall_time", "members", "indicators"};

class Lector {
 public:
  Lector(std::string ruta, Textos& textos) : ruta_(std::move(ruta)), textos_(textos) {}

  void lee(const json& documento) {
    if (!documento.is_object()) {
      rechaza("the document", "must be an object of keys");
    }
    const bool esResultado = documento.contains("program");
    if (esResultado && documento["program"] != "microag") {
      rechaza("program", "must be \"microag\" in a result, not " + describe(documento["program"]));
    }
    for (const auto& [clave, valor] : documento.items()) {
      if (clave == "problem") {
        fija(kProblema, texto(valor, Tipo::texto, clave));
      } else if (clave == "seed") {
        fija(kSemilla, texto(valor, Tipo::entero, clave));
      } else if (clave == "configuration") {
        leeConfiguracion(valor);
      } else if (!esResultado || !esDelResultado(clave)) {
        rechaza(clave,
                "unknown key; the options go in \"configuration\", by their names "
                "without dashes");
      }
    }
  }

 private:
  void leeConfiguracion(const json& configuracion) {
    if (!configuracion.is_object()) {
      rechaza("configuration", "must be an object of options");
    }
    const bool presupuestoDado = textos_.dada("--cycles") || textos_.dada(kEvaluaciones);
    const bool conEvaluaciones = configuracion.contains("evaluations");
    for (const auto& [clave, valor] : configuracion.items()) {
      const std::string camino = "configuration." + clave;
      const std::optional<OpcionDeClave> o = opcionDeClave(clave);
      if (!o) {
        rechaza(camino,
                "unknown option; the keys are the options' names without dashes "
                "(microag --help)");
      }
      const bool esPresupuesto = o->opcion == "--cycles" || o->opcion == kEvaluaciones;
      const bool cede =
          presupuestoDado ? esPresupuesto : o->opcion == "--cycles" && conEvaluaciones;
      if (o->tipo == Tipo::variables) {
        variables(valor, camino);
      } else if (o->tipo == Tipo::interruptor) {
        interruptor(o->opcion, valor, camino);
      } else {
        const std::string t = texto(valor, o->tipo, camino);
        if (!cede) {
          fija(o->opcion, t);
        }
      }
    }
  }

  void variables(const json& lista, const std::string& camino) {
    if (!lista.is_array() || lista.empty()) {
      rechaza(camino,
              "must be a list of variables, {\"low\": LO, \"high\": HI, \"precision\": PREC}");
    }
    std::vector<std::string> leidas;
    for (std::size_t i = 0; i < lista.size(); ++i) {
      const std::string aqui = camino + "[" + std::to_string(i) + "]";
      const json& v = lista[i];
      if (!v.is_object()) {
        rechaza(aqui, "must be {\"low\": LO, \"high\": HI, \"precision\": PREC}");
      }
      for (const auto& elemento : v.items()) {
        const std::string& clave = elemento.key();
        if (clave != "low" && clave != "high" && clave != "precision") {
          rechaza(aqui + "." + clave, "unknown key; a variable has low, high and precision");
        }
      }
      for (const char* clave : {"low", "high", "precision"}) {
        if (!v.contains(clave)) {
          rechaza(aqui, std::string("the key \"") + clave + "\" is missing");
        }
      }
      leidas.push_back(texto(v["low"], Tipo::real, aqui + ".low") + ":" +
                       texto(v["high"], Tipo::real, aqui + ".high") + ":" +
                       texto(v["precision"], Tipo::entero, aqui + ".precision"));
    }
    if (!textos_.dada(kVariable)) {
      textos_.variables = leidas;
      marca(kVariable);
    }
  }

  void interruptor(const std::string& opcion, const json& valor, const std::string& camino) {
    if (!valor.is_boolean()) {
      rechaza(camino, "must be true or false, not " + describe(valor));
    }
    if (textos_.dada(opcion)) {
      return;
    }
    textos_.interruptor(opcion) = valor.get<bool>();
    marca(opcion);
  }

  std::string texto(const json& valor, Tipo tipo, const std::string& camino) {
    switch (tipo) {
      case Tipo::entero:
        if (!valor.is_number_integer()) {
          rechaza(camino, "must be an integer, not " + describe(valor));
        }
        return valor.is_number_unsigned() ? std::to_string(valor.get<unsigned long long>())
                                          : std::to_string(valor.get<long long>());
      case Tipo::realOPorLongitud:
        if (valor.is_string() && leePorLongitud(valor.get<std::string>())) {
          return valor.get<std::string>();
        }
        if (!valor.is_number()) {
          rechaza(camino, "must be a number or \"K/L\", not " + describe(valor));
        }
        return roundTripText(valor.get<double>());
      case Tipo::real:
        if (!valor.is_number()) {
          rechaza(camino, "must be a number, not " + describe(valor));
        }
        return roundTripText(valor.get<double>());
      default:
        if (!valor.is_string()) {
          rechaza(camino, "must be a string, not " + describe(valor));
        }
        return valor.get<std::string>();
    }
  }

  void fija(const std::string& opcion, const std::string& texto) {
    if (!textos_.dada(opcion)) {
      textos_.valores[opcion] = texto;
      marca(opcion);
    }
  }

  void marca(const std::string& opcion) {
    textos_.dadas.insert(opcion);
    textos_.origen[opcion] = ruta_;
  }

  static bool esDelResultado(const std::string& clave) {
    for (const char* c : kClavesDelResultado) {
      if (clave == c) {
        return true;
      }
    }
    return false;
  }

  [[noreturn]] void rechaza(const std::string& clave, const std::string& motivo) const {
    throw OpcionInvalida(ruta_ + ": " + clave + ": " + motivo);
  }

  std::string ruta_;
  Textos& textos_;
};

}  // namespace

void leeArchivoDeConfiguracion(const std::string& ruta, Textos& textos) {
  std::string texto;
  const std::string motivo =
      readWholeFile(ruta, kMostConfigurationBytes, true, "a configuration", texto);
  if (!motivo.empty()) {
    rechazaOpcion(kConfig, ruta, "cannot be read: " + motivo);
  }
  leeDocumentoDeConfiguracion(ruta, texto, textos);
}

void leeDocumentoDeConfiguracion(const std::string& origen, const std::string& texto,
                                 Textos& textos) {
  json documento;
  try {
    // A configuration nests four deep; deeper is refused while parsing, so
    // that nothing recursive meets a document of any depth.
    documento = json::parse(texto, [&](int profundidad, json::parse_event_t, json&) {
      if (profundidad > kDeepestNesting) {
        throw OpcionInvalida(origen + ": nested deeper than " + std::to_string(kDeepestNesting) +
                             " levels, which no configuration is");
      }
      return true;
    });
  } catch (const json::exception& error) {
    // nlohmann's text starts with "[json.exception.parse_error.101] ". A
    // number too large for a double (1e400) is its out_of_range.406.
    // Its last token, quoted, can be a number of any length: shortened.
    const std::string mensaje = error.what();
    const std::string::size_type fin = mensaje.find("] ");
    std::string motivo = fin == std::string::npos ? mensaje : mensaje.substr(fin + 2);
    if (motivo.size() > 200) {
      motivo = motivo.substr(0, 197) + "...";
    }
    throw OpcionInvalida(origen + ": not valid JSON: " + motivo);
  }
  Lector(origen, textos).lee(documento);
}

}  // namespace microag
