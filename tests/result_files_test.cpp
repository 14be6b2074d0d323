// Reading fronts from result files: the text that microag writes today, CSV
// and JSON in the forms its runner writes, how each is recognised, members
// left out for a violated constraint, the refusals naming the file and the
// line or member, and the files of a directory in natural order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "assess/result_files.hpp"
#include "support/fixtures.hpp"

using microag::leeFrente;

namespace {

std::string escribe(const DirectorioTemporal& dir, const std::string& nombre,
                    const std::string& contenido) {
  const std::string ruta = dir.archivo(nombre);
  std::ofstream(ruta) << contenido;
  return ruta;
}

// The message of the refusal to read the file, or "" when it is read.
std::string rechazo(const std::string& ruta) {
  try {
    leeFrente(ruta);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ArchivosDeResultados, TextoComoLoEscribeMicroag) {
  DirectorioTemporal dir;
  const std::string ruta =
      escribe(dir, "front.txt", "# a comment\n-19.6303 0.335414 \n\n1e-05 -inf \nnan 2 \n");
  const microag::FrenteLeido f = leeFrente(ruta);
  ASSERT_EQ(f.frente.nObj(), 2u);
  ASSERT_EQ(f.frente.tam(), 3u);
  EXPECT_EQ(f.frente[0][0], -19.6303);
  EXPECT_EQ(f.frente[1][1], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(f.frente[2][0]));
  EXPECT_EQ(f.infactibles, 0u);
  EXPECT_TRUE(f.problema.empty());
  EXPECT_TRUE(leeFrente(escribe(dir, "empty.txt", "")).frente.vacio());
}

TEST(ArchivosDeResultados, CSVConObjetivosVariablesYRestriccion) {
  DirectorioTemporal dir;
  // Shortest round-trip numbers read back to the same double; a member with a
  // violated constraint is left out and counted.
  const std::string ruta = escribe(dir, "front.csv",
                                   "f1,f2,x1,x2,constraint\r\n"
                                   "0.1,5e-324,0.25,3,0\r\n"
                                   "1.7976931348623157e+308,-0,1,2,2\r\n"
                                   "0.30000000000000004,1,0,0,0\r\n");
  const microag::FrenteLeido f = leeFrente(ruta);
  ASSERT_EQ(f.frente.tam(), 2u);
  EXPECT_EQ(f.frente.valores(), (std::vector<double>{0.1, 5e-324, 0.30000000000000004, 1.0}));
  EXPECT_EQ(f.infactibles, 1u);
  // The objective columns are found by name, wherever they are.
  const microag::FrenteLeido desordenado =
      leeFrente(escribe(dir, "other.csv", "f2,x1,f1\n2,9,1\n"));
  EXPECT_EQ(desordenado.frente.valores(), (std::vector<double>{1.0, 2.0}));
}

TEST(ArchivosDeResultados, JSONConMiembrosYProblema) {
  DirectorioTemporal dir;
  const std::string ruta = escribe(dir, "front.json", R"({
    "problem": "zdt1", "seed": 7,
    "members": [
      {"variables": [0.5, 0], "objectives": [0.5, 0.29289321881345254], "constraint": 0},
      {"variables": [1, 1], "objectives": [1, null], "constraint": 0},
      {"variables": [2, 2], "objectives": [3, 4], "constraint": 1}
    ]})");
  const microag::FrenteLeido f = leeFrente(ruta);
  ASSERT_EQ(f.frente.tam(), 2u);
  EXPECT_EQ(f.frente[0][1], 0.29289321881345254);
  EXPECT_TRUE(std::isnan(f.frente[1][1]));
  EXPECT_EQ(f.infactibles, 1u);
  EXPECT_EQ(f.problema, "zdt1");
  // The problem may also be an object with its name; members may be none.
  const microag::FrenteLeido conObjeto = leeFrente(escribe(
      dir, "object.json", R"({"problem": {"name": "dtlz2", "objectives": 3}, "members": []})"));
  EXPECT_EQ(conObjeto.problema, "dtlz2");
  EXPECT_TRUE(conObjeto.frente.vacio());
}

TEST(ArchivosDeResultados, RechazosNombranElArchivoYDonde) {
  DirectorioTemporal dir;
  const struct {
    const char* nombre;
    const char* contenido;
    const char* mensaje;
  } casos[] = {
      {"a.txt", "1 2\n3 4\n5\n", "a.txt: line 3: 1 values, where the lines before have 2"},
      {"b.txt", "1 2\n3 x\n", "b.txt: line 2: 'x' is not a number"},
      {"c.csv", "f1,f2\n1,2\n3\n", "c.csv: line 3: 1 fields, where the header has 2"},
      {"d.csv", "f1,f2\n1,abc\n", "d.csv: line 2: f2 'abc' is not a number"},
      {"e.csv", "foo,bar\n1,2\n", "e.csv: the CSV header names no objective column f1"},
      {"f.json", "{\"members\": [", "f.json: not valid JSON"},
      {"g.json", "{\"front\": []}", "g.json: a result must be a JSON object with an array"},
      {"h.json", R"({"members": [{"objectives": [1, 2]}, {"objectives": [1]}]})",
       "h.json: member 2: 1 objectives, where member 1 has 2"},
      {"i.json", R"({"members": [{"objectives": [1, "2"]}]})",
       "i.json: member 1: an objective is \"2\", not a number"},
      {"j.json", R"({"members": [{"variables": [1]}]})",
       "j.json: member 1: must be an object with an array \"objectives\""},
  };
  for (const auto& c : casos) {
    const std::string mensaje = rechazo(escribe(dir, c.nombre, c.contenido));
    EXPECT_NE(mensaje.find(c.mensaje), std::string::npos) << mensaje;
  }
  EXPECT_NE(rechazo(dir.archivo("missing.txt")).find("missing.txt: cannot be read"),
            std::string::npos);
}

TEST(ArchivosDeResultados, UnDirectorioDaSusResultadosEnOrdenNatural) {
  DirectorioTemporal dir;
  for (const char* nombre :
       {"front-10.txt", "front-2.csv", "front-1.json", "notes.md", "front-02b.txt"}) {
    escribe(dir, nombre, "");
  }
  std::filesystem::create_directory(dir.archivo("sub.txt"));
  std::vector<std::string> esperados;
  for (const char* nombre : {"front-1.json", "front-2.csv", "front-02b.txt", "front-10.txt"}) {
    esperados.push_back((std::filesystem::path(dir.ruta()) / nombre).string());
  }
  EXPECT_EQ(microag::archivosDeResultados(dir.ruta()), esperados);
  EXPECT_EQ(microag::archivosDeResultados(esperados[0]), std::vector<std::string>{esperados[0]});
  EXPECT_THROW(microag::archivosDeResultados(dir.archivo("none")), std::runtime_error);
  EXPECT_THROW(microag::archivosDeResultados(dir.archivo("sub.txt")), std::runtime_error);
}

}  // namespace
