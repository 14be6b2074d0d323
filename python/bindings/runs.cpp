#include "runs.hpp"

#include <pybind11/numpy.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include "arguments.hpp"

namespace microag::python {

namespace {

std::atomic<bool> corridaEnCurso{false};

// The process's one run, held for the object's lifetime.
class CorridaExclusiva {
 public:
  CorridaExclusiva() {
    if (corridaEnCurso.exchange(true)) {
      throw CorridaEnCurso();
    }
  }
  ~CorridaExclusiva() { corridaEnCurso = false; }
  CorridaExclusiva(const CorridaExclusiva&) = delete;
  CorridaExclusiva& operator=(const CorridaExclusiva&) = delete;
};

// Between cycles: a signal that Python has been sent (Ctrl-C) ends the run
// with its exception.
void atiendeSenales(long /*ciclosCompletos*/) {
  const py::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() != 0) {
    throw py::error_already_set();
  }
}

// The output file's name (a str or a path-like), or nothing for None.
std::optional<std::string> rutaDe(const py::object& salida) {
  if (salida.is_none()) {
    return std::nullopt;
  }
  return py::module_::import("os").attr("fsdecode")(salida).cast<std::string>();
}

// Seeds the generators, constructs the engine with its printing off, runs it
// and completes the output file. Returns the archive.
std::vector<Solucion> ejecuta(std::uint32_t semilla,
                              const std::function<std::unique_ptr<MicroAG>()>& crea, bool sinGIL) {
  fijaTiempoSemilla(semilla);
  std::unique_ptr<MicroAG> motor;
  {
    const DestinoInforme callado(nullptr);
    motor = crea();
  }
  motor->observadorCiclo = atiendeSenales;
  if (sinGIL) {
    const py::gil_scoped_release libre;
    motor->Alg();
  } else {
    motor->Alg();
  }
  motor->terminaSalida();
  return motor->soluciones();
}

py::dict resultado(const std::vector<Solucion>& archivo, const Configuracion& c,
                   std::uint32_t semilla, long long evaluaciones) {
  const auto miembros = static_cast<py::ssize_t>(archivo.size());
  const auto n = static_cast<py::ssize_t>(c.variables.size());
  const auto m = static_cast<py::ssize_t>(c.nObj);
  py::array_t<double> x({miembros, n});
  py::array_t<double> f({miembros, m});
  py::array_t<std::int64_t> cv(miembros);
  auto vx = x.mutable_unchecked<2>();
  auto vf = f.mutable_unchecked<2>();
  auto vcv = cv.mutable_unchecked<1>();
  for (py::ssize_t i = 0; i < miembros; ++i) {
    const Solucion& s = archivo[static_cast<std::size_t>(i)];
    for (py::ssize_t j = 0; j < n; ++j) {
      vx(i, j) = s.variables[static_cast<std::size_t>(j)];
    }
    for (py::ssize_t j = 0; j < m; ++j) {
      vf(i, j) = s.objetivos[static_cast<std::size_t>(j)];
    }
    vcv(i) = s.restriccion;
  }
  py::dict d;
  d["X"] = x;
  d["F"] = f;
  d["CV"] = cv;
  d["seed"] = semilla;
  d["evaluations"] = evaluaciones;
  d["configuration"] = comoPalabrasClave(c);
  return d;
}

// The decoded variables as a new NumPy array, which the function may keep.
py::array_t<double> comoArreglo(const double* x, py::ssize_t n) {
  py::array_t<double> a(n);
  std::memcpy(a.mutable_data(), x, static_cast<std::size_t>(n) * sizeof(double));
  return a;
}

// fun's objectives: n_obj numbers in a sequence or a one-dimensional array.
void leeObjetivos(const py::object& devueltos, int nObj, double* f) {
  using Objectives = py::array_t<double, py::array::c_style | py::array::forcecast>;
  const std::string type =
      py::str(py::type::handle_of(devueltos).attr("__name__")).cast<std::string>();
  if (devueltos.is_none() || py::isinstance<py::str>(devueltos) ||
      py::isinstance<py::bytes>(devueltos)) {
    throw py::type_error("fun must return a sequence of n_obj numbers, not " + type);
  }
  Objectives a;
  try {
    a = Objectives(devueltos);
  } catch (py::error_already_set& reason) {
    // A KeyboardInterrupt (a signal that came during the conversion) or any
    // other BaseException goes on as it is.
    if (!reason.matches(PyExc_Exception)) {
      throw;
    }
    if (PySequence_Check(devueltos.ptr()) == 0) {
      throw py::type_error("fun must return a sequence of n_obj numbers, not " + type);
    }
    // A sequence whose items are not all numbers a float can hold: NumPy's
    // reason names the item.
    std::string shown = py::repr(devueltos).cast<std::string>();
    if (shown.size() > 60) {
      shown = shown.substr(0, 57) + "...";
    }
    const std::string text = "fun returned " + shown +
                             ": its objectives must be numbers that a float holds (" +
                             py::str(reason.value()).cast<std::string>() + ")";
    if (reason.matches(PyExc_OverflowError)) {
      throw py::value_error(text);
    }
    throw py::type_error(text);
  }
  if (a.ndim() > 1) {
    throw py::value_error("fun returned an array of " + std::to_string(a.ndim()) +
                          " dimensions; it must return n_obj (" + std::to_string(nObj) +
                          ") numbers in a sequence or a one-dimensional array");
  }
  if (a.size() != nObj) {
    throw py::value_error("fun returned " + std::to_string(a.size()) + " values; n_obj is " +
                          std::to_string(nObj));
  }
  std::memcpy(f, a.data(), static_cast<std::size_t>(nObj) * sizeof(double));
}

// constraints' measure: an integer from 0 (feasible), or a bool (True: 1).
int leeMedida(const py::object& devuelta) {
  if (PyBool_Check(devuelta.ptr()) == 1) {
    return devuelta.cast<bool>() ? 1 : 0;
  }
  try {
    return static_cast<int>(leeEntero(devuelta, "the constraint measure that constraints returns",
                                      0, std::numeric_limits<int>::max()));
  } catch (const ParametroRechazado& fuera) {
    throw py::value_error("constraints returned " + fuera.valor() +
                          ": the constraint measure must be an integer from 0 (feasible) to " +
                          std::to_string(std::numeric_limits<int>::max()));
  }
}

void exigeInvocable(const py::object& f, const char* nombre) {
  if (PyCallable_Check(f.ptr()) == 0) {
    throw py::type_error(std::string(nombre) + " must be callable, not " + nombreDeTipo(f));
  }
}

// The problem's number of objectives: its own, or the one asked for.
int objetivosDe(const Problema& p, const py::object& nObj) {
  if (nObj.is_none()) {
    return p.nObj;
  }
  const int m = leeNumeroDeObjetivos(nObj);
  if (!p.objetivosEscalables && m != p.nObj) {
    throw ParametroRechazado(
        "n_obj", std::to_string(m),
        p.nombre + " has a fixed number of objectives: must be " + std::to_string(p.nObj));
  }
  // The catalogue's variables and minimoVariables expect at least one.
  if (m < 1) {
    throw ParametroRechazado("n_obj", std::to_string(m), "must be at least 1");
  }
  return m;
}

}  // namespace

CorridaEnCurso::CorridaEnCurso()
    : std::runtime_error(
          "microag: another run is in progress in this process; the engine's random generators "
          "are process-wide, so the runs of one process go one after another (run in parallel "
          "in separate processes, as microag.study does)") {}

py::dict minimiza(const py::object& fun, py::handle variables, py::handle nObj,
                  const py::object& constraints, py::handle seed, const py::dict& parametros,
                  const py::object& salida) {
  exigeInvocable(fun, "fun");
  if (!constraints.is_none()) {
    exigeInvocable(constraints, "constraints");
  }
  Configuracion c = configuracionIncorporada();
  c.variables = leeVariables(variables);
  c.nObj = leeNumeroDeObjetivos(nObj);
  aplicaParametros(c, parametros, "minimize");
  const std::uint32_t semilla = leeSemilla(seed);
  requireOrderedBounds(c);
  validaConfiguracionPython(c, VariableDigits::required);
  const std::optional<std::string> archivo = rutaDe(salida);

  const auto n = static_cast<py::ssize_t>(c.variables.size());
  const int m = c.nObj;
  long long evaluaciones = 0;
  const ProblemaDeFunciones::Objetivos objetivos = [&](const double* x, double* f) {
    ++evaluaciones;
    leeObjetivos(fun(comoArreglo(x, n)), m, f);
  };
  ProblemaDeFunciones::Restricciones restricciones;
  if (!constraints.is_none()) {
    restricciones = [&](const double* x) { return leeMedida(constraints(comoArreglo(x, n))); };
  }
  const CorridaExclusiva exclusiva;
  const std::vector<Solucion> archivoFinal = ejecuta(
      semilla,
      [&] {
        return std::make_unique<ProblemaDeFunciones>(c, objetivos, restricciones,
                                                     archivo ? archivo->c_str() : nullptr);
      },
      false);
  return resultado(archivoFinal, c, semilla, evaluaciones);
}

py::dict corre(const std::string& problema, py::handle seed, const py::dict& parametros,
               const py::object& nObj, const py::object& variables, const py::object& salida) {
  const Problema* p = buscaProblema(problema);
  if (p == nullptr) {
    throw ParametroRechazado("problem", "'" + problema + "'", "must be one of " + problemNames());
  }
  Configuracion c = configuracionIncorporada();
  c.nObj = objetivosDe(*p, nObj);
  const std::vector<Variable> propias = p->variables(c.nObj);
  c.variables = variables.is_none() ? propias : leeVariables(variables);
  aplicaParametros(c, parametros, "run");
  const std::uint32_t semilla = leeSemilla(seed);
  // The problem's own variables are always accepted (truss2's last two have
  // no digit and are never decoded); given ones must be enough, and decode.
  const bool dadas = c.variables != propias;
  const auto minimo = static_cast<std::size_t>(p->minimoVariables(c.nObj));
  if (dadas && c.variables.size() < minimo) {
    throw ParametroRechazado(
        "variables", "(" + std::to_string(c.variables.size()) + " given)",
        p->nombre + " needs at least " + std::to_string(minimo) + " variables");
  }
  if (dadas) {
    requireOrderedBounds(c);
  }
  validaConfiguracionPython(c, dadas ? VariableDigits::required : VariableDigits::unchecked);
  const std::optional<std::string> archivo = rutaDe(salida);

  const CorridaExclusiva exclusiva;
  const std::vector<Solucion> archivoFinal = ejecuta(
      semilla, [&] { return creaProblema(*p, c, archivo ? archivo->c_str() : nullptr); }, true);
  py::dict d = resultado(archivoFinal, c, semilla, evaluacionesDeLaCorrida(c));
  d["problem"] = p->nombre;
  return d;
}

py::list catalogoPython() {
  py::list lista;
  for (const Problema& p : catalogo()) {
    py::dict d;
    d["name"] = p.nombre;
    d["description"] = p.descripcion;
    d["n_obj"] = p.nObj;
    d["scalable_objectives"] = p.objetivosEscalables;
    d["constraints"] = p.nRestricciones;
    py::list variables;
    for (const Variable& v : p.variables(p.nObj)) {
      variables.append(py::make_tuple(v.linf, v.lsup, v.precision));
    }
    d["variables"] = variables;
    lista.append(d);
  }
  return lista;
}

}  // namespace microag::python
