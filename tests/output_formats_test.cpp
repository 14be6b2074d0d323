// The output file's formats, written in-process: text as truss2 writes it,
// CSV that reads back to the same doubles, the JSON document's shape, and the
// names of a study's files.
#include "app/result_formats.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/study.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two members of two objectives and three variables, with values that six
// significant digits would not keep and a variable without digits (NaN).
Resultado resultadoDePrueba() {
  Resultado r{"zdt1", 7, configuracionIncorporada(), std::nullopt, 1234, 3000, 0.5, {}, {}};
  r.configuracion.variables = {{0.0, 1.0, 4}, {-5.0, 5.0, 3}, {1.05, 1.015, 2}};
  r.miembros = {
      {{0.1, 1.0 / 3.0, kNaN}, {-19.123456789, 0.5}, 0},
      {{5e-324, -0.0, kNaN}, {1.7976931348623157e308, 1e-300}, 2},
  };
  return r;
}

double leeDouble(const std::string& texto) {
  double valor = 0.0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  EXPECT_TRUE(error == std::errc() && fin == texto.data() + texto.size()) << texto;
  return valor;
}

std::vector<std::string> campos(const std::string& fila) {
  std::vector<std::string> partes;
  std::string::size_type inicio = 0;
  for (auto coma = fila.find(','); coma != std::string::npos; coma = fila.find(',', inicio)) {
    partes.push_back(fila.substr(inicio, coma - inicio));
    inicio = coma + 1;
  }
  partes.push_back(fila.substr(inicio));
  return partes;
}

bool mismoDouble(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(OutputFormats, TextIsTheResultFileOfTruss2) {
  EXPECT_EQ(textoDelResultado(Formato::texto, resultadoDePrueba()),
            "-19.1235 0.5 \n1.79769e+308 1e-300 \n");
  Resultado vacio = resultadoDePrueba();
  vacio.miembros.clear();
  EXPECT_EQ(textoDelResultado(Formato::texto, vacio), "");
}

TEST(OutputFormats, TheFileNameGivesTheFormatWhenNoneIsNamed) {
  const struct {
    const char* path;
    Formato format;
  } cases[] = {
      {"a.csv", Formato::csv},       {"runs/zdt1.json", Formato::json}, {"a.txt", Formato::texto},
      {"a", Formato::texto},         {"-", Formato::texto},             {"x.csv/", Formato::texto},
      {"x.json/out", Formato::texto}, {"a.CSV", Formato::texto},        {".csv", Formato::csv},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFromFileName(c.path), c.format) << c.path;
  }
}

TEST(OutputFormats, CsvHasAHeaderAndReadsBackToTheSameDoubles) {
  const Resultado r = resultadoDePrueba();
  const std::vector<std::string> filas = lineas(textoDelResultado(Formato::csv, r));
  ASSERT_EQ(filas.size(), 3u);
  EXPECT_EQ(filas[0], "f1,f2,x1,x2,x3,constraint");
  for (std::size_t m = 0; m < r.miembros.size(); ++m) {
    SCOPED_TRACE(filas[m + 1]);
    const Solucion& s = r.miembros[m];
    const std::vector<std::string> c = campos(filas[m + 1]);
    ASSERT_EQ(c.size(), 6u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(mismoDouble(leeDouble(c[i]), s.objetivos[i])) << c[i];
    }
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(mismoDouble(leeDouble(c[2 + i]), s.variables[i])) << c[2 + i];
    }
    EXPECT_EQ(c[5], std::to_string(s.restriccion));
  }
  Resultado vacio = r;
  vacio.miembros.clear();
  EXPECT_EQ(textoDelResultado(Formato::csv, vacio), filas[0] + "\n");
}

TEST(OutputFormats, JsonHoldsTheRunAndItsMembers) {
  Resultado r = resultadoDePrueba();
  const std::string documento = textoDelResultado(Formato::json, r);
  for (const char* clave :
       {"\"program\": \"microag\"", "\"version\": ", "\"problem\": \"zdt1\"", "\"seed\": 7",
        "\"configuration\": {", "\"cycles\": 3000", "\"evaluations\": 1234", "\"wall_time\": 0.5",
        "\"members\": [", "\"objectives\": [", "\"variables\": [", "\"constraint\": 2",
        "\"mutation\": 0.0196078431372549", "\"same-variables\": false", "\"objectives\": 2",
        "\"non-replaceable\": 0.3", "\"low\": -5.0", "\"precision\": 3"}) {
    EXPECT_NE(documento.find(clave), std::string::npos) << clave << "\n" << documento;
  }
  // NaN has no JSON number: a variable without digits is null.
  EXPECT_NE(documento.find("null"), std::string::npos);
  EXPECT_NE(documento.find("-19.123456789"), std::string::npos);
  // The budget is an option only when it was given.
  const auto cuenta = [](const std::string& texto, const std::string& parte) {
    std::size_t n = 0;
    for (auto i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(cuenta(documento, "\"evaluations\""), 1u);
  r.presupuesto = 1000;
  EXPECT_EQ(cuenta(textoDelResultado(Formato::json, r), "\"evaluations\""), 2u);
}

TEST(StudyFiles, RunKGoesBeforeTheExtensionOrIntoTheDirectory) {
  const struct {
    std::string salida;
    bool directorio;
    Formato formato;
    std::string esperado;
  } casos[] = {
      {"front.csv", false, Formato::csv, "front-3.csv"},
      {"front", false, Formato::texto, "front-3"},
      {"runs/front.tar.gz", false, Formato::texto, "runs/front.tar-3.gz"},
      {"a.b/front", false, Formato::texto, "a.b/front-3"},
      {"dir/.front", false, Formato::texto, "dir/.front-3"},
      {"out", true, Formato::json, "out/run-3.json"},
      {"out/", true, Formato::csv, "out/run-3.csv"},
      {"out/", true, Formato::texto, "out/run-3.txt"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(archivoDeCorrida(caso.salida, caso.directorio, "3", caso.formato), caso.esperado)
        << caso.salida;
  }
}

}  // namespace
