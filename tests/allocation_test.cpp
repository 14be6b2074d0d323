// A micro-generation makes no heap allocation, proved by counting every
// allocation of new and new[].
#include <gtest/gtest.h>

#include "engine/configuration.hpp"
#include "engine/seed_time.hpp"
#include "problem/truss2.hpp"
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

}  // namespace
