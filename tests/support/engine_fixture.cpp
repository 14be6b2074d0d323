#include "support/engine_fixture.hpp"

#include <limits>
#include <map>

#include <microag/engine/seed_time.hpp>

using namespace microag;

void ProblemaDePrueba::evalua(int* cromosoma, double* objetivos) {
  ++evaluaciones;
  if (evaluacion) {
    evaluacion(cromosoma, objetivos);
  }
}

int ProblemaDePrueba::restricciones(int* cromosoma) {
  return restriccion ? restriccion(cromosoma) : 0;
}

Configuracion configuracionDePrueba() {
  Configuracion c;
  c.nCiclos = 3;
  c.nGenMicro = 2;
  c.tamPob = 4;
  c.pCruza = 0.7;
  c.pMuta = 0.05;
  c.nObj = 2;
  c.tamPareto = 10;
  c.tamMemoria = 10;
  c.nDivisiones = 5;
  c.base = 2;
  c.variables = {{0.0, 0.15, 2}, {0.0, 0.15, 2}, {0.0, 0.15, 2}};  // 4 genes each
  c.iguales = 0;
  c.periodoElitismo = 5;
  c.pNoReemplazable = 0.3;
  return c;
}

std::unique_ptr<ProblemaDePrueba> motorPoblado(const Configuracion& c, const std::string& archivo) {
  fijaTiempoSemilla(12345);
  std::unique_ptr<MicroAG> base = construyeProblema<ProblemaDePrueba>(c, archivo.c_str());
  std::unique_ptr<ProblemaDePrueba> motor(static_cast<ProblemaDePrueba*>(base.release()));
  // Objective values that are not numbers keep every memory individual out
  // of the archive, which stays empty.
  motor->evaluacion = [nObj = c.nObj](int*, double* objetivos) {
    for (int i = 0; i < nObj; ++i) {
      objetivos[i] = std::numeric_limits<double>::quiet_NaN();
    }
  };
  motor->generaPoblacion();
  motor->evaluacion = nullptr;
  motor->evaluaciones = 0;
  return motor;
}

std::vector<int> genesDe(const MicroAG& motor, const Individuo& ind) {
  return std::vector<int>(ind.cromosoma, ind.cromosoma + motor.nBits);
}

void fijaObjetivos(Individuo& ind, std::initializer_list<double> valores) {
  int i = 0;
  for (const double v : valores) {
    ind.objetivos[i++] = v;
  }
}

void llenaArchivo(MicroAG& motor, std::initializer_list<std::initializer_list<double>> miembros) {
  motor.nPareto = 0;
  for (const auto& objetivos : miembros) {
    Individuo& miembro = motor.pareto[motor.nPareto++];
    fijaObjetivos(miembro, objetivos);
    miembro.loc = 0;
    miembro.violacion = 0;
  }
}

::testing::AssertionResult rejillaConsistente(MicroAG& motor) {
  std::map<long long, int> cuentas;
  for (int j = 0; j < motor.nPareto; ++j) {
    const long long celda = motor.cualLoc(&motor.pareto[j]);
    if (celda == -1 || motor.pareto[j].loc != celda) {
      return ::testing::AssertionFailure()
             << "member " << j << " has loc " << motor.pareto[j].loc << " in cell " << celda;
    }
    ++cuentas[celda];
  }
  // Every cell that holds members counts them, and every cell with a count
  // holds members.
  for (const auto& [celda, miembros] : cuentas) {
    if (motor.cuentaLoc[celda] != miembros) {
      return ::testing::AssertionFailure() << "cell " << celda << " counts "
                                           << motor.cuentaLoc[celda] << " but holds " << miembros;
    }
  }
  for (int k = 0; k < motor.cuentaLoc.guardadas(); ++k) {
    const long long celda = motor.cuentaLoc.celdaGuardada(k);
    if (cuentas.count(celda) == 0) {
      return ::testing::AssertionFailure()
             << "cell " << celda << " counts " << motor.cuentaLoc.cuentaGuardada(k)
             << " but holds no member";
    }
  }
  return ::testing::AssertionSuccess();
}

void esperaIguales(const microag::Configuracion& a, const microag::Configuracion& b) {
  EXPECT_EQ(a.nCiclos, b.nCiclos);
  EXPECT_EQ(a.nGenMicro, b.nGenMicro);
  EXPECT_EQ(a.tamPob, b.tamPob);
  EXPECT_EQ(a.pCruza, b.pCruza);
  EXPECT_EQ(a.pMuta, b.pMuta);
  EXPECT_EQ(a.nObj, b.nObj);
  EXPECT_EQ(a.tamPareto, b.tamPareto);
  EXPECT_EQ(a.tamMemoria, b.tamMemoria);
  EXPECT_EQ(a.nDivisiones, b.nDivisiones);
  EXPECT_EQ(a.base, b.base);
  ASSERT_EQ(a.variables.size(), b.variables.size());
  for (std::size_t i = 0; i < a.variables.size(); ++i) {
    EXPECT_EQ(a.variables[i].linf, b.variables[i].linf) << "variable " << i;
    EXPECT_EQ(a.variables[i].lsup, b.variables[i].lsup) << "variable " << i;
    EXPECT_EQ(a.variables[i].precision, b.variables[i].precision) << "variable " << i;
  }
  EXPECT_EQ(a.iguales, b.iguales);
  EXPECT_EQ(a.periodoElitismo, b.periodoElitismo);
  EXPECT_EQ(a.pNoReemplazable, b.pNoReemplazable);
  EXPECT_EQ(a.modoGray, b.modoGray);
  EXPECT_EQ(a.cruce, b.cruce);
  EXPECT_EQ(a.mutacionesPorCromosoma, b.mutacionesPorCromosoma);
  EXPECT_EQ(a.nReinicios, b.nReinicios);
}
