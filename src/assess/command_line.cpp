#include "assess/command_line.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <sstream>

#include <filesystem>

#include <microag/problem/catalogue.hpp>
#include "assess/report.hpp"
#include "engine/number_text.hpp"

namespace microag {
namespace {

[[noreturn]] void rechaza(const std::string& opcion, const std::string& valor,
                          const std::string& aceptado) {
  throw EntradaInvalida(opcion + " " + (valor.empty() ? "''" : valor) + ": " + aceptado);
}

std::vector<std::string> separaComas(const std::string& texto) {
  std::vector<std::string> partes;
  std::istringstream entrada(texto);
  for (std::string parte; std::getline(entrada, parte, ',');) {
    partes.push_back(parte);
  }
  if (!texto.empty() && texto.back() == ',') {
    partes.emplace_back();
  }
  return partes;
}

struct Textos {
  std::vector<std::string> archivos;
  std::vector<std::string> contra;
  std::vector<std::vector<std::string>> named;  // --group NAME FILE...
  bool groupPerFolder = false;
  std::string problema;
  std::string objetivos;
  std::string frente;
  std::string punto;
  std::string nombres;
  std::string formato = "table";
  std::string alfa = "0.05";
  std::string dibujo;
  std::string tamano;
};

// The result files of the two groups and their names.
void declareGroups(CLI::App& app, Textos& t) {
  app.add_option("FILE", t.archivos,
                 "result files (text, CSV or JSON) or directories of them: the first group")
      ->type_name("");
  app.add_option(
         "--versus", t.contra,
         "a second group of files or directories (another setting), compared with the first")
      ->type_name("FILE");
  app.add_option("--group", t.named,
                 "a group of its own: its name, then its files or directories (repeat for more "
                 "groups)")
      ->type_name("NAME FILE...")
      ->expected(2, -1);
  app.add_flag("--group-per-folder", t.groupPerFolder,
               "each FILE given is a directory whose files are a group named after it");
}

// The reference front and point.
void declareReference(CLI::App& app, Textos& t) {
  app.add_option("--problem", t.problema,
                 "the catalogue's problem whose reference front and point to use (default: the "
                 "one the JSON results name)")
      ->type_name("NAME")
      ->take_last();
  app.add_option("--objectives", t.objetivos,
                 "the problem's number of objectives, for one that can scale it (default: the "
                 "files')")
      ->type_name("M")
      ->take_last();
  app.add_option("--front", t.frente,
                 "a reference front file (text, CSV or JSON) in place of a problem's")
      ->type_name("FILE")
      ->take_last();
  app.add_option("--reference-point", t.punto,
                 "the hypervolume's reference point (default: the reference's own)")
      ->type_name("R1,R2,...")
      ->take_last();
}

// The report, the test's level and the picture.
void declareReport(CLI::App& app, Textos& t) {
  app.add_option("--names", t.nombres, "the groups' names in the report and the picture")
      ->type_name("A[,B]")
      ->default_str("A,B")
      ->take_last();
  app.add_option("--format", t.formato,
                 "the report's format: table, csv, json, or the tables papers print: markdown or "
                 "latex")
      ->type_name("FORMAT")
      ->default_str(t.formato)
      ->take_last();
  app.add_option("--alpha", t.alfa, "the tests' significance level, in (0, 1)")
      ->type_name("P")
      ->default_str(t.alfa)
      ->take_last();
  app.add_option("--plot", t.dibujo,
                 "also draw the fronts into this picture (.png or .svg; needs gnuplot)")
      ->type_name("FILE")
      ->take_last();
  app.add_option("--plot-size", t.tamano,
                 "the picture's width and height (default: 800x600 for 2 objectives, room for "
                 "each plot for more)")
      ->type_name("WxH")
      ->take_last();
}

std::string helpFooter() {
  return "Indicators: hypervolume (larger is better), IGD, IGD+, additive epsilon and spacing "
         "(smaller is better). With several files, each group's median, interquartile range, "
         "minimum and maximum; with --versus, which group is better per indicator by Wilcoxon's "
         "rank-sum test. With more groups (--group) or problems (JSON results naming several), "
         "per indicator the medians with the best marked, the Kruskal-Wallis test per problem, "
         "Friedman's over the problems, and pairwise rank-sum tests Holm-corrected with "
         "Vargha and Delaney's A12.\n\nProblems (--problem): " +
         problemNames() + "\n";
}

void declaraOpciones(CLI::App& app, Textos& t) {
  declareGroups(app, t);
  declareReference(app, t);
  declareReport(app, t);
  app.set_version_flag("--version", std::string("microag-assess ") + MICROAG_VERSION);
  app.footer(helpFooter());
}

// The groups of --group: a name, then files or directories.
void readNamedGroups(const Textos& t, OrdenDeEvaluacion& o) {
  for (const std::vector<std::string>& group : t.named) {
    if (group.size() < 2) {
      throw EntradaInvalida("--group " + (group.empty() ? std::string("''") : group[0]) +
                            ": give the group's name and then its files or directories");
    }
    o.nombres.push_back(group[0]);
    o.argumentos.emplace_back(group.begin() + 1, group.end());
  }
}

// The groups' arguments and names: the files given (with --versus, two
// groups; with --group-per-folder, one group per folder), or the groups of
// --group.
void readGroups(const Textos& t, const CLI::App& app, OrdenDeEvaluacion& o) {
  const std::string help = "; run 'microag-assess --help' for the options";
  if (!t.named.empty()) {
    if (!t.archivos.empty() || app.count("--versus") > 0 || t.groupPerFolder) {
      throw EntradaInvalida(
          "--group: give every group with --group, without FILE..., --versus or "
          "--group-per-folder");
    }
    readNamedGroups(t, o);
  } else if (t.archivos.empty()) {
    throw EntradaInvalida("no result file given" + help);
  } else if (t.groupPerFolder) {
    if (app.count("--versus") > 0) {
      throw EntradaInvalida("--group-per-folder: not with --versus; give every folder as FILE");
    }
    for (const std::string& folder : t.archivos) {
      if (!std::filesystem::is_directory(folder)) {
        rechaza("--group-per-folder", folder, "each FILE must be a directory");
      }
      std::string name = std::filesystem::path(folder).lexically_normal().filename().string();
      if (name.empty()) {  // a path that ends in a separator
        name = std::filesystem::path(folder).lexically_normal().parent_path().filename().string();
      }
      o.nombres.push_back(name.empty() ? folder : name);
      o.argumentos.push_back({folder});
    }
  } else {
    o.argumentos.push_back(t.archivos);
    if (app.count("--versus") > 0) {
      if (t.contra.empty()) {
        throw EntradaInvalida("--versus: the files of the second group are missing");
      }
      o.argumentos.push_back(t.contra);
    }
    o.nombres = {"A", "B"};
    o.nombres.resize(o.argumentos.size());
  }
  if (!t.nombres.empty()) {
    const std::vector<std::string> given = separaComas(t.nombres);
    if (given.size() != o.argumentos.size()) {
      rechaza("--names", t.nombres,
              "must give " + std::to_string(o.argumentos.size()) +
                  (o.argumentos.size() == 1 ? " name" : " names") +
                  ", one per group, separated by commas");
    }
    o.nombres = given;
  }
  for (std::size_t i = 0; i < o.nombres.size(); ++i) {
    if (o.nombres[i].empty()) {
      rechaza(t.nombres.empty() ? "--group" : "--names", t.nombres,
              "a group's name must not be empty");
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (o.nombres[i] == o.nombres[j]) {
        rechaza(t.nombres.empty() ? "--group" : "--names", o.nombres[i],
                "two groups have this name; each group needs a name of its own");
      }
    }
  }
}

// The reference asked for: a problem (with its number of objectives) or a
// front file, and the reference point.
void readReference(const Textos& t, const CLI::App& app, OrdenDeEvaluacion& o) {
  o.referencia.problema = t.problema;
  o.referencia.archivoFrente = t.frente;
  if (!t.problema.empty() && !t.frente.empty()) {
    throw EntradaInvalida("--problem and --front: give one of the two, not both");
  }
  if (!t.problema.empty() && buscaProblema(t.problema) == nullptr) {
    rechaza("--problem", t.problema, "must be one of " + problemNames());
  }
  // An option given with an empty value is refused as any other bad value.
  if (app.count("--objectives") > 0) {
    long m = 0;
    if (!parseWhole(t.objetivos, m) || m < 1 || m > 1000) {
      rechaza("--objectives", t.objetivos, "must be a whole number from 1 to 1000");
    }
    if (t.problema.empty()) {
      throw EntradaInvalida("--objectives " + t.objetivos + ": only with --problem");
    }
    o.referencia.nObj = static_cast<std::size_t>(m);
  }
  if (app.count("--reference-point") > 0) {
    for (const std::string& parte : separaComas(t.punto.empty() ? "," : t.punto)) {
      double v = 0.0;
      if (!parseWhole(parte, v) || !std::isfinite(v)) {
        rechaza("--reference-point", t.punto,
                "'" + parte + "' is not a finite number; give the values separated by commas");
      }
      o.referencia.punto.push_back(v);
    }
  }
}

// The report's format and the test's significance level.
void readReport(const Textos& t, OrdenDeEvaluacion& o) {
  if (t.formato == "table") {
    o.formato = FormatoInforme::tabla;
  } else if (t.formato == "csv") {
    o.formato = FormatoInforme::csv;
  } else if (t.formato == "json") {
    o.formato = FormatoInforme::json;
  } else if (t.formato == "markdown") {
    o.formato = FormatoInforme::markdown;
  } else if (t.formato == "latex") {
    o.formato = FormatoInforme::latex;
  } else {
    rechaza("--format", t.formato, "must be table, csv, json, markdown or latex");
  }
  if (!parseWhole(t.alfa, o.alfa) || !(o.alfa > 0.0 && o.alfa < 1.0)) {
    rechaza("--alpha", t.alfa, "must be a number above 0 and below 1");
  }
}

// The picture, when asked for.
std::optional<Dibujo> readPlot(const Textos& t, const CLI::App& app) {
  if (app.count("--plot") > 0) {
    Dibujo d;
    d.archivo = t.dibujo;
    const std::string extension = t.dibujo.size() >= 4 ? t.dibujo.substr(t.dibujo.size() - 4) : "";
    if (extension != ".png" && extension != ".svg") {
      rechaza("--plot", t.dibujo, "the picture's name must end in .png or .svg");
    }
    if (const std::string reason = unwritablePicture(t.dibujo); !reason.empty()) {
      rechaza("--plot", t.dibujo, "cannot write the picture there: " + reason);
    }
    if (!t.tamano.empty()) {
      const std::size_t x = t.tamano.find('x');
      long ancho = 0;
      long alto = 0;
      if (x == std::string::npos || !parseWhole(t.tamano.substr(0, x), ancho) ||
          !parseWhole(t.tamano.substr(x + 1), alto) || ancho < 100 || alto < 100 || ancho > 10000 ||
          alto > 10000) {
        rechaza("--plot-size", t.tamano, "must be WIDTHxHEIGHT, each from 100 to 10000");
      }
      d.ancho = static_cast<int>(ancho);
      d.alto = static_cast<int>(alto);
    }
    return d;
  }
  if (app.count("--plot-size") > 0) {
    throw EntradaInvalida("--plot-size " + t.tamano + ": only with --plot");
  }
  return std::nullopt;
}

OrdenDeEvaluacion ordenDe(const Textos& t, const CLI::App& app) {
  OrdenDeEvaluacion o;
  readGroups(t, app, o);
  readReference(t, app, o);
  readReport(t, o);
  o.dibujo = readPlot(t, app);
  return o;
}

}  // namespace

LineaDeEvaluacion leeLineaDeEvaluacion(int argc, const char* const* argv) {
  CLI::App app(
      "Assesses the fronts of result files against a reference front: quality "
      "indicators, the summary of a group of runs, the comparison of two groups.",
      "microag-assess");
  Textos t;
  declaraOpciones(app, t);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, app.help()};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, app.version() + "\n"};
  } catch (const CLI::ParseError& e) {
    const std::vector<std::string> sobrantes = app.remaining();
    const std::string ayuda = "; run 'microag-assess --help' for the options";
    if (!sobrantes.empty() && sobrantes.front().rfind('-', 0) == 0) {
      throw EntradaInvalida(sobrantes.front() + ": unknown option" + ayuda);
    }
    throw EntradaInvalida(e.what() + ayuda);
  }
  return {ordenDe(t, app), ""};
}

Study evaluaOrden(const OrdenDeEvaluacion& orden) {
  try {
    std::vector<Grupo> grupos;
    for (std::size_t g = 0; g < orden.argumentos.size(); ++g) {
      Grupo grupo{orden.nombres[g], {}};
      for (const std::string& argumento : orden.argumentos[g]) {
        for (const std::string& archivo : archivosDeResultados(argumento)) {
          grupo.frentes.push_back(leeFrente(archivo));
        }
      }
      grupos.push_back(std::move(grupo));
    }
    return assessStudy(orden.referencia, std::move(grupos), orden.alfa);
  } catch (const std::runtime_error& e) {
    throw EntradaInvalida(e.what());
  }
}

std::string informe(const Study& s, FormatoInforme formato) {
  switch (formato) {
    case FormatoInforme::csv:
      return studyCSV(s);
    case FormatoInforme::json:
      return studyJSON(s);
    case FormatoInforme::markdown:
      return studyMarkdown(s);
    case FormatoInforme::latex:
      return studyLatex(s);
    case FormatoInforme::tabla:
      break;
  }
  return studyText(s);
}

}  // namespace microag
