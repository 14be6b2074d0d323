// Tests of checkpoints, resumed runs and interrupts on the built microag
// program: a resumed run ends byte for byte as the run made without a stop;
// a checkpoint that cannot be trusted, or options that make another run, are
// refused before anything is touched; SIGINT and SIGTERM stop a run with a
// complete result and a checkpoint to go on from, and a second signal ends it
// at once without leaving anything half-written.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/options.hpp"
#include "app/result_formats.hpp"
#include <microag/encoding/report_stream.hpp>
#include "engine/checkpoint.hpp"
#include <microag/engine/seed_time.hpp>
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

using Argumentos = std::vector<std::string>;

Argumentos con(Argumentos a, const Argumentos& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

ResultadoProceso microag(const Argumentos& argumentos, const std::string& directorio) {
  return ejecutaPrograma(MICROAG_PROGRAM, argumentos, directorio);
}

bool contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// Standard output without the time line, the one line a resumed run changes.
std::string sinTiempo(const std::string& salida) {
  std::string resto;
  for (const std::string& linea : lineas(salida)) {
    if (linea.rfind("tiempo= ", 0) != 0) {
      resto += linea + "\n";
    }
  }
  return resto;
}

std::set<std::string> nombresEn(const std::string& directorio) {
  std::set<std::string> nombres;
  for (const auto& entrada : std::filesystem::directory_iterator(directorio)) {
    nombres.insert(entrada.path().filename().string());
  }
  return nombres;
}

// The checkpoint that the program writes after cycle k of the run of these
// options, made here: the state saved with the run's configuration document.
void guardaTrasCiclo(const Argumentos& opciones, long k, const std::string& ruta) {
  const Argumentos argumentos = con(con({"microag"}, opciones), {"out"});
  std::vector<const char*> argv;
  for (const std::string& a : argumentos) {
    argv.push_back(a.c_str());
  }
  const Opciones o = *leeLineaDeOrdenes(static_cast<int>(argv.size()), argv.data()).opciones;
  const Resultado corrida{
      o.problema->nombre, *o.semilla, o.configuracion, o.evaluaciones, 0, 0, 0.0, {}, {}};
  const std::string identidad = documentoDeCorrida(corrida, o.formato, o.silencioso, o.indicadores);
  const DestinoInforme silencio(nullptr);
  fijaTiempoSemilla(*o.semilla);
  const auto motor = creaProblema(*o.problema, o.configuracion, nullptr);
  motor->observadorCiclo = [&](long completos) {
    if (completos == k) {
      guardaEstadoEnArchivo(*motor, identidad, ruta);
      motor->detener = true;
    }
  };
  motor->Alg();
}

// Waits until the file exists, for a run that writes it after a few cycles.
void esperaArchivo(const std::string& ruta) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(ruta) && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(std::filesystem::exists(ruta)) << ruta;
}

// The cycle that "interrupted after cycle K of N" names; -1 without one.
long cicloInterrumpido(const std::string& errores) {
  std::smatch partes;
  if (!std::regex_search(errores, partes, std::regex("interrupted after cycle ([0-9]+) of"))) {
    return -1;
  }
  return std::stol(partes[1]);
}

// 60 cycles, memory refills from the archive every 10, elitism in cycles 0 to
// 19, and an archive of 8 that fills, so that the grid's paths run.
Argumentos corta(const std::string& problema) {
  return {"--problem", problema, "--seed",      "4242", "--cycles", "60", "--elitism-period", "10",
          "--archive", "8",      "--divisions", "5",    "--format", "csv"};
}

// Cycle 10 refills the memory, 20 is the first without elitism, 60 the last.
TEST(ResumeProgram, AResumedRunEndsAsTheRunWithoutAStop) {
  DirectorioTemporal dir;
  for (const char* problema : {"kursawe", "binh-korn"}) {
    SCOPED_TRACE(problema);
    const Argumentos opciones = corta(problema);
    const ResultadoProceso entera = microag(con(opciones, {"entera.csv"}), dir.ruta());
    ASSERT_EQ(entera.estado, 0) << entera.errores;
    const std::string archivo = leeArchivo(dir.archivo("entera.csv"));
    ASSERT_EQ(lineas(archivo).size(), 9u) << "the archive should fill:\n" << archivo;
    guardaTrasCiclo(opciones, 60, dir.archivo("final.ckpt"));

    // Checkpoints along the way change nothing, and the last holds the end.
    const ResultadoProceso guardada = microag(
        con(opciones, {"--checkpoint", "c.ckpt", "--checkpoint-every", "7", "guardada.csv"}),
        dir.ruta());
    ASSERT_EQ(guardada.estado, 0) << guardada.errores;
    EXPECT_EQ(leeArchivo(dir.archivo("guardada.csv")), archivo);
    EXPECT_EQ(sinTiempo(guardada.salida), sinTiempo(entera.salida));
    EXPECT_TRUE(leeArchivo(dir.archivo("c.ckpt")) == leeArchivo(dir.archivo("final.ckpt")))
        << "the last checkpoint is not the state at the end";

    for (const long k : {1L, 9L, 10L, 11L, 20L, 21L, 37L, 60L}) {
      SCOPED_TRACE("resumed after cycle " + std::to_string(k));
      guardaTrasCiclo(opciones, k, dir.archivo("k.ckpt"));
      const ResultadoProceso reanudada =
          microag({"--resume", "k.ckpt", "reanudada.csv"}, dir.ruta());
      ASSERT_EQ(reanudada.estado, 0) << reanudada.errores;
      EXPECT_EQ(reanudada.errores, "");
      EXPECT_EQ(leeArchivo(dir.archivo("reanudada.csv")), archivo);
      EXPECT_EQ(sinTiempo(reanudada.salida), sinTiempo(entera.salida));
      // It goes on saving into the checkpoint it resumed.
      EXPECT_TRUE(leeArchivo(dir.archivo("k.ckpt")) == leeArchivo(dir.archivo("final.ckpt")))
          << "the checkpoint is not the state at the end";
    }
  }
}

// Refused: one line naming the checkpoint and the reason, status 2, nothing
// on standard output, and no file created or changed.
TEST(ResumeProgram, ACheckpointThatCannotBeTrustedOrOtherOptionsAreRefused) {
  DirectorioTemporal fuente;
  guardaTrasCiclo(corta("kursawe"), 15, fuente.archivo("k.ckpt"));
  const std::string estado = leeArchivo(fuente.archivo("k.ckpt"));
  std::string corrupto = estado;
  corrupto[corrupto.size() / 2] = static_cast<char>(corrupto[corrupto.size() / 2] ^ 0x10);
  const struct {
    const char* caso;
    std::string contenido;
    Argumentos argumentos;
    std::vector<std::string> partes;
  } casos[] = {
      {"truncated", estado.substr(0, estado.size() - 9), {}, {"--resume k.ckpt: truncated"}},
      {"corrupted", corrupto, {}, {"--resume k.ckpt: corrupted: the checksum"}},
      {"not a checkpoint",
       "-19.6303 0.335414 \n",
       {},
       {"--resume k.ckpt: not a microag checkpoint"}},
      {"another configuration",
       estado,
       {"--cycles", "61"},
       {"--resume k.ckpt: the run saved has cycles 60, not 61 as --cycles gives"}},
      {"another problem",
       estado,
       {"--problem", "zdt1"},
       {"k.ckpt", "problem \"kursawe\", not \"zdt1\" as --problem gives"}},
      {"another seed", estado, {"--seed", "1"}, {"k.ckpt", "seed 4242, not 1"}},
      {"another format", estado, {"--format", "json"}, {"k.ckpt", "format \"csv\", not \"json\""}},
      {"a study", estado, {"--runs", "2"}, {"--runs 2", "cannot go with --resume"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    DirectorioTemporal dir;
    std::ofstream(dir.archivo("k.ckpt"), std::ios::binary) << caso.contenido;
    std::ofstream(dir.archivo("out.csv")) << "kept\n";
    const std::set<std::string> antes = nombresEn(dir.ruta());
    const ResultadoProceso r =
        microag(con({"--resume", "k.ckpt", "out.csv"}, caso.argumentos), dir.ruta());
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.salida, "");
    EXPECT_EQ(lineas(r.errores).size(), 1u) << r.errores;
    for (const std::string& parte : caso.partes) {
      EXPECT_TRUE(contiene(r.errores, parte)) << parte << " in " << r.errores;
    }
    EXPECT_EQ(nombresEn(dir.ruta()), antes);
    EXPECT_EQ(leeArchivo(dir.archivo("out.csv")), "kept\n");
    EXPECT_TRUE(leeArchivo(dir.archivo("k.ckpt")) == caso.contenido) << "the checkpoint changed";
  }
  DirectorioTemporal dir;
  const ResultadoProceso falta = microag({"--resume", "none.ckpt", "out.csv"}, dir.ruta());
  EXPECT_EQ(falta.estado, 2);
  EXPECT_TRUE(contiene(falta.errores, "--resume none.ckpt: cannot be read: No such file"))
      << falta.errores;
  EXPECT_TRUE(std::filesystem::is_empty(dir.ruta()));
}

// A long run that writes its first checkpoint soon, for the signal to come
// in the middle.
Argumentos larga(const std::string& semilla) {
  return {"--problem", "kursawe",  "--seed", semilla,  "--cycles",
          "30000",     "--format", "csv",    "--quiet"};
}

TEST(ResumeProgram, ASignalInTheMiddleLeavesACompleteResultAndACheckpointToGoOn) {
  const struct {
    int senal;
    int estado;
  } casos[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(strsignal(caso.senal));
    DirectorioTemporal dir;
    const Argumentos opciones = larga("7");
    Arranque arranque;
    arranque.directorio = dir.ruta();
    ProcesoEnCurso proceso(
        MICROAG_PROGRAM,
        con(opciones, {"--checkpoint", "ck.ckpt", "--checkpoint-every", "200", "out.csv"}),
        arranque);
    ASSERT_NO_FATAL_FAILURE(esperaArchivo(dir.archivo("ck.ckpt")));
    proceso.envia(caso.senal);
    const ResultadoProceso parada = proceso.espera();
    EXPECT_EQ(parada.estado, caso.estado) << parada.errores;
    const long k = cicloInterrumpido(parada.errores);
    ASSERT_GT(k, 0) << parada.errores;
    ASSERT_LT(k, 30000) << "the run ended before the signal";
    EXPECT_TRUE(contiene(parada.errores, "out.csv holds the archive reached")) << parada.errores;
    EXPECT_TRUE(contiene(parada.errores,
                         std::string("to go on: ") + MICROAG_PROGRAM + " --resume ck.ckpt out.csv"))
        << parada.errores;

    // The result is the archive of cycle k, complete: the file of the run
    // of k cycles. The checkpoint is the state after cycle k.
    const Argumentos hastaK = {"--problem",       "kursawe",  "--seed", "7",       "--cycles",
                               std::to_string(k), "--format", "csv",    "--quiet", "k.csv"};
    ASSERT_EQ(microag(hastaK, dir.ruta()).estado, 0);
    EXPECT_EQ(leeArchivo(dir.archivo("out.csv")), leeArchivo(dir.archivo("k.csv")));
    guardaTrasCiclo(opciones, k, dir.archivo("esperado.ckpt"));
    EXPECT_TRUE(leeArchivo(dir.archivo("ck.ckpt")) == leeArchivo(dir.archivo("esperado.ckpt")))
        << "the checkpoint is not the state after cycle " << k;

    const ResultadoProceso reanudada = microag({"--resume", "ck.ckpt", "out.csv"}, dir.ruta());
    const ResultadoProceso entera = microag(con(opciones, {"entera.csv"}), dir.ruta());
    ASSERT_EQ(reanudada.estado, 0) << reanudada.errores;
    ASSERT_EQ(entera.estado, 0) << entera.errores;
    EXPECT_EQ(leeArchivo(dir.archivo("out.csv")), leeArchivo(dir.archivo("entera.csv")));
    EXPECT_EQ(sinTiempo(reanudada.salida), sinTiempo(entera.salida));
  }
}

// A signal that is there when the run starts stops it after its first cycle;
// two end it at once, before it has a result, leaving the files as they were.
TEST(ResumeProgram, ASecondSignalEndsTheRunAtOnceLeavingEveryFileAsItWas) {
  DirectorioTemporal dir;
  std::ofstream(dir.archivo("out.csv")) << "kept\n";
  Arranque arranque;
  arranque.directorio = dir.ruta();
  arranque.senalesPendientes = {SIGINT};
  const ResultadoProceso una =
      ProcesoEnCurso(MICROAG_PROGRAM, con(larga("3"), {"uno.csv"}), arranque).espera();
  EXPECT_EQ(una.estado, 130);
  EXPECT_EQ(cicloInterrumpido(una.errores), 1) << una.errores;
  EXPECT_TRUE(contiene(una.errores, "it cannot be resumed, as it was started without --checkpoint"))
      << una.errores;
  ASSERT_EQ(microag({"--problem", "kursawe", "--seed", "3", "--cycles", "1", "--format", "csv",
                     "--quiet", "k1.csv"},
                    dir.ruta())
                .estado,
            0);
  EXPECT_EQ(leeArchivo(dir.archivo("uno.csv")), leeArchivo(dir.archivo("k1.csv")));

  guardaTrasCiclo(larga("3"), 1, dir.archivo("ck.ckpt"));
  const std::string checkpoint = leeArchivo(dir.archivo("ck.ckpt"));
  const std::set<std::string> antes = nombresEn(dir.ruta());
  arranque.senalesPendientes = {SIGINT, SIGTERM};
  for (const Argumentos& argumentos : {con(larga("3"), {"--checkpoint", "ck.ckpt", "out.csv"}),
                                       Argumentos{"--resume", "ck.ckpt", "out.csv"}}) {
    SCOPED_TRACE(argumentos.front());
    const ResultadoProceso dos = ProcesoEnCurso(MICROAG_PROGRAM, argumentos, arranque).espera();
    EXPECT_TRUE(dos.estado == 130 || dos.estado == 143) << dos.estado;
    EXPECT_EQ(dos.salida, "");
    EXPECT_EQ(leeArchivo(dir.archivo("out.csv")), "kept\n");
    EXPECT_TRUE(leeArchivo(dir.archivo("ck.ckpt")) == checkpoint) << "the checkpoint changed";
    EXPECT_EQ(nombresEn(dir.ruta()), antes);
  }
}

TEST(ResumeProgram, ACheckpointThatCannotBeWrittenIsReportedBeforeAnythingIsPrinted) {
  DirectorioTemporal dir;
  std::ofstream(dir.archivo("out.csv")) << "kept\n";
  std::filesystem::create_directory(dir.archivo("carpeta"));
  const struct {
    Argumentos argumentos;
    int estado;
    std::string parte;
  } casos[] = {
      {{"--checkpoint", "none/ck.ckpt"}, 1, "cannot write checkpoint 'none/ck.ckpt': No such file"},
      {{"--checkpoint", "carpeta"}, 1, "cannot write checkpoint 'carpeta': Is a directory"},
      {{"--checkpoint", "out.csv"}, 2, "--checkpoint out.csv: is the output file"},
      {{"--resume", "out.csv"}, 2, "--resume out.csv: is the output file"},
      {{"--checkpoint", "-"}, 2, "--checkpoint -: must name a file"},
      {{"--checkpoint-every", "5"}, 2, "--checkpoint-every 5: needs --checkpoint"},
      {{"--checkpoint", "ck.ckpt", "--checkpoint-every", "0"}, 2, "--checkpoint-every 0"},
  };
  const std::set<std::string> antes = nombresEn(dir.ruta());
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.parte);
    const ResultadoProceso r = microag(
        con(con({"--cycles", "5", "--seed", "1"}, caso.argumentos), {"out.csv"}), dir.ruta());
    EXPECT_EQ(r.estado, caso.estado);
    EXPECT_EQ(r.salida, "");
    EXPECT_TRUE(contiene(r.errores, caso.parte)) << r.errores;
    EXPECT_EQ(leeArchivo(dir.archivo("out.csv")), "kept\n");
    EXPECT_EQ(nombresEn(dir.ruta()), antes);
  }
}

// Run k of a study saves its own checkpoint, which resumes as a single run.
TEST(ResumeProgram, EachRunOfAStudyHasItsCheckpointAndASignalStopsThemAll) {
  DirectorioTemporal dir;
  const ResultadoProceso estudio =
      microag({"--problem", "zdt1", "--cycles", "40", "--seed", "21", "--runs", "2", "--format",
               "csv", "--checkpoint", "ck.ckpt", "f.csv"},
              dir.ruta());
  ASSERT_EQ(estudio.estado, 0) << estudio.errores;
  const ResultadoProceso segunda = microag({"--resume", "ck-2.ckpt", "r.csv"}, dir.ruta());
  ASSERT_EQ(segunda.estado, 0) << segunda.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("r.csv")), leeArchivo(dir.archivo("f-2.csv")));

  Arranque arranque;
  arranque.directorio = dir.ruta();
  ProcesoEnCurso proceso(MICROAG_PROGRAM,
                         con(larga("31"), {"--runs", "3", "--jobs", "2", "--checkpoint", "s.ckpt",
                                           "--checkpoint-every", "200", "s.csv"}),
                         arranque);
  ASSERT_NO_FATAL_FAILURE(esperaArchivo(dir.archivo("s-1.ckpt")));
  ASSERT_NO_FATAL_FAILURE(esperaArchivo(dir.archivo("s-2.ckpt")));
  proceso.envia(SIGTERM);
  const ResultadoProceso parada = proceso.espera();
  EXPECT_EQ(parada.estado, 143) << parada.errores;
  EXPECT_TRUE(contiene(parada.errores, "interrupted: run 3 was not started")) << parada.errores;
  EXPECT_TRUE(contiene(parada.errores, "--resume s-1.ckpt s-1.csv")) << parada.errores;
  EXPECT_TRUE(contiene(parada.errores, "--resume s-2.ckpt s-2.csv")) << parada.errores;
  const std::vector<std::string> salida = lineas(parada.salida);
  ASSERT_EQ(salida.size(), 3u) << parada.salida;
  EXPECT_TRUE(contiene(salida[1], "stopped after cycle")) << salida[1];
  EXPECT_FALSE(std::filesystem::exists(dir.archivo("s-3.csv")));

  const ResultadoProceso reanudada = microag({"--resume", "s-1.ckpt", "s-1.csv"}, dir.ruta());
  const ResultadoProceso entera = microag(con(larga("31"), {"entera.csv"}), dir.ruta());
  ASSERT_EQ(reanudada.estado, 0) << reanudada.errores;
  ASSERT_EQ(entera.estado, 0) << entera.errores;
  EXPECT_EQ(leeArchivo(dir.archivo("s-1.csv")), leeArchivo(dir.archivo("entera.csv")));
}

}  // namespace
