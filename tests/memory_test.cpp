// Tests of the populations and the population memory: the creation of the
// micro-populations and the memory, the draw of the micro-population, the
// offer of the chosen individuals to the replaceable slots, and the refill of
// the replaceable part from the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <microag/engine/seed_time.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

using namespace microag;

namespace {

// A memory of 50 (35 replaceable), an archive of 100 and 100 grid cells.
Configuracion configuracionDeReparto() {
  Configuracion c = configuracionDePrueba();
  c.tamPareto = 100;
  c.tamMemoria = 50;
  c.pNoReemplazable = 0.3;
  c.nDivisiones = 10;
  c.periodoElitismo = 50;
  return c;
}

// The chromosome that tells individual `id` apart: its binary digits.
std::vector<int> cromosomaDe(int id, int nBits) {
  std::vector<int> genes;
  for (int g = 0; g < nBits; ++g) {
    genes.push_back((id >> g) & 1);
  }
  return genes;
}

void marca(MicroAG& motor, Individuo& ind, int id, int loc) {
  fijaObjetivos(ind, {static_cast<double>(id), static_cast<double>(-id)});
  const std::vector<int> genes = cromosomaDe(id, motor.nBits);
  std::copy(genes.begin(), genes.end(), ind.cromosoma);
  ind.loc = loc;
  ind.violacion = motor.restricciones(ind.cromosoma);
}

// The id of a marked individual (-1 when it is not marked as one).
int idDe(const MicroAG& motor, const Individuo& ind) {
  const int id = static_cast<int>(ind.objetivos[0]);
  const bool marcado = ind.objetivos[0] == id && ind.objetivos[1] == -id &&
                       genesDe(motor, ind) == cromosomaDe(id, motor.nBits);
  return marcado ? id : -1;
}

// Memory slot i holds individual 1000 + i, in cell -7 (no archive cell).
void marcaMemoria(MicroAG& motor) {
  for (int i = 0; i < motor.tamMemoria; ++i) {
    marca(motor, motor.memoria[i], 1000 + i, -7);
  }
}

std::vector<int> idsDeMemoria(const MicroAG& motor) {
  std::vector<int> ids;
  for (int i = 0; i < motor.tamMemoria; ++i) {
    ids.push_back(idDe(motor, motor.memoria[i]));
  }
  return ids;
}

// Archive member m is individual m in cell celdas[m]; the grid counts agree
// with the cells, as they do whenever the archive is full.
void llenaConCeldas(MicroAG& motor, const std::vector<int>& celdas) {
  motor.cuentaLoc.vacia();
  motor.nPareto = static_cast<int>(celdas.size());
  for (int m = 0; m < motor.nPareto; ++m) {
    marca(motor, motor.pareto[m], m, celdas[m]);
    ++motor.cuentaLoc[celdas[m]];
  }
}

std::vector<int> desde(int primero, int cuantos) {
  std::vector<int> ids;
  for (int i = 0; i < cuantos; ++i) {
    ids.push_back(primero + i);
  }
  return ids;
}

std::vector<int> une(std::initializer_list<std::vector<int>> partes) {
  std::vector<int> todo;
  for (const std::vector<int>& parte : partes) {
    todo.insert(todo.end(), parte.begin(), parte.end());
  }
  return todo;
}

std::vector<int> veces(int id, int n) {
  return std::vector<int>(static_cast<std::size_t>(n), id);
}

class MemoriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    motor = motorPoblado(configuracionDeReparto(), dir.archivo("salida"));
    marcaMemoria(*motor);
  }
  DirectorioTemporal dir;
  std::unique_ptr<ProblemaDePrueba> motor;
};

struct CasoReparto {
  std::string nombre;
  std::vector<int> celdas;     // the cell of each archive member
  std::vector<int> esperados;  // the member each replaceable slot receives
};

void PrintTo(const CasoReparto& caso, std::ostream* os) {
  *os << caso.nombre;
}

std::vector<CasoReparto> casosDeReparto() {
  // 10 cells of 10 members, in blocks, the cell numbers falling as the
  // archive order rises.
  std::vector<int> diezDeDiez;
  for (int m = 0; m < 100; ++m) {
    diezDeDiez.push_back(10 * (9 - m / 10) + 3);
  }
  std::vector<int> primerosTres;
  for (int bloque = 0; bloque < 10; ++bloque) {
    primerosTres = une({primerosTres, desde(10 * bloque, 3)});
  }
  // Cells 5, 0, 60, 99 and 42 with 2, 40, 1, 10 and 47 members.
  const std::vector<int> cincoCeldas =
      une({{5, 0, 60, 5}, veces(99, 10), veces(0, 39), veces(42, 47)});
  // 28 cells of 3 members and 8 of 2: 36 occupied cells.
  std::vector<int> treintaYSeis;
  for (int m = 0; m < 100; ++m) {
    treintaYSeis.push_back(m < 84 ? m / 3 : 28 + (m - 84) / 2);
  }
  std::vector<int> ciclicos;
  for (int k = 0; k < 35; ++k) {
    ciclicos.push_back(k % 3);
  }
  return {
      {"PartialArchiveOf3CyclesFromMember0", veces(0, 3), ciclicos},
      {"PartialArchiveOf80TakesTheFirst35", veces(0, 80), desde(0, 35)},
      {"TenCellsOfTenCopyTheFirstThreeOfEachThenRestartAtMember0", diezDeDiez,
       une({primerosTres, desde(0, 5)})},
      {"FiveUnevenCellsShareOutSevenEach", cincoCeldas,
       une({veces(0, 3),
            {1},
            veces(2, 7),
            veces(3, 3),
            desde(4, 7),
            desde(14, 6),
            desde(53, 7),
            {0}})},
      {"ThirtySixCellsGetNoShare", treintaYSeis, desde(0, 35)},
  };
}

class RepartoTest : public MemoriaTest, public ::testing::WithParamInterface<CasoReparto> {};

TEST_P(RepartoTest, RefillWritesTheReplaceablePartOnly) {
  ASSERT_EQ(motor->nReemplazable, 35);
  llenaConCeldas(*motor, GetParam().celdas);
  motor->posMemoria = 17;
  const std::vector<int> antes = idsDeMemoria(*motor);

  motor->sdoElitismo(50);

  const std::vector<int> despues = idsDeMemoria(*motor);
  EXPECT_EQ(std::vector<int>(despues.begin(), despues.begin() + 35), GetParam().esperados);
  EXPECT_EQ(std::vector<int>(despues.begin() + 35, despues.end()),
            std::vector<int>(antes.begin() + 35, antes.end()));
  for (int s = 0; s < 35; ++s) {
    EXPECT_EQ(motor->memoria[s].loc, GetParam().celdas[GetParam().esperados[s]]) << "slot " << s;
  }
  EXPECT_EQ(motor->posMemoria, 17);
  EXPECT_EQ(motor->nPareto, static_cast<int>(GetParam().celdas.size()));
}

INSTANTIATE_TEST_SUITE_P(Memoria, RepartoTest, ::testing::ValuesIn(casosDeReparto()),
                         [](const auto& caso) { return caso.param.nombre; });

TEST_F(MemoriaTest, RefillActsOnlyOnMultiplesOfThePeriodAndNeverOnAnEmptyArchive) {
  struct Caso {
    int miembros;
    long ciclos;
    bool rellena;
  };
  const std::vector<Caso> casos = {{0, 50, false}, {0, 100, false}, {3, 49, false},
                                   {3, 51, false}, {3, 50, true},   {3, 100, true}};
  for (const Caso& caso : casos) {
    marcaMemoria(*motor);
    llenaConCeldas(*motor, veces(0, caso.miembros));
    const std::vector<int> antes = idsDeMemoria(*motor);
    motor->sdoElitismo(caso.ciclos);
    const std::vector<int> despues = idsDeMemoria(*motor);
    if (caso.rellena) {
      EXPECT_EQ(despues[34], 1) << caso.miembros << " members after " << caso.ciclos;
    } else {
      EXPECT_EQ(despues, antes) << caso.miembros << " members after " << caso.ciclos;
    }
  }
}

TEST_F(MemoriaTest, MemorizaReplacesOnlyAnEqualOccupant) {
  // The constraint measure is the chromosome's first digit.
  motor->restriccion = [](int* cromosoma) { return cromosoma[0]; };
  struct Caso {
    const char* nombre;
    double f0;  // the candidate's objectives
    double f1;
    int id;  // odd ids have first digit 1: a worse constraint measure
    bool reemplaza;
  };
  // The occupant is individual 1006: objectives (1006, -1006), first digit 0.
  const std::vector<Caso> casos = {
      {"equal", 1006, -1006, 2, true},
      {"dominating", 1005, -1006, 2, false},
      {"dominated", 1006, -1005, 2, false},
      {"incomparable", 1005, -1005, 2, false},
      {"equal but less feasible", 1006, -1006, 3, false},
  };
  for (const Caso& caso : casos) {
    marcaMemoria(*motor);
    marca(*motor, motor->pob[0], caso.id, 9);
    fijaObjetivos(motor->pob[0], {caso.f0, caso.f1});
    motor->posMemoria = 6;
    motor->memoriza(&motor->pob[0]);
    const Individuo& ocupante = motor->memoria[6];
    EXPECT_EQ(genesDe(*motor, ocupante) == cromosomaDe(caso.id, motor->nBits), caso.reemplaza)
        << caso.nombre;
    EXPECT_EQ(ocupante.loc, caso.reemplaza ? 9 : -7) << caso.nombre;
    EXPECT_EQ(motor->posMemoria, 7) << caso.nombre;
  }
}

TEST_F(MemoriaTest, MemorizaCyclesThroughTheReplaceableSlotsOnly) {
  // Every slot holds the same objectives as the candidate, so each offer
  // replaces its occupant.
  for (int i = 0; i < motor->tamMemoria; ++i) {
    fijaObjetivos(motor->memoria[i], {1, 1});
  }
  marca(*motor, motor->pob[0], 77, 0);
  fijaObjetivos(motor->pob[0], {1, 1});
  for (int oferta = 0; oferta < 34; ++oferta) {
    motor->memoriza(&motor->pob[0]);
  }
  EXPECT_EQ(motor->posMemoria, 34);
  motor->memoriza(&motor->pob[0]);
  EXPECT_EQ(motor->posMemoria, 0);
  for (int i = 0; i < motor->tamMemoria; ++i) {
    EXPECT_EQ(genesDe(*motor, motor->memoria[i]) == cromosomaDe(77, motor->nBits), i < 35)
        << "slot " << i;
  }
}

TEST_F(MemoriaTest, MemorizarMejoresOffersTheFirstThenTheSecondChoice) {
  for (int i : {1, 3}) {
    marca(*motor, motor->pob[i], 50 + i, 0);
  }
  // Equal to the occupants of slots 4 and 5, so both offers are taken.
  fijaObjetivos(motor->pob[3], {1004, -1004});
  fijaObjetivos(motor->pob[1], {1005, -1005});
  motor->posMemoria = 4;
  motor->memorizarMejores(3, 1);
  EXPECT_EQ(motor->posMemoria, 6);
  EXPECT_EQ(genesDe(*motor, motor->memoria[4]), cromosomaDe(53, motor->nBits));
  EXPECT_EQ(genesDe(*motor, motor->memoria[5]), cromosomaDe(51, motor->nBits));

  // Without a second choice only the first is offered.
  fijaObjetivos(motor->pob[1], {1006, -1006});
  motor->memorizarMejores(1, -1);
  EXPECT_EQ(motor->posMemoria, 7);
  EXPECT_EQ(genesDe(*motor, motor->memoria[6]), cromosomaDe(51, motor->nBits));
  EXPECT_EQ(idDe(*motor, motor->memoria[7]), 1007);
}

TEST_F(MemoriaTest, ObtPoblacionCopiesTheMemoryIndividualsItDraws) {
  // The draws that obtPoblacion will make.
  const std::vector<int> esperados = sorteosSiguientes([&] {
    std::vector<int> ids;
    for (int i = 0; i < motor->tamPob; ++i) {
      ids.push_back(1000 + rnd(0, motor->tamMemoria - 1));
    }
    return ids;
  });

  motor->obtPoblacion();
  std::vector<int> obtenidos;
  for (int i = 0; i < motor->tamPob; ++i) {
    obtenidos.push_back(idDe(*motor, motor->pob[i]));
    EXPECT_EQ(motor->pob[i].loc, -7);
  }
  EXPECT_EQ(obtenidos, esperados);
}

TEST_F(MemoriaTest, ObtPoblacionDrawsFromTheWholeMemoryAndMayRepeat) {
  const std::vector<int> memoria = idsDeMemoria(*motor);
  bool repetido = false;
  bool noReemplazable = false;
  for (int llamada = 0; llamada < 50; ++llamada) {
    motor->obtPoblacion();
    std::set<int> distintos;
    for (int i = 0; i < motor->tamPob; ++i) {
      const int id = idDe(*motor, motor->pob[i]);
      ASSERT_TRUE(id >= 1000 && id < 1050) << id;
      distintos.insert(id);
      noReemplazable = noReemplazable || id >= 1035;
    }
    repetido = repetido || static_cast<int>(distintos.size()) < motor->tamPob;
  }
  EXPECT_TRUE(repetido);
  EXPECT_TRUE(noReemplazable);
  EXPECT_EQ(idsDeMemoria(*motor), memoria);
}

TEST(GeneraPoblacion, DrawsPobAndNuevaPobInTurnThenEvaluatesAndOffersEachMemberInTurn) {
  DirectorioTemporal dir;
  Configuracion c = configuracionDePrueba();
  c.tamPareto = 20;  // room left over, so some archive slots stay unused
  const int tamPob = c.tamPob;
  const int tamMemoria = c.tamMemoria;

  // The chromosomes that the seeded stream yields, in order.
  fijaTiempoSemilla(777);
  std::vector<std::vector<int>> sorteos;
  {
    const auto referencia = construyeProblema<ProblemaDePrueba>(c, dir.archivo("r").c_str());
    for (int k = 0; k < 2 * tamPob + tamMemoria; ++k) {
      const std::unique_ptr<int[]> sorteo(referencia->genera());
      sorteos.emplace_back(sorteo.get(), sorteo.get() + referencia->nBits);
    }
  }

  fijaTiempoSemilla(777);
  const std::unique_ptr<MicroAG> base =
      construyeProblema<ProblemaDePrueba>(c, dir.archivo("s").c_str());
  auto& motor = static_cast<ProblemaDePrueba&>(*base);
  std::vector<const int*> evaluados;
  std::vector<int> archivoAlEvaluar;
  // Every individual evaluated is measured right after, once; an equal
  // measure for all keeps every memory individual admitted.
  std::vector<const int*> medidos;
  motor.restriccion = [&](int* cromosoma) {
    medidos.push_back(cromosoma);
    return -2;
  };
  motor.evaluacion = [&](int* cromosoma, double* objetivos) {
    // Mutually non-dominated values: every memory individual is admitted.
    const double k = static_cast<double>(evaluados.size());
    objetivos[0] = k;
    objetivos[1] = -k;
    evaluados.push_back(cromosoma);
    archivoAlEvaluar.push_back(motor.nPareto);
  };
  motor.generaPoblacion();

  ASSERT_EQ(evaluados.size(), static_cast<std::size_t>(tamPob + tamMemoria));
  EXPECT_EQ(medidos, evaluados);
  for (int i = 0; i < tamPob; ++i) {
    EXPECT_EQ(genesDe(motor, motor.pob[i]), sorteos[2 * i]) << "pob " << i;
    EXPECT_EQ(genesDe(motor, motor.nuevaPob[i]), sorteos[2 * i + 1]) << "nuevaPob " << i;
    EXPECT_EQ(evaluados[i], motor.pob[i].cromosoma);
    EXPECT_EQ(motor.pob[i].violacion, -2);
    EXPECT_EQ(archivoAlEvaluar[i], 0);
    EXPECT_EQ(motor.pob[i].loc, 0);
    EXPECT_EQ(motor.nuevaPob[i].loc, 0);
  }
  for (int i = 0; i < tamMemoria; ++i) {
    EXPECT_EQ(genesDe(motor, motor.memoria[i]), sorteos[2 * tamPob + i]) << "memoria " << i;
    EXPECT_EQ(evaluados[tamPob + i], motor.memoria[i].cromosoma);
    EXPECT_EQ(motor.memoria[i].violacion, -2);
    // Each individual is offered to the archive before the next is evaluated.
    EXPECT_EQ(archivoAlEvaluar[tamPob + i], i);
    EXPECT_EQ(motor.memoria[i].loc, 0);
  }
  ASSERT_EQ(motor.nPareto, tamMemoria);
  for (int s = motor.nPareto; s < motor.tamPareto; ++s) {
    EXPECT_EQ(genesDe(motor, motor.pareto[s]), std::vector<int>(motor.nBits, 0))
        << "archive slot " << s;
    EXPECT_EQ(motor.pareto[s].loc, 0);
  }
}

}  // namespace
