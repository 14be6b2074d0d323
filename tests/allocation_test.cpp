// A micro-generation makes no heap allocation: every operator of new and
// new[] is replaced by one that counts while counting is on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/seed_time.hpp"
#include "problem/configuration.hpp"
#include "problem/truss2.hpp"
#include "support/fixtures.hpp"

namespace {

bool contando = false;
long asignaciones = 0;

void* asigna(std::size_t tamano) {
  if (contando) {
    ++asignaciones;
  }
  void* p = std::malloc(tamano == 0 ? 1 : tamano);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

// The allocations made while the function runs.
template <typename Funcion>
long cuentaAsignaciones(Funcion&& funcion) {
  asignaciones = 0;
  contando = true;
  funcion();
  contando = false;
  return asignaciones;
}

}  // namespace

void* operator new(std::size_t tamano) {
  return asigna(tamano);
}
void* operator new[](std::size_t tamano) {
  return asigna(tamano);
}
void* operator new(std::size_t tamano, const std::nothrow_t&) noexcept {
  try {
    return asigna(tamano);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t tamano, const std::nothrow_t& nothrow) noexcept {
  return operator new(tamano, nothrow);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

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
