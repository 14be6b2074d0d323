// The micro genetic algorithm engine. A problem derives from MicroAG and
// overrides evalua (and, for a constrained problem, restricciones); salida
// writes the final archive. A micro-population of tamPob individuals evolves
// nGenMicro generations per cycle and is refilled every cycle from a
// population memory; a bounded Pareto archive, kept diverse by an adaptive
// grid over objective space, collects the non-dominated solutions. Every
// objective is minimised.
//
// The engine is in parts: the archive (archive.hpp: its members, grid, cell
// counts, admission index, displacement rule and versions) and the
// population memory (population_memory.hpp). MicroAG holds the run's
// parameters, the micro-populations and one of each part, and keeps the core
// interface (pareto, nPareto, memoria, cuentaLoc, FunPARETO, sdoElitismo, ...)
// as references and forwards into the parts, so that a derived problem reads
// and writes them as before. The operations live in one source per concern:
// lifecycle.cpp (construction, seeding, copies, output), batch_run.cpp (Alg,
// continueAlg and the run in steps), operators.cpp (the micro-population
// operators), variation.cpp (the remedies), memory.cpp (populations and
// memory), archive.cpp (admission, the grid and its counts, the engine's own
// displacement), archive_index.cpp (the admission index), displacement.cpp
// (the nearest-neighbour displacement and its distances) and checkpoint.cpp
// (saving and restoring a run). Beside it: configuration.hpp (a run's
// configuration and its checks), result_file.hpp (the result file's format)
// and function_problem.hpp (a problem given as function objects).
//
// Fields are public: a problem and the operations read and write them
// directly. The generators' state is process-wide, so one engine runs at a
// time in a process. The operations below are called by Alg in a fixed order
// that defines the random stream; calling them by hand is for tests and for
// callers that know that order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/engine/archive.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/engine/diagnostic_stop.hpp>
#include <microag/engine/dominance.hpp>
#include <microag/engine/individual.hpp>
#include <microag/engine/population_memory.hpp>

namespace microag {

class StateAccess;
class Evaluator;
class RunSteps;
class Surrogate;

// What a run waits for between two of its steps (batch.hpp): nothing (between
// cycles, or not started), the evaluations of its start (the micro-population
// and the memory) or those of a micro-generation's children.
enum class Waiting : int { nothing = 0, start = 1, children = 2 };

// Where a run stands inside its cycle: what it waits for, and the
// micro-generations of the cycle in progress that are complete (0 between
// cycles).
struct RunPosition {
  Waiting waiting = Waiting::nothing;
  int generation = 0;
};

// An archive member as a caller sees it, decoded.
struct Solution {
  // The ngenes decoded values; not a number for a variable without digits.
  std::vector<double> variables;
  std::vector<double> objetivos;  // nObj values
  int constraint;                 // its violacion: never above 0, as the archive admits no other
};

// A point whose evaluation failed and was skipped (OnFailure::skip or
// retry): it never entered the archive nor the memory.
struct FailedEvaluation {
  std::vector<double> variables;  // the ngenes decoded values
  std::string reason;             // what the evaluator said, or "" when it said nothing
};

}  // namespace microag

class MicroAG : public Representacion, public microag::AlgorithmVariations {
 public:
  // The 18 parameters of a run. Checks them first (validateConfiguration) and
  // throws microag::InvalidConfiguration, a std::invalid_argument naming the
  // parameter, before printing or creating anything. Then prints the encoding
  // summary to the report stream (encoding/report_stream.hpp), allocates the
  // grid arrays, derives nLocalidades and nReemplazable and calls iniciar.
  // With a null outputFileName no file is opened and the results stay in
  // memory (solutions()).
  MicroAG(int nCiclos, int nGenMicro, int tamPob, double pCruza, double pMuta, int ngenes, int nObj,
          int tamPareto, int tamMemoria, int nDivisiones, int base, const double* linf,
          const double* lsup, const int* precision, int iguales, int periodoElitismo,
          double pNoReemplazable, const char* outputFileName);
  // The same from a configuration value; a derived problem that writes
  // `using MicroAG::MicroAG;` gets both.
  MicroAG(const microag::Configuration& c, const char* outputFileName);
  MicroAG(const MicroAG&) = delete;
  MicroAG& operator=(const MicroAG&) = delete;

  // Writes the results of the run from the given individuals; Alg passes the
  // archive, whose first nPareto entries are its members. Default: nothing.
  virtual void salida(Individuo* individuals);
  // Evaluates a chromosome of nBits digits into nObj objective values written
  // to objetivos. Called wherever an individual is created or changed.
  // Default: nothing (the array keeps what it held).
  virtual void evalua(int* cromosoma, double* objetivos);
  // Constraint measure of a chromosome: 0 violates nothing, larger is worse.
  // Default: 0. It must be a function of the chromosome alone: the engine
  // calls it once per evaluation, right after evalua, and keeps the value in
  // Individuo::violacion, which is what Domina compares (the smaller measure
  // dominates) and what the archive checks (it never admits a measure above
  // 0). An individual built or changed by hand needs its violacion set.
  virtual int restricciones(int* cromosoma);
  // Releases every array and closes the output file (flushing it; call
  // terminaSalida first to learn of a failed write). Safe at any stage.
  virtual ~MicroAG();

  // Lifecycle (lifecycle.cpp).

  // Opens (creates with mode 0664 before the umask, or empties) the output
  // file when a name is given, throwing microag::FileError (a
  // std::runtime_error, engine/file_error.hpp) naming the file and the reason
  // when it cannot; seeds rand, the secondary generator and the subtractive
  // generator from two readings of the seed time (seed_time.hpp); zeroes
  // nCruzas, nMutaciones, evaluationCount, posMemoria and nPareto.
  // Called once, by the constructor.
  void iniciar(const char* outputFileName);
  // Exchanges the arrays pob and nuevaPob; nothing is copied.
  void nuevaGeneracion();
  // Copies the chromosome and the objectives of origin into destination's own
  // arrays, and its loc and violacion (destination first). Every value is
  // copied as it is, a non-finite objective too. A copy onto itself changes
  // nothing.
  void copiaxxx(Individuo* destination, const Individuo* origin);
  // Writes howMany values to the output file, each followed by one blank, in
  // the stream's default format; no newline.
  void almacena(const double* values, int howMany);
  // Flushes and closes the output file; throws microag::FileError naming
  // the file and the reason when anything written to it was lost. Does
  // nothing when no file is open.
  void terminaSalida();
  // The archive's members, decoded, in archive order.
  std::vector<microag::Solution> solutions();

  // Main cycle (batch_run.cpp).

  // The run: generaPoblacion, then nCiclos cycles (obtPoblacion; nGenMicro
  // micro-generations of seleccion, cruzaYMutacion, elitismo during the first
  // 2 * periodoElitismo cycles, nuevaGeneracion; Mejores, memorizarMejores,
  // guardaPobEnPareto, sdoElitismo), then salida(pareto) and, on the report
  // stream `report`, the archive count line and the line
  // "tiempo= <seconds> segundos". Runs once per engine: a second call throws
  // std::logic_error. The archive's two diagnostic stops throw
  // microag::DiagnosticStop out of Alg (see FunPARETO). When `stopRequested` is set
  // (by cycleObserver, say) the run stops after the cycle in progress and
  // goes on to salida and the report lines with the archive reached.
  // The evaluations that do not depend on one another go as one batch to
  // `evaluator` (batch.hpp): the start's micro-population and memory, then
  // each micro-generation's children. An evaluation draws no random number,
  // so the archive is the same, bit for bit, whatever evaluates the batches.
  // An evaluator's exception ends the run with the batch still waiting
  // (`position`): a state saved then goes on with that batch. With
  // microPopulations K above 1, a cycle runs each step for the K
  // micro-populations in turn: each is drawn from the memory, each makes its
  // children, the children of all K go as one batch, then each takes them in
  // (elitismo, nuevaGeneracion), and at the cycle's end each goes to the
  // memory and the archive; sdoElitismo follows once. With asynchronous
  // set, each of them goes on as soon as its own batch is back instead
  // (batch.hpp), and a stop lets those with a batch out end their cycles.
  void Alg();
  // The cycles from cyclesRun to nCiclos of a run whose state was
  // restored (checkpoint.hpp) or that `stopRequested` stopped, then salida and the
  // report lines as Alg has them: a run continued from the end of cycle k ends
  // as the run made without a stop. Throws std::logic_error on an engine that
  // has neither run nor been restored.
  void continueAlg();

  // Dominance (individual.hpp) and micro-population operators (operators.cpp). They need the
  // populations of generaPoblacion; none allocates.

  // Dominance code of a over b (dominance.hpp): the constraint measures kept
  // in violacion decide first, the smaller dominating (restricciones is not
  // called); on equal measures the objectives: kDomina, kIsDominated,
  // kEqual (all equal, a NaN counting as equal), or kIncomparable at the
  // first objective that contradicts an earlier strict difference.
  int Domina(Individuo* a, Individuo* b) { return microag::dominance(*a, *b, nObj); }
  // Fills nuevaPob[0..tamPob-1] with binary-tournament winners of pob: draws
  // 2 * tamPob indices first, then one flip(0.5) per tournament of
  // incomparable contestants.
  void seleccion();
  // For each pair (i, i+1) of nuevaPob: with probability pCruza a two-point
  // crossover between genes 1 and nBits-2, or with cruce perVariable
  // crossPerVariable (nCruzas += 1), then mutation of both (nMutaciones +=
  // genes changed), with nReinicios above 0 resetVariables of both
  // (nMutaciones += digits changed), then evaluation of both
  // (evaluationCount += 2).
  void cruzaYMutacion();
  // Index of the first individual of p (tamPob entries) that dominates p[0];
  // 0 when none does.
  int mejorI(Individuo* p);
  // Copies pob[mejorI(pob)] over the first entry of nuevaPob that it
  // dominates, unless an equal entry comes first.
  void elitismo();
  // First choice: mejorI(pob). Second choice: the first other individual that
  // dominates or is incomparable with the first choice, or -1.
  void Mejores(int* first, int* second);
  // 1 when each pair (0, 1), (2, 3), ... of pob is equal; otherwise 0. Not
  // used by the run.
  int pobUniforme();

  // Populations and memory (memory.cpp). Slots 0 to nReemplazable - 1 of the
  // memory are replaceable; the others keep their random start individuals.

  // Creates pob (random, evaluated: evaluationCount += tamPob) and nuevaPob
  // (random, not evaluated), then calls iniciaMemoria. Alg makes the same
  // draws in the same order and evaluates the two populations as one batch.
  void generaPoblacion();
  // Creates the archive's tamPareto slots and fills the memory with random
  // individuals, evaluating each (evaluationCount += tamMemoria) and offering
  // it to the archive before the next is made.
  void iniciaMemoria();
  // Every entry of pob becomes a copy of a memory individual drawn at random.
  void obtPoblacion();
  // Replaces the memory slot posMemoria by the candidate when they are equal
  // (Domina gives kEqual), then moves posMemoria on, cyclically over the
  // replaceable slots.
  void memoriza(Individuo* candidate) { memory.memorize(*candidate); }
  // memoriza of pob[first], then of pob[second] unless second is -1. With
  // feasibilityPressure and an empty archive (no feasible individual found
  // yet), instead every entry of pob in turn is offered to
  // PopulationMemory::keepLeastViolating.
  void memorizarMejores(int first, int second);
  // Every periodoElitismo completed cycles, with a non-empty archive, rewrites
  // the replaceable slots from the archive: shared out among the occupied
  // cells when the archive is full, then cycling through the members. Within
  // Alg and continueAlg the memory ends as after copies of every member, but
  // a slot that already holds the same version of its member (see
  // Archive::version) takes only its loc, and while the archive and its grid
  // are unchanged since the last refill only the slots written since are
  // copied; this holds as long as evalua and restricciones write neither the
  // archive nor the memory (cycleObserver may: see cycleObserverWrites).
  // With refill directions, PopulationMemory::refillByDirections instead.
  void sdoElitismo(long completeCycles) {
    if (refill == microag::Refill::directions) {
      memory.refillByDirections(archive, completeCycles, periodoElitismo);
    } else {
      memory.refill(archive, completeCycles, periodoElitismo, extremeShare);
    }
  }

  // Pareto archive (archive.hpp; forwards to `archive`).

  // Offers pob[0..tamPob-1] to the archive; the two indices have no effect.
  void guardaPobEnPareto(int first, int second);
  // Admission of one evaluated candidate: refused when its violacion is above
  // 0 or one of its objectives is not a finite number (NaN or infinite, which
  // the grid cannot place); appended to an empty archive; otherwise
  // dominaAPareto decides, and a non-dominated candidate is appended while
  // there is room (the grid is built when the last slot fills) or, in a full
  // archive, goes to the displacement rule that `displacement` names
  // (archive.hpp): the engine's own replaces a member of the most crowded
  // cell. Its two diagnostic stops, reached only when the grid's counts
  // disagree with the members' cells, throw microag::DiagnosticStop (diagnostic_stop.hpp) with the
  // archive unchanged; what the programs print for it: "aqui se sale"
  // (candidate outside the grid), or "<cell> -1 <count>" then "aqui se sale2"
  // (inside).
  void FunPARETO(Individuo* candidate) { archive.offer(candidate, displacement, aim); }
  // Appends a copy of the individual as member nPareto; the caller makes sure
  // there is room.
  void gPARETO(Individuo* individual) { archive.append(*individual); }
  // Compares the candidate with the members in order: -1 as soon as one
  // dominates or equals it; otherwise the number of members it dominates,
  // having taken the place of the first and removed the others; 0 when it
  // dominates none. The archive's index (archive_index.hpp) finds the same
  // members without a comparison per member where it can.
  int dominaAPareto(Individuo* candidate) { return archive.admit(candidate); }
  // Removes the members whose mark (one per member) is 1, closing the gaps in
  // order; every kept member's loc becomes 0.
  void eliminaDominados(int* marks) { archive.removeMarked(marks); }

  // Adaptive grid (archive.hpp; forwards to `archive`). Cells run from 0 to
  // nLocalidades - 1: a point's coordinates read as the digits of a number in
  // base nDivisiones, objective 0 the most significant; -1 means outside the
  // grid.

  // Rebuilds the grid from the current members (bounds, widths, every loc,
  // every count).
  void actualizaLoc() { archive.rebuildGrid(); }
  // Sets every count to 0.
  void inicializaDivisiones() { archive.clearCounts(); }
  // Cell of the individual's objective vector, or -1 outside the grid.
  long long cualLoc(Individuo* ind) { return archive.cellOf(*ind); }
  // 1 when a and b are the same cell or a holds strictly more members;
  // otherwise 0.
  int masPoblado(long long a, long long b) { return archive.morePopulated(a, b); }
  // The most crowded cell, the lowest number on ties; -1 only without cells.
  long long buscaMasPoblado() { return archive.mostCrowded(); }
  // Index of the first member whose loc is the cell, or -1.
  int buscaIndConLoc(long long cell) { return archive.firstInCell(cell); }

  // The run's parameters (those of the constructor that the parts do not
  // hold) and counters.
  int tamPob;                // micro-population size
  int nObj;                  // number of objectives
  int nGenMicro;             // micro-generations per cycle
  double pCruza;             // crossover probability of a pair
  double pMuta;              // mutation probability of a gene
  int nCiclos;               // cycles of Alg
  std::int64_t nCruzas;      // crossovers performed (64-bit, see evaluationCount)
  std::int64_t nMutaciones;  // genes changed by mutation (64-bit, see evaluationCount)
  int tamPareto;             // archive capacity, as given (archive.capacity)
  int tamMemoria;            // population memory size, as given (memory.size)
  double pNoReemplazable;    // share of the memory never replaced
  int periodoElitismo;       // refill period of the memory, in cycles
  int nDivisiones;           // grid divisions per objective, as given (archive.divisions)
  Individuo* pob;            // current micro-population
  Individuo* nuevaPob;       // next micro-population
  std::ofstream archSalida;  // the output file

  // The parts.
  microag::Archive archive;
  microag::PopulationMemory memory;

  // The core interface's names for the parts' state: references into them,
  // read and written as the fields they were.
  int& nPareto = archive.size;                      // archive members
  Individuo*& pareto = archive.members;             // the archive, tamPareto slots
  long long& nLocalidades = archive.cells;          // grid cells, nDivisiones to the power nObj
  double*& anchoDiv = archive.widths;               // cell width per objective
  double*& inicioDiv = archive.origins;             // grid origin per objective
  microag::CellCounts& cuentaLoc = archive.counts;  // members per cell, occupied cells only
  Individuo*& memoria = memory.slots;               // the population memory, tamMemoria individuals
  int& posMemoria = memory.position;        // next replaceable memory slot that memoriza offers
  int& nReemplazable = memory.replaceable;  // replaceable memory slots, 0 to nReemplazable - 1

  // Calls of evalua made by the engine: tamPob + tamMemoria before the first
  // cycle, then nGenMicro * tamPob * microPopulations per cycle
  // (runEvaluations). This
  // and the two other counters are 64-bit: an int would overflow in a long
  // run (nMutaciones after about 320,000 cycles of a 420-gene chromosome
  // mutated with probability 1).
  std::int64_t evaluationCount;

  // Called by Alg after every cycle with the number of cycles completed, when
  // set; programs use it to report progress. Costs nothing when empty.
  std::function<void(long completeCycles)> cycleObserver;
  // Whether cycleObserver may write the archive or the memory. While it may,
  // the refill forgets after each call what the memory holds and copies
  // every member's chromosome at the next one; an observer that only reads
  // (reports progress, saves a checkpoint, sets stopRequested) can set this
  // to false to keep those copies.
  bool cycleObserverWrites = true;
  // Where Alg writes the archive count and the time line: the report stream
  // in effect at construction; nullptr writes nothing.
  std::ostream* report;
  // Cycles of the run completed so far.
  long cyclesRun = 0;
  // Set to stop the run after the cycle in progress.
  bool stopRequested = false;
  // What evaluates the batches of Alg and continueAlg (batch.hpp); nullptr
  // evaluates them in turn, as SerialEvaluator does. Not owned.
  microag::Evaluator* evaluator = nullptr;
  // Where the run stands inside its cycle: saved with the state, so that a
  // run saved while it waits for a batch goes on with that batch.
  microag::RunPosition position;
  // With asynchronous micro-populations (batch.hpp): where each stands (its
  // children waited for, or nothing between its cycles), the cycles of a
  // micro-population ended, and the micro-populations (from 0) whose batches
  // completed, in their order. Saved with the state.
  std::vector<microag::RunPosition> populationPositions;
  std::int64_t populationCyclesEnded = 0;
  std::vector<int> completionOrder;
  // A completion order to follow (a recorded completionOrder): the run
  // takes in each batch in that order, waiting for it even when another is
  // back first. Empty: the order in which they complete.
  std::vector<int> replayOrder;
  // The points skipped after a failed evaluation (onFailure), in the order
  // they failed; saved with the state. They count in evaluationCount.
  std::vector<microag::FailedEvaluation> failedEvaluations;

  // Takes the configuration's variations: its microag::AlgorithmVariations (this
  // class's base: cruce, nReinicios, the remedies, microPopulations, set
  // before the run starts), modoGray (Representacion's)
  // and, when mutacionesPorCromosoma is set, pMuta = mutacionesPorCromosoma
  // / nBits. The constructor from a configuration and buildProblem call it;
  // a caller of the 18-parameter constructor may, or may set the fields.
  void applyVariations(const microag::Configuration& c);

 private:
  // Saving and restoring a run (checkpoint.hpp) reach the private helpers.
  friend class microag::StateAccess;
  // The run in steps (batch.hpp) reaches them too.
  friend class microag::RunSteps;

  // The run's steps (batch.hpp) from where the engine stands, from the
  // creation of the populations when it has not run, with `evaluator`, then
  // salida and the report lines.
  void run();
  MicroAG(const microag::Configuration& c, const microag::VariableArrays& v,
          const char* outputFileName);

  // Opens the output file, or throws microag::FileError naming it.
  void openOutput(const char* outputFileName);
  // Releases the micro-populations; the parts release their own.
  void freeAll();
  // The two-point crossover of cruzaYMutacion: two different cut points from
  // 1 to nBits - 2, then cruza between them.
  void crossTwoPoints(int* a, int* b);
  // Gives an individual the chromosome, a new zeroed objective vector, loc 0
  // and violacion 0.
  void createIndividual(Individuo& ind, int* cromosoma);
  // Evaluates an individual's chromosome into its objectives and measures its
  // constraints; while a batch is being gathered (deferred set), only adds the
  // individual to it.
  void evaluateIndividual(Individuo& ind);
  // The batch that evaluateIndividual adds to, or nullptr.
  std::vector<Individuo*>* deferred = nullptr;

  // The remedies (variation.cpp).

  // The crossover, mutation and resets of a pair of children, for
  // cruzaYMutacion, with SBX, polynomial mutation and the flip of duplicates
  // where they are asked for (none of them takes a draw when off, so the
  // engine's own algorithm makes its draws in its order); the evaluation is
  // the caller's.
  void varyPair(Individuo& child1, Individuo& child2);
  // The screening of children (screening.cpp): cruzaYMutacion's variation
  // when screening is above 1.
  struct ScreeningFront {
    std::vector<double> low;      // the evaluated points' least objectives
    std::vector<double> scale;    // 1 over their range
    std::vector<double> members;  // the feasible archive, scaled, a member after another
    bool constrained = false;     // the model's last output is the violation
  };
  void screenChildren();
  bool fitScreening(microag::Surrogate& model, ScreeningFront& front);
  // An evaluated point that the screening's model is fitted to.
  struct EvaluatedPoint {
    std::vector<double> values;      // the decoded variables
    std::vector<double> objectives;  // nObj of them
    int violation = 0;
  };
  // The most recent evaluated points, oldest first, screeningPointsKept()
  // of them at most; empty when no child is screened or screeningHistory is
  // 0. A checkpoint saves them.
  std::deque<EvaluatedPoint> evaluatedPoints;
  // screeningHistory points for each variable.
  std::size_t screeningPointsKept() const {
    return static_cast<std::size_t>(std::max(0, screeningHistory)) *
           static_cast<std::size_t>(std::max(0, ngenes));
  }
  // Adds an individual just evaluated to evaluatedPoints, giving up the
  // oldest beyond screeningPointsKept(); nothing when no child is screened
  // or screeningHistory is 0.
  void recordEvaluated(const Individuo& ind);
  double screeningScore(const microag::Surrogate& model, const ScreeningFront& front,
                        const int* digits, std::vector<double>& buffer);
  // The parts forget what the memory holds of the archive: every member gets
  // a new version and every memory slot none.
  void forgetVersions() {
    archive.forgetVersions();
    memory.forgetVersions();
  }

  std::string outputName;
  // The micro-populations past the first, each its pob and nuevaPob: the run
  // exchanges one with pob and nuevaPob while that micro-population's steps
  // run (batch.hpp), so that every operator works on pob and nuevaPob.
  std::vector<std::pair<Individuo*, Individuo*>> otherPopulations;
  std::vector<int> tournamentIndices;  // the 2 * tamPob tournament draws of seleccion
  // The remedies' buffer: the parents of a pair.
  std::vector<int> parentDigits;
};
