// The saved state of a run: what it holds, its format, and the checks that
// refuse a state that cannot be trusted before anything is changed.
#include "engine/checkpoint.hpp"

#include <array>
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/file_replacement.hpp"
#include "engine/parameter_names.hpp"
#include <microag/random/randEvolutiva.hpp>
#include <microag/random/random.hpp>

namespace microag {

namespace {

constexpr char kCabecera[] = "microag checkpoint\n";
constexpr std::uint32_t kVersionFormato = 1;

struct IndividuoGuardado {
  std::vector<double> objetivos;
  std::vector<int> cromosoma;
  long long loc = 0;
  int violacion = 0;

  template <class Archivo>
  void serialize(Archivo& a) {
    a(objetivos, cromosoma, loc, violacion);
  }
};

// The engine's configuration as (name, value) pairs; reals in hexadecimal so
// that a difference in the last bit shows.
using Huella = std::vector<std::pair<std::string, std::string>>;

struct Estado {
  std::string version;
  std::string identidad;
  Huella configuracion;
  std::array<double, 55> oldrand{};
  int jrand = 0;
  float rseed = 0.0f;
  double rndx2 = 0.0;
  int rndcalcflag = 0;
  int semillaSecundaria = 0;
  int secundariaIniciada = 0;
  unsigned siembra = 0;
  long long extracciones = 0;
  std::int64_t nCruzas = 0;
  std::int64_t nMutaciones = 0;
  std::int64_t nEvaluaciones = 0;
  int posMemoria = 0;
  int nPareto = 0;
  long long ciclosCorridos = 0;
  std::vector<IndividuoGuardado> pob, nuevaPob, memoria, pareto;
  std::vector<double> anchoDiv, inicioDiv;

  template <class Archivo>
  void serialize(Archivo& a) {
    a(version, identidad, configuracion, oldrand, jrand, rseed, rndx2, rndcalcflag,
      semillaSecundaria, secundariaIniciada, siembra, extracciones, nCruzas, nMutaciones,
      nEvaluaciones, posMemoria, nPareto, ciclosCorridos, pob, nuevaPob, memoria, pareto, anchoDiv,
      inicioDiv);
  }
};

// The value of the entry of that name, or nullptr.
const std::string* valorDe(const Huella& h, const std::string& nombre) {
  for (const auto& [n, v] : h) {
    if (n == nombre) {
      return &v;
    }
  }
  return nullptr;
}

std::string textoDe(const Huella& h, const std::string& nombre) {
  const std::string* v = valorDe(h, nombre);
  return v != nullptr ? *v : "nothing";
}

std::uint64_t fnv1a(const std::string& datos) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : datos) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

template <typename T>
std::string texto(T valor) {
  std::ostringstream s;
  s << std::hexfloat << valor;
  return s.str();
}

std::string razon(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

void exigeVersionPropia(const Estado& e) {
  if (e.version != MICROAG_VERSION) {
    throw EstadoInvalido("saved by microag " + e.version + ", this is microag " + MICROAG_VERSION);
  }
}

}  // namespace

// The engine's private parts that saving and restoring reach.
class AccesoEstado {
 public:
  static Huella huella(const MicroAG& m) {
    // The parameters in the engine's constructor order, the sizes it takes
    // from elsewhere (the variables, the objectives) after pMuta, as the
    // constructor has them, and the chromosome's length.
    Huella h;
    const ParametroDelMotor* resets = nullptr;
    for (const ParametroDelMotor& p : kParametrosDelMotor) {
      if (p.engineReal == &MicroAG::nReinicios) {
        resets = &p;  // a variation, named below only when it is in use
        continue;
      }
      h.emplace_back(p.nombre,
                     p.engineInt != nullptr ? texto(m.*p.engineInt) : texto(m.*p.engineReal));
      if (p.engineReal == &MicroAG::pMuta) {
        h.emplace_back("ngenes", texto(m.ngenes));
        h.emplace_back("nObj", texto(m.nObj));
      }
    }
    h.emplace_back("nBits", texto(m.nBits));
    for (int v = 0; v < m.ngenes; ++v) {
      h.emplace_back("variable " + std::to_string(v),
                     texto(m.linf[v]) + " " + texto(m.lsup[v]) + " " + texto(m.precision[v]));
    }
    // The variations, named only when they differ from the engine's own
    // algorithm (a choice's first value, no resets), so that its states keep
    // their form.
    Configuracion variations{};
    variations.modoGray = m.modoGray;
    variations.cruce = m.cruce;
    for (const EleccionDelMotor& e : eleccionesDelMotor()) {
      if (e.indice(variations) != 0) {
        h.emplace_back(e.nombre, texto(e.indice(variations)));
      }
    }
    if (m.nReinicios != 0.0) {
      h.emplace_back(resets->nombre, texto(m.nReinicios));
    }
    return h;
  }

  static Estado estado(const MicroAG& m, const std::string& identidad) {
    if (m.pob == nullptr) {
      throw std::logic_error("guardaEstado: the engine has not run; there is no state to save");
    }
    Estado e;
    e.version = MICROAG_VERSION;
    e.identidad = identidad;
    e.configuracion = huella(m);
    std::copy(std::begin(oldrand), std::end(oldrand), e.oldrand.begin());
    e.jrand = jrand;
    e.rseed = Rseed;
    e.rndx2 = rndx2;
    e.rndcalcflag = rndcalcflag;
    const EstadoRandEvolutiva secundaria = estadoRandEvolutiva();
    e.semillaSecundaria = secundaria.semilla;
    e.secundariaIniciada = secundaria.iniciado;
    e.siembra = secundaria.siembra;
    e.extracciones = secundaria.extracciones;
    e.nCruzas = m.nCruzas;
    e.nMutaciones = m.nMutaciones;
    e.nEvaluaciones = m.nEvaluaciones;
    e.posMemoria = m.posMemoria;
    e.nPareto = m.nPareto;
    e.ciclosCorridos = m.ciclosCorridos;
    e.pob = guarda(m, m.pob, m.tamPob);
    e.nuevaPob = guarda(m, m.nuevaPob, m.tamPob);
    e.memoria = guarda(m, m.memoria, m.tamMemoria);
    e.pareto = guarda(m, m.pareto, m.tamPareto);
    e.anchoDiv.assign(m.anchoDiv, m.anchoDiv + m.nObj);
    e.inicioDiv.assign(m.inicioDiv, m.inicioDiv + m.nObj);
    return e;
  }

  // Refuses a state that does not fit the engine, before anything changes.
  static void exigeCompatible(const MicroAG& m, const Estado& e, const std::string& identidad) {
    exigeVersionPropia(e);
    if (e.identidad != identidad) {
      throw EstadoInvalido("saved by a run of " + e.identidad + ", not of " + identidad);
    }
    const Huella propia = huella(m);
    std::size_t n = 0;
    while (n < propia.size() && n < e.configuracion.size() && propia[n] == e.configuracion[n]) {
      ++n;
    }
    if (n < propia.size() || n < e.configuracion.size()) {
      // The first entry that differs, by its name: one side may lack it.
      const bool soloGuardada =
          n < e.configuracion.size() &&
          (n >= propia.size() || valorDe(propia, e.configuracion[n].first) == nullptr);
      const std::string& nombre = soloGuardada ? e.configuracion[n].first : propia[n].first;
      throw EstadoInvalido("saved by a run of another configuration: " + nombre + " was " +
                           textoDe(e.configuracion, nombre) + ", here " + textoDe(propia, nombre));
    }
    const bool tamanos = encaja(m, e.pob, m.tamPob) && encaja(m, e.nuevaPob, m.tamPob) &&
                         encaja(m, e.memoria, m.tamMemoria) && encaja(m, e.pareto, m.tamPareto) &&
                         e.anchoDiv.size() == static_cast<std::size_t>(m.nObj) &&
                         e.inicioDiv.size() == static_cast<std::size_t>(m.nObj);
    const bool contadores = e.jrand >= 0 && e.jrand < 55 && e.nPareto >= 0 &&
                            e.nPareto <= m.tamPareto && e.posMemoria >= 0 &&
                            e.posMemoria < m.nReemplazable && e.ciclosCorridos >= 0 &&
                            e.ciclosCorridos <= m.nCiclos;
    if (!tamanos || !contadores) {
      throw EstadoInvalido("the state does not fit its own configuration (corrupted)");
    }
    if (e.nPareto == m.tamPareto) {
      for (int i = 0; i < e.nPareto; ++i) {
        const long long loc = e.pareto[static_cast<std::size_t>(i)].loc;
        if (loc < 0 || loc >= m.nLocalidades) {
          throw EstadoInvalido("an archive member lies outside the grid (corrupted)");
        }
      }
    }
  }

  static void aplica(MicroAG& m, const Estado& e) {
    if (m.pob != nullptr) {
      throw std::logic_error("restauraEstado: the engine has run; construct a new one");
    }
    m.pob = restaura(m, e.pob);
    m.nuevaPob = restaura(m, e.nuevaPob);
    m.memoria = restaura(m, e.memoria);
    m.pareto = restaura(m, e.pareto);
    std::copy(e.anchoDiv.begin(), e.anchoDiv.end(), m.anchoDiv);
    std::copy(e.inicioDiv.begin(), e.inicioDiv.end(), m.inicioDiv);
    m.nCruzas = e.nCruzas;
    m.nMutaciones = e.nMutaciones;
    m.nEvaluaciones = e.nEvaluaciones;
    m.posMemoria = e.posMemoria;
    m.nPareto = e.nPareto;
    m.ciclosCorridos = static_cast<long>(e.ciclosCorridos);
    // The counts matter only while the archive is full, and then they are
    // the number of members in each cell.
    m.inicializaDivisiones();
    if (m.nPareto == m.tamPareto) {
      for (int i = 0; i < m.nPareto; ++i) {
        ++m.cuentaLoc[m.pareto[i].loc];
      }
    }
    std::copy(e.oldrand.begin(), e.oldrand.end(), std::begin(oldrand));
    jrand = e.jrand;
    Rseed = e.rseed;
    rndx2 = e.rndx2;
    rndcalcflag = e.rndcalcflag;
    restauraRandEvolutiva({e.semillaSecundaria, e.secundariaIniciada, e.siembra, e.extracciones});
  }

 private:
  static std::vector<IndividuoGuardado> guarda(const MicroAG& m, const Individuo* inds, int n) {
    std::vector<IndividuoGuardado> guardados(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      IndividuoGuardado& g = guardados[static_cast<std::size_t>(i)];
      g.objetivos.assign(inds[i].objetivos, inds[i].objetivos + m.nObj);
      g.cromosoma.assign(inds[i].cromosoma, inds[i].cromosoma + m.nBits);
      g.loc = inds[i].loc;
      g.violacion = inds[i].violacion;
    }
    return guardados;
  }

  static bool encaja(const MicroAG& m, const std::vector<IndividuoGuardado>& inds, int n) {
    if (inds.size() != static_cast<std::size_t>(n)) {
      return false;
    }
    for (const IndividuoGuardado& g : inds) {
      if (g.objetivos.size() != static_cast<std::size_t>(m.nObj) ||
          g.cromosoma.size() != static_cast<std::size_t>(m.nBits)) {
        return false;
      }
      for (const int digito : g.cromosoma) {
        if (digito < 0 || digito >= m.base) {
          return false;
        }
      }
    }
    return true;
  }

  static Individuo* restaura(MicroAG& m, const std::vector<IndividuoGuardado>& guardados) {
    const std::size_t n = guardados.size();
    Individuo* inds = new Individuo[n]();
    for (std::size_t i = 0; i < n; ++i) {
      m.creaIndividuo(inds[i], m.inicializa());
      std::copy(guardados[i].objetivos.begin(), guardados[i].objetivos.end(), inds[i].objetivos);
      std::copy(guardados[i].cromosoma.begin(), guardados[i].cromosoma.end(), inds[i].cromosoma);
      inds[i].loc = guardados[i].loc;
      inds[i].violacion = guardados[i].violacion;
    }
    return inds;
  }
};

void guardaEstado(const MicroAG& motor, const std::string& identidad, std::ostream& destino) {
  std::ostringstream carga;
  {
    cereal::PortableBinaryOutputArchive archivo(carga);
    Estado e = AccesoEstado::estado(motor, identidad);
    archivo(e);
  }
  const std::string datos = carga.str();
  destino << kCabecera;
  cereal::PortableBinaryOutputArchive encabezado(destino);
  encabezado(kVersionFormato, static_cast<std::uint64_t>(datos.size()), fnv1a(datos));
  destino.write(datos.data(), static_cast<std::streamsize>(datos.size()));
}

namespace {

// The state in the stream, once its header and checksum show it whole.
Estado leeEstado(std::istream& origen) {
  std::string cabecera(sizeof kCabecera - 1, '\0');
  if (!origen.read(&cabecera[0], static_cast<std::streamsize>(cabecera.size())) ||
      cabecera != kCabecera) {
    throw EstadoInvalido("not a microag checkpoint");
  }
  std::uint32_t version = 0;
  std::uint64_t longitud = 0;
  std::uint64_t suma = 0;
  try {
    cereal::PortableBinaryInputArchive encabezado(origen);
    encabezado(version, longitud, suma);
  } catch (const cereal::Exception&) {
    throw EstadoInvalido("truncated: the header is incomplete");
  }
  if (version != kVersionFormato) {
    throw EstadoInvalido("checkpoint format version " + std::to_string(version) +
                         ", this program reads version " + std::to_string(kVersionFormato));
  }
  std::string datos((std::istreambuf_iterator<char>(origen)), std::istreambuf_iterator<char>());
  if (datos.size() < longitud) {
    throw EstadoInvalido("truncated: " + std::to_string(datos.size()) + " of " +
                         std::to_string(longitud) + " bytes");
  }
  if (datos.size() > longitud || fnv1a(datos) != suma) {
    throw EstadoInvalido("corrupted: the checksum does not match");
  }
  Estado e;
  try {
    std::istringstream carga(datos);
    cereal::PortableBinaryInputArchive archivo(carga);
    archivo(e);
  } catch (const cereal::Exception&) {
    throw EstadoInvalido("corrupted: the state cannot be read");
  }
  return e;
}

}  // namespace

void restauraEstado(MicroAG& motor, const std::string& identidad, std::istream& origen) {
  const Estado e = leeEstado(origen);
  AccesoEstado::exigeCompatible(motor, e, identidad);
  AccesoEstado::aplica(motor, e);
}

std::string identidadGuardada(std::istream& origen) {
  const Estado e = leeEstado(origen);
  exigeVersionPropia(e);
  return e.identidad;
}

void guardaEstadoEnArchivo(const MicroAG& motor, const std::string& identidad,
                           const std::string& ruta) {
  std::ostringstream contenido;
  guardaEstado(motor, identidad, contenido);
  const std::string motivo = reemplazaArchivo(ruta, contenido.str());
  if (!motivo.empty()) {
    throw std::runtime_error("cannot write checkpoint '" + ruta + "': " + motivo);
  }
}

void restauraEstadoDeArchivo(MicroAG& motor, const std::string& identidad,
                             const std::string& ruta) {
  std::ifstream archivo(ruta, std::ios::binary);
  if (!archivo) {
    const int error = errno;
    throw std::runtime_error("cannot read checkpoint '" + ruta + "': " + razon(error));
  }
  try {
    restauraEstado(motor, identidad, archivo);
  } catch (const EstadoInvalido& rechazo) {
    throw EstadoInvalido("checkpoint '" + ruta + "': " + rechazo.what());
  }
}

}  // namespace microag
