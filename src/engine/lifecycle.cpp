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

void liberaIndividuos(Individuo*& individuos, int cuantos) {
  if (individuos == nullptr) {
    return;
  }
  for (int i = 0; i < cuantos; ++i) {
    delete[] individuos[i].objetivos;
    delete[] individuos[i].cromosoma;
  }
  delete[] individuos;
  individuos = nullptr;
}

std::string razon(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

// "cannot <accion> output file '<archivo>': <reason>".
microag::ErrorDeArchivo errorDeSalida(const char* accion, const std::string& archivo, int error) {
  return microag::ErrorDeArchivo(
      std::string("cannot ") + accion + " output file '" + archivo + "': " + razon(error), archivo,
      error);
}

}  // namespace

MicroAG::MicroAG(int nCiclos_, int nGenMicro_, int tamPob_, double pCruza_, double pMuta_,
                 int ngenes_, int nObj_, int tamPareto_, int tamMemoria_, int nDivisiones_,
                 int base_, const double* linf_, const double* lsup_, const int* precision_,
                 int iguales_, int periodoElitismo_, double pNoReemplazable_,
                 const char* archivoSalida)
    // The configuration is checked before the encoding prints its summary.
    : Representacion((microag::validaConfiguracion(nCiclos_, nGenMicro_, tamPob_, pCruza_, pMuta_,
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
      posMemoria(0),
      tamPareto(tamPareto_),
      tamMemoria(tamMemoria_),
      nPareto(0),
      memoria(nullptr),
      pareto(nullptr),
      pNoReemplazable(pNoReemplazable_),
      nReemplazable(0),
      periodoElitismo(periodoElitismo_),
      pob(nullptr),
      nuevaPob(nullptr),
      nLocalidades(0),
      nDivisiones(nDivisiones_),
      anchoDiv(nullptr),
      inicioDiv(nullptr),
      cuentaLoc(tamPareto_),
      nEvaluaciones(0),
      informe(microag::informeApagado() ? nullptr : &microag::destinoInforme()),
      indicesTorneo(2 * static_cast<std::size_t>(tamPob_)),
      marcasPareto(static_cast<std::size_t>(tamPareto_)) {
  presupuestoCelda.reserve(static_cast<std::size_t>(tamPareto_));
  try {
    // Zeroed until the archive first fills and builds the grid, so that a
    // checkpoint saves the same values every time.
    anchoDiv = new double[nObj]();
    inicioDiv = new double[nObj]();
    nLocalidades = microag::cuentaLocalidades(nDivisiones, nObj);
    nReemplazable = microag::cuentaReemplazables(pNoReemplazable, tamMemoria);
    iniciar(archivoSalida);
  } catch (...) {
    liberaTodo();
    throw;
  }
}

MicroAG::MicroAG(const microag::Configuracion& c, const char* archivoSalida)
    : MicroAG((microag::validaConfiguracion(c), c), microag::ArreglosVariables(c.variables),
              archivoSalida) {
  aplicaVariaciones(c);
}

void MicroAG::aplicaVariaciones(const microag::Configuracion& c) {
  modoGray = c.modoGray;
  cruce = c.cruce;
  nReinicios = c.nReinicios;
  if (c.mutacionesPorCromosoma) {
    pMuta = *c.mutacionesPorCromosoma / nBits;
  }
}

MicroAG::MicroAG(const microag::Configuracion& c, const microag::ArreglosVariables& v,
                 const char* archivoSalida)
    : MicroAG(c.nCiclos, c.nGenMicro, c.tamPob, c.pCruza, c.pMuta,
              static_cast<int>(c.variables.size()), c.nObj, c.tamPareto, c.tamMemoria,
              c.nDivisiones, c.base, v.linf.data(), v.lsup.data(), v.precision.data(), c.iguales,
              c.periodoElitismo, c.pNoReemplazable, archivoSalida) {}

MicroAG::~MicroAG() {
  liberaTodo();
  archSalida.close();
}

void MicroAG::liberaTodo() {
  liberaIndividuos(pob, tamPob);
  liberaIndividuos(nuevaPob, tamPob);
  liberaIndividuos(pareto, tamPareto);
  liberaIndividuos(memoria, tamMemoria);
  delete[] anchoDiv;
  delete[] inicioDiv;
  anchoDiv = nullptr;
  inicioDiv = nullptr;
}

void MicroAG::iniciar(const char* archivoSalida) {
  if (archivoSalida != nullptr) {
    abreSalida(archivoSalida);
  }
  siembraRand(static_cast<unsigned>(microag::leeTiempoSemilla()));
  initrandom(static_cast<int>(microag::leeTiempoSemilla()));
  Rseed = static_cast<float>(randreal2());
  randomize();

  nCruzas = 0;
  nMutaciones = 0;
  nEvaluaciones = 0;
  posMemoria = 0;
  nPareto = 0;
}

void MicroAG::abreSalida(const char* archivoSalida) {
  nombreSalida = archivoSalida;
  // Created with mode 0664 (before the umask), or emptied when it exists.
  const int descriptor = ::open(archivoSalida, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (descriptor < 0) {
    const int error = errno;
    throw errorDeSalida("open", nombreSalida, error);
  }
  ::close(descriptor);
  errno = 0;
  archSalida.open(archivoSalida, std::ios::out | std::ios::trunc);
  if (!archSalida.is_open()) {
    const int error = errno;
    throw errorDeSalida("open", nombreSalida, error);
  }
}

void MicroAG::nuevaGeneracion() {
  Individuo* actual = pob;
  pob = nuevaPob;
  nuevaPob = actual;
}

void MicroAG::copiaxxx(Individuo* destino, const Individuo* origen) {
  copia(destino->cromosoma, origen->cromosoma, nBits);
  copia(destino->objetivos, origen->objetivos, nObj);
  destino->loc = origen->loc;
  destino->violacion = origen->violacion;
}

void MicroAG::almacena(const double* valores, int cuantos) {
  microag::escribeValores(archSalida, valores, cuantos);
}

void MicroAG::terminaSalida() {
  if (!archSalida.is_open()) {
    return;
  }
  errno = 0;
  archSalida.flush();
  int error = errno;
  bool fallo = archSalida.fail();
  // Closing writes out what a stream that failed earlier still holds, and
  // tells the reason when the flush did not.
  errno = 0;
  archSalida.close();
  if (archSalida.fail()) {
    fallo = true;
    error = error != 0 ? error : errno;
  }
  if (fallo) {
    throw errorDeSalida("write", nombreSalida, error);
  }
}

std::vector<microag::Solucion> MicroAG::soluciones() {
  std::vector<microag::Solucion> miembros(static_cast<std::size_t>(nPareto));
  for (int i = 0; i < nPareto; ++i) {
    microag::Solucion& s = miembros[static_cast<std::size_t>(i)];
    s.variables.resize(static_cast<std::size_t>(ngenes));
    decodificaTodas(pareto[i].cromosoma, s.variables.data());
    s.objetivos.assign(pareto[i].objetivos, pareto[i].objetivos + nObj);
    s.restriccion = pareto[i].violacion;
  }
  return miembros;
}

void MicroAG::creaIndividuo(Individuo& ind, int* cromosoma) {
  ind.cromosoma = cromosoma;
  // Zeroed: an individual not evaluated yet (an archive slot that holds no
  // member) has defined values, which a checkpoint saves the same every time.
  ind.objetivos = new double[nObj]();
  ind.loc = 0;
  ind.violacion = 0;
}

void MicroAG::evaluaIndividuo(Individuo& ind) {
  evalua(ind.cromosoma, ind.objetivos);
  ind.violacion = restricciones(ind.cromosoma);
  ++nEvaluaciones;
}

void MicroAG::salida(Individuo* /*individuos*/) {}

void MicroAG::evalua(int* /*cromosoma*/, double* /*objetivos*/) {}

int MicroAG::restricciones(int* /*cromosoma*/) {
  return 0;
}
