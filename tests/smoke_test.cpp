/*
 * Runs truss2 from a fixed seed time and reads its archive file back only after terminaSalida and
 * the engine's destruction.
 */
#include <gtest/gtest.h>

#include "engine/seed_time.hpp"
#include "problem/configuration.hpp"
#include "problem/truss2.hpp"
#include "support/fixtures.hpp"

TEST(Smoke, BuiltInRunWritesAnArchive) {
  DirectorioTemporal dir;
  fijaTiempoSemilla(1000);
  {
    auto motor = construyeProblema<truss2>(configuracionIncorporada(), dir.archivo("a").c_str());
    motor->Alg();
    motor->terminaSalida();
    EXPECT_GE(motor->nPareto, 1);
  }
  EXPECT_FALSE(leeArchivo(dir.archivo("a")).empty());
}
