#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <vector>

#include "app/array_index.hpp"
#include "app/option_values.hpp"
#include "app/variation_options.hpp"
#include "encoding/Representacion.hpp"

namespace microag {

namespace {

// An option that sets one engine parameter of the configuration directly.
struct OpcionDelMotor {
  const char* opcion;
  const char* parametro;  // the engine's name, as ConfiguracionInvalida gives it
  const char* ayuda;
  int Configuracion::*entero;   // the field, when it is an int
  double Configuracion::*real;  // the field, when it is a double
};

const OpcionDelMotor kOpcionesDelMotor[] = {
    {"--cycles", "nCiclos", "cycles of the run", &Configuracion::nCiclos, nullptr},
    {"--micro-generations", "nGenMicro", "micro-generations per cycle", &Configuracion::nGenMicro,
     nullptr},
    {"--population", "tamPob", "micro-population size (even)", &Configuracion::tamPob, nullptr},
    {"--crossover", "pCruza", "crossover probability of a pair", nullptr, &Configuracion::pCruza},
    {"--mutation", "pMuta",
     "mutation probability of a gene, or K/L: K over the chromosome's length L", nullptr,
     &Configuracion::pMuta},
    {"--archive", "tamPareto", "capacity of the Pareto archive", &Configuracion::tamPareto,
     nullptr},
    {"--memory", "tamMemoria", "size of the population memory", &Configuracion::tamMemoria,
     nullptr},
    {"--divisions", "nDivisiones", "grid divisions per objective", &Configuracion::nDivisiones,
     nullptr},
    {"--base", "base", "digits of a gene (2: Gray-coded binary)", &Configuracion::base, nullptr},
    {"--elitism-period", "periodoElitismo", "cycles between refills of the memory from the archive",
     &Configuracion::periodoElitismo, nullptr},
    {"--non-replaceable", "pNoReemplazable", "share of the memory that is never replaced", nullptr,
     &Configuracion::pNoReemplazable},
    {"--variable-resets", "nReinicios",
     "expected variables of a child drawn anew after its mutation (0: none)", nullptr,
     &Configuracion::nReinicios},
};

constexpr const char* kVariable = "--variable";
constexpr const char* kObjetivos = "--objectives";

// The option behind an engine parameter that no entry of kOpcionesDelMotor
// sets, or "" for none.
std::string opcionDelParametro(const std::string& parametro) {
  if (const std::string opcion = opcionDeVariacion(parametro); !opcion.empty()) {
    return opcion;
  }
  if (parametro == "nObj") {
    return kObjetivos;
  }
  if (parametro == "ngenes" || parametro == "nBits" || parametro.rfind("variable ", 0) == 0) {
    return kVariable;
  }
  return "";
}

template <typename T>
std::string comoTexto(T valor) {
  std::ostringstream texto;
  texto << valor;
  return texto.str();
}

// The text with every whole word `palabra` replaced by `por`.
std::string reemplazaPalabra(std::string texto, const std::string& palabra,
                             const std::string& por) {
  const auto esDeNombre = [&texto](std::string::size_type i) {
    return i < texto.size() && std::isalnum(static_cast<unsigned char>(texto[i])) != 0;
  };
  for (auto i = texto.find(palabra); i != std::string::npos; i = texto.find(palabra, i)) {
    if ((i > 0 && esDeNombre(i - 1)) || esDeNombre(i + palabra.size())) {
      i += palabra.size();
      continue;
    }
    texto.replace(i, palabra.size(), por);
    i += por.size();
  }
  return texto;
}

// What the command line gave, as text, before it is read into values.
struct Textos {
  std::string problema;
  std::string objetivos;
  std::string semilla;
  std::string indiceArreglo;
  std::vector<std::string> variables;
  bool iguales = false;
  bool silencioso = false;
  std::string archivoSalida;
  std::vector<std::string> delMotor = std::vector<std::string>(std::size(kOpcionesDelMotor));
  TextosDeVariacion variacion;
  std::set<std::string> dadas;  // the options that were given, by name

  bool dada(const std::string& opcion) const { return dadas.count(opcion) > 0; }
};

// The engine's refusal in the command line's terms: the option instead of the
// parameter, the text given for it (or the value in effect), and what the
// engine accepts, with the engine's names of parameters replaced by options.
OpcionInvalida traduceRechazo(const ConfiguracionInvalida& rechazo, const Textos& textos) {
  std::string valor = rechazo.valor();
  std::string aceptado = rechazo.aceptado();

  std::string opcion = opcionDelParametro(rechazo.parametro());
  for (std::size_t i = 0; i < std::size(kOpcionesDelMotor); ++i) {
    const OpcionDelMotor& o = kOpcionesDelMotor[i];
    if (rechazo.parametro() == o.parametro) {
      opcion = o.opcion;
      if (textos.dada(o.opcion)) {
        valor = textos.delMotor[i];
      }
    }
    aceptado = reemplazaPalabra(aceptado, o.parametro, o.opcion);
  }
  aceptado = reemplazaPalabra(aceptado, "nObj", kObjetivos);

  if (rechazo.parametro() == "nObj" && textos.dada(kObjetivos)) {
    valor = textos.objetivos;
  } else if (rechazo.parametro() == "nBits") {
    valor = "(a chromosome of " + valor + " genes)";
  } else if (rechazo.parametro().rfind("variable ", 0) == 0 && !textos.variables.empty()) {
    valor = textos.variables[std::stoul(rechazo.parametro().substr(9))];
  }
  if (opcion.empty()) {
    opcion = rechazo.parametro();
  }
  return OpcionInvalida(opcion + " " + valor + ": " + aceptado);
}

std::string listaDeProblemas() {
  std::string lista;
  for (const Problema& p : catalogo()) {
    lista += (lista.empty() ? "" : ", ") + p.nombre;
  }
  return lista;
}

std::string pieDeAyuda() {
  return "Defaults are the built-in configuration of the truss2 program, with the problem's own "
         "variables and number of objectives.\n\nProblems (--problem):\n" +
         listaDelCatalogo();
}

// Thrown by --list-problems as soon as it is read, so that no OUTPUT_FILE is
// needed.
struct ListaPedida {};

// The command line's options, their texts going into `textos`.
void declaraOpciones(CLI::App& app, Textos& textos) {
  const Configuracion incorporada = configuracionIncorporada();
  app.add_option("--problem", textos.problema, "the problem to optimise, from the list below")
      ->type_name("NAME")
      ->default_str(textos.problema)
      ->take_last();
  app.add_option("--seed", textos.semilla,
                 "the calendar time with which the generators are seeded, 0 to 4294967295 "
                 "(default: the current time)")
      ->type_name("N")
      ->take_last();
  app.add_option("--array-index", textos.indiceArreglo,
                 "run N of an array of runs (a Slurm job array): seed --seed + N, and N before "
                 "the extension of OUTPUT_FILE")
      ->type_name("N")
      ->take_last();
  for (std::size_t i = 0; i < std::size(kOpcionesDelMotor); ++i) {
    const OpcionDelMotor& o = kOpcionesDelMotor[i];
    app.add_option(o.opcion, textos.delMotor[i], o.ayuda)
        ->type_name(o.entero != nullptr ? "N" : "P")
        ->default_str(o.entero != nullptr ? comoTexto(incorporada.*o.entero)
                                          : comoTexto(incorporada.*o.real))
        ->take_last();
  }
  declaraOpcionesDeVariacion(app, textos.variacion);
  app.add_option(kVariable, textos.variables,
                 "a decision variable: its bounds and decimal digits of precision; repeated, the "
                 "list replaces the problem's own variables")
      ->type_name("LO:HI:PREC")
      ->allow_extra_args(false);
  app.add_flag("--same-variables", textos.iguales, "every variable takes the first one's bounds");
  app.add_option(kObjetivos, textos.objetivos,
                 "the number of objectives, for a problem that can scale it")
      ->type_name("M")
      ->take_last();
  app.add_flag("--quiet", textos.silencioso, "no encoding summary on standard output");
  app.add_flag_callback(
      "--list-problems", [] { throw ListaPedida{}; },
      "print the problems with their objectives, default variables and constraints");
  app.add_option("OUTPUT_FILE", textos.archivoSalida, "the file for the final archive")->required();
  app.set_version_flag("--version", std::string("microag ") + MICROAG_VERSION);
  app.footer(pieDeAyuda());
}

// A refusal of CLI11's: an unknown option, a missing value, a missing or
// extra argument.
OpcionInvalida traduceErrorDeLectura(const CLI::App& app, const CLI::ParseError& error) {
  const std::string ayuda = "; run '" + app.get_name() + " --help' for the options";
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // CLI11 names the option first: "<option>: 1 required N missing".
    const std::string mensaje = error.what();
    return OpcionInvalida(mensaje.substr(0, mensaje.find(':')) + ": the value is missing" + ayuda);
  }
  const std::vector<std::string> sobrantes = app.remaining();
  if (!sobrantes.empty() && sobrantes.front().rfind('-', 0) == 0) {
    return OpcionInvalida(sobrantes.front() + ": unknown option" + ayuda);
  }
  if (!sobrantes.empty()) {
    return OpcionInvalida(sobrantes.front() + ": unexpected argument; OUTPUT_FILE is the only one");
  }
  return OpcionInvalida(error.what() + ayuda);
}

// The number of objectives: the problem's own, or the one asked for.
int objetivos(const Problema& problema, const Textos& textos) {
  if (!textos.dada(kObjetivos)) {
    return problema.nObj;
  }
  const int m = leeEntero(kObjetivos, textos.objetivos);
  if (!problema.objetivosEscalables && m != problema.nObj) {
    rechazaOpcion(kObjetivos, textos.objetivos,
                  problema.nombre + " has a fixed number of objectives: must be " +
                      std::to_string(problema.nObj));
  }
  // The catalogue's variables and minimoVariables expect at least one.
  if (m < 1) {
    rechazaOpcion(kObjetivos, textos.objetivos, "must be at least 1");
  }
  return m;
}

std::vector<Variable> variables(const Problema& problema, int nObj, const Textos& textos) {
  if (textos.variables.empty()) {
    return problema.variables(nObj);
  }
  std::vector<Variable> leidas;
  for (const std::string& texto : textos.variables) {
    leidas.push_back(leeVariable(kVariable, texto));
  }
  const int minimo = problema.minimoVariables(nObj);
  if (leidas.size() < static_cast<std::size_t>(minimo)) {
    rechazaOpcion(kVariable, "(" + std::to_string(leidas.size()) + " given)",
                  problema.nombre + " needs at least " + std::to_string(minimo) + " variables");
  }
  return leidas;
}

// The problems decode every variable they are given: one that yields no digit
// would decode to 0/0. (truss2's own two such variables are never decoded.)
void exigeDigitos(const Configuracion& c, const Textos& textos) {
  for (std::size_t i = 0; i < textos.variables.size(); ++i) {
    const Variable& v = c.variables[i];
    if (Representacion::cuentaDigitos(v.linf, v.lsup, v.precision, c.base) == 0) {
      rechazaOpcion(kVariable, textos.variables[i],
                    "must give at least one digit: HI - LO must be at least 10^-PREC");
    }
  }
}

Opciones opcionesDe(const Textos& textos) {
  Opciones o;
  o.problema = buscaProblema(textos.problema);
  if (o.problema == nullptr) {
    rechazaOpcion("--problem", textos.problema, "must be one of " + listaDeProblemas());
  }
  Configuracion& c = o.configuracion;
  c = configuracionIncorporada();
  c.nObj = objetivos(*o.problema, textos);
  c.variables = variables(*o.problema, c.nObj, textos);
  c.iguales = textos.iguales ? 1 : 0;
  aplicaPresetDado(textos.variacion, textos.dadas, c);
  for (std::size_t i = 0; i < std::size(kOpcionesDelMotor); ++i) {
    const OpcionDelMotor& d = kOpcionesDelMotor[i];
    if (!textos.dada(d.opcion) || aplicaPorLongitud(d.opcion, textos.delMotor[i], c)) {
      continue;
    }
    if (d.entero != nullptr) {
      c.*d.entero = leeEntero(d.opcion, textos.delMotor[i]);
    } else {
      c.*d.real = leeReal(d.opcion, textos.delMotor[i]);
    }
  }
  aplicaEleccionesDadas(textos.variacion, textos.dadas, c);
  if (textos.dada("--seed")) {
    o.semilla = leeSemilla("--seed", textos.semilla);
  }
  try {
    validaConfiguracion(c);
  } catch (const ConfiguracionInvalida& rechazo) {
    throw traduceRechazo(rechazo, textos);
  }
  exigeDigitos(c, textos);
  o.silencioso = textos.silencioso;
  o.archivoSalida = textos.archivoSalida;
  if (textos.dada("--array-index")) {
    aplicaIndiceDeArreglo(o, textos.indiceArreglo);
  }
  return o;
}

}  // namespace

LineaDeOrdenes leeLineaDeOrdenes(int argc, const char* const* argv) {
  CLI::App app(
      "One run of the micro genetic algorithm on a problem of the catalogue; the "
      "objective vectors of the final Pareto archive go to OUTPUT_FILE.",
      "microag");
  Textos textos;
  textos.problema = catalogo().front().nombre;
  declaraOpciones(app, textos);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, app.help()};
  } catch (const ListaPedida&) {
    return {std::nullopt, listaDelCatalogo()};
  } catch (const CLI::CallForVersion& version) {
    return {std::nullopt, std::string(version.what()) + "\n"};
  } catch (const CLI::ParseError& error) {
    throw traduceErrorDeLectura(app, error);
  }
  for (const CLI::Option* opcion : app.get_options()) {
    if (opcion->count() > 0) {
      textos.dadas.insert(opcion->get_name());
    }
  }
  return {opcionesDe(textos), ""};
}

}  // namespace microag
