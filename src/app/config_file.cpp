#include "app/config_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "app/options.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

using nlohmann::json;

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
      rechaza("program", "must be \"microag\" in a result, not " + documento["program"].dump());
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
      rechaza(camino, "must be true or false, not " + valor.dump());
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
          rechaza(camino, "must be an integer, not " + valor.dump());
        }
        return valor.is_number_unsigned() ? std::to_string(valor.get<unsigned long long>())
                                          : std::to_string(valor.get<long long>());
      case Tipo::realOPorLongitud:
        if (valor.is_string() && leePorLongitud(valor.get<std::string>())) {
          return valor.get<std::string>();
        }
        if (!valor.is_number()) {
          rechaza(camino, "must be a number or \"K/L\", not " + valor.dump());
        }
        return roundTripText(valor.get<double>());
      case Tipo::real:
        if (!valor.is_number()) {
          rechaza(camino, "must be a number, not " + valor.dump());
        }
        return roundTripText(valor.get<double>());
      default:
        if (!valor.is_string()) {
          rechaza(camino, "must be a string, not " + valor.dump());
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
  errno = 0;
  std::ifstream archivo(ruta);
  if (!archivo) {
    const int error = errno;
    rechazaOpcion(
        kConfig, ruta,
        std::string("cannot be read: ") + (error != 0 ? std::strerror(error) : "unknown error"));
  }
  const std::string texto((std::istreambuf_iterator<char>(archivo)),
                          std::istreambuf_iterator<char>());
  leeDocumentoDeConfiguracion(ruta, texto, textos);
}

void leeDocumentoDeConfiguracion(const std::string& origen, const std::string& texto,
                                 Textos& textos) {
  json documento;
  try {
    documento = json::parse(texto);
  } catch (const json::parse_error& error) {
    // nlohmann's text starts with "[json.exception.parse_error.101] ".
    const std::string mensaje = error.what();
    const std::string::size_type fin = mensaje.find("] ");
    throw OpcionInvalida(origen + ": not valid JSON: " +
                         (fin == std::string::npos ? mensaje : mensaje.substr(fin + 2)));
  }
  Lector(origen, textos).lee(documento);
}

}  // namespace microag
