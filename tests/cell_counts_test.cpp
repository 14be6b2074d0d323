// Tests of the per-cell counts of the grid: after every change the counts, the
// list of the cells that hold one, and the most crowded cell are those of a
// plain model, for cells few and close together (a scan of every cell) and
// for cell numbers spread over 62 bits; and changes within the capacity
// allocate nothing.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>

#include <microag/engine/cell_counts.hpp>
#include "support/allocation_counter.hpp"

namespace {

using microag::CuentasPorCelda;
using Modelo = std::map<long long, int>;  // the cells whose count is not 0

// The most crowded cell among 0 to n - 1 as a scan of every cell finds it:
// the model's cells, and the lowest cell absent from it, with a count of 0.
long long masPobladaDelModelo(const Modelo& modelo, long long n) {
  long long mejor = -1;
  int mejorCuenta = INT_MIN;
  const auto considera = [&](long long celda, int cuenta) {
    if (cuenta > mejorCuenta || (cuenta == mejorCuenta && celda < mejor)) {
      mejor = celda;
      mejorCuenta = cuenta;
    }
  };
  for (const auto& [celda, cuenta] : modelo) {
    if (celda < n) {
      considera(celda, cuenta);
    }
  }
  long long vacia = 0;
  while (vacia < n && modelo.count(vacia) > 0) {
    ++vacia;
  }
  if (vacia < n) {
    considera(vacia, 0);
  }
  return mejor;
}

::testing::AssertionResult coincide(const CuentasPorCelda& cuentas, const Modelo& modelo,
                                    long long n, bool conMasPoblada = true) {
  if (cuentas.guardadas() != static_cast<int>(modelo.size())) {
    return ::testing::AssertionFailure()
           << cuentas.guardadas() << " cells held, the model has " << modelo.size();
  }
  for (const auto& [celda, cuenta] : modelo) {
    const int k = cuentas.entrada(celda);
    if (cuentas[celda] != cuenta || k == -1 || cuentas.celdaGuardada(k) != celda ||
        cuentas.cuentaGuardada(k) != cuenta) {
      return ::testing::AssertionFailure()
             << "cell " << celda << " counts " << cuentas[celda] << ", the model " << cuenta;
    }
  }
  if (conMasPoblada && cuentas.masPoblada(n) != masPobladaDelModelo(modelo, n)) {
    return ::testing::AssertionFailure() << "most crowded " << cuentas.masPoblada(n)
                                         << ", the model's " << masPobladaDelModelo(modelo, n);
  }
  return ::testing::AssertionSuccess();
}

struct Escenario {
  const char* nombre;
  long long nLocalidades;
  long long maxCelda;  // cells are drawn from 0 to maxCelda
  int capacidad;
};

TEST(CellCounts, EveryChangeKeepsCountsAndMostCrowdedCellThoseOfAScan) {
  const Escenario escenarios[] = {
      {"40 cells, all in use", 40, 39, 8},
      {"cell numbers over 62 bits", 1LL << 62, (1LL << 62) - 1, 100},
  };
  for (const Escenario& e : escenarios) {
    SCOPED_TRACE(e.nombre);
    std::mt19937_64 azar(7);
    std::uniform_int_distribution<long long> celdaAlAzar(0, e.maxCelda);
    std::vector<long long> celdas;  // a pool, so that cells come back
    for (int i = 0; i < 60; ++i) {
      celdas.push_back(celdaAlAzar(azar));
    }
    CuentasPorCelda cuentas(e.capacidad);
    Modelo modelo;
    ASSERT_TRUE(coincide(cuentas, modelo, e.nLocalidades));
    for (int paso = 0; paso < 20000; ++paso) {
      const long long celda = celdas[azar() % celdas.size()];
      const int accion = static_cast<int>(azar() % 100);
      int nueva = modelo.count(celda) > 0 ? modelo[celda] : 0;
      if (accion < 45) {
        ++cuentas[celda];
        ++nueva;
      } else if (accion < 90) {
        --cuentas[celda];
        --nueva;
      } else if (accion < 98) {
        nueva = static_cast<int>(azar() % 7) - 2;
        cuentas[celda] = nueva;
      } else {
        cuentas.vacia();
        modelo.clear();
        nueva = 0;
      }
      if (nueva == 0) {
        modelo.erase(celda);
      } else {
        modelo[celda] = nueva;
      }
      // The most crowded cell is asked for now and then, so that runs of
      // changes come between the queries, after a vacia too.
      const bool pregunta = azar() % 8 == 0;
      ASSERT_TRUE(coincide(cuentas, modelo, e.nLocalidades, pregunta)) << "step " << paso;
    }
  }
}

TEST(CellCounts, NoCellsHaveNoMostCrowdedAndZeroCountsFallToTheLowestCell) {
  CuentasPorCelda cuentas(4);
  EXPECT_EQ(cuentas.masPoblada(0), -1);
  EXPECT_EQ(cuentas.masPoblada(625), 0);
  cuentas[0] = -1;
  cuentas[1] = -3;
  EXPECT_EQ(cuentas.masPoblada(625), 2);  // the lowest cell with count 0
  EXPECT_EQ(cuentas.masPoblada(2), 0);    // every cell below 0: the largest count
  cuentas[600] = 1;
  EXPECT_EQ(cuentas.masPoblada(625), 600);
}

TEST(CellCounts, ChangesWithinTheCapacityAllocateNothing) {
  CuentasPorCelda cuentas(100);
  const long long paso = 95367431640625 / 97;  // cells of a 10-objective grid
  EXPECT_EQ(cuentaAsignaciones([&] {
              for (int ronda = 0; ronda < 50; ++ronda) {
                cuentas.vacia();
                for (long long c = 0; c < 100; ++c) {
                  ++cuentas[c * paso + ronda];
                }
                for (long long c = 0; c < 100; c += 2) {
                  --cuentas[c * paso + ronda];
                  ++cuentas[(c + 1) * paso + ronda];
                }
              }
            }),
            0);
  EXPECT_EQ(cuentas.guardadas(), 50);
}

}  // namespace
