// Saving and restoring a run: a run restored from the end of any cycle and
// continued ends exactly as the run made without a stop; a state that cannot
// be trusted or belongs to another run is refused and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include <microag/encoding/report_stream.hpp>
#include "engine/checkpoint.hpp"
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

// 60 cycles with a memory refill every 10 cycles, elitism in cycles 0 to 19
// and an archive small enough to fill, so that the grid's paths run.
Configuracion configuracion(const Problema& p) {
  Configuracion c = configuracionIncorporada();
  c.nCiclos = 60;
  c.periodoElitismo = 10;
  c.tamPareto = 8;
  c.nDivisiones = 5;
  c.nObj = p.nObj;
  c.variables = p.variables(p.nObj);
  return c;
}

struct Final {
  std::string archivo;
  int nPareto;
  std::int64_t nCruzas;
  std::int64_t nMutaciones;
  std::int64_t nEvaluaciones;
};

Final corridaEntera(const Problema& p, const std::string& ruta) {
  fijaTiempoSemilla(4242);
  const auto motor = creaProblema(p, configuracion(p), ruta.c_str());
  motor->Alg();
  motor->terminaSalida();
  return {leeArchivo(ruta), motor->nPareto, motor->nCruzas, motor->nMutaciones,
          motor->nEvaluaciones};
}

// The state at the end of cycle k of the run.
std::string estadoTrasCiclo(const Problema& p, long k) {
  fijaTiempoSemilla(4242);
  const auto motor = creaProblema(p, configuracion(p), nullptr);
  std::ostringstream estado;
  motor->observadorCiclo = [&](long completos) {
    if (completos == k) {
      guardaEstado(*motor, p.nombre, estado);
      motor->detener = true;
    }
  };
  motor->Alg();
  return estado.str();
}

Final corridaReanudada(const Problema& p, const std::string& estado, const std::string& ruta) {
  fijaTiempoSemilla(1);  // another seed: the stream must come from the state
  const auto motor = creaProblema(p, configuracion(p), ruta.c_str());
  std::istringstream origen(estado);
  restauraEstado(*motor, p.nombre, origen);
  // The restored engine holds the saved state, and its grid counts agree
  // with its members' cells.
  std::ostringstream otraVez;
  guardaEstado(*motor, p.nombre, otraVez);
  EXPECT_EQ(otraVez.str(), estado);
  if (motor->nPareto == motor->tamPareto) {
    EXPECT_TRUE(rejillaConsistente(*motor));
  }
  motor->continuaAlg();
  motor->terminaSalida();
  return {leeArchivo(ruta), motor->nPareto, motor->nCruzas, motor->nMutaciones,
          motor->nEvaluaciones};
}

class Checkpoint : public ::testing::Test {
 protected:
  const DestinoInforme silencio{nullptr};
  DirectorioTemporal dir;
};

}  // namespace

// Cycle 10 refills the memory from the archive, cycle 20 is the first without
// elitism, 60 is the last.
TEST_F(Checkpoint, ResumedRunsEndAsTheRunWithoutAStop) {
  for (const char* nombre : {"kursawe", "binh-korn"}) {
    const Problema& p = *buscaProblema(nombre);
    const Final entera = corridaEntera(p, dir.archivo("entera.txt"));
    ASSERT_EQ(entera.nPareto, 8) << nombre << ": the archive should fill";
    for (const long k : {1L, 9L, 10L, 11L, 20L, 21L, 37L, 60L}) {
      const Final reanudada =
          corridaReanudada(p, estadoTrasCiclo(p, k), dir.archivo("reanudada.txt"));
      const std::string donde = std::string(nombre) + " resumed after cycle " + std::to_string(k);
      EXPECT_EQ(reanudada.archivo, entera.archivo) << donde;
      EXPECT_EQ(reanudada.nPareto, entera.nPareto) << donde;
      EXPECT_EQ(reanudada.nCruzas, entera.nCruzas) << donde;
      EXPECT_EQ(reanudada.nMutaciones, entera.nMutaciones) << donde;
      EXPECT_EQ(reanudada.nEvaluaciones, entera.nEvaluaciones) << donde;
    }
  }
}

TEST_F(Checkpoint, RefusesAStateItCannotTrustAndChangesNothing) {
  const Problema& p = *buscaProblema("kursawe");
  const std::string estado = estadoTrasCiclo(p, 15);
  std::string corrupto = estado;
  corrupto[corrupto.size() / 2] = static_cast<char>(corrupto[corrupto.size() / 2] ^ 0x10);
  std::string otraVersion = estado;
  otraVersion[std::string("microag checkpoint\n").size() + 1] = 9;  // the format version's byte
  const struct {
    const char* caso;
    std::string estado;
    std::string identidad;
    int nCiclos;
    std::string razon;
  } casos[] = {
      {"empty", "", "kursawe", 60, "not a microag checkpoint"},
      {"truncated", estado.substr(0, estado.size() - 7), "kursawe", 60, "truncated"},
      {"truncated header", estado.substr(0, 22), "kursawe", 60, "truncated"},
      {"corrupted", corrupto, "kursawe", 60, "corrupted"},
      {"another format version", otraVersion, "kursawe", 60, "format version"},
      {"another problem", estado, "zdt1", 60, "saved by a run of kursawe, not of zdt1"},
      {"another configuration", estado, "kursawe", 61,
       "another configuration: nCiclos was 60, here 61"},
  };
  for (const auto& caso : casos) {
    Configuracion c = configuracion(p);
    c.nCiclos = caso.nCiclos;
    const auto motor = creaProblema(p, c, nullptr);
    std::istringstream origen(caso.estado);
    try {
      restauraEstado(*motor, caso.identidad, origen);
      ADD_FAILURE() << caso.caso << ": accepted";
    } catch (const EstadoInvalido& rechazo) {
      EXPECT_NE(std::string(rechazo.what()).find(caso.razon), std::string::npos)
          << caso.caso << ": " << rechazo.what();
    }
    EXPECT_EQ(motor->pob, nullptr) << caso.caso;
    EXPECT_THROW(motor->continuaAlg(), std::logic_error) << caso.caso;
  }
}

TEST_F(Checkpoint, AFileIsReplacedWholeAndARefusalNamesIt) {
  const Problema& p = *buscaProblema("kursawe");
  const std::string ruta = dir.archivo("corrida.ckpt");
  fijaTiempoSemilla(4242);
  const auto motor = creaProblema(p, configuracion(p), nullptr);
  motor->Alg();
  guardaEstadoEnArchivo(*motor, "kursawe", ruta);
  guardaEstadoEnArchivo(*motor, "kursawe", ruta);  // replaces the first
  std::ostringstream esperado;
  guardaEstado(*motor, "kursawe", esperado);
  EXPECT_EQ(leeArchivo(ruta), esperado.str());

  const auto otro = creaProblema(p, configuracion(p), nullptr);
  try {
    restauraEstadoDeArchivo(*otro, "zdt1", ruta);
    ADD_FAILURE() << "accepted";
  } catch (const EstadoInvalido& rechazo) {
    EXPECT_EQ(std::string(rechazo.what()).rfind("checkpoint '" + ruta + "': ", 0), 0u)
        << rechazo.what();
  }
  EXPECT_THROW(guardaEstadoEnArchivo(*motor, "kursawe", dir.archivo("no/such/dir/x.ckpt")),
               std::runtime_error);
}
