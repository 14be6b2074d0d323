// The microag-assess program on built files: a study of two groups whose
// better one and exact p-value are known, the same study as CSV and JSON, the
// reference taken from JSON results or from a front file, a study of real
// microag runs, every refusal with its message and status 2, and the
// pictures: real PNG and SVG files of the expected size, and the message
// when gnuplot is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assess/plot.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

ResultadoProceso evalua(const std::vector<std::string>& argumentos) {
  return ejecutaPrograma(MICROAG_ASSESS_PROGRAM, argumentos);
}

// Points of ZDT1's front f2 = 1 - sqrt(f1), moved away from it by d in both
// objectives.
std::string frenteZDT1(double d) {
  std::string texto;
  for (int i = 0; i <= 20; ++i) {
    const double f1 = i / 20.0;
    texto += std::to_string(f1 + d) + " " + std::to_string(1.0 - std::sqrt(f1) + d) + " \n";
  }
  return texto;
}

// Two groups of five files: A's fronts 0.01 to 0.05 from ZDT1's front, B's
// 0.2 to 0.24; every indicator but spacing puts all of A before all of B.
class Estudio : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      a.push_back(dir.archivo("a-" + std::to_string(i + 1) + ".txt"));
      b.push_back(dir.archivo("b-" + std::to_string(i + 1) + ".txt"));
      std::ofstream(a.back()) << frenteZDT1(0.01 * (i + 1));
      std::ofstream(b.back()) << frenteZDT1(0.2 + 0.01 * i);
    }
  }
  std::vector<std::string> argumentos(std::vector<std::string> extra) const {
    std::vector<std::string> todos = {"--problem", "zdt1"};
    todos.insert(todos.end(), a.begin(), a.end());
    todos.push_back("--versus");
    todos.insert(todos.end(), b.begin(), b.end());
    todos.insert(todos.end(), extra.begin(), extra.end());
    return todos;
  }

  DirectorioTemporal dir;
  std::vector<std::string> a;
  std::vector<std::string> b;
};

// The line of the table that starts with the text.
std::string lineaQueEmpieza(const std::string& texto, const std::string& inicio) {
  for (const std::string& l : lineas(texto)) {
    if (l.rfind(inicio, 0) == 0) {
      return l;
    }
  }
  return "";
}

TEST_F(Estudio, TablaDiceQueGrupoEsMejorYConQueP) {
  const ResultadoProceso r = evalua(argumentos({"--names", "near,far"}));
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_EQ(r.errores, "");
  EXPECT_NE(r.salida.find("reference: zdt1 ("), std::string::npos) << r.salida;
  EXPECT_NE(r.salida.find("near: 5 files"), std::string::npos);
  EXPECT_NE(r.salida.find("far: 5 files"), std::string::npos);
  EXPECT_NE(r.salida.find("near vs far: Wilcoxon rank-sum test"), std::string::npos);
  // All of one group before all of the other: exact p = 2 / C(10, 5).
  for (const char* indicador : {"hypervolume ", "igd ", "igd+ ", "epsilon+ "}) {
    const std::string linea =
        lineaQueEmpieza(r.salida.substr(r.salida.find("near vs far")), indicador);
    EXPECT_NE(linea.find(" near "), std::string::npos) << linea;
    EXPECT_NE(linea.find("0.00793651"), std::string::npos) << linea;
  }
  // The summary lines of each group.
  for (const char* estadistico : {"median", "iqr", "min", "max"}) {
    EXPECT_NE(lineaQueEmpieza(r.salida, estadistico), "") << estadistico;
  }
}

TEST_F(Estudio, CSVYJSONDicenLoMismo) {
  const ResultadoProceso csv = evalua(argumentos({"--format", "csv"}));
  ASSERT_EQ(csv.estado, 0) << csv.errores;
  const std::vector<std::string> filas = lineas(csv.salida);
  ASSERT_EQ(filas.size(), 1u + 2 * (5 + 4) + 4);
  EXPECT_EQ(filas[0],
            "group,file,statistic,members,hypervolume,igd,igd+,epsilon+,spacing,reference,"
            "reference_points,reference_point");
  // Every row names its reference: the problem, its front's size and point.
  for (std::size_t i = 1; i < filas.size(); ++i) {
    EXPECT_NE(filas[i].find(",zdt1,993,1.1 1.1"), std::string::npos) << filas[i];
  }
  EXPECT_EQ(filas[1].rfind("A," + a[0] + ",value,21,", 0), 0u) << filas[1];
  EXPECT_EQ(filas[6].rfind("A,,median,,", 0), 0u) << filas[6];
  EXPECT_EQ(filas[19].rfind("A vs B,,p-value,,0.007936507936507936,", 0), 0u) << filas[19];
  EXPECT_EQ(filas[20].rfind("A vs B,,better,,A,A,A,A,", 0), 0u) << filas[20];
  EXPECT_EQ(filas[22].rfind("A vs B,,a12,,1,0,0,0,", 0), 0u) << filas[22];

  const ResultadoProceso json = evalua(argumentos({"--format", "json"}));
  ASSERT_EQ(json.estado, 0) << json.errores;
  const nlohmann::json d = nlohmann::json::parse(json.salida);
  EXPECT_EQ(d["reference"]["name"], "zdt1");
  EXPECT_EQ(d["reference"]["reference_point"], nlohmann::json({1.1, 1.1}));
  ASSERT_EQ(d["groups"].size(), 2u);
  EXPECT_EQ(d["groups"][1]["files"].size(), 5u);
  EXPECT_EQ(d["groups"][0]["files"][0]["members"], 21);
  const nlohmann::json& hv = d["comparison"]["indicators"]["hypervolume"];
  EXPECT_EQ(hv["better"], "A");
  EXPECT_DOUBLE_EQ(hv["p_value"].get<double>(), 2.0 / 252.0);
  EXPECT_EQ(hv["exact"], true);
  EXPECT_EQ(hv["a12"], 1.0);  // every hypervolume of A is the larger
  EXPECT_EQ(d["tables"]["igd"]["problems"][0]["worse"], nlohmann::json({"B"}));
  // The table's six digits of the first file's hypervolume are the JSON's.
  const double hvA1 = d["groups"][0]["files"][0]["indicators"]["hypervolume"].get<double>();
  char seis[32];
  std::snprintf(seis, sizeof seis, "%.6g", hvA1);
  EXPECT_NE(evalua(argumentos({})).salida.find(seis), std::string::npos) << seis;
}

TEST(AssessProgram, ReferenciaDeResultadosJSONODeUnArchivoDeFrente) {
  DirectorioTemporal dir;
  const std::string resultado = dir.archivo("run.json");
  std::ofstream(resultado) << R"({"problem": "zdt2", "members": [
      {"variables": [0, 0], "objectives": [0.5, 0.5], "constraint": 0},
      {"variables": [1, 1], "objectives": [0.1, 0.1], "constraint": 2}]})";
  const ResultadoProceso deJSON = evalua({resultado});
  ASSERT_EQ(deJSON.estado, 0) << deJSON.errores;
  EXPECT_NE(deJSON.salida.find("reference: zdt2 ("), std::string::npos) << deJSON.salida;
  EXPECT_NE(deJSON.salida.find("run.json: 1 member with a violated constraint left out"),
            std::string::npos)
      << deJSON.salida;

  // A front file of one point with a given reference point: the
  // hypervolume of (0.5, 0.5) against (1, 2) is 0.75.
  const std::string frente = dir.archivo("front.txt");
  std::ofstream(frente) << "0 1\n1 0\n";
  const ResultadoProceso deArchivo =
      evalua({resultado, "--front", frente, "--reference-point", "1,2", "--format", "json"});
  ASSERT_EQ(deArchivo.estado, 0) << deArchivo.errores;
  const nlohmann::json d = nlohmann::json::parse(deArchivo.salida);
  EXPECT_EQ(d["reference"]["name"], frente);
  EXPECT_EQ(d["groups"][0]["files"][0]["indicators"]["hypervolume"], 0.75);
}

TEST(AssessProgram, EvaluaUnEstudioDeCorridasDeMicroag) {
  DirectorioTemporal dir;
  for (const char* mutacion : {"0.02", "0.05"}) {
    const std::string grupo = dir.archivo(std::string("pm") + mutacion);
    ASSERT_EQ(ejecutaPrograma("/bin/mkdir", {grupo}).estado, 0);
    for (const char* semilla : {"1", "2", "3"}) {
      const ResultadoProceso corrida = ejecutaPrograma(
          MICROAG_PROGRAM, {"--problem", "zdt2", "--cycles", "300", "--quiet", "--seed", semilla,
                            "--mutation", mutacion, grupo + "/front-" + semilla + ".txt"});
      ASSERT_EQ(corrida.estado, 0) << corrida.errores;
    }
  }
  const ResultadoProceso r = evalua({"--problem", "zdt2", dir.archivo("pm0.02"), "--versus",
                                     dir.archivo("pm0.05"), "--names", "pm0.02,pm0.05"});
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_NE(r.salida.find(dir.archivo("pm0.05") + "/front-3.txt"), std::string::npos);
  EXPECT_NE(r.salida.find("pm0.02 vs pm0.05"), std::string::npos) << r.salida;
}

// Three groups of five JSON results on each of zdt1 and zdt2, their fronts
// 0.01 to 0.05 (near), 0.2 to 0.24 (mid) and 0.4 to 0.44 (far) from the
// problem's front: every indicator but spacing orders them near, mid, far with no
// overlap. So the exact p of each pair is 2 / C(10, 5), Holm's correction of
// three equal p-values multiplies them all by 3; Kruskal-Wallis H = 12.5 with
// 2 df, p = exp(-6.25); Friedman over the two problems, ranks 1, 2, 3 in
// both, chi2 = 4 with 2 df, p = exp(-2).
TEST(AssessProgram, ManyGroupsOverProblems) {
  DirectorioTemporal dir;
  std::vector<std::string> arguments;
  const struct {
    const char* name;
    double distance;
  } groups[] = {{"near", 0.01}, {"mid", 0.2}, {"far", 0.4}};
  for (const auto& g : groups) {
    arguments.insert(arguments.end(), {"--group", g.name});
    for (const char* problem : {"zdt1", "zdt2"}) {
      for (int i = 0; i < 5; ++i) {
        std::string members;
        for (int j = 0; j <= 20; ++j) {
          const double f1 = j / 20.0;
          const double f2 = problem == std::string("zdt1") ? 1.0 - std::sqrt(f1) : 1.0 - f1 * f1;
          const double d = g.distance + 0.01 * i;
          members += std::string(members.empty() ? "" : ",") + "{\"objectives\": [" +
                     std::to_string(f1 + d) + "," + std::to_string(f2 + d) + "]}";
        }
        const std::string file = dir.archivo(std::string(g.name) + "-" + problem + "-" +
                                             std::to_string(i + 1) + ".json");
        std::ofstream(file) << "{\"problem\": \"" << problem << "\", \"members\": [" << members
                            << "]}";
        arguments.push_back(file);
      }
    }
  }
  const auto run = [&](const char* format) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--format", format});
    const ResultadoProceso r = evalua(all);
    EXPECT_EQ(r.estado, 0) << format << ": " << r.errores;
    EXPECT_EQ(r.errores, "");
    return r.salida;
  };
  const double holm = 3.0 * 2.0 / 252.0;

  const nlohmann::json d = nlohmann::json::parse(run("json"));
  ASSERT_EQ(d["problems"].size(), 2u);
  EXPECT_EQ(d["problems"][1]["reference"]["name"], "zdt2");
  EXPECT_EQ(d["problems"][1]["reference"]["reference_point"], nlohmann::json({1.1, 1.1}));
  for (const char* indicator : {"hypervolume", "igd", "igd+", "epsilon+"}) {
    const nlohmann::json& t = d["tables"][indicator];
    for (const nlohmann::json& problem : t["problems"]) {
      EXPECT_EQ(problem["best"], nlohmann::json({"near"})) << indicator;
      EXPECT_EQ(problem["worse"], nlohmann::json({"mid", "far"})) << indicator;
      EXPECT_NEAR(problem["kruskal_wallis"]["statistic"].get<double>(), 12.5, 1e-12);
      EXPECT_NEAR(problem["kruskal_wallis"]["p_value"].get<double>(), std::exp(-6.25), 1e-15);
      ASSERT_EQ(problem["pairs"].size(), 3u);
      for (const nlohmann::json& pair : problem["pairs"]) {
        EXPECT_DOUBLE_EQ(pair["holm_p_value"].get<double>(), holm) << indicator;
        EXPECT_EQ(pair["better"], pair["groups"][0]) << indicator;
        EXPECT_EQ(pair["effect"], "large");
      }
    }
    EXPECT_NEAR(t["friedman"]["p_value"].get<double>(), std::exp(-2.0), 1e-15) << indicator;
    EXPECT_EQ(t["friedman"]["mean_ranks"], nlohmann::json({{"near", 1}, {"mid", 2}, {"far", 3}}));
  }
  // A12 is the chance that the first group's value is the larger.
  EXPECT_EQ(d["tables"]["hypervolume"]["problems"][0]["pairs"][0]["a12"], 1.0);
  EXPECT_EQ(d["tables"]["igd"]["problems"][0]["pairs"][0]["a12"], 0.0);

  const std::string csv = run("csv");
  EXPECT_NE(csv.find("\nnear vs mid,,holm p-value,,0.023809523809523808,"), std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\n,,kruskal-wallis p-value,,0.00193045413622"), std::string::npos);
  EXPECT_NE(csv.find("\nfar,,mean rank,,3,3,3,3,"), std::string::npos);
  EXPECT_NE(csv.find("\n,,friedman p-value,,0.1353352832366127,"), std::string::npos);

  const std::string markdown = run("markdown");
  EXPECT_NE(markdown.find("- zdt2 (995 points), reference point (1.1 1.1)"), std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("| problem | near | mid | far | p (Kruskal-Wallis) |\n|---|---:|"),
            std::string::npos);
  EXPECT_NE(markdown.find("| zdt1 | **"), std::string::npos);
  EXPECT_NE(markdown.find(") † | "), std::string::npos);
  EXPECT_NE(markdown.find("| near vs mid | **0.0238095 (A12 1)** |"), std::string::npos);
  EXPECT_NE(markdown.find("| mean rank | **1** | 2 | 3 | Friedman p 0.135335 |"),
            std::string::npos);

  const std::string latex = run("latex");
  EXPECT_NE(latex.find("% zdt1 (993 points), reference point (1.1 1.1)"), std::string::npos);
  EXPECT_NE(latex.find("\\begin{tabular}{lrrrr}"), std::string::npos) << latex;
  EXPECT_NE(latex.find("zdt1 & \\textbf{"), std::string::npos);
  EXPECT_NE(latex.find(")$^{\\dagger}$ & "), std::string::npos);
  EXPECT_NE(latex.find("epsilon+ (smaller is better)"), std::string::npos);

  const std::string text = run("table");
  EXPECT_NE(text.find("reference: zdt2 (995 points), reference point 1.1 1.1"), std::string::npos);
  EXPECT_NE(lineaQueEmpieza(text, "mean rank").find("Friedman p 0.135335"), std::string::npos);
}

// One group per folder, named after it.
TEST(AssessProgram, OneGroupPerFolder) {
  DirectorioTemporal dir;
  for (const char* folder : {"pm-a", "pm-b", "pm-c"}) {
    std::filesystem::create_directory(dir.archivo(folder));
    for (int i = 1; i <= 3; ++i) {
      std::ofstream(dir.archivo(std::string(folder) + "/front-" + std::to_string(i) + ".txt"))
          << frenteZDT1(0.01 * i + (folder[3] - 'a') * 0.3);
    }
  }
  const ResultadoProceso r =
      evalua({"--problem", "zdt1", "--group-per-folder", dir.archivo("pm-a"),
              dir.archivo("pm-b") + "/", dir.archivo("pm-c"), "--format", "markdown"});
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_NE(r.salida.find("| problem | pm-a | pm-b | pm-c | p (Kruskal-Wallis) |"),
            std::string::npos)
      << r.salida;
}

TEST(AssessProgram, RechazosConMensajeYEstado2) {
  DirectorioTemporal dir;
  const std::string frente = dir.archivo("front.txt");
  std::ofstream(frente) << "0.5 0.5\n";
  const std::string tres = dir.archivo("three.txt");
  std::ofstream(tres) << "0.5 0.5 0.5\n";
  const std::string sinProblema = dir.archivo("run.json");
  std::ofstream(sinProblema) << R"({"members": []})";
  const std::string zdt1 = dir.archivo("zdt1.json");
  std::ofstream(zdt1) << R"({"problem": "zdt1", "members": []})";
  const std::string zdt2 = dir.archivo("zdt2.json");
  std::ofstream(zdt2) << R"({"problem": "zdt2", "members": []})";
  const struct {
    std::vector<std::string> argumentos;
    const char* mensaje;
  } casos[] = {
      {{}, "no result file given"},
      {{"--bogus", frente}, "--bogus: unknown option"},
      {{frente, "--problem", "zdt9"}, "--problem zdt9: must be one of truss2, kursawe"},
      {{frente, "--problem", "zdt1", "--front", frente}, "give one of the two, not both"},
      {{frente, "--problem", "zdt1", "--format", "xml"},
       "--format xml: must be table, csv, json, markdown or latex"},
      {{frente, "--problem", "zdt1", "--alpha", "2"}, "--alpha 2: must be a number above 0"},
      {{frente, "--problem", "zdt1", "--names", "A,B"}, "--names A,B: must give 1 name"},
      {{frente, "--problem", "zdt1", "--versus", frente, "--names", "X,X"},
       "--names X: two groups have this name"},
      {{frente, "--problem", "zdt1", "--reference-point", "1,x"}, "'x' is not a finite number"},
      {{frente, "--problem", "zdt1", "--reference-point", "1,1,1"},
       "the reference point has 3 values, the reference front 2 objectives"},
      {{frente, "--problem", "kursawe", "--objectives", "3"}, "kursawe has 2 objectives, not 3"},
      {{frente, "--objectives", "3"}, "--objectives 3: only with --problem"},
      {{frente, "--problem", "zdt1", "--plot", "front.gif"}, "must end in .png or .svg"},
      {{frente, "--problem", "zdt1", "--plot-size", "800x600"}, "only with --plot"},
      {{frente, "--problem", "zdt1", "--plot", "a.png", "--plot-size", "80x60"},
       "--plot-size 80x60: must be WIDTHxHEIGHT"},
      {{dir.archivo("missing.txt"), "--problem", "zdt1"}, "missing.txt: no such file or directory"},
      {{frente, tres, "--problem", "dtlz2"}, "three.txt has 3 objectives"},
      {{tres, "--problem", "zdt1"}, "three.txt has 3 objectives, the reference 2"},
      {{sinProblema}, "does not say which problem it holds"},
      {{frente}, "does not say which problem it holds"},
      {{zdt1, "--versus", zdt2}, "the group B has no runs of zdt1: a comparison over problems"},
      {{"--group", "a", zdt1, zdt2, "--group", "b", zdt1}, "the group b has no runs of zdt2"},
      {{"--group", "a", zdt1, zdt2, "--group", "b", zdt1, zdt2, "--reference-point", "1,1"},
       "a reference point fits one problem, and the files hold 2 (zdt1, zdt2)"},
      {{"--group", "a", zdt1, zdt2, "--group", "b", zdt1, zdt2, "--plot", "a.png"},
       "the files hold several problems, and a picture shows one"},
      {{"--group", "a", zdt1, "--group", "a", zdt2}, "--group a: two groups have this name"},
      {{"--group", "a", zdt1, "--group", "b"}, "--group"},
      {{zdt1, "--group", "a", zdt1}, "give every group with --group, without FILE..."},
      {{"--group-per-folder", zdt1}, "each FILE must be a directory"},
      {{"--group", "a", zdt1, "--group", "b", zdt1, "--names", "x"},
       "--names x: must give 2 names"},
  };
  for (const auto& c : casos) {
    const ResultadoProceso r = evalua(c.argumentos);
    EXPECT_EQ(r.estado, 2) << c.mensaje;
    EXPECT_EQ(r.salida, "") << c.mensaje;
    EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
    EXPECT_EQ(lineas(r.errores).size(), 1u) << r.errores;
  }
}

// The width and height in the header of a PNG file, or (0, 0) when it is not
// one.
std::pair<std::uint32_t, std::uint32_t> tamanoPNG(const std::string& contenido) {
  const std::string firma = "\x89PNG\r\n\x1a\n";
  if (contenido.size() < 24 || contenido.compare(0, 8, firma) != 0 ||
      contenido.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  const auto entero = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      v = v << 8 | static_cast<unsigned char>(contenido[i + k]);
    }
    return v;
  };
  return {entero(16), entero(20)};
}

TEST_F(Estudio, DibujosPNGYSVGDelTamanoPedido) {
  if (microag::buscaGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  const std::string png = dir.archivo("study.png");
  const ResultadoProceso r = evalua(argumentos({"--plot", png, "--plot-size", "640x480"}));
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_EQ(tamanoPNG(leeArchivo(png)), std::make_pair(640u, 480u));

  const std::string svg = dir.archivo("study.svg");
  ASSERT_EQ(evalua(argumentos({"--plot", svg, "--plot-size", "500x400"})).estado, 0);
  const std::string texto = leeArchivo(svg);
  EXPECT_NE(texto.find("<svg"), std::string::npos);
  EXPECT_NE(texto.find("width=\"500\""), std::string::npos);
  EXPECT_NE(texto.find("height=\"400\""), std::string::npos);
  EXPECT_NE(texto.find("reference front"), std::string::npos);
}

TEST(AssessProgram, DibujosDeTresYCuatroObjetivos) {
  if (microag::buscaGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  DirectorioTemporal dir;
  const std::string tres = dir.archivo("three.txt");
  std::ofstream(tres) << "0.6 0.6 0.6\n1 0 0.2\n";
  const std::string cuatro = dir.archivo("four.txt");
  std::ofstream(cuatro) << "0.5 0.5 0.5 0.5\n1 0 0 0.1\n";
  // Room for a 2 by 2 grid and a 3 by 2 one of 450 by 400 pixels a plot.
  ASSERT_EQ(evalua({tres, "--problem", "dtlz2", "--plot", dir.archivo("3.png")}).estado, 0);
  EXPECT_EQ(tamanoPNG(leeArchivo(dir.archivo("3.png"))), std::make_pair(900u, 840u));
  ASSERT_EQ(evalua({cuatro, "--problem", "dtlz2", "--plot", dir.archivo("4.png")}).estado, 0);
  EXPECT_EQ(tamanoPNG(leeArchivo(dir.archivo("4.png"))), std::make_pair(1350u, 840u));
}

TEST_F(Estudio, SinGnuplotDiceQueInstalarYElInformeQueda) {
  const char* const path = std::getenv("PATH");
  const std::string anterior = path == nullptr ? "" : path;
  setenv("PATH", dir.ruta().c_str(), 1);
  const ResultadoProceso r = evalua(argumentos({"--plot", dir.archivo("study.png")}));
  setenv("PATH", anterior.c_str(), 1);
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.salida.find("A vs B"), std::string::npos);
  EXPECT_NE(r.errores.find("needs gnuplot, which is not installed: install it with "
                           "'sudo apt-get install gnuplot-nox'"),
            std::string::npos)
      << r.errores;
}

}  // namespace
