// The reference fronts of the catalogue: every entry says how its front is
// had, and every problem has one, non-dominated, inside its reference point;
// the shipped data files are what the generator computes from the entries;
// the closed forms lie on their curves and pieces
// (ZDT3's piece ends and ZDT6's least f1 as published) and give the known
// hypervolumes of the continuous fronts; the computed fronts cover what the
// problems reach at random feasible points and in runs of the engine; and the
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <microag/engine/seed_time.hpp>
#include "indicators/computed_fronts.hpp"
#include <microag/indicators/hypervolume.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/problem/kursawe.hpp>
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

double extension(const Frente& f, std::size_t k) {
  double menor = f[0][k];
  double mayor = f[0][k];
  for (std::size_t i = 0; i < f.tam(); ++i) {
    menor = std::min(menor, f[i][k]);
    mayor = std::max(mayor, f[i][k]);
  }
  return mayor - menor;
}

TEST(FrentesDeReferencia, CadaProblemaTieneUnFrenteNoDominadoDentroDeSuPunto) {
  for (const Problema& p : catalogo()) {
    const microag::Referencia r = referenciaDelProblema(p.nombre, static_cast<std::size_t>(p.nObj));
    ASSERT_FALSE(r.frente.vacio()) << p.nombre;
    ASSERT_EQ(r.frente.nObj(), static_cast<std::size_t>(p.nObj)) << p.nombre;
    ASSERT_EQ(r.punto.size(), static_cast<std::size_t>(p.nObj)) << p.nombre;
    EXPECT_EQ(microag::noDominados(r.frente).tam(), r.frente.tam()) << p.nombre;
    for (std::size_t i = 0; i < r.frente.tam(); ++i) {
      for (std::size_t k = 0; k < r.frente.nObj(); ++k) {
        ASSERT_LT(r.frente[i][k], r.punto[k]) << p.nombre << ", point " << i;
      }
    }
    EXPECT_FALSE(r.origen.empty()) << p.nombre;
    if (p.nombre != "truss2") {
      EXPECT_GE(r.frente.tam(), 900u) << p.nombre;
    }
  }
}

TEST(CatalogueReferenceFronts, EveryEntryGivesOneWayToItsFrontAndEveryDataFileHasAnEntry) {
  for (const Problema& p : catalogo()) {
    const ReferenceFront& r = p.referenceFront;
    ASSERT_NE(r.closedForm != nullptr, r.sampled.has_value())
        << p.nombre << ": give exactly one of a closed form and a sampled front";
    if (!r.sampled) {
      continue;
    }
    EXPECT_GT(r.sampled->gridStep, 0.0) << p.nombre;
    const std::vector<Variable> variables = p.variables(2);
    if (!r.sampled->groupSizes.empty()) {
      int total = 0;
      for (const int size : r.sampled->groupSizes) {
        EXPECT_GT(size, 0) << p.nombre;
        total += size;
      }
      EXPECT_EQ(static_cast<std::size_t>(total), variables.size()) << p.nombre;
      ASSERT_EQ(r.sampled->groupBase.size(), variables.size()) << p.nombre;
      EXPECT_EQ(p.violaciones(r.sampled->groupBase.data()), 0) << p.nombre << "'s base point";
    }
  }
  for (const FrenteCalculado& f : frentesCalculados()) {
    const Problema* p = buscaProblema(f.problema);
    ASSERT_NE(p, nullptr) << "fronts/" << f.problema << ".txt belongs to no problem";
    EXPECT_TRUE(p->referenceFront.sampled.has_value())
        << "fronts/" << f.problema << ".txt: the problem's front has a closed form";
  }
}

TEST(CatalogueReferenceFronts, ShippedDataIsWhatTheGeneratorComputesFromTheEntry) {
  // The quickest of the computed fronts; one of them is enough to show that a
  // step changed in an entry without its data being computed again.
  DirectorioTemporal dir;
  for (const std::string name : {"tanaka", "binh-korn"}) {
    const std::string file = dir.archivo(name + ".txt");
    const ResultadoProceso r = ejecutaPrograma(GENERATE_FRONTS_PROGRAM, {name, file});
    ASSERT_EQ(r.estado, 0) << name << ": " << r.errores;
    EXPECT_EQ(leeArchivo(file), leeArchivo(std::string(FRONTS_DIRECTORY) + "/" + name + ".txt"))
        << name << ": build the target reference-fronts";
  }
  std::string sampled;
  for (const Problema& p : catalogo()) {
    if (p.referenceFront.sampled) {
      sampled += (sampled.empty() ? "" : ", ") + p.nombre;
    }
  }
  const ResultadoProceso closed =
      ejecutaPrograma(GENERATE_FRONTS_PROGRAM, {"zdt1", dir.archivo("zdt1.txt")});
  EXPECT_EQ(closed.estado, 2);
  EXPECT_NE(closed.errores.find("'zdt1' is not a problem whose front is computed: must be one of " +
                                sampled + "\n"),
            std::string::npos)
      << closed.errores;
}

TEST(FrentesDeReferencia, FormasCerradasSobreSusCurvas) {
  const struct {
    const char* problema;
    std::function<double(double)> f2;
    double f1Minimo;
  } curvas[] = {
      {"zdt1", [](double f1) { return 1.0 - std::sqrt(f1); }, 0.0},
      {"zdt2", [](double f1) { return 1.0 - f1 * f1; }, 0.0},
      {"zdt4", [](double f1) { return 1.0 - std::sqrt(f1); }, 0.0},
      {"zdt6", [](double f1) { return 1.0 - f1 * f1; }, 0.2807753191},
  };
  for (const auto& c : curvas) {
    const Frente f = referenciaDelProblema(c.problema, 2).frente;
    for (std::size_t i = 0; i < f.tam(); ++i) {
      ASSERT_NEAR(f[i][1], c.f2(f[i][0]), 1e-12) << c.problema << ", point " << i;
      ASSERT_GE(f[i][0], c.f1Minimo - 1e-8) << c.problema;
    }
    EXPECT_NEAR(f[0][0], c.f1Minimo, 1e-8) << c.problema;
    EXPECT_EQ(f[f.tam() - 1][0], 1.0) << c.problema;
  }
}

TEST(FrentesDeReferencia, ZDT3EnSusCincoTramos) {
  // The ends of the five pieces in f1, as published.
  const double tramos[5][2] = {{0.0, 0.0830015349},
                               {0.1822287280, 0.2577623634},
                               {0.4093136748, 0.4538821041},
                               {0.6183967944, 0.6525117038},
                               {0.8233317983, 0.8518328654}};
  const Frente f = referenciaDelProblema("zdt3", 2).frente;
  std::vector<int> porTramo(5, 0);
  for (std::size_t i = 0; i < f.tam(); ++i) {
    const double f1 = f[i][0];
    int tramo = -1;
    for (int t = 0; t < 5; ++t) {
      if (f1 >= tramos[t][0] - 1e-5 && f1 <= tramos[t][1] + 1e-5) {
        tramo = t;
      }
    }
    ASSERT_GE(tramo, 0) << "f1 = " << f1 << " lies in no piece";
    ++porTramo[static_cast<std::size_t>(tramo)];
    EXPECT_NEAR(f[i][1], 1.0 - std::sqrt(f1) - f1 * std::sin(10.0 * M_PI * f1), 1e-12);
  }
  for (int t = 0; t < 5; ++t) {
    EXPECT_GT(porTramo[static_cast<std::size_t>(t)], 20) << "piece " << t;
  }
}

TEST(FrentesDeReferencia, DTLZ2EnLaEsferaEnCualquierNumeroDeObjetivos) {
  for (std::size_t m = 1; m <= 8; ++m) {
    const microag::Referencia r = referenciaDelProblema("dtlz2", m);
    EXPECT_LE(r.frente.tam(), 5000u) << m;
    EXPECT_EQ(r.punto, std::vector<double>(m, 1.1)) << m;
    for (std::size_t i = 0; i < r.frente.tam(); ++i) {
      double norma = 0.0;
      for (std::size_t k = 0; k < m; ++k) {
        ASSERT_GE(r.frente[i][k], 0.0);
        norma += r.frente[i][k] * r.frente[i][k];
      }
      ASSERT_NEAR(norma, 1.0, 1e-12) << m << " objectives, point " << i;
    }
  }
}

TEST(FrentesDeReferencia, HipervolumenCercaDelDelFrenteContinuo) {
  // With reference point (1.1, 1.1): 0.1 * 1.1 + the integral over [0, 1] of
  // 1.1 - f2(f1). DTLZ2: the cube of side 1.1 less the ball's octant, pi / 6.
  const struct {
    const char* problema;
    std::size_t nObj;
    double continuo;
    double tolerancia;
  } casos[] = {{"zdt1", 2, 0.11 + 0.1 + 2.0 / 3.0, 1e-3},
               {"zdt2", 2, 0.11 + 0.1 + 1.0 / 3.0, 1e-3},
               {"dtlz2", 2, 1.21 - M_PI / 4.0, 1e-3},
               {"dtlz2", 3, 1.331 - M_PI / 6.0, 1e-2}};
  for (const auto& c : casos) {
    const microag::Referencia r = referenciaDelProblema(c.problema, c.nObj);
    const double hv = microag::hipervolumen(r.frente, r.punto);
    EXPECT_LT(hv, c.continuo) << c.problema << c.nObj;
    EXPECT_GT(hv, c.continuo - c.tolerancia) << c.problema << c.nObj;
  }
}

TEST(FrentesDeReferencia, Truss2EsSuPuntoEnLasCotasInferiores) {
  const microag::Referencia r = referenciaDelProblema("truss2", 2);
  ASSERT_EQ(r.frente.tam(), 1u);
  const double inferiores[3] = {0.05, 0.070710678, 0.070710678};
  const double superiores[3] = {0.15, 0.15, 0.15};
  double f[2];
  evaluaKursawe(inferiores, f);
  EXPECT_EQ(r.frente.valores(), (std::vector<double>{f[0], f[1]}));
  evaluaKursawe(superiores, f);
  EXPECT_EQ(r.punto, (std::vector<double>{f[0], f[1]}));
}

// A reference front that tells whether some point of it is no worse than f
// by more than a small share of the front's extent in each objective:
// two-objective fronts keep about 1000 points, larger ones are a coarser
// lattice.
class Cobertura {
 public:
  explicit Cobertura(Frente referencia) : referencia_(std::move(referencia)) {
    const double parte = referencia_.nObj() == 2 ? 0.005 : 0.05;
    for (std::size_t k = 0; k < referencia_.nObj(); ++k) {
      tolerancia_.push_back(parte * extension(referencia_, k));
    }
  }
  bool cubre(const double* f) const {
    for (std::size_t i = 0; i < referencia_.tam(); ++i) {
      bool cubierto = true;
      for (std::size_t k = 0; k < referencia_.nObj() && cubierto; ++k) {
        cubierto = referencia_[i][k] <= f[k] + tolerancia_[k];
      }
      if (cubierto) {
        return true;
      }
    }
    return false;
  }

 private:
  Frente referencia_;
  std::vector<double> tolerancia_;
};

TEST(FrentesDeReferencia, NingunPuntoFactibleAleatorioQuedaMasAllaDelFrente) {
  std::mt19937 azar(12);
  for (const Problema& c : catalogo()) {
    if (!c.referenceFront.sampled) {
      continue;
    }
    const Cobertura referencia(referenciaDelProblema(c.nombre, 2).frente);
    const std::vector<Variable> variables = c.variables(2);
    std::vector<double> x(variables.size());
    int factibles = 0;
    for (int n = 0; n < 100000; ++n) {
      for (std::size_t k = 0; k < x.size(); ++k) {
        x[k] = std::uniform_real_distribution<double>(variables[k].linf, variables[k].lsup)(azar);
      }
      if (c.violaciones != nullptr && c.violaciones(x.data()) != 0) {
        continue;
      }
      ++factibles;
      double f[2];
      c.objetivos(x.data(), static_cast<int>(x.size()), 2, f);
      ASSERT_TRUE(referencia.cubre(f)) << c.nombre << " reaches (" << f[0] << ", " << f[1] << ")";
    }
    EXPECT_GT(factibles, 1000) << c.nombre;
  }
}

TEST(FrentesDeReferencia, NingunMiembroDelArchivoDeUnaCorridaQuedaMasAllaDelFrente) {
  DirectorioTemporal dir;
  for (const Problema& p : catalogo()) {
    const Cobertura referencia(
        referenciaDelProblema(p.nombre, static_cast<std::size_t>(p.nObj)).frente);
    Configuracion c = configuracionIncorporada();
    c.nCiclos = 2000;
    c.nObj = p.nObj;
    c.variables = p.variables(p.nObj);
    fijaTiempoSemilla(7);
    const auto motor = creaProblema(p, c, dir.archivo(p.nombre + ".txt").c_str());
    motor->Alg();
    ASSERT_GE(motor->nPareto, 1) << p.nombre;
    for (int i = 0; i < motor->nPareto; ++i) {
      ASSERT_TRUE(referencia.cubre(motor->pareto[i].objetivos)) << p.nombre << ", member " << i;
    }
  }
  usaTiempoReal();
}

TEST(FrentesDeReferencia, RechazaProblemasYNumerosDeObjetivosQueNoExisten) {
  try {
    referenciaDelProblema("zdt5", 2);
    FAIL() << "zdt5 was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("zdt5"), std::string::npos) << e.what();
  }
  EXPECT_THROW(referenciaDelProblema("kursawe", 3), std::invalid_argument);
  EXPECT_THROW(referenciaDelProblema("dtlz2", 0), std::invalid_argument);
}

}  // namespace
