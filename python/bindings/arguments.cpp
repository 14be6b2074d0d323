#include "arguments.hpp"

#include <limits>
#include <utility>

#include <microag/engine/study_preset.hpp>

#include "engine/number_text.hpp"

namespace microag::python {

std::string nombreDeTipo(py::handle valor) {
  return py::str(py::type::handle_of(valor).attr("__name__"));
}

long long leeEntero(py::handle valor, const std::string& nombre, long long minimo,
                    long long maximo) {
  py::object indice;
  if (PyBool_Check(valor.ptr()) == 0) {
    indice = py::reinterpret_steal<py::object>(PyNumber_Index(valor.ptr()));
    if (!indice) {
      PyErr_Clear();
    }
  }
  if (!indice) {
    throw py::type_error(nombre + " must be an integer, not " + nombreDeTipo(valor));
  }
  int desborde = 0;
  const long long v = PyLong_AsLongLongAndOverflow(indice.ptr(), &desborde);
  if (desborde != 0 || v < minimo || v > maximo) {
    ConfiguracionInvalida::Details range;
    range.lowest = static_cast<double>(minimo);
    range.highest = static_cast<double>(maximo);
    throw ParametroRechazado(
        nombre, py::str(indice),
        {{"must be an integer from " + std::to_string(minimo) + " to " + std::to_string(maximo)}},
        range);
  }
  return v;
}

namespace {

int enteroDeInt(py::handle valor, const std::string& nombre) {
  return static_cast<int>(
      leeEntero(valor, nombre, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A real number (an int, a float, a NumPy number; not a bool or a text), or a
// TypeError naming it.
double real(py::handle valor, const std::string& nombre) {
  if (PyBool_Check(valor.ptr()) == 0 && PyNumber_Check(valor.ptr()) == 1) {
    const double v = PyFloat_AsDouble(valor.ptr());
    if (!(v == -1.0 && PyErr_Occurred() != nullptr)) {
      return v;
    }
    PyErr_Clear();
  }
  throw py::type_error(nombre + " must be a number, not " + nombreDeTipo(valor));
}

// True or False (a Python or NumPy bool), or a TypeError naming it.
bool logico(py::handle valor, const std::string& nombre) {
  if (PyBool_Check(valor.ptr()) == 1 ||
      py::isinstance(valor, py::module_::import("numpy").attr("bool_"))) {
    return PyObject_IsTrue(valor.ptr()) == 1;
  }
  throw py::type_error(nombre + " must be True or False, not " + nombreDeTipo(valor));
}

std::string textoVariable(const Variable& v) {
  return "(" + roundTripText(v.linf) + ", " + roundTripText(v.lsup) + ", " +
         std::to_string(v.precision) + ")";
}

// The keyword of an engine parameter, or its engine name when it has none.
std::string keywordOf(const std::string& parametro) {
  if (const ParametroDelMotor* p = buscaParametro(parametro)) {
    return palabraClave(*p);
  }
  return parametro == "nObj" ? "n_obj" : parametro;
}

// The engine's refusal in the keywords' terms: the keyword, the value as the
// caller gave it, and what is accepted with every parameter by its keyword.
ParametroRechazado traduce(const ConfiguracionInvalida& r, const Configuracion& c) {
  const std::string& n = r.parametro();
  ConfiguracionInvalida::Details details;
  details.variableIndex = r.variableIndex();
  details.variableFault = r.variableFault();
  details.lowest = r.lowest();
  details.highest = r.highest();
  const auto refused = [&](std::string nombre, std::string valor, std::string aceptado) {
    return ParametroRechazado(std::move(nombre), std::move(valor),
                              std::vector<RefusalPart>{{std::move(aceptado)}}, details);
  };
  const std::string aceptado =
      r.variableFault() ? "must give at least one digit: hi - lo must be at least 10**-precision"
                        : r.aceptado(keywordOf);
  if (const std::optional<int> i = r.variableIndex()) {
    return refused("variables[" + std::to_string(*i) + "]",
                   textoVariable(c.variables[static_cast<std::size_t>(*i)]), aceptado);
  }
  if (n == "mutacionesPorCromosoma") {
    return refused("mutation", "'" + r.valor() + "'", aceptado);
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    if (n == e.nombre) {
      return refused(palabraClave(e.opcion), "'" + r.valor() + "'", aceptado);
    }
  }
  if (n == "ngenes") {
    return refused("variables", "[]", "must hold at least one variable");
  }
  if (n == "nBits") {
    return refused("variables", "(a chromosome of " + r.valor() + " genes)", aceptado);
  }
  return refused(keywordOf(n), r.valor(), aceptado);
}

}  // namespace

std::string palabraClave(const std::string& opcion) {
  std::string palabra = opcion;
  for (char& letra : palabra) {
    letra = letra == '-' ? '_' : letra;
  }
  return palabra;
}

std::string palabraClave(const ParametroDelMotor& p) {
  return palabraClave(p.opcion);
}

namespace {

// A text (a Python str), or a TypeError naming it.
std::string texto(py::handle valor, const std::string& nombre) {
  if (!py::isinstance<py::str>(valor)) {
    throw py::type_error(nombre + " must be a str, not " + nombreDeTipo(valor));
  }
  return py::str(valor);
}

// mutation: a probability, or the text "K/L".
void aplicaMutacion(Configuracion& c, py::handle valor) {
  if (!py::isinstance<py::str>(valor)) {
    c.pMuta = real(valor, kMutacion);
    c.mutacionesPorCromosoma.reset();
    return;
  }
  const std::string k = py::str(valor);
  c.mutacionesPorCromosoma = leePorLongitud(k);
  if (!c.mutacionesPorCromosoma) {
    throw ParametroRechazado(kMutacion, "'" + k + "'",
                             "must be a probability, or 'K/L' for K over the chromosome's "
                             "length ('1/L')");
  }
}

const EleccionDelMotor* eleccionDe(const std::string& palabra) {
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    if (palabraClave(e.opcion) == palabra) {
      return &e;
    }
  }
  return nullptr;
}

const ParametroDelMotor* parametroDe(const std::string& palabra) {
  for (const ParametroDelMotor& p : kParametrosDelMotor) {
    if (palabraClave(p) == palabra) {
      return &p;
    }
  }
  return nullptr;
}

std::string palabrasValidas() {
  std::string validas;
  for (const ParametroDelMotor& p : kParametrosDelMotor) {
    validas += palabraClave(p) + ", ";
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    validas += palabraClave(e.opcion) + ", ";
  }
  return validas + kPreset + ", " + kMismasVariables;
}

std::string nombresDePresets() {
  std::string nombres;
  for (const Preset& p : presets()) {
    nombres += (nombres.empty() ? "'" : ", '") + std::string(p.nombre) + "'";
  }
  return nombres;
}

}  // namespace

void aplicaParametros(Configuracion& c, const py::dict& parametros, const std::string& funcion) {
  // The preset first, wherever it stands: the other keywords override it.
  if (parametros.contains(kPreset) && !parametros[kPreset].is_none()) {
    const std::string nombre = texto(parametros[kPreset], kPreset);
    const Preset* p = buscaPreset(nombre);
    if (p == nullptr) {
      throw ParametroRechazado(kPreset, "'" + nombre + "'", "must be " + nombresDePresets());
    }
    p->aplica(c);
  }
  for (const auto& [clave, valor] : parametros) {
    const std::string nombre = py::str(clave);
    if (nombre == kPreset) {
      continue;
    }
    if (nombre == kMismasVariables) {
      c.iguales = logico(valor, nombre) ? 1 : 0;
      continue;
    }
    if (nombre == kMutacion) {
      aplicaMutacion(c, valor);
      continue;
    }
    if (const EleccionDelMotor* e = eleccionDe(nombre)) {
      const std::string elegido = texto(valor, nombre);
      const int indice = indiceDeValor(*e, elegido);
      if (indice < 0) {
        throw ParametroRechazado(nombre, "'" + elegido + "'", "must be " + listaDeValores(*e));
      }
      e->fija(c, indice);
      continue;
    }
    const ParametroDelMotor* parametro = parametroDe(nombre);
    if (parametro == nullptr) {
      throw py::type_error(funcion + "() got an unexpected keyword argument '" + nombre +
                           "'; the engine's parameters are " + palabrasValidas());
    }
    if (parametro->entero != nullptr) {
      c.*parametro->entero = enteroDeInt(valor, nombre);
    } else {
      c.*parametro->real = real(valor, nombre);
    }
  }
}

std::vector<Variable> leeVariables(py::handle variables) {
  if (PySequence_Check(variables.ptr()) == 0 || py::isinstance<py::str>(variables)) {
    throw py::type_error("variables must be a sequence of (lo, hi, precision), not " +
                         nombreDeTipo(variables));
  }
  std::vector<Variable> leidas;
  const py::sequence secuencia = py::reinterpret_borrow<py::sequence>(variables);
  for (std::size_t i = 0; i < secuencia.size(); ++i) {
    const std::string nombre = "variables[" + std::to_string(i) + "]";
    const py::object v = secuencia[i];
    if (PySequence_Check(v.ptr()) == 0 || py::isinstance<py::str>(v) || py::len(v) != 3) {
      throw py::type_error(nombre + " must be a triple (lo, hi, precision), not " +
                           py::repr(v).cast<std::string>());
    }
    const py::sequence t = py::reinterpret_borrow<py::sequence>(v);
    leidas.push_back({real(t[0], nombre + " lo"), real(t[1], nombre + " hi"),
                      enteroDeInt(t[2], nombre + " precision")});
  }
  return leidas;
}

int leeNumeroDeObjetivos(py::handle nObj) {
  return enteroDeInt(nObj, "n_obj");
}

std::uint32_t leeSemilla(py::handle semilla) {
  return static_cast<std::uint32_t>(
      leeEntero(semilla, "seed", 0, std::numeric_limits<std::uint32_t>::max()));
}

void validaConfiguracionPython(const Configuracion& c, VariableDigits digits) {
  try {
    validaConfiguracion(c, digits);
  } catch (const ConfiguracionInvalida& rechazo) {
    throw traduce(rechazo, c);
  }
}

void requireOrderedBounds(const Configuracion& c) {
  const std::size_t given = c.iguales == 1 ? 1 : c.variables.size();
  for (std::size_t i = 0; i < given && i < c.variables.size(); ++i) {
    const Variable& v = c.variables[i];
    if (v.linf > v.lsup) {
      ConfiguracionInvalida::Details details;
      details.variableIndex = static_cast<int>(i);
      details.variableFault = VariableFault::reversedBounds;
      throw ParametroRechazado("variables[" + std::to_string(i) + "]", textoVariable(v),
                               {{"lo is above hi: the lower bound comes first"}}, details);
    }
  }
}

py::dict comoPalabrasClave(const Configuracion& c) {
  py::dict d;
  for (const ParametroDelMotor& p : kParametrosDelMotor) {
    if (p.entero != nullptr) {
      d[palabraClave(p).c_str()] = c.*p.entero;
    } else {
      d[palabraClave(p).c_str()] = c.*p.real;
    }
  }
  if (c.mutacionesPorCromosoma) {
    d[kMutacion] = roundTripText(*c.mutacionesPorCromosoma) + "/L";
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    d[palabraClave(e.opcion).c_str()] = e.valores[static_cast<std::size_t>(e.indice(c))];
  }
  d[kMismasVariables] = c.iguales == 1;
  d["n_obj"] = c.nObj;
  py::list variables;
  for (const Variable& v : c.variables) {
    variables.append(py::make_tuple(v.linf, v.lsup, v.precision));
  }
  d["variables"] = variables;
  return d;
}

}  // namespace microag::python
