// The micro genetic algorithm engine. A problem derives from MicroAG and
// overrides evalua (and, for a constrained problem, restricciones); salida
// writes the final archive. A micro-population of tamPob individuals evolves
// nGenMicro generations per cycle and is refilled every cycle from a
// population memory; a bounded Pareto archive, kept diverse by an adaptive
// grid over objective space, collects the non-dominated solutions.
//
// The operations live in one source per concern: lifecycle.cpp (construction,
// copies, output), main_cycle.cpp (Alg), operators.cpp (dominance and the
// micro-population operators), memory.cpp (populations and memory),
// archive.cpp (admission to the archive) and grid.cpp (the adaptive grid).
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "encoding/Representacion.hpp"
#include "engine/cell_counts.hpp"
#include "engine/dominance.hpp"
#include "engine/configuration.hpp"

// One solution. The engine's individuals own their two arrays for the whole
// run and are only ever copied into one another.
struct Individuo {
  double* objetivos;  // nObj objective values, all minimised
  int* cromosoma;     // nBits digits
  long long loc;      // grid cell of an archive member while the archive is full
  int violacion;      // restricciones of the chromosome, measured when it was evaluated
};

class MicroAG : public Representacion {
 public:
  // The 18 parameters of a run. Refuses a configuration it cannot run with
  // ConfiguracionInvalida (a std::invalid_argument) before printing or
  // creating anything; refuses an output file that cannot be opened with
  // std::runtime_error. The output file is created (mode 0664 before the
  // umask) or emptied, and the generators are seeded from the time source
  // (seed_time.hpp).
  MicroAG(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta, int ngenes, int nObj,
          int tamPareto, int tamMemoria, int nDivisiones, int base, const double* linf,
          const double* lsup, const int* precision, int iguales, int periodoElitismo,
          double pNoReemplazable, const char* archivoSalida);
  MicroAG(const MicroAG&) = delete;
  MicroAG& operator=(const MicroAG&) = delete;

  // Writes the results of the run from the given individuals (Alg passes the
  // archive). Default: nothing.
  virtual void salida(Individuo* individuos);
  // Evaluates a chromosome into nObj objective values. Default: nothing.
  virtual void evalua(int* cromosoma, double* objetivos);
  // Constraint violation of a chromosome: 0 is feasible, larger is worse.
  // Default: 0. It must be a function of the chromosome alone: the engine
  // calls it once per evaluation, right after evalua, and every comparison
  // reads the value carried in Individuo::violacion. An individual built or
  // changed by hand needs its violacion set.
  virtual int restricciones(int* cromosoma);
  virtual ~MicroAG();

  // Lifecycle (lifecycle.cpp).
  void iniciar(const char* archivoSalida);
  void nuevaGeneracion();
  void copiaxxx(Individuo* destino, const Individuo* origen);
  void almacena(const double* valores, int cuantos);
  // Flushes and closes the output file; throws std::runtime_error naming the
  // file and the reason when anything written to it was lost.
  void terminaSalida();

  // Main cycle (main_cycle.cpp). Runs once per engine: a second call throws
  // std::logic_error.
  void Alg();

  // Dominance and micro-population operators (operators.cpp).
  int Domina(Individuo* a, Individuo* b);
  void seleccion();
  void cruzaYMutacion();
  int mejorI(Individuo* p);
  void elitismo();
  void Mejores(int* primero, int* segundo);
  int pobUniforme();

  // Populations and memory (memory.cpp).
  void generaPoblacion();
  void iniciaMemoria();
  void obtPoblacion();
  void memoriza(Individuo* candidato);
  void memorizarMejores(int primero, int segundo);
  void sdoElitismo(long ciclosCompletos);

  // Pareto archive (archive.cpp).
  void guardaPobEnPareto(int primero, int segundo);
  void FunPARETO(Individuo* candidato);
  void gPARETO(Individuo* individuo);
  int dominaAPareto(Individuo* candidato);
  void eliminaDominados(int* marcas);

  // Adaptive grid (grid.cpp).
  void actualizaLoc();
  void inicializaDivisiones();
  long long cualLoc(Individuo* ind);
  int masPoblado(long long a, long long b);
  long long buscaMasPoblado();
  int buscaIndConLoc(long long celda);

  int tamPob;                // micro-population size
  int nObj;                  // number of objectives
  int nGenMicro;             // micro-generations per cycle
  double pCruza;             // crossover probability of a pair
  double pMuta;              // mutation probability of a gene
  int nCiclos;               // cycles of Alg
  int nCruzas;               // crossovers performed
  int nMutaciones;           // genes changed by mutation
  int posMemoria;            // next replaceable memory slot that memoriza offers
  int tamPareto;             // archive capacity
  int tamMemoria;            // population memory size
  int nPareto;               // archive members
  Individuo* memoria;        // the population memory, tamMemoria individuals
  Individuo* pareto;         // the archive, tamPareto slots
  double pNoReemplazable;    // share of the memory never replaced
  int nReemplazable;         // replaceable memory slots, 0 to nReemplazable - 1
  int periodoElitismo;       // refill period of the memory, in cycles
  Individuo* pob;            // current micro-population
  Individuo* nuevaPob;       // next micro-population
  std::ofstream archSalida;  // the output file
  long long nLocalidades;    // grid cells, nDivisiones to the power nObj
  int nDivisiones;           // grid divisions per objective
  double* anchoDiv;          // cell width per objective
  double* inicioDiv;         // grid origin per objective
  // Archive members per grid cell, held for the occupied cells only.
  microag::CuentasPorCelda cuentaLoc;

  // Called by Alg after every cycle with the number of cycles completed, when
  // set; programs use it to report progress. Costs nothing when empty.
  std::function<void(long ciclosCompletos)> observadorCiclo;

 private:
  // Releases every array the engine owns; safe on arrays never created.
  void liberaTodo();
  // Gives an individual the chromosome, a new objective vector, loc 0 and
  // violacion 0.
  void creaIndividuo(Individuo& ind, int* cromosoma);
  // Evaluates an individual's chromosome into its objectives and measures its
  // constraints.
  void evaluaIndividuo(Individuo& ind);
  // Cell of a member for a rebuild: its cell, or, when floating-point limits
  // keep it outside the grid, the nearest cell.
  long long celdaParaReconstruccion(Individuo* ind);

  std::string nombreSalida;
  std::vector<int> indicesTorneo;  // the 2 * tamPob tournament draws of seleccion
  std::vector<int> marcasPareto;   // removal marks of the dominance scan
  // Copies left per occupied grid cell in the share-out of sdoElitismo.
  std::vector<int> presupuestoCelda;
};
