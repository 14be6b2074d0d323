// Property test of the archive: long seeded streams of random candidates with
// coarse objective values (so that ties and equal vectors occur), some of them
// infeasible or not finite, offered one by one. After every offer the archive
// must be what the admission rules allow, stay within capacity, hold no
// member that dominates or equals another, and, when full, keep a grid
// consistent with its members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"

using namespace microag;

namespace {

struct Escenario {
  int nObj;
  int tamPareto;
  int nDivisiones;
  int maxValor;  // largest value of each objective but the last
};

// A member or candidate as the test sees it: objectives and constraint measure.
struct Punto {
  std::vector<double> objetivos;
  int medida;
  bool operator==(const Punto& otro) const {
    return objetivos == otro.objetivos && medida == otro.medida;
  }
};

using Archivo = std::vector<Punto>;

struct Estadisticas {
  long ofertasConArchivoLleno = 0;
  long reemplazosPorCrowding = 0;
  long descartesPorCrowding = 0;
  long contracciones = 0;
};

Punto puntoDe(const Individuo& ind, int nObj) {
  return {std::vector<double>(ind.objetivos, ind.objetivos + nObj), ind.violacion};
}

Archivo instantanea(const MicroAG& motor) {
  Archivo archivo;
  for (int j = 0; j < motor.nPareto; ++j) {
    archivo.push_back(puntoDe(motor.pareto[j], motor.nObj));
  }
  return archivo;
}

// Nowhere worse: a dominates b or equals it (for feasible points of equal measure).
bool noPeor(const Punto& a, const Punto& b) {
  for (std::size_t i = 0; i < a.objetivos.size(); ++i) {
    if (!(a.objetivos[i] <= b.objetivos[i])) {
      return false;
    }
  }
  return true;
}

bool finito(const Punto& p) {
  return std::all_of(p.objetivos.begin(), p.objetivos.end(),
                     [](double v) { return std::isfinite(v); });
}

// Draws a candidate into the individual: integer objective values whose sum
// lies from maxValor * (nObj - 1) to 2 above it, so that the front stays wide
// and ties and equal vectors are frequent; one in ten infeasible, one in fifty
// with a value that is not finite.
void sorteaCandidato(std::mt19937& azar, const Escenario& e, Individuo& ind) {
  int resto = e.maxValor * (e.nObj - 1) + static_cast<int>(azar() % 3);
  for (int i = 0; i + 1 < e.nObj; ++i) {
    const int valor = static_cast<int>(azar() % static_cast<unsigned>(e.maxValor + 1));
    ind.objetivos[i] = valor;
    resto -= valor;
  }
  ind.objetivos[e.nObj - 1] = resto;
  ind.violacion = azar() % 10 == 0 ? static_cast<int>(1 + azar() % 3) : 0;
  if (azar() % 50 == 0) {
    const double noFinitos[] = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    ind.objetivos[azar() % static_cast<unsigned>(e.nObj)] = noFinitos[azar() % 3];
  }
}

::testing::AssertionResult sinDominados(const Archivo& archivo) {
  for (std::size_t a = 0; a < archivo.size(); ++a) {
    if (archivo[a].medida > 0 || !finito(archivo[a])) {
      return ::testing::AssertionFailure() << "member " << a << " is infeasible or not finite";
    }
    for (std::size_t b = 0; b < archivo.size(); ++b) {
      if (a != b && noPeor(archivo[a], archivo[b])) {
        return ::testing::AssertionFailure()
               << "member " << a << " dominates or equals member " << b;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The lowest cell with the largest count, from a scan of every cell.
long long celdaMasPoblada(const MicroAG& motor) {
  long long mejor = 0;
  for (long long c = 1; c < motor.nLocalidades; ++c) {
    if (motor.cuentaLoc[c] > motor.cuentaLoc[mejor]) {
      mejor = c;
    }
  }
  return mejor;
}

// Offers one candidate and checks the archive that results against the one
// before it.
void ofreceYComprueba(MicroAG& motor, Individuo& ind, Estadisticas& est) {
  const Archivo antes = instantanea(motor);
  const Punto cand = puntoDe(ind, motor.nObj);
  const bool lleno = motor.nPareto == motor.tamPareto;
  long long masLleno = -1;
  long long celdaCand = -1;
  std::vector<long long> locsAntes;
  if (lleno) {
    ++est.ofertasConArchivoLleno;
    masLleno = celdaMasPoblada(motor);
    celdaCand = motor.cualLoc(&ind);
    for (int j = 0; j < motor.nPareto; ++j) {
      locsAntes.push_back(motor.pareto[j].loc);
    }
  }

  motor.FunPARETO(&ind);
  const Archivo despues = instantanea(motor);

  const bool rechazado =
      cand.medida > 0 || !finito(cand) ||
      std::any_of(antes.begin(), antes.end(), [&](const Punto& m) { return noPeor(m, cand); });
  std::vector<std::size_t> dominados;
  for (std::size_t j = 0; j < antes.size() && !rechazado; ++j) {
    if (noPeor(cand, antes[j])) {
      dominados.push_back(j);
    }
  }

  if (rechazado) {
    ASSERT_EQ(despues, antes) << "a rejected candidate changed the archive";
  } else if (!dominados.empty()) {
    // The first dominated member's slot takes the candidate; the others go.
    Archivo esperado;
    for (std::size_t j = 0; j < antes.size(); ++j) {
      if (j == dominados[0]) {
        esperado.push_back(cand);
      } else if (std::find(dominados.begin(), dominados.end(), j) == dominados.end()) {
        esperado.push_back(antes[j]);
      }
    }
    ASSERT_EQ(despues, esperado) << "dominated members were not replaced and removed";
    est.contracciones += dominados.size() > 1 ? 1 : 0;
  } else if (!lleno) {
    Archivo esperado = antes;
    esperado.push_back(cand);
    ASSERT_EQ(despues, esperado) << "a non-dominated candidate was not appended";
  } else if (despues == antes) {
    // Dropped: only a candidate inside the grid, in another cell as crowded
    // as the most crowded one.
    ASSERT_NE(celdaCand, -1) << "a candidate outside the grid was dropped";
    ASSERT_NE(celdaCand, masLleno);
    ASSERT_EQ(motor.cuentaLoc[celdaCand], motor.cuentaLoc[masLleno]);
    ++est.descartesPorCrowding;
  } else {
    // Entered: in the place of the first member of the most crowded cell.
    const auto k = static_cast<std::size_t>(
        std::find(locsAntes.begin(), locsAntes.end(), masLleno) - locsAntes.begin());
    ASSERT_LT(k, antes.size()) << "the most crowded cell held no member";
    Archivo esperado = antes;
    esperado[k] = cand;
    ASSERT_EQ(despues, esperado) << "the candidate did not displace member " << k;
    ++est.reemplazosPorCrowding;
  }

  ASSERT_LE(motor.nPareto, motor.tamPareto);
  ASSERT_TRUE(sinDominados(despues));
  if (motor.nPareto == motor.tamPareto) {
    ASSERT_TRUE(rejillaConsistente(motor));
  }
}

void recorreFlujo(const Escenario& e, unsigned semilla, long ofertas, Estadisticas& est) {
  DirectorioTemporal dir;
  Configuracion c = configuracionDePrueba();
  c.nObj = e.nObj;
  c.tamPareto = e.tamPareto;
  c.nDivisiones = e.nDivisiones;
  auto motor = motorPoblado(c, dir.archivo("salida.txt"));
  std::mt19937 azar(semilla);
  const long antes = est.ofertasConArchivoLleno;
  for (long k = 0; k < ofertas; ++k) {
    sorteaCandidato(azar, e, motor->pob[0]);
    SCOPED_TRACE(::testing::Message() << "offer " << k);
    ofreceYComprueba(*motor, motor->pob[0], est);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  EXPECT_GT(est.ofertasConArchivoLleno, antes) << "the archive never filled";
}

TEST(ArchiveProperty, RandomStreamsKeepTheArchiveNonDominatedBoundedAndItsGridConsistent) {
  const Escenario escenarios[] = {
      {2, 2, 5, 5}, {2, 3, 2, 5}, {2, 5, 3, 5}, {2, 10, 5, 12},
      {3, 2, 5, 5}, {3, 3, 3, 5}, {3, 5, 2, 5}, {3, 10, 5, 5},
  };
  Estadisticas est;
  for (const Escenario& e : escenarios) {
    for (const unsigned semilla : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << e.nObj << " objectives, capacity " << e.tamPareto << ", "
                                        << e.nDivisiones << " divisions, seed " << semilla);
      recorreFlujo(e, semilla, 3000, est);
      if (HasFatalFailure()) {
        return;
      }
    }
  }
  // Every path of the full archive was taken somewhere.
  EXPECT_GT(est.reemplazosPorCrowding, 0);
  EXPECT_GT(est.descartesPorCrowding, 0);
  EXPECT_GT(est.contracciones, 0);
}

}  // namespace
