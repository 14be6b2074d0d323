// Pareto dominance and the micro-population operators: the codes of Domina,
// how each operator acts on each code, and the exact random draws of
// selection, crossover and mutation, checked by replaying the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/dominance.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

using namespace microag;

namespace {

using microag::kDomina;
using microag::kEsDominado;
using microag::kIguales;
using microag::kNoComparables;

const double noNumero = std::numeric_limits<double>::quiet_NaN();

using Cuatro = std::array<std::array<double, 2>, 4>;

void fijaPoblacion(Individuo* p, const Cuatro& objetivos) {
  for (int i = 0; i < 4; ++i) {
    fijaObjetivos(p[i], {objetivos[i][0], objetivos[i][1]});
  }
}

class Operators : public testing::Test {
 protected:
  DirectorioTemporal dir;
  std::unique_ptr<ProblemaDePrueba> motor =
      motorPoblado(configuracionDePrueba(), dir.archivo("salida.txt"));
};

struct CasoDomina {
  const char* nombre;
  std::array<double, 2> a;
  std::array<double, 2> b;
  int restriccionA;
  int restriccionB;
  int codigo;
};

// The measures are those carried by the individuals: Domina calls no
// restricciones.
TEST_F(Operators, DominaCodesWithConstraintMeasuresFirst) {
  const CasoDomina casos[] = {
      {"a better in one, equal in the other", {1, 5}, {2, 5}, 0, 0, kDomina},
      {"b better in one, equal in the other", {2, 5}, {1, 5}, 0, 0, kEsDominado},
      {"a better first, worse second", {1, 6}, {2, 5}, 0, 0, kNoComparables},
      {"a worse first, better second", {2, 5}, {1, 6}, 0, 0, kNoComparables},
      {"equal", {1, 5}, {1, 5}, 0, 0, kIguales},
      {"equal measures above 0 leave it to the objectives", {1, 5}, {2, 5}, 2, 2, kDomina},
      {"smaller measure wins although worse everywhere", {9, 9}, {1, 1}, 0, 3, kDomina},
      {"larger measure loses although better everywhere", {1, 1}, {9, 9}, 3, 0, kEsDominado},
      {"measures compare as signed", {9, 9}, {1, 1}, -1, 0, kDomina},
      {"NaN against a number is equal", {noNumero, 5}, {0, 5}, 0, 0, kIguales},
      {"NaN beside a strict difference", {noNumero, 1}, {0, 2}, 0, 0, kDomina},
      {"NaN after a strict difference keeps it", {1, noNumero}, {2, 0}, 0, 0, kDomina},
      {"NaN on both sides", {noNumero, noNumero}, {1, 2}, 0, 0, kIguales},
  };
  Individuo& a = motor->pob[0];
  Individuo& b = motor->pob[1];
  for (const CasoDomina& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fijaObjetivos(a, {caso.a[0], caso.a[1]});
    fijaObjetivos(b, {caso.b[0], caso.b[1]});
    a.violacion = caso.restriccionA;
    b.violacion = caso.restriccionB;
    int consultas = 0;
    motor->restriccion = [&](int*) { return ++consultas; };
    EXPECT_EQ(motor->Domina(&a, &b), caso.codigo);
    EXPECT_EQ(consultas, 0);
  }
}

TEST_F(Operators, DominaOfAnIndividualWithItselfIsZero) {
  for (const std::array<double, 2> objetivos :
       {std::array<double, 2>{1, 5}, std::array<double, 2>{noNumero, -2}}) {
    fijaObjetivos(motor->pob[2], {objetivos[0], objetivos[1]});
    EXPECT_EQ(motor->Domina(&motor->pob[2], &motor->pob[2]), kIguales);
  }
}

TEST(Dominance, StopsAtTheFirstObjectiveThatContradictsAnEarlierOne) {
  DirectorioTemporal dir;
  Configuracion c = configuracionDePrueba();
  c.nObj = 3;
  const auto motor = motorPoblado(c, dir.archivo("salida.txt"));
  // Two-value arrays in a three-objective engine: reading the third value
  // would be a heap overflow, which the sanitizer build reports.
  std::vector<double> objetivosA = {1, 3};
  std::vector<double> objetivosB = {2, 1};
  Individuo a{objetivosA.data(), motor->pob[0].cromosoma, 0, 0};
  Individuo b{objetivosB.data(), motor->pob[1].cromosoma, 0, 0};
  EXPECT_EQ(motor->Domina(&a, &b), kNoComparables);
  EXPECT_EQ(motor->Domina(&b, &a), kNoComparables);
}

// Codes of Domina(pob[i], pob[j]) for the population of the replay tests:
// (1, 1), (2, 2), (0, 3) and (1, 1).
const Cuatro poblacionDeTorneo = {{{1, 1}, {2, 2}, {0, 3}, {1, 1}}};
const int codigosDeTorneo[4][4] = {{kIguales, kDomina, kNoComparables, kIguales},
                                   {kEsDominado, kIguales, kNoComparables, kEsDominado},
                                   {kNoComparables, kNoComparables, kIguales, kNoComparables},
                                   {kIguales, kDomina, kNoComparables, kIguales}};

TEST_F(Operators, SeleccionDrawsEveryIndexFirstThenFlipsOnlyForIncomparablePairs) {
  fijaPoblacion(motor->pob, poblacionDeTorneo);
  for (int i = 0; i < 4; ++i) {
    motor->pob[i].loc = i;
  }
  std::set<int> codigosVistos;
  std::set<bool> volados;
  for (int ronda = 0; ronda < 200; ++ronda) {
    const EstadoGenerador antes = guardaGenerador();
    int indices[8];
    for (int& indice : indices) {
      indice = rnd(0, 3);
    }
    int ganadores[4];
    for (int k = 0; k < 4; ++k) {
      const int primero = indices[2 * k];
      const int segundo = indices[2 * k + 1];
      const int codigo = codigosDeTorneo[primero][segundo];
      codigosVistos.insert(codigo);
      bool ganaPrimero = codigo != kEsDominado;
      if (codigo == kNoComparables) {
        ganaPrimero = flip(0.5f) == 1;
        volados.insert(ganaPrimero);
      }
      ganadores[k] = ganaPrimero ? primero : segundo;
    }
    const EstadoGenerador despues = guardaGenerador();

    restauraGenerador(antes);
    motor->seleccion();
    ASSERT_TRUE(guardaGenerador() == despues) << "other draws in round " << ronda;
    for (int k = 0; k < 4; ++k) {
      const Individuo& ganador = motor->pob[ganadores[k]];
      ASSERT_EQ(motor->nuevaPob[k].loc, ganadores[k]) << "round " << ronda << ", tournament " << k;
      EXPECT_EQ(genesDe(*motor, motor->nuevaPob[k]), genesDe(*motor, ganador));
      EXPECT_EQ(motor->nuevaPob[k].objetivos[1], ganador.objetivos[1]);
    }
  }
  EXPECT_EQ(codigosVistos, (std::set<int>{kEsDominado, kIguales, kDomina, kNoComparables}));
  EXPECT_EQ(volados, (std::set<bool>{false, true}));
}

// An evaluation that records which chromosomes it sees, and writes the
// chromosome's genes as a number and the evaluation's sequence number.
void evaluacionRegistrada(ProblemaDePrueba& motor, std::vector<int*>& evaluados) {
  motor.evaluacion = [&motor, &evaluados](int* cromosoma, double* objetivos) {
    evaluados.push_back(cromosoma);
    double numero = 0;
    for (int i = 0; i < motor.nBits; ++i) {
      numero = numero * 2 + cromosoma[i];
    }
    objetivos[0] = numero;
    objetivos[1] = static_cast<double>(evaluados.size());
  };
}

TEST_F(Operators, CruzaYMutacionDrawsCutsOnlyAfterASuccessfulFlipAndReevaluatesBothChildren) {
  const std::pair<double, double> probabilidades[] = {{1.0, 0.0}, {0.0, 0.3}, {0.7, 0.05}};
  std::vector<int*> evaluados;
  evaluacionRegistrada(*motor, evaluados);
  // Each child's constraints are measured once, right after its evaluation:
  // the measure is the number of evaluations so far plus its first gene.
  std::vector<int*> medidos;
  motor->restriccion = [&](int* cromosoma) {
    medidos.push_back(cromosoma);
    return static_cast<int>(evaluados.size()) + cromosoma[0];
  };
  for (const auto& [pCruza, pMuta] : probabilidades) {
    SCOPED_TRACE("pCruza " + std::to_string(pCruza) + ", pMuta " + std::to_string(pMuta));
    motor->pCruza = pCruza;
    motor->pMuta = pMuta;
    for (int ronda = 0; ronda < 30; ++ronda) {
      const EstadoGenerador antes = guardaGenerador();
      std::vector<std::vector<int>> hijos;
      for (int i = 0; i < 4; ++i) {
        hijos.push_back(genesDe(*motor, motor->nuevaPob[i]));
      }
      int cruzas = 0;
      int mutaciones = 0;
      for (int i = 0; i < 4; i += 2) {
        if (flip(static_cast<float>(pCruza)) == 1) {
          ++cruzas;
          const int corte1 = rnd(1, motor->nBits - 2);
          int corte2 = rnd(1, motor->nBits - 2);
          while (corte2 == corte1) {
            corte2 = rnd(1, motor->nBits - 2);
          }
          for (int g = std::min(corte1, corte2); g <= std::max(corte1, corte2); ++g) {
            std::swap(hijos[i][g], hijos[i + 1][g]);
          }
        }
        mutaciones += motor->muta(hijos[i].data(), static_cast<float>(pMuta));
        mutaciones += motor->muta(hijos[i + 1].data(), static_cast<float>(pMuta));
      }
      const EstadoGenerador despues = guardaGenerador();

      restauraGenerador(antes);
      const std::int64_t nCruzas = motor->nCruzas;
      const std::int64_t nMutaciones = motor->nMutaciones;
      evaluados.clear();
      medidos.clear();
      motor->cruzaYMutacion();
      ASSERT_TRUE(guardaGenerador() == despues) << "other draws in round " << ronda;
      EXPECT_EQ(motor->nCruzas - nCruzas, cruzas);
      EXPECT_EQ(motor->nMutaciones - nMutaciones, mutaciones);
      ASSERT_EQ(evaluados.size(), 4u);
      ASSERT_EQ(medidos.size(), 4u);
      for (int i = 0; i < 4; ++i) {
        const Individuo& hijo = motor->nuevaPob[i];
        EXPECT_EQ(genesDe(*motor, hijo), hijos[i]) << "child " << i;
        EXPECT_EQ(evaluados[i], hijo.cromosoma) << "evaluation " << i;
        EXPECT_EQ(hijo.objetivos[1], i + 1);
        EXPECT_EQ(medidos[i], hijo.cromosoma) << "measure " << i;
        EXPECT_EQ(hijo.violacion, i + 1 + hijo.cromosoma[0]) << "child " << i;
      }
    }
  }
}

TEST_F(Operators, CrossoverCutsAreDistinctInnerGenesAndCoverEveryPair) {
  motor->pCruza = 1.0;
  motor->pMuta = 0.0;
  const int nBits = motor->nBits;
  std::set<std::pair<int, int>> cortes;
  for (int ronda = 0; ronda < 2000; ++ronda) {
    std::fill(motor->nuevaPob[0].cromosoma, motor->nuevaPob[0].cromosoma + nBits, 0);
    std::fill(motor->nuevaPob[1].cromosoma, motor->nuevaPob[1].cromosoma + nBits, 1);
    motor->cruzaYMutacion();
    const std::vector<int> hijo = genesDe(*motor, motor->nuevaPob[0]);
    const auto primero = std::find(hijo.begin(), hijo.end(), 1);
    const auto ultimo = std::find(hijo.rbegin(), hijo.rend(), 1);
    ASSERT_NE(primero, hijo.end()) << "round " << ronda;
    const int desde = static_cast<int>(primero - hijo.begin());
    const int hasta = nBits - 1 - static_cast<int>(ultimo - hijo.rbegin());
    ASSERT_GE(desde, 1);
    ASSERT_LT(desde, hasta);
    ASSERT_LE(hasta, nBits - 2);
    ASSERT_EQ(std::count(hijo.begin(), hijo.end(), 1), hasta - desde + 1) << "not one segment";
    const std::vector<int> otro = genesDe(*motor, motor->nuevaPob[1]);
    for (int g = 0; g < nBits; ++g) {
      ASSERT_EQ(otro[g], 1 - hijo[g]);
    }
    cortes.insert({desde, hasta});
  }
  EXPECT_EQ(cortes.size(), static_cast<std::size_t>((nBits - 2) * (nBits - 3) / 2));
}

TEST_F(Operators, MejorIReturnsTheFirstIndividualThatDominatesTheFirst) {
  const struct {
    const char* nombre;
    Cuatro p;
    int indice;
  } casos[] = {
      {"nothing dominates p[0], though p[2] dominates p[1]", {{{1, 1}, {3, 3}, {2, 2}, {0, 9}}}, 0},
      {"p[1] and p[3] dominate p[0]", {{{5, 5}, {4, 4}, {6, 0}, {1, 1}}}, 1},
      {"passes over incomparable and equal ones", {{{5, 5}, {6, 0}, {5, 5}, {5, 4}}}, 3},
      {"the choice need not be non-dominated", {{{5, 5}, {4, 4}, {0, 0}, {9, 9}}}, 1},
      {"all equal", {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fijaPoblacion(motor->pob, caso.p);
    EXPECT_EQ(motor->mejorI(motor->pob), caso.indice);
  }
}

TEST_F(Operators, MejoresTakesTheFirstDominatorOrIncomparableOfTheFirstChoice) {
  const struct {
    const char* nombre;
    Cuatro p;
    int primero;
    int segundo;
  } casos[] = {
      {"all equal", {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, 0, -1},
      {"p[1] dominated, p[2] incomparable", {{{1, 1}, {2, 2}, {0, 3}, {2, 2}}}, 0, 2},
      {"only dominated and equal ones", {{{1, 1}, {1, 1}, {2, 2}, {1, 3}}}, 0, -1},
      {"a later dominator of the first choice", {{{5, 5}, {4, 4}, {3, 3}, {9, 9}}}, 1, 2},
      {"an earlier individual that the first choice dominates",
       {{{5, 5}, {4, 4}, {4, 4}, {6, 1}}},
       1,
       3},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fijaPoblacion(motor->pob, caso.p);
    int primero = -7;
    int segundo = -7;
    motor->Mejores(&primero, &segundo);
    EXPECT_EQ(primero, caso.primero);
    EXPECT_EQ(segundo, caso.segundo);
  }
}

TEST_F(Operators, ElitismoCopiesTheLeaderOverTheFirstDominatedUnlessAnEqualComesFirst) {
  const struct {
    const char* nombre;
    Cuatro pob;
    Cuatro nueva;
    int reemplazado;  // -1: nothing copied
    int lider;
  } casos[] = {
      {"an equal entry comes before a dominated one",
       {{{1, 1}, {9, 9}, {9, 9}, {9, 9}}},
       {{{1, 1}, {3, 3}, {3, 3}, {3, 3}}},
       -1,
       0},
      {"incomparable, then dominated",
       {{{1, 1}, {9, 9}, {9, 9}, {9, 9}}},
       {{{0, 5}, {3, 3}, {3, 3}, {3, 3}}},
       1,
       0},
      {"none dominated or equal",
       {{{1, 1}, {9, 9}, {9, 9}, {9, 9}}},
       {{{0, 5}, {0, 0}, {5, 0}, {1, 0}}},
       -1,
       0},
      {"the leader is mejorI's choice",
       {{{5, 5}, {1, 1}, {9, 9}, {0, 0}}},
       {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
       0,
       1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fijaPoblacion(motor->pob, caso.pob);
    fijaPoblacion(motor->nuevaPob, caso.nueva);
    for (int i = 0; i < 4; ++i) {
      motor->pob[i].loc = 100 + i;
      motor->nuevaPob[i].loc = i;
    }
    std::vector<std::vector<int>> antes;
    for (int i = 0; i < 4; ++i) {
      antes.push_back(genesDe(*motor, motor->nuevaPob[i]));
    }
    motor->elitismo();
    for (int i = 0; i < 4; ++i) {
      const Individuo& entrada = motor->nuevaPob[i];
      if (i == caso.reemplazado) {
        const Individuo& lider = motor->pob[caso.lider];
        EXPECT_EQ(entrada.loc, lider.loc);
        EXPECT_EQ(genesDe(*motor, entrada), genesDe(*motor, lider));
        EXPECT_EQ(entrada.objetivos[0], lider.objetivos[0]);
      } else {
        EXPECT_EQ(entrada.loc, i) << "entry " << i;
        EXPECT_EQ(genesDe(*motor, entrada), antes[i]) << "entry " << i;
        EXPECT_EQ(entrada.objetivos[0], caso.nueva[i][0]) << "entry " << i;
      }
    }
  }
}

TEST_F(Operators, PobUniformeComparesOnlyTheMembersOfEachPair) {
  const struct {
    const char* nombre;
    Cuatro p;
    int uniforme;
  } casos[] = {
      {"pairs equal within, different between", {{{1, 1}, {1, 1}, {2, 2}, {2, 2}}}, 1},
      {"p[0] dominates p[1]", {{{1, 1}, {2, 2}, {3, 3}, {3, 3}}}, 0},
      {"p[1] dominates p[0]", {{{2, 2}, {1, 1}, {3, 3}, {3, 3}}}, 0},
      {"second pair incomparable", {{{1, 1}, {1, 1}, {0, 5}, {5, 0}}}, 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    fijaPoblacion(motor->pob, caso.p);
    EXPECT_EQ(motor->pobUniforme(), caso.uniforme);
  }
}

}  // namespace
