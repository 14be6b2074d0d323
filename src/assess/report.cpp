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

// The two groups' comparison: each indicator's medians, the better group,
// A12 and the test's p-value.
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
    << e.grupos[0].nombre << " vs " << e.grupos[1].nombre
    << ": Wilcoxon rank-sum test, two-sided, alpha " << seisCifras(e.alfa) << "\n"
    << ajustaIzquierda("indicator", 13) << ajustaDerecha(medianaA, anchoA)
    << ajustaDerecha(medianaB, anchoB) << "  " << ajustaIzquierda("better", anchoMejor)
    << ajustaDerecha("A12", 9) << ajustaDerecha("p-value", 11) << "\n";
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    const ComparacionIndicador& c = comparison[i];
    t << ajustaIzquierda(indicadores[i].nombre, 13)
      << ajustaDerecha(seisCifras(e.grupos[0].resumen[i].mediana), anchoA)
      << ajustaDerecha(seisCifras(e.grupos[1].resumen[i].mediana), anchoB) << "  "
      << ajustaIzquierda(
             c.mejor < 0 ? "neither" : e.grupos[static_cast<std::size_t>(c.mejor)].nombre,
             anchoMejor)
      << ajustaDerecha(seisCifras(c.a12), 9) << ajustaDerecha(seisCifras(c.prueba.p), 11)
      << (c.prueba.exacta ? "" : " (normal approximation)") << "\n";
  }
}

std::string digits(double v, int significant) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", significant, v);
  return text;
}

// A cell of a printed table: its text, and whether it is the best of its row
// or significantly worse than it.
struct Cell {
  std::string text;
  bool best = false;
  bool worse = false;
};

using Rows = std::vector<std::vector<Cell>>;

std::string pairName(const Study& s, const PairComparison& p) {
  return s.groupNames[p.first] + " vs " + s.groupNames[p.second];
}

// What an indicator's table says, for its caption.
std::string medianCaption(const Study& s, std::size_t i) {
  const DescripcionIndicador& d = descripcionIndicadores()[i];
  return d.nombre + std::string(d.mayorEsMejor ? " (larger is better)" : " (smaller is better)") +
         ": median (interquartile range) per problem and group; the best median marked, and the "
         "groups significantly worse than it by the Holm-corrected rank-sum test at alpha " +
         seisCifras(s.alpha);
}

std::string pairCaption(const Study& s, std::size_t i) {
  return std::string(descripcionIndicadores()[i].nombre) +
         ": pairwise Wilcoxon rank-sum tests, two-sided, p-values Holm-corrected per problem "
         "(A12: the probability that the first group's value is the larger); p below alpha " +
         seisCifras(s.alpha) + " marked";
}

// The table of an indicator's medians: a row per problem with the
// within-problem test's p-value, and the Friedman mean ranks.
Rows medianRows(const Study& s, std::size_t i) {
  const IndicatorTable& table = s.tables[i];
  const std::size_t k = s.groupNames.size();
  Rows rows;
  std::vector<Cell> header = {{"problem"}};
  for (const std::string& name : s.groupNames) {
    header.push_back({name});
  }
  if (k == 2) {
    header.push_back({"p (rank-sum)"});
  } else if (k > 2) {
    header.push_back({"p (Kruskal-Wallis)"});
  }
  rows.push_back(header);
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const Evaluacion& e = s.problems[p];
    const ProblemTable& t = table.problems[p];
    std::vector<Cell> row = {{e.referencia.nombre}};
    for (std::size_t g = 0; g < k; ++g) {
      const Resumen& r = e.grupos[g].resumen[i];
      const bool best = std::find(t.best.begin(), t.best.end(), g) != t.best.end();
      row.push_back(
          {seisCifras(r.mediana) + " (" + digits(r.rangoIntercuartil, 2) + ")", best, t.worse[g]});
    }
    if (k == 2) {
      row.push_back({seisCifras(t.pairs[0].test.p)});
    } else if (k > 2) {
      row.push_back({seisCifras(t.kruskalWallis->p)});
    }
    rows.push_back(row);
  }
  if (table.friedman) {
    std::vector<Cell> row = {{"mean rank"}};
    const std::vector<double>& ranks = table.friedman->meanRanks;
    const double least = *std::min_element(ranks.begin(), ranks.end());
    for (const double r : ranks) {
      row.push_back({digits(r, 3), r == least});
    }
    row.push_back({"Friedman p " + seisCifras(table.friedman->test.p)});
    rows.push_back(row);
  }
  return rows;
}

// The pairwise tests of an indicator: a row per pair, a column per problem.
Rows pairRows(const Study& s, std::size_t i) {
  Rows rows;
  std::vector<Cell> header = {{"pair"}};
  for (const Evaluacion& e : s.problems) {
    header.push_back({e.referencia.nombre});
  }
  rows.push_back(header);
  const std::vector<PairComparison>& first = s.tables[i].problems.front().pairs;
  for (std::size_t q = 0; q < first.size(); ++q) {
    std::vector<Cell> row = {{pairName(s, first[q])}};
    for (const ProblemTable& t : s.tables[i].problems) {
      const PairComparison& c = t.pairs[q];
      row.push_back({seisCifras(c.holmP) + " (A12 " + digits(c.a12, 3) + ")", c.holmP < s.alpha});
    }
    rows.push_back(row);
  }
  return rows;
}

// Plain text, the columns aligned: * the best, - significantly worse.
std::string textOf(const Rows& rows) {
  std::vector<std::size_t> widths;
  const auto shown = [](const Cell& c) { return c.text + (c.best ? "*" : c.worse ? "-" : ""); };
  for (const std::vector<Cell>& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], shown(row[c]).size() + 2);
    }
  }
  std::string text;
  for (const std::vector<Cell>& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += c == 0 ? ajustaIzquierda(shown(row[c]), widths[c])
                     : ajustaDerecha(shown(row[c]), widths[c]);
    }
    text += line + "\n";
  }
  return text;
}

void writeStudyTables(std::ostream& t, const Study& s) {
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    t << "\n" << medianCaption(s, i) << " (* the best, - worse)\n" << textOf(medianRows(s, i));
    if (s.groupNames.size() > 2 || (s.groupNames.size() == 2 && s.problems.size() > 1)) {
      t << "\n" << pairCaption(s, i) << " with *\n" << textOf(pairRows(s, i));
    }
  }
}

std::string referenceLine(const Evaluacion& e) {
  const Referencia& r = e.referencia.referencia;
  return e.referencia.nombre + " (" + std::to_string(r.frente.tam()) +
         (r.frente.tam() == 1 ? " point" : " points") + "), reference point (" +
         puntoEnTexto(r.punto) + ")";
}

std::string markdownEscape(const std::string& s) {
  std::string escaped;
  for (const char c : s) {
    if (c == '|' || c == '*' || c == '_' || c == '\\' || c == '`') {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string markdownOf(const Rows& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += "|";
    for (const Cell& c : rows[r]) {
      const std::string cell = markdownEscape(c.text);
      text += " " + (c.best ? "**" + cell + "**" : cell) + (c.worse ? " †" : "") + " |";
    }
    text += "\n";
    if (r == 0) {
      text += "|---|";
      for (std::size_t c = 1; c < rows[0].size(); ++c) {
        text += "---:|";
      }
      text += "\n";
    }
  }
  return text;
}

std::string latexEscape(const std::string& s) {
  std::string escaped;
  for (const char c : s) {
    switch (c) {
      case '\\':
        escaped += "\\textbackslash{}";
        break;
      case '~':
        escaped += "\\textasciitilde{}";
        break;
      case '^':
        escaped += "\\textasciicircum{}";
        break;
      case '&':
      case '%':
      case '$':
      case '#':
      case '_':
      case '{':
      case '}':
        escaped += std::string("\\") + c;
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string latexOf(const Rows& rows, const std::string& caption) {
  std::string text = "\\begin{table}[htbp]\n\\centering\n\\caption{" + latexEscape(caption) +
                     "}\n\\begin{tabular}{l" + std::string(rows[0].size() - 1, 'r') +
                     "}\n\\hline\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      const std::string escaped = latexEscape(cell.text);
      text += (c == 0 ? "" : " & ") + (cell.best ? "\\textbf{" + escaped + "}" : escaped) +
              (cell.worse ? "$^{\\dagger}$" : "");
    }
    text += " \\\\\n";
    if (r == 0 || r + 1 == rows.size()) {
      text += "\\hline\n";
    }
  }
  return text + "\\end{tabular}\n\\end{table}\n";
}

bool hasPairTables(const Study& s) {
  return s.groupNames.size() >= 2;
}

json referenceJSON(const Evaluacion& e) {
  const Referencia& r = e.referencia.referencia;
  return {{"name", e.referencia.nombre},
          {"points", r.frente.tam()},
          {"reference_point", r.punto},
          {"origin", r.origen}};
}

json groupsJSON(const Evaluacion& e) {
  const auto& indicadores = descripcionIndicadores();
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
  return grupos;
}

json comparisonJSON(const Evaluacion& e) {
  json porIndicador;
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    const ComparacionIndicador& c = (*e.comparacion)[i];
    porIndicador[descripcionIndicadores()[i].nombre] = {
        {"better",
         c.mejor < 0 ? json(nullptr) : json(e.grupos[static_cast<std::size_t>(c.mejor)].nombre)},
        {"p_value", c.prueba.p},
        {"u", c.prueba.u},
        {"exact", c.prueba.exacta},
        {"a12", c.a12}};
  }
  return {{"test", "Wilcoxon rank-sum, two-sided"},
          {"groups", {e.grupos[0].nombre, e.grupos[1].nombre}},
          {"alpha", e.alfa},
          {"indicators", porIndicador}};
}

json testJSON(const ChiSquaredTest& t) {
  return {{"statistic", t.statistic}, {"degrees_of_freedom", t.degreesOfFreedom}, {"p_value", t.p}};
}

// Per indicator: per problem the medians, the best and the worse groups, the
// Kruskal-Wallis test and the pairwise tests; the Friedman test over them.
json tablesJSON(const Study& s) {
  json tables;
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    const IndicatorTable& table = s.tables[i];
    json problems = json::array();
    for (std::size_t p = 0; p < s.problems.size(); ++p) {
      const ProblemTable& t = table.problems[p];
      json medians;
      json best = json::array();
      json worse = json::array();
      for (std::size_t g = 0; g < s.groupNames.size(); ++g) {
        medians[s.groupNames[g]] = numeroJSON(s.problems[p].grupos[g].resumen[i].mediana);
        if (t.worse[g]) {
          worse.push_back(s.groupNames[g]);
        }
      }
      for (const std::size_t g : t.best) {
        best.push_back(s.groupNames[g]);
      }
      json pairs = json::array();
      for (const PairComparison& c : t.pairs) {
        pairs.push_back(
            {{"groups", {s.groupNames[c.first], s.groupNames[c.second]}},
             {"p_value", c.test.p},
             {"holm_p_value", c.holmP},
             {"exact", c.test.exacta},
             {"a12", c.a12},
             {"effect", effectSizeWord(c.a12)},
             {"better", c.better < 0 ? json(nullptr)
                                     : json(s.groupNames[static_cast<std::size_t>(c.better)])}});
      }
      problems.push_back(
          {{"problem", s.problems[p].referencia.nombre},
           {"medians", medians},
           {"best", best},
           {"worse", worse},
           {"kruskal_wallis", t.kruskalWallis ? testJSON(*t.kruskalWallis) : json(nullptr)},
           {"pairs", pairs}});
    }
    json entry = {{"larger_is_better", descripcionIndicadores()[i].mayorEsMejor},
                  {"problems", problems}};
    if (table.friedman) {
      json ranks;
      for (std::size_t g = 0; g < s.groupNames.size(); ++g) {
        ranks[s.groupNames[g]] = table.friedman->meanRanks[g];
      }
      entry["friedman"] = testJSON(table.friedman->test);
      entry["friedman"]["mean_ranks"] = ranks;
    } else {
      entry["friedman"] = nullptr;
    }
    tables[descripcionIndicadores()[i].nombre] = entry;
  }
  return tables;
}

}  // namespace

std::string studyText(const Study& s) {
  std::ostringstream t;
  for (const Evaluacion& e : s.problems) {
    if (&e != &s.problems.front()) {
      t << "\n";
    }
    writeReference(t, e);
    const std::size_t anchoArchivo = fileColumnWidth(e);
    for (const GrupoEvaluado& g : e.grupos) {
      writeGroup(t, g, anchoArchivo);
    }
  }
  if (s.problems.size() == 1 && s.groupNames.size() <= 2) {
    if (s.problems[0].comparacion) {
      writeComparison(t, s.problems[0], *s.problems[0].comparacion);
    }
  } else {
    writeStudyTables(t, s);
  }
  return t.str();
}

std::string studyCSV(const Study& s) {
  const auto& indicadores = descripcionIndicadores();
  std::ostringstream t;
  t << "group,file,statistic,members";
  for (const DescripcionIndicador& d : indicadores) {
    t << "," << campoCSV(d.nombre);
  }
  t << ",reference,reference_points,reference_point\n";
  for (std::size_t p = 0; p < s.problems.size(); ++p) {
    const Evaluacion& e = s.problems[p];
    const Referencia& r = e.referencia.referencia;
    const std::string reference = "," + campoCSV(e.referencia.nombre) + "," +
                                  std::to_string(r.frente.tam()) + "," + puntoEnTexto(r.punto) +
                                  "\n";
    for (const GrupoEvaluado& g : e.grupos) {
      for (const ArchivoEvaluado& a : g.archivos) {
        t << campoCSV(g.nombre) << "," << campoCSV(a.leido.ruta) << ",value,"
          << a.leido.frente.tam();
        for (const DescripcionIndicador& d : indicadores) {
          t << "," << roundTripText(a.indicadores.*d.valor);
        }
        t << reference;
      }
      if (g.archivos.size() > 1) {
        for (std::size_t st = 0; st < 4; ++st) {
          t << campoCSV(g.nombre) << ",," << kEstadisticos[st] << ",";
          for (std::size_t i = 0; i < kIndicadores; ++i) {
            t << "," << roundTripText(estadistico(g.resumen[i], st));
          }
          t << reference;
        }
      }
    }
    const std::vector<PairComparison>& pairs = s.tables[0].problems[p].pairs;
    for (std::size_t q = 0; q < pairs.size(); ++q) {
      const std::string name = campoCSV(pairName(s, pairs[q]));
      const char* const statistics[] = {"p-value", "better", "holm p-value", "a12"};
      for (const char* statistic : statistics) {
        t << name << ",," << statistic << ",";
        for (std::size_t i = 0; i < kIndicadores; ++i) {
          const PairComparison& c = s.tables[i].problems[p].pairs[q];
          const std::string statisticName = statistic;
          t << ","
            << (statisticName == "p-value"        ? roundTripText(c.test.p)
                : statisticName == "holm p-value" ? roundTripText(c.holmP)
                : statisticName == "a12"          ? roundTripText(c.a12)
                : c.better < 0                    ? std::string("neither")
                               : campoCSV(s.groupNames[static_cast<std::size_t>(c.better)]));
        }
        t << reference;
      }
    }
    if (s.groupNames.size() > 2) {
      t << ",,kruskal-wallis p-value,";
      for (std::size_t i = 0; i < kIndicadores; ++i) {
        t << "," << roundTripText(s.tables[i].problems[p].kruskalWallis->p);
      }
      t << reference;
    }
  }
  if (s.tables[0].friedman) {
    for (std::size_t g = 0; g < s.groupNames.size(); ++g) {
      t << campoCSV(s.groupNames[g]) << ",,mean rank,";
      for (std::size_t i = 0; i < kIndicadores; ++i) {
        t << "," << roundTripText(s.tables[i].friedman->meanRanks[g]);
      }
      t << ",,,\n";
    }
    t << ",,friedman p-value,";
    for (std::size_t i = 0; i < kIndicadores; ++i) {
      t << "," << roundTripText(s.tables[i].friedman->test.p);
    }
    t << ",,,\n";
  }
  return t.str();
}

std::string studyJSON(const Study& s) {
  json document;
  if (s.problems.size() == 1) {
    const Evaluacion& e = s.problems[0];
    document["reference"] = referenceJSON(e);
    document["groups"] = groupsJSON(e);
    if (e.comparacion) {
      document["comparison"] = comparisonJSON(e);
    }
  } else {
    json problems = json::array();
    for (const Evaluacion& e : s.problems) {
      problems.push_back({{"reference", referenceJSON(e)}, {"groups", groupsJSON(e)}});
    }
    document["problems"] = problems;
  }
  document["alpha"] = s.alpha;
  document["tables"] = tablesJSON(s);
  return document.dump(2) + "\n";
}

std::string studyMarkdown(const Study& s) {
  std::string text = "References:\n\n";
  for (const Evaluacion& e : s.problems) {
    text += "- " + markdownEscape(referenceLine(e)) + "\n";
  }
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    text += "\n" + markdownEscape(medianCaption(s, i)) + " (**bold**: the best; †: worse).\n\n" +
            markdownOf(medianRows(s, i));
    if (hasPairTables(s)) {
      text += "\n" + markdownEscape(pairCaption(s, i)) + " in **bold**.\n\n" +
              markdownOf(pairRows(s, i));
    }
  }
  return text;
}

std::string studyLatex(const Study& s) {
  std::string text = "% microag-assess: the references\n";
  for (const Evaluacion& e : s.problems) {
    text += "% " + referenceLine(e) + "\n";
  }
  for (std::size_t i = 0; i < kIndicadores; ++i) {
    text +=
        "\n" + latexOf(medianRows(s, i), medianCaption(s, i) + " (bold: the best; dagger: worse).");
    if (hasPairTables(s)) {
      text += "\n" + latexOf(pairRows(s, i), pairCaption(s, i) + " in bold.");
    }
  }
  return text;
}

}  // namespace microag
