// A micro-generation makes no heap allocation, nor does a whole cycle with
// its offers to the archive, the grid's rebuilds and the memory's refills,
// proved by counting every allocation of new and new[].
#include <gtest/gtest.h>

#include <microag/engine/configuration.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/problem/truss2.hpp>
#include "support/allocation_counter.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

TEST(Allocation, CountsTheEnginesAllocations) {
  DirectorioTemporal dir;
  const auto motor =
      construyeProblema<truss2>(configuracionIncorporada(), dir.archivo("salida.txt").c_str());
  int* cromosoma = nullptr;
  EXPECT_EQ(cuentaAsignaciones([&] { cromosoma = motor->genera(); }), 1);
  delete[] cromosoma;
}

TEST(Allocation, MicroGenerationsAndDecodingAllocateNothing) {
  DirectorioTemporal dir;
  fijaTiempoSemilla(31337);
  const auto motor =
      construyeProblema<truss2>(configuracionIncorporada(), dir.archivo("salida.txt").c_str());
  motor->generaPoblacion();
  for (int ciclo = 0; ciclo < 500; ++ciclo) {
    motor->obtPoblacion();
    const long durante = cuentaAsignaciones([&] {
      for (int generacion = 0; generacion < motor->nGenMicro; ++generacion) {
        motor->seleccion();
        motor->cruzaYMutacion();
        motor->elitismo();
        motor->nuevaGeneracion();
      }
    });
    ASSERT_EQ(durante, 0) << "cycle " << ciclo;
  }
  EXPECT_GT(motor->nCruzas, 0);
  EXPECT_GT(motor->nMutaciones, 0);

  volatile double valor = 0;
  EXPECT_EQ(cuentaAsignaciones([&] {
              for (int v = 0; v < motor->ngenes; ++v) {
                valor = motor->decodifica(v, motor->pob[0].cromosoma);
              }
            }),
            0);
}

// DTLZ2 with 6 objectives at 25 divisions: a grid of 244 million cells.
TEST(Allocation, CyclesOfASixObjectiveRunAllocateNothing) {
  DirectorioTemporal dir;
  fijaTiempoSemilla(4242);
  const Problema* dtlz2 = buscaProblema("dtlz2");
  ASSERT_NE(dtlz2, nullptr);
  Configuracion c = configuracionIncorporada();
  c.nObj = 6;
  c.variables = dtlz2->variables(c.nObj);
  c.periodoElitismo = 5;
  testing::internal::CaptureStdout();
  const auto motor = creaProblema(*dtlz2, c, dir.archivo("salida.txt").c_str());
  motor->generaPoblacion();
  testing::internal::GetCapturedStdout();
  bool estuvoLleno = false;
  for (int ciclo = 0; ciclo < 400; ++ciclo) {
    const long durante = cuentaAsignaciones([&] {
      motor->obtPoblacion();
      for (int generacion = 0; generacion < motor->nGenMicro; ++generacion) {
        motor->seleccion();
        motor->cruzaYMutacion();
        motor->nuevaGeneracion();
      }
      int primero = 0;
      int segundo = -1;
      motor->Mejores(&primero, &segundo);
      motor->memorizarMejores(primero, segundo);
      motor->guardaPobEnPareto(primero, segundo);
      motor->sdoElitismo(ciclo + 1);
    });
    ASSERT_EQ(durante, 0) << "cycle " << ciclo;
    estuvoLleno = estuvoLleno || motor->nPareto == motor->tamPareto;
  }
  EXPECT_TRUE(estuvoLleno) << "the archive never filled";
}

}  // namespace
