// Construction, seeding, copies between individuals, the output file and
// destruction of the engine.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/MicroAG.hpp>
#include <microag/engine/file_error.hpp>
#include <microag/engine/result_file.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/random/randEvolutiva.hpp>
#include <microag/random/random.hpp>

namespace {

// Builds the engine in a fixed order: the configuration is validated, the base encoding is set up,
// then iniciar opens the optional output file and seeds the generators. The populations stay null
// until a run creates them, and freeAll releases them both when construction fails and on
// destruction. Individuals pass through createIndividual, evaluateIndividual and copiaxxx, which
// keep the evaluation count and the version records in step. Output failures surface as a
// FileError that carries the errno value saved at the failing call.
std::string reasonFor(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

// "cannot <accion> output file '<archivo>': <reason>".
microag::FileError outputError(const char* action, const std::string& file, int error) {
  return microag::FileError(
      std::string("cannot ") + action + " output file '" + file + "': " + reasonFor(error), file,
      error);
}

}  // namespace

MicroAG::MicroAG(int nCiclos_, int nGenMicro_, int tamPob_, double pCruza_, double pMuta_,
                 int ngenes_, int nObj_, int tamPareto_, int tamMemoria_, int nDivisiones_,
                 int base_, const double* linf_, const double* lsup_, const int* precision_,
                 int iguales_, int periodoElitismo_, double pNoReemplazable_,
                 const char* outputFileName)
    // The configuration is checked before the encoding prints its summary.
    : Representacion((microag::validateConfiguration(nCiclos_, nGenMicro_, tamPob_, pCruza_, pMuta_,
                                                     ngenes_, nObj_, tamPareto_, tamMemoria_,
                                                     nDivisiones_, base_, linf_, lsup_, precision_,
                                                     iguales_, periodoElitismo_, pNoReemplazable_),
                      base_),
                     ngenes_, linf_, lsup_, precision_, iguales_),
      tamPob(tamPob_),
      nObj(nObj_),
      nGenMicro(nGenMicro_),
      pCruza(pCruza_),
      pMuta(pMuta_),
      nCiclos(nCiclos_),
      nCruzas(0),
      nMutaciones(0),
      tamPareto(tamPareto_),
      tamMemoria(tamMemoria_),
      pNoReemplazable(pNoReemplazable_),
      periodoElitismo(periodoElitismo_),
      nDivisiones(nDivisiones_),
      pob(nullptr),
      nuevaPob(nullptr),
      archive(tamPareto_, nObj_, nBits, nDivisiones_),
      memory(tamMemoria_, pNoReemplazable_, nObj_, nBits, tamPareto_),
      evaluationCount(0),
      report(microag::reportOff() ? nullptr : &microag::reportDestination()),
      tournamentIndices(2 * static_cast<std::size_t>(tamPob_)) {
  // A constructor that throws never reaches its own destructor, so the raw population arrays have
  // to be released here before the exception goes on.
  try {
    iniciar(outputFileName);
  } catch (...) {
    freeAll();
    throw;
  }
}

// The comma expression validates c before its variables are unpacked. The VariableArrays temporary
// lives only until the delegated construction ends, so pointers into it must not be used later.
MicroAG::MicroAG(const microag::Configuration& c, const char* outputFileName)
    : MicroAG((microag::validateConfiguration(c), c), microag::VariableArrays(c.variables),
              outputFileName) {
  applyVariations(c);
}

void MicroAG::applyVariations(const microag::Configuration& c) {
  static_cast<microag::AlgorithmVariations&>(*this) = c;
  modoGray = c.modoGray;
  domains = microag::variableDomains(c.variables);
  // Replaces the per-bit probability with a mean number of mutations per chromosome: 1.5 over 30
  // bits gives 0.05. It has to follow the base construction, which settles nBits.
  if (c.mutacionesPorCromosoma) {
    pMuta = *c.mutacionesPorCromosoma / nBits;
  }
}

MicroAG::MicroAG(const microag::Configuration& c, const microag::VariableArrays& v,
                 const char* outputFileName)
    : MicroAG(c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
              static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria,
              c.nDivisiones, c.base, v.linf.data(), v.lsup.data(), v.precision.data(), c.iguales,
              c.periodoElitismo, c.pNoReemplazable, outputFileName) {}

MicroAG::~MicroAG() {
  freeAll();
  archSalida.close();
}

// pob and nuevaPob may have been swapped by nuevaGeneracion, but both hold tamPob individuals, so
// the one length fits either. The memory's slots are not freed here, since PopulationMemory's
// destructor does that.
void MicroAG::freeAll() {
  using microag::freeIndividuals;
  freeIndividuals(pob, tamPob);
  freeIndividuals(nuevaPob, tamPob);
  for (auto& [others, otherNew] : otherPopulations) {
    freeIndividuals(others, tamPob);
    freeIndividuals(otherNew, tamPob);
  }
  otherPopulations.clear();
}

void MicroAG::iniciar(const char* outputFileName) {
  if (outputFileName != nullptr) {
    openOutput(outputFileName);
  }
  // Under setSeedTime both generators get the same value in every engine; on the real clock the
  // two reads can fall in different seconds.
  seedRand(static_cast<unsigned>(microag::readSeedTime()));
  initrandom(static_cast<int>(microag::readSeedTime()));
  Rseed = static_cast<float>(randreal2());
  randomize();

  nCruzas = 0;
  nMutaciones = 0;
  evaluationCount = 0;
  posMemoria = 0;
  nPareto = 0;
}

void MicroAG::openOutput(const char* outputFileName) {
  outputName = outputFileName;
  // Created with mode 0664 (before the umask), or emptied when it exists.
  const int descriptor = ::open(outputFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (descriptor < 0) {
    // Saved first, because building the message's strings can change errno.
    const int error = errno;
    throw outputError("open", outputName, error);
  }
  ::close(descriptor);
  // A stream's open need not set errno, so a stale value is cleared; if it stays 0, the message
  // says "unknown error".
  errno = 0;
  archSalida.open(outputFileName, std::ios::out | std::ios::trunc);
  if (!archSalida.is_open()) {
    const int error = errno;
    throw outputError("open", outputName, error);
  }
}

// Only the pointers trade places, so no individual is copied and the former population becomes the
// buffer for the next one.
void MicroAG::nuevaGeneracion() {
  Individuo* current = pob;
  pob = nuevaPob;
  nuevaPob = current;
}

// The write must be noted before the copy: a memory slot that kept its old version would look up
// to date to the next refill, which would then skip restoring it. A destination in a
// micro-population matches no memory slot and is simply copied.
void MicroAG::copiaxxx(Individuo* destination, const Individuo* origin) {
  if (!archive.noteWrite(destination)) {
    memory.noteWrite(destination);
  }
  microag::copyIndividual(*destination, *origin, nBits, nObj);
}

void MicroAG::almacena(const double* values, int howMany) {
  microag::writeValues(archSalida, values, howMany);
}

void MicroAG::terminaSalida() {
  if (!archSalida.is_open()) {
    return;
  }
  errno = 0;
  archSalida.flush();
  int error = errno;
  // The fail state persists, so this also catches a write that failed in an earlier almacena call.
  bool failure = archSalida.fail();
  // Closing writes out what a stream that failed earlier still holds, and
  // tells the reason when the flush did not.
  errno = 0;
  archSalida.close();
  if (archSalida.fail()) {
    failure = true;
    // The flush's reason wins over the one from closing. The throw comes after the close, so a
    // second call returns at once.
    error = error != 0 ? error : errno;
  }
  if (failure) {
    throw outputError("write", outputName, error);
  }
}

std::vector<microag::Solution> MicroAG::solutions() {
  std::vector<microag::Solution> members(static_cast<std::size_t>(nPareto));
  for (int i = 0; i < nPareto; ++i) {
    microag::Solution& s = members[static_cast<std::size_t>(i)];
    // Sized beforehand because problemValues writes through a bare pointer.
    s.variables.resize(static_cast<std::size_t>(ngenes));
    problemValues(pareto[i].cromosoma, s.variables.data());
    s.objetivos.assign(pareto[i].objetivos, pareto[i].objetivos + nObj);
    s.constraint = pareto[i].violacion;
  }
  return members;
}

// Stores the chromosome pointer without copying it, so each individual needs an array of its own.
// Meant for a fresh individual, as earlier arrays would be overwritten unfreed.
void MicroAG::createIndividual(Individuo& ind, int* cromosoma) {
  ind.cromosoma = cromosoma;
  // Zeroed: an individual not evaluated yet (an archive slot that holds no
  // member) has defined values, which a checkpoint saves the same every time.
  ind.objetivos = new double[nObj]();
  ind.loc = 0;
  ind.violacion = 0;
}

void MicroAG::evaluateIndividual(Individuo& ind) {
  // In deferred mode only the address is queued, so the individual must stay in place until
  // evaluated; its values and evaluationCount are untouched here.
  if (deferred != nullptr) {
    deferred->push_back(&ind);
    return;
  }
  evalua(ind.cromosoma, ind.objetivos);
  ind.violacion = restricciones(ind.cromosoma);
  ++evaluationCount;
  recordEvaluated(ind);
}

void MicroAG::salida(Individuo* /*individuals*/) {}

void MicroAG::evalua(int* /*cromosoma*/, double* /*objetivos*/) {}

// Zero means no violation, so a problem without constraints needs nothing more.
int MicroAG::restricciones(int* /*cromosoma*/) {
  return 0;
}

// The settable time source from which engines seed their generators.
namespace microag {

namespace {

// A separate flag lets time 0 be a valid fixed seed.
bool fixedTimeSet = false;
std::time_t fixedTime = 0;

}  // namespace

void setSeedTime(std::time_t t) {
  fixedTimeSet = true;
  fixedTime = t;
}

void useRealTime() {
  fixedTimeSet = false;
}

std::time_t readSeedTime() {
  return fixedTimeSet ? fixedTime : std::time(nullptr);
}

// Reseeds the C library's shared generator, so the same t gives the same result, between 0 and 1
// inclusive.
float generatorSeed(std::time_t t) {
  std::srand(static_cast<unsigned>(t));
  return static_cast<float>(static_cast<double>(std::rand()) / 2147483647.0);
}

}  // namespace microag
