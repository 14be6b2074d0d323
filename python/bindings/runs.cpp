#include "runs.hpp"

#include <pybind11/numpy.h>

#include <atomic>
#include <cmath>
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
#include <microag/engine/study_preset.hpp>
#include <microag/problem/catalogue.hpp>
#include "arguments.hpp"

namespace microag::python {

namespace {

std::atomic<bool> currentRun{false};

// The process's one run, held for the object's lifetime.
class ExclusiveRun {
 public:
  ExclusiveRun() {
    if (currentRun.exchange(true)) {
      throw RunInProgress();
    }
  }
  ~ExclusiveRun() { currentRun = false; }
  ExclusiveRun(const ExclusiveRun&) = delete;
  ExclusiveRun& operator=(const ExclusiveRun&) = delete;
};

// Between cycles: a signal that Python has been sent (Ctrl-C) ends the run
// with its exception.
void handleSignals(long /*completeCycles*/) {
  const py::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() != 0) {
    throw py::error_already_set();
  }
}

// The output file's name (a str or a path-like), or nothing for None.
std::optional<std::string> pathOf(const py::object& salida) {
  if (salida.is_none()) {
    return std::nullopt;
  }
  return py::module_::import("os").attr("fsdecode")(salida).cast<std::string>();
}

// Seeds the generators, constructs the engine with its printing off, runs it
// and completes the output file. Returns the archive.
std::vector<Solution> execute(std::uint32_t seedValue,
                              const std::function<std::unique_ptr<MicroAG>()>& create,
                              bool withoutGil) {
  setSeedTime(seedValue);
  std::unique_ptr<MicroAG> engine;
  {
    const ReportDestination silenced(nullptr);
    engine = create();
  }
  engine->cycleObserver = handleSignals;
  engine->cycleObserverWrites = false;  // it reaches no field of the engine
  if (withoutGil) {
    const py::gil_scoped_release free;
    engine->Alg();
  } else {
    engine->Alg();
  }
  engine->terminaSalida();
  return engine->solutions();
}

// The run's outcome for Result; CV holds reals for real-valued constraints,
// else the integer measures.
py::dict result(const std::vector<Solution>& file, const Configuration& c, std::uint32_t seedValue,
                long long evaluations, const std::string& preset, bool realViolations = false) {
  const auto members = static_cast<py::ssize_t>(file.size());
  const auto n = static_cast<py::ssize_t>(c.variables.size());
  const auto m = static_cast<py::ssize_t>(c.nObj);
  py::array_t<double> x({members, n});
  py::array_t<double> f({members, m});
  py::array_t<std::int64_t> cv(members);
  auto vx = x.mutable_unchecked<2>();
  auto vf = f.mutable_unchecked<2>();
  auto vcv = cv.mutable_unchecked<1>();
  for (py::ssize_t i = 0; i < members; ++i) {
    const Solution& s = file[static_cast<std::size_t>(i)];
    for (py::ssize_t j = 0; j < n; ++j) {
      vx(i, j) = s.variables[static_cast<std::size_t>(j)];
    }
    for (py::ssize_t j = 0; j < m; ++j) {
      vf(i, j) = s.objetivos[static_cast<std::size_t>(j)];
    }
    vcv(i) = s.constraint;
  }
  py::dict d;
  d["X"] = x;
  d["F"] = f;
  d["CV"] = realViolations ? py::object(cv.attr("astype")("float64")) : py::object(cv);
  d["seed"] = seedValue;
  d["evaluations"] = evaluations;
  py::dict keywords = asKeywords(c);
  keywords[kPreset] = preset;
  d["configuration"] = keywords;
  d["preset"] = preset;
  return d;
}

// The decoded variables as a new NumPy array, which the function may keep.
py::array_t<double> asArray(const double* x, py::ssize_t n) {
  py::array_t<double> a(n);
  std::memcpy(a.mutable_data(), x, static_cast<std::size_t>(n) * sizeof(double));
  return a;
}

// fun's objectives: n_obj numbers in a sequence or a one-dimensional array.
void readObjectives(const py::object& returnedValues, int nObj, double* f) {
  using Objectives = py::array_t<double, py::array::c_style | py::array::forcecast>;
  const std::string type =
      py::str(py::type::handle_of(returnedValues).attr("__name__")).cast<std::string>();
  if (returnedValues.is_none() || py::isinstance<py::str>(returnedValues) ||
      py::isinstance<py::bytes>(returnedValues)) {
    throw py::type_error("fun must return a sequence of n_obj numbers, not " + type);
  }
  Objectives a;
  try {
    a = Objectives(returnedValues);
  } catch (py::error_already_set& reason) {
    // A KeyboardInterrupt (a signal that came during the conversion) or any
    // other BaseException goes on as it is.
    if (!reason.matches(PyExc_Exception)) {
      throw;
    }
    if (PySequence_Check(returnedValues.ptr()) == 0) {
      throw py::type_error("fun must return a sequence of n_obj numbers, not " + type);
    }
    // A sequence whose items are not all numbers a float can hold: NumPy's
    // reason names the item.
    std::string shown = py::repr(returnedValues).cast<std::string>();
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
int readMeasure(const py::object& returnedValue) {
  if (PyBool_Check(returnedValue.ptr()) == 1) {
    return returnedValue.cast<bool>() ? 1 : 0;
  }
  try {
    return static_cast<int>(readInteger(returnedValue,
                                        "the constraint measure that constraints returns", 0,
                                        std::numeric_limits<int>::max()));
  } catch (const RefusedParameter& outside) {
    throw py::value_error("constraints returned " + outside.value() +
                          ": the constraint measure must be an integer from 0 (feasible) to " +
                          std::to_string(std::numeric_limits<int>::max()));
  }
}

// What constraints returns, in the kind its first value had: an integer
// measure (an int or a bool), or real-valued constraints g_i(x) <= 0 (a
// float, or a sequence or one-dimensional array of numbers), whose violation
// is the sum of max(0, g_i).
class ConstraintReader {
 public:
  int measure(const py::object& returnedValue) {
    const bool integer = PyBool_Check(returnedValue.ptr()) == 1 ||
                         PyLong_Check(returnedValue.ptr()) == 1 ||
                         py::isinstance(returnedValue, integerType());
    if (!kind_) {
      kind_ = integer ? Kind::measure : Kind::real;
    }
    if ((*kind_ == Kind::measure) != integer) {
      throw py::type_error(std::string("constraints returned ") +
                           (integer ? "an integer" : "real values") + " after " +
                           (*kind_ == Kind::measure ? "an integer measure" : "real values") +
                           " before: it must return the same kind at every call");
    }
    if (integer) {
      return readMeasure(returnedValue);
    }
    return violationMeasure(violationOf(returnedValue));
  }
  bool real() const { return kind_ == Kind::real; }

 private:
  enum class Kind { measure, real };

  static py::object integerType() { return py::module_::import("numpy").attr("integer"); }

  static double violationOf(const py::object& returnedValue) {
    using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;
    Values g;
    try {
      g = Values(returnedValue);
    } catch (py::error_already_set& reason) {
      if (!reason.matches(PyExc_Exception)) {
        throw;
      }
      throw py::type_error("constraints returned " + typeName(returnedValue) +
                           ": it must return an integer measure, or the values g_i(x) of the "
                           "constraints g_i(x) <= 0 as numbers");
    }
    if (g.ndim() > 1) {
      throw py::value_error("constraints returned an array of " + std::to_string(g.ndim()) +
                            " dimensions; the values g_i(x) go in one dimension");
    }
    double sum = 0.0;
    for (py::ssize_t i = 0; i < g.size(); ++i) {
      const double value = g.data()[i];
      if (std::isnan(value)) {
        return std::numeric_limits<double>::infinity();
      }
      sum += value > 0.0 ? value : 0.0;
    }
    return sum;
  }

  std::optional<Kind> kind_;
};

void requireInvocable(const py::object& f, const char* name) {
  if (PyCallable_Check(f.ptr()) == 0) {
    throw py::type_error(std::string(name) + " must be callable, not " + typeName(f));
  }
}

// The problem's number of objectives: its own, or the one asked for.
int objectivesOf(const Problem& p, const py::object& nObj) {
  if (nObj.is_none()) {
    return p.nObj;
  }
  const int m = readObjectiveCount(nObj);
  if (!p.scalableObjectives && m != p.nObj) {
    throw RefusedParameter(
        "n_obj", std::to_string(m),
        p.name + " has a fixed number of objectives: must be " + std::to_string(p.nObj));
  }
  // The catalogue's variables and minimumVariables expect at least one.
  if (m < 1) {
    throw RefusedParameter("n_obj", std::to_string(m), "must be at least 1");
  }
  return m;
}

// WFG's position-related variables: n_position, or the problem's default;
// none for another problem.
std::optional<int> positionsOf(const Problem& p, int nObj, const py::object& nPosition) {
  if (nPosition.is_none()) {
    return p.positions != nullptr ? std::optional<int>(p.positions->byDefault(nObj)) : std::nullopt;
  }
  const auto k =
      static_cast<int>(readInteger(nPosition, "n_position", 1, std::numeric_limits<int>::max()));
  if (p.positions == nullptr) {
    throw RefusedParameter(
        "n_position", std::to_string(k),
        p.name + " has no position-related variables: only the WFG problems take it");
  }
  return k;
}

// The most variables n_var gives.
constexpr int kMostVariables = 100000;

// The problem's own variables: n_var of them, k + l for a WFG problem given
// n_position, else its default ones.
std::vector<Variable> ownVariables(const Problem& p, int nObj, const std::optional<int>& positions,
                                   const py::object& nVar, const py::object& variables) {
  if (nVar.is_none()) {
    if (!variables.is_none() || p.positions == nullptr ||
        *positions == p.positions->byDefault(nObj)) {
      return p.variables(nObj);
    }
    return p.variablesOfCount(nObj, *positions + p.positions->defaultDistance);
  }
  const auto n = static_cast<int>(readInteger(nVar, "n_var", 1, kMostVariables));
  if (!variables.is_none()) {
    throw RefusedParameter("n_var", std::to_string(n), "give variables or n_var, not both");
  }
  if (p.variablesOfCount == nullptr) {
    throw RefusedParameter("n_var", std::to_string(n),
                           p.name + " has a fixed set of variables: give others with variables=");
  }
  const int minimum = p.minimumVariables(nObj);
  if (p.positions == nullptr && n < minimum) {
    throw RefusedParameter("n_var", std::to_string(n),
                           p.name + " with " + std::to_string(nObj) +
                               " objectives needs at least " + std::to_string(minimum) +
                               " variables");
  }
  return p.variablesOfCount(nObj, n);
}

}  // namespace

RunInProgress::RunInProgress()
    : std::runtime_error(
          "microag: another run is in progress in this process; the engine's random generators "
          "are process-wide, so the runs of one process go one after another (run in parallel "
          "in separate processes, as microag.study does)") {}

py::dict minimise(const py::object& fun, py::handle variables, py::handle nObj,
                  const py::object& constraints, py::handle seed, const py::dict& parameters,
                  const py::object& salida) {
  requireInvocable(fun, "fun");
  if (!constraints.is_none()) {
    requireInvocable(constraints, "constraints");
  }
  Configuration c = builtInConfiguration();
  c.variables = readVariables(variables);
  c.nObj = readObjectiveCount(nObj);
  const std::string preset = applyParameters(c, parameters, "minimize");
  const std::uint32_t seedValue = readSeed(seed);
  requireOrderedBounds(c);
  validateConfigurationPython(c, VariableDigits::required);
  const std::optional<std::string> file = pathOf(salida);

  const auto n = static_cast<py::ssize_t>(c.variables.size());
  const int m = c.nObj;
  long long evaluations = 0;
  const FunctionProblem::Objectives objetivos = [&](const double* x, double* f) {
    ++evaluations;
    readObjectives(fun(asArray(x, n)), m, f);
  };
  FunctionProblem::Constraints restricciones;
  ConstraintReader reader;
  if (!constraints.is_none()) {
    restricciones = [&](const double* x) { return reader.measure(constraints(asArray(x, n))); };
  }
  const ExclusiveRun exclusive;
  const std::vector<Solution> finalArchive = execute(
      seedValue,
      [&] {
        return std::make_unique<FunctionProblem>(c, objetivos, restricciones,
                                                 file ? file->c_str() : nullptr);
      },
      false);
  return result(finalArchive, c, seedValue, evaluations, preset, reader.real());
}

py::dict run(const std::string& problem, py::handle seed, const py::dict& parameters,
             const py::object& nObj, const py::object& variables, const py::object& salida,
             const py::object& nVar, const py::object& nPosition) {
  const Problem* p = findProblem(problem);
  if (p == nullptr) {
    throw RefusedParameter("problem", "'" + problem + "'", "must be one of " + problemNames());
  }
  Configuration c = builtInConfiguration();
  c.nObj = objectivesOf(*p, nObj);
  const std::optional<int> positions = positionsOf(*p, c.nObj, nPosition);
  const std::vector<Variable> own = ownVariables(*p, c.nObj, positions, nVar, variables);
  c.variables = variables.is_none() ? own : readVariables(variables);
  const std::string preset = applyParameters(c, parameters, "run");
  const std::uint32_t seedValue = readSeed(seed);
  // The problem's own variables are always accepted (truss2's last two have
  // no digit and are never decoded); given ones must be enough, and decode.
  const bool givenNames = c.variables != own;
  const auto minimum = static_cast<std::size_t>(p->minimumVariables(c.nObj));
  if (givenNames && c.variables.size() < minimum) {
    throw RefusedParameter("variables", "(" + std::to_string(c.variables.size()) + " given)",
                           p->name + " needs at least " + std::to_string(minimum) + " variables");
  }
  if (givenNames) {
    requireOrderedBounds(c);
  }
  if (positions) {
    const std::string reason =
        positionRefusal(*p, c.nObj, static_cast<int>(c.variables.size()), *positions);
    // Named after the first keyword given of those that set them.
    if (!reason.empty() && !nPosition.is_none()) {
      throw RefusedParameter("n_position", std::to_string(*positions), reason);
    }
    if (!reason.empty() && !nVar.is_none()) {
      throw RefusedParameter("n_var", std::to_string(c.variables.size()), reason);
    }
    if (!reason.empty()) {
      throw RefusedParameter(nObj.is_none() ? "variables" : "n_obj",
                             std::to_string(nObj.is_none() ? c.variables.size() : c.nObj), reason);
    }
  }
  validateConfigurationPython(c, givenNames ? VariableDigits::required : VariableDigits::unchecked);
  const std::optional<std::string> file = pathOf(salida);

  const ExclusiveRun exclusive;
  const std::vector<Solution> finalArchive = execute(
      seedValue, [&] { return createProblem(*p, c, file ? file->c_str() : nullptr, positions); },
      true);
  py::dict d = result(finalArchive, c, seedValue, runEvaluations(c), preset);
  d["problem"] = p->name;
  if (positions) {
    // The keywords that repeat the run hold its k as well.
    d["configuration"].cast<py::dict>()["n_position"] = *positions;
  }
  return d;
}

py::list pythonCatalogue() {
  py::list list;
  for (const Problem& p : catalogue()) {
    py::dict d;
    d["name"] = p.name;
    d["description"] = p.description;
    d["n_obj"] = p.nObj;
    d["scalable_objectives"] = p.scalableObjectives;
    d["scalable_variables"] = p.variablesOfCount != nullptr;
    d["n_position"] =
        p.positions != nullptr ? py::object(py::int_(p.positions->byDefault(p.nObj))) : py::none();
    d["constraints"] = p.nConstraints;
    py::list variables;
    for (const Variable& v : p.variables(p.nObj)) {
      variables.append(py::make_tuple(v.linf, v.lsup, v.precision));
    }
    d["variables"] = variables;
    list.append(d);
  }
  return list;
}

}  // namespace microag::python
