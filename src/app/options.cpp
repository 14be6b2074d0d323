#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>
#include <sstream>

#include "app/array_index.hpp"
#include "app/config_file.hpp"
#include "app/option_refusals.hpp"
#include "app/option_table.hpp"
#include "app/option_texts.hpp"
#include "app/option_values.hpp"
#include "app/output_file.hpp"
#include "app/resume_options.hpp"
#include "app/seeds.hpp"
#include "app/variation_options.hpp"

namespace microag {

namespace {

template <typename T>
std::string comoTexto(T valor) {
  std::ostringstream texto;
  texto << valor;
  return texto.str();
}

std::string pieDeAyuda() {
  return "Defaults are the built-in configuration of the truss2 program, with the problem's own "
         "variables and number of objectives.\n\n"
         "Memory: the places of the archive (--archive) and of the population memory "
         "(--memory) are set aside as the run starts, each some 100 bytes and the size of a "
         "chromosome and its objectives: --archive 100000000 takes about 14 GB, --memory "
         "100000000 about 11 GB. A size the machine can hold is accepted.\n\n"
         "Problems (--problem):\n" +
         listaDelCatalogo();
}

// Thrown by --list-problems as soon as it is read, so that no OUTPUT_FILE is
// needed.
struct ListaPedida {};

// An option of one value, its text going into `textos`; the last one given
// counts.
CLI::Option* addValue(CLI::App& app, Textos& textos, const char* opcion, const char* ayuda,
                      const char* tipo) {
  return app.add_option(opcion, textos.valores[opcion], ayuda)->type_name(tipo)->take_last();
}

// The problem, the configuration file and the seed.
void declareRun(CLI::App& app, Textos& textos) {
  addValue(app, textos, kProblema, "the problem to optimise, from the list below", "NAME")
      ->default_str(textos.valor(kProblema));
  addValue(app, textos, kConfig,
           "read the options from a JSON file: a result of --format json, or one written by hand; "
           "the command line overrides it",
           "FILE");
  addValue(app, textos, kSemilla,
           "the seed of the generators, 0 to 4294967295: a calendar time, the run of truss2 "
           "started at that second (default: drawn from the system's entropy source)",
           "N");
}

// The engine's parameters (with their built-in values), the variations, the
// budget, the variables and the number of objectives.
void declareConfiguration(CLI::App& app, Textos& textos) {
  const Configuracion incorporada = configuracionIncorporada();
  for (const OpcionDelMotor& o : opcionesDelMotor()) {
    addValue(app, textos, o.opcion.c_str(), o.ayuda, o.entero != nullptr ? "N" : "P")
        ->default_str(o.entero != nullptr ? comoTexto(incorporada.*o.entero)
                                          : comoTexto(incorporada.*o.real));
  }
  declaraOpcionesDeVariacion(app, textos.valores);
  addValue(app, textos, kEvaluaciones,
           "the budget in evaluations instead of --cycles: the fewest whole cycles whose "
           "evaluations reach N",
           "N");
  app.add_option(kVariable, textos.variables,
                 "a decision variable: its bounds and decimal digits of precision; repeated, the "
                 "list replaces the problem's own variables")
      ->type_name("LO:HI:PREC")
      ->allow_extra_args(false);
  app.add_flag(kMismasVariables, textos.iguales, "every variable takes the first one's bounds")
      ->disable_flag_override();
  addValue(app, textos, kObjetivos, "the number of objectives, for a problem that can scale it",
           "M");
}

// The output, the runs, the checkpoints and the switches of what is printed.
void declareOutput(CLI::App& app, Textos& textos) {
  addValue(app, textos, kFormato,
           "the output file's format: text (the objective values, as truss2 writes them), csv or "
           "json (members with variables, objectives and constraint, and the run's settings)",
           "FORMAT")
      ->default_str("from OUTPUT_FILE's extension: .csv, .json, else text");
  addValue(app, textos, kCorridas,
           "R independent runs with seeds S, S+1, ...; run k writes OUTPUT_FILE with -k before "
           "its extension, or run-k.EXT into OUTPUT_FILE when it is a directory; at most 1000000",
           "R");
  addValue(app, textos, kIndiceArreglo,
           "run N of an array of runs (a Slurm job array): seed --seed + N, and N before the "
           "extension of OUTPUT_FILE",
           "N");
  addValue(app, textos, kTrabajos,
           "with --runs, the runs made at a time, each in a process of its own (default: one per "
           "processor)",
           "J");
  addValue(app, textos, kCheckpoint,
           "save the run's whole state to FILE every --checkpoint-every cycles, at the end and "
           "when interrupted, for --resume; with --runs, a file per run numbered as OUTPUT_FILE",
           "FILE");
  addValue(app, textos, kCiclosEntreCheckpoints,
           "the cycles between two checkpoints (default: the first cycle that ends a minute after "
           "the last one)",
           "N");
  addValue(app, textos, kReanuda,
           "continue the run saved in a checkpoint, with the problem, seed and options it holds "
           "(those given must agree); it goes on saving there unless --checkpoint says otherwise",
           "FILE");
  app.add_flag(kSilencioso, textos.silencioso, "no encoding summary on standard output")
      ->disable_flag_override();
  app.add_flag(kIndicadores, textos.indicadores,
               "the final front's quality indicators against the problem's reference front: a "
               "line each after the run's lines, and in a JSON result")
      ->disable_flag_override();
  app.add_flag_callback(
      "--list-problems", [] { throw ListaPedida{}; },
      "print the problems with their objectives, default variables and constraints");
  app.add_option("OUTPUT_FILE", textos.archivoSalida,
                 "the file (or, with --runs, the directory) for the final archive; - is "
                 "standard output, the report lines then going to standard error")
      ->required();
}

// The command line's options, their texts going into `textos`.
void declaraOpciones(CLI::App& app, Textos& textos) {
  declareRun(app, textos);
  declareConfiguration(app, textos);
  declareOutput(app, textos);
  app.set_version_flag("--version", std::string("microag ") + MICROAG_VERSION);
  app.footer(pieDeAyuda());
}

// The number of objectives: the problem's own, or the one asked for.
int objetivos(const Problema& problema, const Textos& textos) {
  if (!textos.dada(kObjetivos)) {
    return problema.nObj;
  }
  const std::string nombre = textos.nombre(kObjetivos);
  const int m = leeEntero(nombre, textos.valor(kObjetivos), minimo::nObj);
  if (!problema.objetivosEscalables && m != problema.nObj) {
    rechazaOpcion(nombre, textos.valor(kObjetivos),
                  problema.nombre + " has a fixed number of objectives: must be " +
                      std::to_string(problema.nObj));
  }
  return m;
}

std::vector<Variable> variables(const Problema& problema, int nObj, const Textos& textos) {
  if (textos.variables.empty()) {
    return problema.variables(nObj);
  }
  std::vector<Variable> leidas;
  for (const std::string& texto : textos.variables) {
    leidas.push_back(leeVariable(textos.nombre(kVariable), texto));
  }
  const int minimo = problema.minimoVariables(nObj);
  if (leidas.size() < static_cast<std::size_t>(minimo)) {
    rechazaOpcion(textos.nombre(kVariable), "(" + std::to_string(leidas.size()) + " given)",
                  problema.nombre + " needs at least " + std::to_string(minimo) + " variables");
  }
  // PREC counts decimal digits; the engine refuses a variable that gets no
  // digit once the rest is checked. With --same-variables only the first
  // one's bounds and precision are used.
  for (std::size_t i = 0; i < (textos.iguales ? 1 : leidas.size()); ++i) {
    if (leidas[i].precision < 0) {
      rechazaOpcion(textos.nombre(kVariable), textos.variables[i],
                    "PREC, the decimal digits of precision, must be 0 or more");
    }
  }
  return leidas;
}

// A note when --same-variables makes later --variable values count only as
// variables.
void avisaVariablesIgnoradas(const Textos& textos, std::vector<std::string>& avisos) {
  const bool distintas =
      std::any_of(textos.variables.begin(), textos.variables.end(),
                  [&](const std::string& v) { return v != textos.variables.front(); });
  if (textos.iguales && distintas) {
    avisos.push_back(textos.nombre(kMismasVariables) +
                     ": every variable takes the first one's bounds and precision; the other " +
                     std::to_string(textos.variables.size() - 1) +
                     " --variable values only set the number of variables");
  }
}

// The cycles that reach the budget, for a configuration that is otherwise
// valid.
int ciclosDelPresupuesto(const Configuracion& c, std::int64_t evaluaciones, const Textos& textos) {
  const std::string nombre = textos.nombre(kEvaluaciones);
  const std::string texto = textos.valor(kEvaluaciones);
  const std::int64_t ciclos = ciclosParaEvaluaciones(c, evaluaciones);
  if (ciclos < 0) {
    rechazaOpcion(nombre, texto,
                  "a run without micro-generations makes only the " +
                      std::to_string(evaluacionesIniciales(c)) +
                      " evaluations before its first cycle");
  }
  if (ciclos > std::numeric_limits<int>::max()) {
    rechazaOpcion(nombre, texto,
                  "needs " + std::to_string(ciclos) + " cycles, more than the 2147483647 of a run");
  }
  return static_cast<int>(ciclos);
}

// --checkpoint and --checkpoint-every, which a resumed run may give anew.
void leeCheckpoints(const Textos& textos, Opciones& o) {
  // A resumed run saves into the checkpoint it resumes, unless told otherwise.
  const char* opcion = textos.dada(kCheckpoint) ? kCheckpoint : kReanuda;
  if (textos.dada(opcion)) {
    const std::string ruta = textos.valor(opcion);
    if (ruta == kSalidaEstandar || ruta.empty()) {
      rechazaOpcion(textos.nombre(opcion), ruta, "must name a file");
    }
    if (ruta == textos.archivoSalida) {
      rechazaOpcion(textos.nombre(opcion), ruta,
                    "is the output file: the checkpoint needs a file of its own");
    }
    o.checkpoint = ruta;
  }
  if (textos.dada(kCiclosEntreCheckpoints)) {
    o.ciclosEntreCheckpoints =
        leeEntero(textos.nombre(kCiclosEntreCheckpoints), textos.valor(kCiclosEntreCheckpoints), 1);
    if (!o.checkpoint) {
      rechazaOpcion(textos.nombre(kCiclosEntreCheckpoints), textos.valor(kCiclosEntreCheckpoints),
                    "needs --checkpoint FILE");
    }
  }
}

// What cannot go with --resume, a single run saved whole, or with the
// output on standard output; checked before the checkpoint is read.
void exigeCombinacionesValidas(const Textos& textos) {
  if (textos.dada(kReanuda) && textos.valor(kReanuda) == textos.archivoSalida) {
    rechazaOpcion(kReanuda, textos.valor(kReanuda),
                  "is the output file: the result needs a file of its own");
  }
  for (const char* opcion : {kCorridas, kIndiceArreglo}) {
    if (textos.dada(kReanuda) && textos.dada(opcion)) {
      rechazaOpcion(textos.nombre(opcion), textos.valor(opcion),
                    "cannot go with --resume: a checkpoint holds one run, with its own seed");
    }
  }
  if (textos.dada(kCorridas) && textos.archivoSalida == kSalidaEstandar) {
    rechazaOpcion(textos.nombre(kCorridas), textos.valor(kCorridas),
                  "writes a file per run: OUTPUT_FILE must be a file or a directory, not - "
                  "(standard output)");
  }
}

// The run's own settings: the seed, the budget, the format and the runs.
void leeAjustes(const Textos& textos, Opciones& o) {
  if (textos.dada(kSemilla)) {
    o.semilla = leeSemilla(textos.nombre(kSemilla), textos.valor(kSemilla));
  }
  if (textos.dada(kEvaluaciones)) {
    if (textos.dada("--cycles")) {
      rechazaOpcion(textos.nombre(kEvaluaciones), textos.valor(kEvaluaciones),
                    "give --cycles or --evaluations, not both");
    }
    o.evaluaciones = leeEntero64(textos.nombre(kEvaluaciones), textos.valor(kEvaluaciones), 1);
  }
  // Without --format, the output file's extension names it: .csv and .json,
  // anything else text.
  o.formato = formatFromFileName(textos.archivoSalida);
  if (textos.dada(kFormato)) {
    const std::optional<Formato> formato = formatoDeNombre(textos.valor(kFormato));
    if (!formato) {
      rechazaOpcion(textos.nombre(kFormato), textos.valor(kFormato),
                    "must be one of text, csv, json");
    }
    o.formato = *formato;
  }
  if (textos.dada(kCorridas)) {
    o.corridas = leeEntero(textos.nombre(kCorridas), textos.valor(kCorridas), 1);
    static_assert(kMaxStudyRuns == 1000000, "--runs's help names the largest");
    if (*o.corridas > kMaxStudyRuns) {
      rechazaOpcion(textos.nombre(kCorridas), textos.valor(kCorridas),
                    "a study makes at most " + std::to_string(kMaxStudyRuns) +
                        " runs: each needs a generator stream of its own, and the generators' "
                        "single-precision seed gives ever fewer new ones past that (give "
                        "more studies other --seed values, or use --array-index)");
    }
  }
  leeCheckpoints(textos, o);
  if (textos.dada(kTrabajos)) {
    o.trabajos = leeEntero(textos.nombre(kTrabajos), textos.valor(kTrabajos), 1);
    if (!o.corridas) {
      rechazaOpcion(textos.nombre(kTrabajos), textos.valor(kTrabajos),
                    "needs --runs: a single run takes one process");
    }
  }
}

Opciones opcionesDe(const Textos& textos, std::vector<std::string>& avisos) {
  Opciones o;
  o.problema = buscaProblema(textos.valor(kProblema));
  if (o.problema == nullptr) {
    rechazaOpcion(textos.nombre(kProblema), textos.valor(kProblema),
                  "must be one of " + problemNames());
  }
  Configuracion& c = o.configuracion;
  c = configuracionIncorporada();
  c.nObj = objetivos(*o.problema, textos);
  c.variables = variables(*o.problema, c.nObj, textos);
  c.iguales = textos.iguales ? 1 : 0;
  aplicaPresetDado(textos.valores, textos.dadas, c);
  for (const OpcionDelMotor& d : opcionesDelMotor()) {
    if (!textos.dada(d.opcion) || aplicaPorLongitud(d.opcion, textos.valor(d.opcion), c)) {
      continue;
    }
    if (d.entero != nullptr) {
      c.*d.entero = leeEntero(textos.nombre(d.opcion), textos.valor(d.opcion), d.minimo);
    } else {
      c.*d.real = leeReal(textos.nombre(d.opcion), textos.valor(d.opcion));
    }
  }
  aplicaEleccionesDadas(textos.valores, textos.dadas, c);
  leeAjustes(textos, o);
  try {
    // The problems decode every variable they are given. (truss2's own two
    // variables that get no digit are never decoded.)
    // Every variable the user gives must decode; those of a file (a result or
    // a checkpoint given back) that are the problem's own are the engine's, as
    // every file written holds them (truss2's two variables without digits).
    const bool ownFromFile = textos.origen.count(kVariable) > 0 &&
                             c.variables == o.problema->variables(c.nObj);
    validaConfiguracion(c, textos.variables.empty() || ownFromFile ? VariableDigits::unchecked
                                                                   : VariableDigits::required);
  } catch (const ConfiguracionInvalida& rechazo) {
    throw traduceRechazo(rechazo, textos);
  }
  if (o.evaluaciones) {
    c.nCiclos = ciclosDelPresupuesto(c, *o.evaluaciones, textos);
  }
  avisaVariablesIgnoradas(textos, avisos);
  o.silencioso = textos.silencioso;
  o.indicadores = textos.indicadores;
  o.archivoSalida = textos.archivoSalida;
  if (textos.dada(kIndiceArreglo)) {
    if (o.corridas) {
      rechazaOpcion(textos.nombre(kIndiceArreglo), textos.valor(kIndiceArreglo),
                    "is one run of an array: give --runs or --array-index, not both");
    }
    aplicaIndiceDeArreglo(o, textos.valor(kIndiceArreglo));
  }
  return o;
}

}  // namespace

LineaDeOrdenes leeLineaDeOrdenes(int argc, const char* const* argv) {
  CLI::App app(
      "Runs of the micro genetic algorithm on a problem of the catalogue; the final Pareto "
      "archive goes to OUTPUT_FILE.",
      "microag");
  Textos textos;
  textos.valores[kProblema] = catalogo().front().nombre;
  declaraOpciones(app, textos);
  const std::vector<std::string> argumentos(argv + std::min(argc, 1), argv + argc);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, app.help(), {}};
  } catch (const ListaPedida&) {
    return {std::nullopt, listaDelCatalogo(), {}};
  } catch (const CLI::CallForVersion& version) {
    return {std::nullopt, std::string(version.what()) + "\n", {}};
  } catch (const CLI::ParseError& error) {
    throw traduceErrorDeLectura(app, error, argumentos);
  }
  if (const std::optional<OpcionInvalida> faltante =
          valorQueEsOpcion(app, "; run '" + app.get_name() + " --help' for the options")) {
    throw *faltante;
  }
  for (const CLI::Option* opcion : app.get_options()) {
    if (opcion->count() > 0) {
      textos.dadas.insert(opcion->get_name());
    }
  }
  if (textos.dada(kConfig)) {
    leeArchivoDeConfiguracion(textos.valor(kConfig), textos);
  }
  exigeCombinacionesValidas(textos);
  std::optional<CheckpointLeido> reanudacion;
  if (textos.dada(kReanuda)) {
    // After the file of --config: what the command line and that file give
    // must agree with the run saved.
    reanudacion = leeCheckpoint(textos.valor(kReanuda), textos);
  }
  LineaDeOrdenes linea;
  linea.opciones = opcionesDe(textos, linea.avisos);
  if (reanudacion) {
    exigeLaCorridaDelCheckpoint(*linea.opciones, *reanudacion, textos);
    linea.opciones->reanudacion = std::move(reanudacion);
  }
  return linea;
}

}  // namespace microag
