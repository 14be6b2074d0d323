// Seeded runs of both programs against the results recorded in tests/data
// (its README says how they were made): the output file and the standard
// output, byte for byte, but for the line of the run's wall-clock time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

struct CasoDorado {
  std::string nombre;                   // the files tests/data/<nombre>.txt and .stdout
  std::string programa;                 // the path of the built program
  std::vector<std::string> argumentos;  // those before the output file
  std::string segundo;                  // truss2: the calendar second it seeds from
};

void PrintTo(const CasoDorado& caso, std::ostream* os) {
  *os << caso.nombre << ":";
  for (const std::string& argumento : caso.argumentos) {
    *os << " " << argumento;
  }
}

CasoDorado casoMicroag(const std::string& nombre, const std::vector<std::string>& argumentos) {
  return {nombre, MICROAG_PROGRAM, argumentos, ""};
}

CasoDorado casoTruss2(const std::string& nombre, const std::string& segundo) {
  return {nombre, TRUSS2_PROGRAM, {}, segundo};
}

// truss2 over three variables in [-5, 5] at precision 2, with an archive of
// 10 on 5 divisions and a memory of 20, for the given cycles, micro-generations
// per cycle and refill period.
CasoDorado pasos(const std::string& nombre, const std::string& ciclos,
                 const std::string& generaciones, const std::string& periodo) {
  std::vector<std::string> argumentos;
  for (int i = 0; i < 3; ++i) {
    argumentos.insert(argumentos.end(), {"--variable", "-5:5:2"});
  }
  argumentos.insert(argumentos.end(), {"--archive", "10", "--memory", "20", "--divisions", "5",
                                       "--cycles", ciclos, "--micro-generations", generaciones,
                                       "--elitism-period", periodo, "--seed", "2024"});
  return casoMicroag(nombre, argumentos);
}

const std::vector<CasoDorado> casos = {
    // The truss2 program: full runs of the built-in configuration. At second 1
    // it writes the file of microag --seed 1.
    casoTruss2("truss2_t1", "1"),
    casoTruss2("truss2_t1700000000", "1700000000"),
    // microag's default run is truss2's; Kursawe's full run.
    casoMicroag("truss2_s1", {"--seed", "1"}),
    casoMicroag("truss2_s42", {"--seed", "42"}),
    casoMicroag("kursawe_s7", {"--problem", "kursawe", "--seed", "7"}),
    // The catalogue, in shorter runs; dtlz2 with its default 3 objectives and
    // with 4 on 8 divisions; the last four are constrained.
    casoMicroag("zdt1_s3", {"--problem", "zdt1", "--seed", "3", "--cycles", "1000"}),
    casoMicroag("zdt2_s5", {"--problem", "zdt2", "--seed", "5", "--cycles", "800"}),
    casoMicroag("zdt3_s9", {"--problem", "zdt3", "--seed", "9", "--cycles", "800"}),
    casoMicroag("zdt4_s2", {"--problem", "zdt4", "--seed", "2", "--cycles", "800"}),
    casoMicroag("zdt6_s4", {"--problem", "zdt6", "--seed", "4", "--cycles", "800"}),
    casoMicroag("dtlz2_s6", {"--problem", "dtlz2", "--seed", "6", "--cycles", "600"}),
    casoMicroag("dtlz2m4_s6", {"--problem", "dtlz2", "--objectives", "4", "--divisions", "8",
                               "--seed", "6", "--cycles", "300"}),
    casoMicroag("binh_s8", {"--problem", "binh-korn", "--seed", "8", "--cycles", "800"}),
    casoMicroag("osy_s8", {"--problem", "osyczka-kundu", "--seed", "8", "--cycles", "800"}),
    casoMicroag("srin_s8", {"--problem", "srinivas", "--seed", "8", "--cycles", "800"}),
    casoMicroag("tanaka_s8", {"--problem", "tanaka", "--seed", "8", "--cycles", "800"}),
    // Other configurations: a small archive on a coarse grid, which fills up,
    // so that crowding decides admissions and the refills share the memory
    // out among the cells; base 3; a micro-population of 6 with other
    // probabilities; one range for every variable; no cycle at all.
    casoMicroag("kur_small",
                {"--problem", "kursawe", "--seed", "11", "--archive", "10", "--divisions", "5",
                 "--memory", "20", "--elitism-period", "7", "--cycles", "500"}),
    casoMicroag("kur_base3",
                {"--problem", "kursawe", "--seed", "12", "--base", "3", "--cycles", "500"}),
    casoMicroag("kur_pop6",
                {"--problem", "kursawe", "--seed", "13", "--population", "6", "--micro-generations",
                 "2", "--mutation", "0.1", "--crossover", "1", "--cycles", "500"}),
    casoMicroag("kur_same",
                {"--problem", "kursawe", "--seed", "14", "--same-variables", "--variable", "-3:4:3",
                 "--variable", "0:1:1", "--variable", "0:1:1", "--cycles", "500"}),
    casoMicroag("kur_c0", {"--problem", "kursawe", "--seed", "15", "--cycles", "0"}),
    // The steps of the main cycle: cycles without micro-generations; elitism
    // in cycles 0 to 3 only, with refills after cycles 2, 4, 6 and 8; a
    // longer horizon whose archive fills up.
    pasos("steps_c7_g0_p2", "7", "0", "2"),
    pasos("steps_c9_g3_p2", "9", "3", "2"),
    pasos("steps_c120_g4_p50", "120", "4", "50"),
};

std::string dato(const std::string& nombre) {
  return leeArchivo(std::string(GOLDEN_DIRECTORY) + "/" + nombre);
}

// The text without its lines that start with "tiempo=", and their number.
std::string sinLineasDeTiempo(const std::string& texto, int& lineasDeTiempo) {
  std::string resto;
  lineasDeTiempo = 0;
  for (std::size_t inicio = 0; inicio < texto.size();) {
    const std::size_t salto = texto.find('\n', inicio);
    const std::size_t fin = salto == std::string::npos ? texto.size() : salto + 1;
    const std::string linea = texto.substr(inicio, fin - inicio);
    if (linea.rfind("tiempo=", 0) == 0) {
      ++lineasDeTiempo;
    } else {
      resto += linea;
    }
    inicio = fin;
  }
  return resto;
}

// The variables under which truss2 repeats the run started at the given
// second, with a date command that prints "(date)", written into the
// directory.
std::vector<std::string> entornoDeTruss2(const DirectorioTemporal& dir,
                                         const std::string& segundo) {
  const std::string fecha = dir.archivo("date");
  std::ofstream(fecha) << "#!/bin/sh\necho '(date)'\n";
  ::chmod(fecha.c_str(), 0755);
  const char* ruta = std::getenv("PATH");
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {
      "LD_PRELOAD=" FIXED_TIME_LIBRARY,
      "MICROAG_FIXED_TIME=" + segundo,
      "PATH=" + dir.ruta() + (ruta != nullptr ? ":" + std::string(ruta) : ""),
      // The sanitizer build's runtime refuses to run after a preloaded library.
      "ASAN_OPTIONS=" + (asan != nullptr ? std::string(asan) + ":" : "") +
          "verify_asan_link_order=0",
  };
}

class Dorado : public testing::TestWithParam<CasoDorado> {};

TEST_P(Dorado, GivesTheRecordedFileAndStandardOutput) {
  const CasoDorado& caso = GetParam();
  DirectorioTemporal dir;
  std::vector<std::string> argumentos = caso.argumentos;
  argumentos.push_back(dir.archivo("salida.txt"));
  const ResultadoProceso r =
      caso.segundo.empty()
          ? ejecutaPrograma(caso.programa, argumentos)
          : ejecutaPrograma(caso.programa, argumentos, "", entornoDeTruss2(dir, caso.segundo));
  ASSERT_EQ(r.estado, 0) << r.errores;
  // Nothing on standard error but microag's note that --same-variables lets
  // the later --variable values only count.
  const std::string nota = std::string(MICROAG_PROGRAM) + ": --same-variables: ";
  EXPECT_TRUE(r.errores.empty() || (r.errores.rfind(nota, 0) == 0 &&
                                    r.errores.find('\n') == r.errores.size() - 1))
      << r.errores;
  const std::string salidaRegistrada = dato(caso.nombre + ".stdout");
  ASSERT_FALSE(salidaRegistrada.empty()) << "nothing recorded for " << caso.nombre;
  // microag adds the evaluation count as a line of its own after the recorded
  // lines (its value is checked where the count is).
  std::string salida = r.salida;
  if (caso.programa == std::string(MICROAG_PROGRAM)) {
    const std::size_t ultima = salida.rfind("evaluations ");
    ASSERT_NE(ultima, std::string::npos) << salida;
    EXPECT_EQ(salida.find('\n', ultima), salida.size() - 1) << "not the last line:\n" << salida;
    salida.erase(ultima);
  }
  int lineasDeTiempo = 0;
  EXPECT_EQ(sinLineasDeTiempo(salida, lineasDeTiempo), salidaRegistrada);
  EXPECT_EQ(lineasDeTiempo, 1);
  EXPECT_EQ(leeArchivo(dir.archivo("salida.txt")), dato(caso.nombre + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Golden, Dorado, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<CasoDorado>& caso) {
                           return caso.param.nombre;
                         });

}  // namespace
