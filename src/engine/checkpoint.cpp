// The saved state of a run: what it holds, its format, and the checks that
// refuse a state that cannot be trusted before anything is changed.
#include "engine/checkpoint.hpp"

#include <algorithm>
#include <array>
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/bounded_read.hpp"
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

  // The payload's length, which no list it holds can exceed: set before
  // loading, never saved.
  std::uint64_t payloadBytes = 0;

  template <class Archivo>
  void save(Archivo& a) const {
    a(version, identidad, configuracion, oldrand, jrand, rseed, rndx2, rndcalcflag,
      semillaSecundaria, secundariaIniciada, siembra, extracciones, nCruzas, nMutaciones,
      nEvaluaciones, posMemoria, nPareto, ciclosCorridos, pob, nuevaPob, memoria, pareto, anchoDiv,
      inicioDiv);
  }

  // The same fields, every length checked against what the payload can
  // hold before anything is allocated for it.
  template <class Archivo>
  void load(Archivo& a) {
    loadText(a, version);
    loadText(a, identidad);
    configuracion.resize(loadLength(a, 2 * sizeof(cereal::size_type)));
    for (auto& [nombre, valor] : configuracion) {
      loadText(a, nombre);
      loadText(a, valor);
    }
    a(oldrand, jrand, rseed, rndx2, rndcalcflag, semillaSecundaria, secundariaIniciada, siembra,
      extracciones, nCruzas, nMutaciones, nEvaluaciones, posMemoria, nPareto, ciclosCorridos);
    for (std::vector<IndividuoGuardado>* lista : {&pob, &nuevaPob, &memoria, &pareto}) {
      // Two lengths, a loc and a violation at the least.
      lista->resize(loadLength(a, 2 * sizeof(cereal::size_type) + sizeof(long long) + sizeof(int)));
      for (IndividuoGuardado& g : *lista) {
        loadNumbers(a, g.objetivos);
        loadNumbers(a, g.cromosoma);
        a(g.loc, g.violacion);
      }
    }
    loadNumbers(a, anchoDiv);
    loadNumbers(a, inicioDiv);
  }

 private:
  // A length read from the payload, of elements of at least `bytesEach`
  // bytes: refused when the payload cannot hold them.
  template <class Archivo>
  std::size_t loadLength(Archivo& a, std::size_t bytesEach) const {
    cereal::size_type n = 0;
    a(cereal::make_size_tag(n));
    if (n > payloadBytes / bytesEach) {
      throw EstadoInvalido("corrupted: a list of " + std::to_string(n) +
                           " elements in a state of " + std::to_string(payloadBytes) + " bytes");
    }
    return static_cast<std::size_t>(n);
  }

  template <class Archivo>
  void loadText(Archivo& a, std::string& s) const {
    s.resize(loadLength(a, 1));
    a(cereal::binary_data(&s[0], s.size()));
  }

  template <class Archivo, typename T>
  void loadNumbers(Archivo& a, std::vector<T>& v) const {
    v.resize(loadLength(a, sizeof(T)));
    a(cereal::binary_data(v.data(), v.size() * sizeof(T)));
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

// A text of the payload as a message shows it: bytes outside printable
// ASCII as \xHH, and no more than 200 characters of it.
std::string printable(const std::string& text) {
  constexpr std::size_t kShown = 200;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      static const char kDigits[] = "0123456789abcdef";
      shown += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
    }
  }
  return text.size() > kShown ? shown + "..." : shown;
}

std::string razon(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

void exigeVersionPropia(const Estado& e) {
  if (e.version != MICROAG_VERSION) {
    throw EstadoInvalido("saved by microag " + printable(e.version) + ", this is microag " +
                         MICROAG_VERSION);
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
      throw EstadoInvalido("saved by a run of " + printable(e.identidad) + ", not of " +
                           printable(identidad));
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
      throw EstadoInvalido("saved by a run of another configuration: " + printable(nombre) +
                           " was " + printable(textoDe(e.configuracion, nombre)) + ", here " +
                           textoDe(propia, nombre));
    }
    const bool tamanos = encaja(m, e.pob, m.tamPob) && encaja(m, e.nuevaPob, m.tamPob) &&
                         encaja(m, e.memoria, m.tamMemoria) && encaja(m, e.pareto, m.tamPareto) &&
                         e.anchoDiv.size() == static_cast<std::size_t>(m.nObj) &&
                         e.inicioDiv.size() == static_cast<std::size_t>(m.nObj);
    const bool contadores = e.jrand >= 0 && e.jrand < 55 && e.nPareto >= 0 &&
                            e.nPareto <= m.tamPareto && e.posMemoria >= 0 &&
                            e.posMemoria < m.nReemplazable && e.ciclosCorridos >= 0 &&
                            e.ciclosCorridos <= m.nCiclos && e.nCruzas >= 0 && e.nMutaciones >= 0 &&
                            plausibleDraws(m, e);
    // The subtractive generator's values lie in [0, 1]; a value outside (NaN
    // among them) would turn into an index out of range.
    const bool generadores = std::all_of(e.oldrand.begin(), e.oldrand.end(),
                                         [](double v) { return v >= 0.0 && v <= 1.0; }) &&
                             std::isfinite(e.rndx2) && (e.rndcalcflag == 0 || e.rndcalcflag == 1) &&
                             (e.secundariaIniciada == 0 || e.secundariaIniciada == 1);
    if (!tamanos || !contadores || !generadores) {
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

  // The evaluations and the secondary generator's draws that a run of the
  // cycles saved can have made, so that restoring (which replays the draws)
  // ends. Each cycle evaluates every offspring of its micro-generations and
  // at most one population and memory more; the engine draws once, and a
  // problem that draws does so for its evaluations: at most kDrawsPerEvaluation
  // each.
  static bool plausibleDraws(const MicroAG& m, const Estado& e) {
    constexpr double kDrawsPerEvaluation = 1024;
    const double initial = static_cast<double>(m.tamPob) + m.tamMemoria;
    const double perCycle = static_cast<double>(m.nGenMicro) * m.tamPob + initial;
    const double evaluations = initial + static_cast<double>(e.ciclosCorridos) * perCycle;
    return e.nEvaluaciones >= 0 && static_cast<double>(e.nEvaluaciones) <= evaluations &&
           e.extracciones >= 0 &&
           static_cast<double>(e.extracciones) <=
               1 + kDrawsPerEvaluation * static_cast<double>(e.nEvaluaciones);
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

// The header's fields after its line: cereal's byte-order mark, the format
// version, the payload's length and its checksum.
constexpr std::size_t kCamposDeCabecera = 1 + 4 + 8 + 8;

// Reads exactly `n` bytes into `destino`, or tells why not: false at the end
// of the stream, std::runtime_error when reading fails.
bool leeBytes(std::istream& origen, std::uint64_t n, std::string& destino) {
  const std::uint64_t leidos = readUpTo(origen, n, destino);
  if (origen.bad()) {
    throw std::runtime_error("cannot be read: " + razon(errno));
  }
  return leidos == n;
}

// The payload in the stream, once its header and checksum show it whole;
// the bytes read go to `todo` as well. Reads no further than the length the
// header gives, and one byte more, which tells a longer stream.
std::string leeCarga(std::istream& origen, std::string& todo) {
  todo.clear();
  if (!leeBytes(origen, sizeof kCabecera - 1, todo) || todo != kCabecera) {
    throw EstadoInvalido("not a microag checkpoint");
  }
  std::string campos;
  if (!leeBytes(origen, kCamposDeCabecera, campos)) {
    throw EstadoInvalido("truncated: the header is incomplete");
  }
  todo += campos;
  std::uint32_t version = 0;
  std::uint64_t longitud = 0;
  std::uint64_t suma = 0;
  {
    std::istringstream cabecera(campos);
    cereal::PortableBinaryInputArchive encabezado(cabecera);
    encabezado(version, longitud, suma);
  }
  if (version != kVersionFormato) {
    throw EstadoInvalido("checkpoint format version " + std::to_string(version) +
                         ", this program reads version " + std::to_string(kVersionFormato));
  }
  std::string datos;
  leeBytes(origen, longitud == UINT64_MAX ? longitud : longitud + 1, datos);
  if (datos.size() < longitud) {
    throw EstadoInvalido("truncated: " + std::to_string(datos.size()) + " of " +
                         std::to_string(longitud) + " bytes");
  }
  if (datos.size() > longitud || fnv1a(datos) != suma) {
    throw EstadoInvalido("corrupted: the checksum does not match");
  }
  todo += datos;
  return datos;
}

// The state in the stream, once its header and checksum show it whole.
Estado leeEstado(std::istream& origen) {
  std::string todo;
  const std::string datos = leeCarga(origen, todo);
  todo.clear();
  Estado e;
  e.payloadBytes = datos.size();
  try {
    std::istringstream carga(datos);
    cereal::PortableBinaryInputArchive archivo(carga);
    archivo(e);
  } catch (const cereal::Exception&) {
    throw EstadoInvalido("corrupted: the state cannot be read");
  } catch (const std::bad_alloc&) {
    throw EstadoInvalido("corrupted: the state's lists are too long to be held");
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

std::string leeCheckpointEntero(std::istream& origen) {
  std::string todo;
  leeCarga(origen, todo);
  return todo;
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
  } catch (const std::runtime_error& fallo) {
    throw std::runtime_error("checkpoint '" + ruta + "': " + fallo.what());
  }
}

}  // namespace microag
