// Tests of the microag program's results as a process: the JSON result as a
// configuration, budgets in evaluations, studies of many runs in processes of
// their own, seeds from the entropy source, and the refusal of bad values of
// the options that shape them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

extern char** environ;

namespace {

ResultadoProceso microag(const std::vector<std::string>& argumentos,
                         const std::string& directorio = "") {
  return ejecutaPrograma(MICROAG_PROGRAM, argumentos, directorio);
}

bool contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// The part of a JSON result from its members on.
std::string miembros(const std::string& documento) {
  const std::string::size_type inicio = documento.find("\"members\"");
  return inicio == std::string::npos ? "" : documento.substr(inicio);
}

std::set<std::string> nombresEn(const std::string& directorio) {
  std::set<std::string> nombres;
  for (const auto& entrada : std::filesystem::directory_iterator(directorio)) {
    nombres.insert(entrada.path().filename().string());
  }
  return nombres;
}

const std::vector<std::string> kZdt1Corta = {"--problem", "zdt1", "--cycles", "40"};

std::vector<std::string> con(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MicroagResults, AJsonResultRerunThroughConfigGivesTheSameArchive) {
  DirectorioTemporal dir;
  // Without --seed: the seed drawn is recorded in the result.
  const ResultadoProceso primera =
      microag(con(kZdt1Corta, {"--format", "json", "--mutation", "0.05", "a.json"}), dir.ruta());
  ASSERT_EQ(primera.estado, 0) << primera.errores;
  const std::string a = leeArchivo(dir.archivo("a.json"));
  ASSERT_FALSE(miembros(a).empty()) << a;

  const ResultadoProceso otra =
      microag({"--config", "a.json", "--format", "json", "b.json"}, dir.ruta());
  ASSERT_EQ(otra.estado, 0) << otra.errores;
  EXPECT_EQ(lineas(otra.salida).front(), lineas(primera.salida).front());
  EXPECT_EQ(miembros(leeArchivo(dir.archivo("b.json"))), miembros(a));

  // A seed given on the command line overrides the file's.
  const std::string semilla = lineas(primera.salida).front().substr(5);
  const ResultadoProceso conSemilla =
      microag({"--config", "a.json", "--seed", semilla, "--format", "json", "c.json"}, dir.ruta());
  ASSERT_EQ(conSemilla.estado, 0) << conSemilla.errores;
  EXPECT_EQ(miembros(leeArchivo(dir.archivo("c.json"))), miembros(a));
}

TEST(MicroagResults, TheOutputFilesExtensionNamesItsFormatUnlessFormatIsGiven) {
  DirectorioTemporal dir;
  for (const char* name : {"a.csv", "a.json", "a.txt"}) {
    ASSERT_EQ(microag(con(kZdt1Corta, {"--seed", "3", name}), dir.ruta()).estado, 0) << name;
  }
  ASSERT_EQ(microag(con(kZdt1Corta, {"--seed", "3", "--format", "text", "b.csv"}), dir.ruta()).estado,
            0);
  EXPECT_EQ(lineas(leeArchivo(dir.archivo("a.csv"))).front().substr(0, 6), "f1,f2,");
  EXPECT_EQ(leeArchivo(dir.archivo("a.json")).front(), '{');
  EXPECT_EQ(leeArchivo(dir.archivo("b.csv")), leeArchivo(dir.archivo("a.txt")));
}

// The variations (the study preset's Gray code, crossover and resets, and a
// mutation relative to the chromosome's length) are recorded in a JSON result
// and repeat through --config.
TEST(MicroagResults, AJsonResultKeepsTheVariationsOfItsRun) {
  DirectorioTemporal dir;
  const ResultadoProceso primera = microag(
      con(kZdt1Corta,
          {"--preset", "study", "--mutation", "2/L", "--seed", "8", "--format", "json", "a.json"}),
      dir.ruta());
  ASSERT_EQ(primera.estado, 0) << primera.errores;
  const std::string a = leeArchivo(dir.archivo("a.json"));
  for (const char* clave : {"\"gray\": \"per-variable\"", "\"crossover-type\": \"per-variable\"",
                            "\"mutation\": \"2/L\"", "\"variable-resets\": 0.3"}) {
    EXPECT_TRUE(contiene(a, clave)) << clave << "\n" << a;
  }
  const ResultadoProceso otra =
      microag({"--config", "a.json", "--format", "json", "b.json"}, dir.ruta());
  ASSERT_EQ(otra.estado, 0) << otra.errores;
  EXPECT_EQ(miembros(leeArchivo(dir.archivo("b.json"))), miembros(a));
}

TEST(MicroagResults, AnEvaluationBudgetIsTheRunOfTheFewestCyclesThatReachIt) {
  DirectorioTemporal dir;
  // zdt1: 54 evaluations before the first cycle, 16 per cycle; 1000 needs 60.
  const ResultadoProceso presupuesto =
      microag({"--problem", "zdt1", "--seed", "4", "--evaluations", "1000", "e.txt"}, dir.ruta());
  const ResultadoProceso ciclos =
      microag({"--problem", "zdt1", "--seed", "4", "--cycles", "60", "c.txt"}, dir.ruta());
  ASSERT_EQ(presupuesto.estado, 0) << presupuesto.errores;
  ASSERT_EQ(ciclos.estado, 0) << ciclos.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("e.txt")), leeArchivo(dir.archivo("c.txt")));
  EXPECT_EQ(lineas(presupuesto.salida).back(), "evaluations 1014");
  EXPECT_EQ(lineas(ciclos.salida).back(), "evaluations 1014");
}

TEST(MicroagResults, RunsInProcessesOfTheirOwnEqualTheSingleRuns) {
  DirectorioTemporal dir;
  const ResultadoProceso estudio = microag(
      con(kZdt1Corta, {"--format", "csv", "--seed", "21", "--runs", "3", "--jobs", "3", "f.csv"}),
      dir.ruta());
  ASSERT_EQ(estudio.estado, 0) << estudio.errores;
  EXPECT_EQ(estudio.errores, "");
  const std::vector<std::string> salida = lineas(estudio.salida);
  ASSERT_EQ(salida.size(), 4u) << estudio.salida;
  EXPECT_EQ(salida[0], "seeds 21 22 23");
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string semilla = std::to_string(20 + k);
    const std::string archivo = "f-" + std::to_string(k) + ".csv";
    EXPECT_EQ(
        salida[k].rfind("run " + std::to_string(k) + " seed " + semilla + " " + archivo + ": ", 0),
        0u)
        << salida[k];
    const ResultadoProceso sola =
        microag(con(kZdt1Corta, {"--format", "csv", "--seed", semilla, "s.csv"}), dir.ruta());
    ASSERT_EQ(sola.estado, 0) << sola.errores;
    EXPECT_FALSE(leeArchivo(dir.archivo("s.csv")).empty());
    EXPECT_EQ(leeArchivo(dir.archivo(archivo)), leeArchivo(dir.archivo("s.csv")));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.archivo("f.csv")));
}

// 8405762 gives the generator stream of 8405755.
TEST(MicroagResults, AStudySkipsASeedOfAnEarlierRunsStreamAndSaysSo) {
  DirectorioTemporal dir;
  const ResultadoProceso r = microag(
      {"--problem", "kursawe", "--cycles", "5", "--seed", "8405755", "--runs", "9", "k.txt"},
      dir.ruta());
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_TRUE(contiene(r.errores, "seed 8405762 skipped")) << r.errores;
  EXPECT_TRUE(contiene(r.errores, "seed 8405755")) << r.errores;
  EXPECT_EQ(lineas(r.salida).front(),
            "seeds 8405755 8405756 8405757 8405758 8405759 8405760 8405761 8405763 8405764");
  EXPECT_TRUE(std::filesystem::exists(dir.archivo("k-9.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.archivo("k-10.txt")));
}

TEST(MicroagResults, AFailedRunIsReportedWithItsSeedAndTheOthersFinish) {
  DirectorioTemporal dir;
  // Run 2's file cannot be opened: a directory has its name.
  std::filesystem::create_directories(dir.archivo("out/run-2.json"));
  const ResultadoProceso r = microag(
      con(kZdt1Corta, {"--format", "json", "--seed", "31", "--runs", "3", "--jobs", "2", "out"}),
      dir.ruta());
  EXPECT_EQ(r.estado, 1);
  EXPECT_TRUE(contiene(r.errores, "run 2 (seed 32) failed")) << r.errores;
  EXPECT_TRUE(contiene(r.errores, "out/run-2.json")) << r.errores;
  const std::vector<std::string> salida = lineas(r.salida);
  ASSERT_EQ(salida.size(), 3u) << r.salida;
  EXPECT_EQ(salida[0], "seeds 31 32 33");
  EXPECT_EQ(salida[1].rfind("run 1 seed 31 out/run-1.json: ", 0), 0u) << salida[1];
  EXPECT_EQ(salida[2].rfind("run 3 seed 33 out/run-3.json: ", 0), 0u) << salida[2];
  EXPECT_FALSE(miembros(leeArchivo(dir.archivo("out/run-3.json"))).empty());
}

TEST(MicroagResults, WithoutASeedTheEntropySourceGivesEachRunItsOwn) {
  DirectorioTemporal dir;
  std::set<std::string> semillas;
  for (const char* archivo : {"a.txt", "b.txt", "c.txt"}) {
    const ResultadoProceso r = microag(con(kZdt1Corta, {"--quiet", archivo}), dir.ruta());
    ASSERT_EQ(r.estado, 0) << r.errores;
    semillas.insert(lineas(r.salida).front());
  }
  EXPECT_EQ(semillas.size(), 3u);
}

TEST(MicroagResults, AnEmptyArchiveIsSaidOnStandardErrorAndIsStillAResult) {
  DirectorioTemporal dir;
  // Every point of these bounds breaks binh-korn's first constraint.
  const ResultadoProceso r =
      microag({"--problem", "binh-korn", "--variable", "20:21:2", "--variable", "20:21:2",
               "--cycles", "5", "--seed", "3", "--format", "csv", "e.csv"},
              dir.ruta());
  EXPECT_EQ(r.estado, 0);
  EXPECT_TRUE(contiene(r.errores, "seed 3: the final archive is empty")) << r.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("e.csv")), "f1,f2,x1,x2,constraint\n");
}

// With --same-variables only the first variable's bounds are used: the later
// ones only count, are not checked, and a note says so.
TEST(MicroagResults, SameVariablesSaysTheLaterOnesOnlyCount) {
  DirectorioTemporal dir;
  const ResultadoProceso r =
      microag({"--problem", "kursawe", "--same-variables", "--variable", "-3:4:3", "--variable",
               "1:0:4", "--variable", "0:1:-3", "--cycles", "5", "--seed", "2", "s.txt"},
              dir.ruta());
  EXPECT_EQ(r.estado, 0) << r.errores;
  EXPECT_TRUE(contiene(r.errores, "--same-variables: every variable takes the first one's"))
      << r.errores;
  EXPECT_TRUE(contiene(r.errores, "the other 2 --variable values only set the number"))
      << r.errores;
}

// The program's exit status and standard error when its standard output is
// the write end of a pipe whose read end is already closed.
ResultadoProceso conTuboCerrado(const std::string& programa,
                                const std::vector<std::string>& argumentos) {
  DirectorioTemporal capturas;
  int tubo[2];
  if (::pipe(tubo) != 0) {
    throw std::runtime_error("pipe");
  }
  ::close(tubo[0]);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  posix_spawn_file_actions_addopen(&acciones, 2, capturas.archivo("stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> copias = {programa};
  copias.insert(copias.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  for (std::string& a : copias) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t hijo = 0;
  const int error = posix_spawn(&hijo, programa.c_str(), &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  ::close(tubo[1]);
  if (error != 0) {
    throw std::runtime_error("cannot start " + programa);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  return {WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado), "",
          leeArchivo(capturas.archivo("stderr"))};
}

TEST(MicroagResults, AFailureToWriteStandardOutputIsReportedByBothPrograms) {
  DirectorioTemporal dir;
  const struct {
    const char* programa;
    std::vector<std::string> argumentos;
  } casos[] = {
      {MICROAG_PROGRAM, {"--cycles", "5", "--seed", "1", dir.archivo("m.txt")}},
      {MICROAG_PROGRAM, {"--cycles", "5", "--runs", "2", dir.archivo("r.txt")}},
      {TRUSS2_PROGRAM, {dir.archivo("t.txt")}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.programa);
    const std::string orden = std::string(caso.programa) + " " + [&] {
      std::string texto;
      for (const std::string& a : caso.argumentos) {
        texto += a + " ";
      }
      return texto;
    }() + ">/dev/full";
    const ResultadoProceso lleno = ejecutaPrograma("/bin/sh", {"-c", orden});
    EXPECT_EQ(lleno.estado, 1);
    EXPECT_TRUE(contiene(lleno.errores, "cannot write standard output: No space left on device"))
        << lleno.errores;
    const ResultadoProceso cerrado = conTuboCerrado(caso.programa, caso.argumentos);
    EXPECT_EQ(cerrado.estado, 1);
    EXPECT_TRUE(contiene(cerrado.errores, "cannot write standard output: Broken pipe"))
        << cerrado.errores;
  }
}

TEST(MicroagResults, AnOutputFileThatCannotBeCreatedIsReportedBeforeAnythingIsPrinted) {
  DirectorioTemporal dir;
  const ResultadoProceso r = microag({"--seed", "1", dir.archivo("missing/out.txt")});
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.salida, "");
  EXPECT_TRUE(contiene(r.errores, "cannot open output file")) << r.errores;
}

// Bad input: one line on standard error naming the option (or the key) and
// the value, exit status 2, nothing on standard output, and no output file
// created or touched.
TEST(MicroagResults, BadValuesAreRefusedBeforeAnyFileIsTouched) {
  const struct {
    std::vector<std::string> argumentos;
    std::vector<std::string> partes;  // what the message must name
  } casos[] = {
      {{"--format", "xml"}, {"--format xml", "text, csv, json"}},
      {{"--format"}, {"--format", "missing"}},
      {{"--evaluations", "0"}, {"--evaluations 0", "from 1 to 9223372036854775807"}},
      {{"--evaluations", "many"}, {"--evaluations many", "integer"}},
      {{"--evaluations", "500", "--cycles", "9"}, {"--evaluations 500", "not both"}},
      {{"--evaluations", "500", "--micro-generations", "0"}, {"--evaluations 500", "54"}},
      {{"--evaluations", "99999999999999"}, {"--evaluations 99999999999999", "2147483647"}},
      {{"--runs", "0"}, {"--runs 0", "from 1 to 2147483647"}},
      {{"--runs", "3x"}, {"--runs 3x", "integer"}},
      {{"--runs", "2", "--seed", "4294967295"}, {"--runs 2", "4294967295"}},
      {{"--jobs", "0", "--runs", "2"}, {"--jobs 0", "from 1"}},
      {{"--jobs", "2"}, {"--jobs 2", "--runs"}},
      {{"--config", "missing.json"}, {"--config missing.json", "No such file"}},
      {{"--config", "bad.json"}, {"bad.json", "not valid JSON"}},
      {{"--config", "unknown.json"}, {"unknown.json", "configuration.cycels"}},
      {{"--config", "type.json"}, {"type.json", "configuration.cycles", "integer"}},
      {{"--config", "range.json"}, {"range.json", "configuration.archive 1"}},
      {{"--quiet=false"}, {"--quiet=false", "takes no value"}},
      {{"--same-variables=2"}, {"--same-variables=2", "takes no value"}},
      {{"--quiet", "--", "--cycles", "5"}, {"--cycles: unexpected", "after --", "out.txt"}},
      {{"--variable", "--cycles", "5"}, {"--variable", "missing", "--cycles"}},
      {{"--cycles", "abc"}, {"--cycles abc", "from 0 to 2147483647"}},
      {{"--archive", "1"}, {"--archive 1", "from 2 to 2147483647"}},
      {{"--problem", "zdt1", "--variable", "1:0:4", "--variable", "0:1:4"},
       {"--variable 1:0:4", "reversed"}},
      {{"--problem", "zdt1", "--variable", "0:1:-3", "--variable", "0:1:4"},
       {"--variable 0:1:-3", "PREC", "0 or more"}},
      {{"--problem", "zdt1", "--variable", "0:1:308", "--variable", "0:1:4"},
       {"--variable 0:1:308", "1024 digits", "beyond a double"}},
      {{"--base", "1000000000", "--variable", "0:1:307", "--variable", "0:1:2", "--variable",
        "0:1:2"},
       {"--variable 0:1:307", "35 digits", "--base 1000000000"}},
      {{"--problem", "dtlz2", "--objectives", "14"}, {"--objectives 14", "25 divisions", "14"}},
      {{"--memory", "2000000000"}, {"--memory 2000000000", "population memory", "GB"}},
  };
  for (const auto& caso : casos) {
    for (const bool existe : {false, true}) {
      SCOPED_TRACE(caso.argumentos.front() + " " +
                   (caso.argumentos.size() > 1 ? caso.argumentos[1] : "") +
                   (existe ? ", existing file" : ", no file"));
      DirectorioTemporal dir;
      std::ofstream(dir.archivo("bad.json")) << "{\"configuration\": ";
      std::ofstream(dir.archivo("unknown.json")) << R"({"configuration": {"cycels": 5}})";
      std::ofstream(dir.archivo("type.json")) << R"({"configuration": {"cycles": "5"}})";
      std::ofstream(dir.archivo("range.json")) << R"({"configuration": {"archive": 1}})";
      if (existe) {
        std::ofstream(dir.archivo("out.txt")) << "kept\n";
      }
      const std::set<std::string> antes = nombresEn(dir.ruta());
      std::vector<std::string> argumentos = {"out.txt"};
      argumentos.insert(argumentos.end(), caso.argumentos.begin(), caso.argumentos.end());
      const ResultadoProceso r = microag(argumentos, dir.ruta());
      EXPECT_EQ(r.estado, 2);
      EXPECT_EQ(r.salida, "");
      ASSERT_FALSE(r.errores.empty());
      EXPECT_EQ(r.errores.find('\n'), r.errores.size() - 1) << r.errores;
      for (const std::string& parte : caso.partes) {
        EXPECT_TRUE(contiene(r.errores, parte)) << parte << " in " << r.errores;
      }
      EXPECT_EQ(nombresEn(dir.ruta()), antes);
      if (existe) {
        EXPECT_EQ(leeArchivo(dir.archivo("out.txt")), "kept\n");
      }
    }
  }
}

}  // namespace

namespace {

// --indicators: a line per indicator after the evaluation count, the same
// values in the JSON result, kept by a rerun through --config, and the
// hypervolume that microag-assess finds for the same file.
TEST(MicroagResults, IndicatorsFollowTheRunsLinesAndGoIntoTheJsonResult) {
  DirectorioTemporal dir;
  const ResultadoProceso r = microag({"--problem", "kursawe", "--cycles", "300", "--seed", "5",
                                      "--indicators", "--format", "json", "--quiet", "k.json"},
                                     dir.ruta());
  ASSERT_EQ(r.estado, 0) << r.errores;
  const std::vector<std::string> texto = lineas(r.salida);
  ASSERT_GE(texto.size(), 6u);
  const std::vector<std::string> nombres = {"hypervolume", "igd", "igd+", "epsilon+", "spacing"};
  const std::size_t primera = texto.size() - nombres.size();
  EXPECT_EQ(texto[primera - 1].rfind("evaluations ", 0), 0u);
  for (std::size_t i = 0; i < nombres.size(); ++i) {
    EXPECT_EQ(texto[primera + i].rfind(nombres[i] + " ", 0), 0u) << texto[primera + i];
  }
  const std::string documento = leeArchivo(dir.archivo("k.json"));
  EXPECT_TRUE(contiene(documento, "\"indicators\": {\n    \"hypervolume\": ")) << documento;

  const ResultadoProceso otraVez =
      microag({"--config", dir.archivo("k.json"), dir.archivo("k2.json")});
  ASSERT_EQ(otraVez.estado, 0) << otraVez.errores;
  EXPECT_EQ(lineas(otraVez.salida).back(), texto.back());

  const ResultadoProceso evaluacion = ejecutaPrograma(
      MICROAG_ASSESS_PROGRAM, {"--problem", "kursawe", "--format", "csv", dir.archivo("k.json")});
  ASSERT_EQ(evaluacion.estado, 0) << evaluacion.errores;
  const std::string hipervolumen = texto[primera].substr(std::string("hypervolume ").size());
  EXPECT_TRUE(contiene(evaluacion.salida, hipervolumen.substr(0, 5))) << evaluacion.salida;
}

}  // namespace
