#include "runs.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/study_preset.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include <microag/indicators/trace.hpp>
#include <microag/problem/catalogue.hpp>
#include "arguments.hpp"
#include "engine/batch_name.hpp"
#include "engine/checkpoint.hpp"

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

// What a run does between its cycles besides its own work: a signal that
// Python has been sent (Ctrl-C) ends the run with its exception; the trace
// records when a record is due.
struct Watch {
  std::optional<TraceRecorder> trace;
  py::object callback = py::none();
  bool verbose = false;
};

// The archive's objectives, or its decoded variables, as an array.
py::array_t<double> archiveArray(MicroAG& engine, bool objectives) {
  const std::vector<Solution> members = engine.solutions();
  const auto n = static_cast<py::ssize_t>(members.size());
  const auto width = static_cast<py::ssize_t>(objectives ? engine.nObj : engine.ngenes);
  py::array_t<double> a({n, width});
  auto view = a.mutable_unchecked<2>();
  for (py::ssize_t i = 0; i < n; ++i) {
    const Solution& m = members[static_cast<std::size_t>(i)];
    const std::vector<double>& values = objectives ? m.objetivos : m.variables;
    for (py::ssize_t j = 0; j < width; ++j) {
      view(i, j) = values[static_cast<std::size_t>(j)];
    }
  }
  return a;
}

// The line that verbose prints.
void printProgress(const MicroAG& engine) {
  py::print("microag: cycle", engine.cyclesRun, "of", engine.nCiclos, "-", engine.evaluationCount,
            "evaluations,", engine.nPareto, "archive members");
}

void betweenCycles(MicroAG& engine, Watch& watch) {
  if (watch.trace) {
    watch.trace->afterCycle(engine);
  }
  const py::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() != 0) {
    throw py::error_already_set();
  }
  const long tenth = std::max(1, engine.nCiclos / 10);
  if (watch.verbose && engine.cyclesRun % tenth == 0 && engine.cyclesRun < engine.nCiclos) {
    printProgress(engine);
  }
  if (!watch.callback.is_none()) {
    py::dict state;
    state["cycle"] = engine.cyclesRun;
    state["cycles"] = engine.nCiclos;
    state["evaluations"] = engine.evaluationCount;
    state["F"] = archiveArray(engine, true);
    state["X"] = archiveArray(engine, false);
    if (PyObject_IsTrue(watch.callback(state).ptr()) == 1) {
      engine.stopRequested = true;
    }
  }
}

// The options' watch, and the budget in evaluations applied to the cycles.
Watch watchOf(const RunOptions& options, Configuration& c, const py::dict& parameters) {
  if (!options.evaluations.is_none()) {
    if (parameters.contains("cycles")) {
      throw RefusedParameter("evaluations", py::repr(options.evaluations).cast<std::string>(),
                             "give cycles or evaluations, not both");
    }
    const long long budget =
        readInteger(options.evaluations, "evaluations", 1, std::numeric_limits<long long>::max());
    const std::int64_t cycles = cyclesForEvaluations(c, budget);
    if (cycles < 0) {
      throw RefusedParameter("evaluations", std::to_string(budget),
                             "a run without micro-generations makes only the " +
                                 std::to_string(initialEvaluations(c)) +
                                 " evaluations before its first cycle");
    }
    if (cycles > std::numeric_limits<int>::max()) {
      throw RefusedParameter(
          "evaluations", std::to_string(budget),
          "needs " + std::to_string(cycles) + " cycles, more than the 2147483647 of a run");
    }
    c.nCiclos = static_cast<int>(cycles);
  }
  Watch watch;
  watch.callback = options.callback;
  watch.verbose = options.verbose;
  return watch;
}

// The output file's name (a str or a path-like), or nothing for None.
std::optional<std::string> pathOf(const py::object& salida) {
  if (salida.is_none()) {
    return std::nullopt;
  }
  return py::module_::import("os").attr("fsdecode")(salida).cast<std::string>();
}

// Seeds the generators, constructs the engine with its printing off, runs it
// (its batches evaluated by `evaluator` when given) and completes the output
// file. Returns the archive.
std::vector<Solution> execute(std::uint32_t seedValue,
                              const std::function<std::unique_ptr<MicroAG>()>& create,
                              bool withoutGil, Watch& watch, std::int64_t& evaluations,
                              long& cycles, Evaluator* evaluator = nullptr) {
  setSeedTime(seedValue);
  std::unique_ptr<MicroAG> engine;
  {
    const ReportDestination silenced(nullptr);
    engine = create();
  }
  engine->evaluator = evaluator;
  MicroAG& running = *engine;
  engine->cycleObserver = [&](long) { betweenCycles(running, watch); };
  engine->cycleObserverWrites = false;  // it only reads the engine, or stops it
  if (withoutGil) {
    const py::gil_scoped_release free;
    engine->Alg();
  } else {
    engine->Alg();
  }
  if (watch.trace) {
    watch.trace->atEnd(*engine);
  }
  if (watch.verbose) {
    printProgress(*engine);
  }
  engine->terminaSalida();
  evaluations = engine->evaluationCount;
  cycles = engine->cyclesRun;
  return engine->solutions();
}

// The trace as Result.history takes it: a NumPy array per column, the
// reference named, and the CSV that microag --trace writes.
py::dict historyOf(const Trace& trace) {
  const auto n = static_cast<py::ssize_t>(trace.records.size());
  py::array_t<std::int64_t> evaluations(n);
  py::array_t<std::int64_t> cycles(n);
  py::array_t<std::int64_t> members(n);
  py::array_t<double> hv(n);
  py::array_t<double> igdPlusValues(n);
  for (py::ssize_t i = 0; i < n; ++i) {
    const TraceRecord& r = trace.records[static_cast<std::size_t>(i)];
    evaluations.mutable_at(i) = r.evaluations;
    cycles.mutable_at(i) = r.cycles;
    members.mutable_at(i) = static_cast<std::int64_t>(r.members);
    hv.mutable_at(i) = r.hypervolume;
    igdPlusValues.mutable_at(i) = r.igdPlus;
  }
  py::dict front;
  if (!trace.reference.problem.empty()) {
    front["problem"] = trace.reference.problem;
    front["objectives"] = trace.reference.nObj;
  } else if (!trace.reference.file.empty()) {
    front["file"] = trace.reference.file;
  } else {
    front["objectives"] = trace.reference.nObj;
  }
  front["points"] = trace.reference.points;
  py::dict d;
  d["evaluations"] = evaluations;
  d["cycles"] = cycles;
  d["members"] = members;
  d["hypervolume"] = hv;
  d["igd_plus"] = igdPlusValues;
  d["every"] = trace.every;
  d["reference_point"] = trace.reference.point;
  d["reference_front"] = front;
  d["csv"] = traceCsv(trace);
  return d;
}

py::dict result(const std::vector<Solution>& file, const Configuration& c, std::uint32_t seedValue,
                long long evaluations, const std::string& preset, bool realViolations = false);

}  // namespace

py::dict minimiseResult(const std::vector<Solution>& file, const Configuration& c,
                        std::uint32_t seedValue, long long evaluations, const std::string& preset,
                        bool realViolations) {
  return result(file, c, seedValue, evaluations, preset, realViolations);
}

namespace {

// The run's outcome for Result; CV holds reals for real-valued constraints,
// else the integer measures.
py::dict result(const std::vector<Solution>& file, const Configuration& c, std::uint32_t seedValue,
                long long evaluations, const std::string& preset, bool realViolations) {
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

// The decoded variables of a batch's points, an (n, d) array.
py::array_t<double> batchArray(const MicroAG& engine, const std::vector<Individuo*>& batch) {
  const auto n = static_cast<py::ssize_t>(batch.size());
  const auto d = static_cast<py::ssize_t>(engine.ngenes);
  py::array_t<double> x({n, d});
  double* row = x.mutable_data();
  for (const Individuo* ind : batch) {
    engine.problemValues(ind->cromosoma, row);
    row += d;
  }
  return x;
}

// A batch's results: F of shape (n, nObj) and CV, None or n measures, written
// into the batch's individuals. `who` names what returned them.
void readBatchResults(const py::object& objectives, const py::object& measures,
                      const std::vector<Individuo*>& batch, int nObj, const std::string& who,
                      ConstraintReader& reader) {
  using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
  const auto n = static_cast<py::ssize_t>(batch.size());
  Array f;
  try {
    f = Array(objectives);
  } catch (py::error_already_set& reason) {
    if (!reason.matches(PyExc_Exception)) {
      throw;
    }
    throw py::type_error(who + " must give the objectives as an (n, n_obj) array of numbers (" +
                         py::str(reason.value()).cast<std::string>() + ")");
  }
  if (f.ndim() != 2 || f.shape(0) != n || f.shape(1) != nObj) {
    std::string shape;
    for (py::ssize_t k = 0; k < f.ndim(); ++k) {
      shape += (k == 0 ? "" : ", ") + std::to_string(f.shape(k));
    }
    throw py::value_error(who + " gave objectives of shape (" + shape + ") for " +
                          std::to_string(n) + " points of " + std::to_string(nObj) +
                          " objectives: the shape must be (" + std::to_string(n) + ", " +
                          std::to_string(nObj) + ")");
  }
  std::vector<int> cv(batch.size(), 0);
  if (!measures.is_none()) {
    // A point's item, as constraints returns it for one point: an integer
    // measure, a float or a row of constraint values. A list (a pool's) is
    // taken as it is, so that its rows may be arrays.
    const py::list values =
        py::isinstance<py::list>(measures) || py::isinstance<py::tuple>(measures)
            ? py::list(measures)
            : py::list(py::module_::import("numpy").attr("asarray")(measures).attr("tolist")());
    if (static_cast<py::ssize_t>(values.size()) != n) {
      throw py::value_error(who + " gave " + std::to_string(values.size()) +
                            " constraint measures for " + std::to_string(n) + " points");
    }
    for (std::size_t i = 0; i < cv.size(); ++i) {
      cv[i] = reader.measure(values[i]);
    }
  }
  const double* values = f.data();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    std::memcpy(batch[i]->objetivos, values + i * static_cast<std::size_t>(nObj),
                static_cast<std::size_t>(nObj) * sizeof(double));
    batch[i]->violacion = cv[i];
  }
}

// The batches of a run handed to a Python callable: X, an (n, d) array of the
// points, gives (F, CV), F of shape (n, n_obj) and CV None or n measures.
class PythonBatchEvaluator : public Evaluator {
 public:
  PythonBatchEvaluator(py::object batch, long long& evaluations, ConstraintReader& reader)
      : batch_(std::move(batch)), evaluations_(evaluations), reader_(reader) {}
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override {
    const py::tuple returned = batch_(batchArray(engine, batch));
    readBatchResults(returned[0], returned[1], batch, engine.nObj, "fun", reader_);
    evaluations_ += static_cast<long long>(batch.size());
  }

 private:
  py::object batch_;
  long long& evaluations_;
  ConstraintReader& reader_;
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

// What constraints returns, in the kind its first value had: an integer
// measure (an int, a bool or a NumPy integer), or real-valued constraints
// g_i(x) <= 0 (a float, or a sequence or one-dimensional array of numbers),
// whose violation is the sum of max(0, g_i).
int ConstraintReader::measure(const py::object& returnedValue) {
  const bool integer = PyBool_Check(returnedValue.ptr()) == 1 ||
                       PyLong_Check(returnedValue.ptr()) == 1 ||
                       py::isinstance(returnedValue, py::module_::import("numpy").attr("integer"));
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

double ConstraintReader::violationOf(const py::object& returnedValue) {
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

RunInProgress::RunInProgress()
    : std::runtime_error(
          "microag: another run is in progress in this process; the engine's random generators "
          "are process-wide, so the runs of one process go one after another (run in parallel "
          "in separate processes, as microag.study does)") {}

py::dict minimise(const py::object& fun, py::handle variables, py::handle nObj,
                  const py::object& constraints, py::handle seed, const py::dict& parameters,
                  const py::object& salida, const py::object& batch, const RunOptions& options) {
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
  Watch watch = watchOf(options, c, parameters);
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
  std::unique_ptr<PythonBatchEvaluator> batches;
  if (!batch.is_none()) {
    batches = std::make_unique<PythonBatchEvaluator>(batch, evaluations, reader);
  }
  if (options.traceEvery > 0) {
    if (!options.referenceFront) {
      throw py::value_error(
          "trace: a function of one's own has no reference front to measure the archive "
          "against; give reference_front (and, if not its nadir plus a tenth, reference_point)");
    }
    Reference reference{*options.referenceFront, {}, "given"};
    reference.point =
        options.referencePoint ? *options.referencePoint : defaultReferencePoint(reference.front);
    ReferenceUsed used{"", options.referenceName, reference.front.nObj(), reference.front.size(),
                       reference.point};
    watch.trace.emplace(std::move(reference), std::move(used), options.traceEvery);
  }
  const ExclusiveRun exclusive;
  std::int64_t engineEvaluations = 0;
  long cyclesRun = 0;
  const std::vector<Solution> finalArchive = execute(
      seedValue,
      [&] {
        return std::make_unique<FunctionProblem>(c, objetivos, restricciones,
                                                 file ? file->c_str() : nullptr);
      },
      false, watch, engineEvaluations, cyclesRun, batches.get());
  py::dict d = result(finalArchive, c, seedValue, evaluations, preset, reader.real());
  d["cycles"] = cyclesRun;
  if (watch.trace) {
    d["history"] = historyOf(watch.trace->trace());
  }
  return d;
}

py::dict run(const std::string& problem, py::handle seed, const py::dict& parameters,
             const py::object& nObj, const py::object& variables, const py::object& salida,
             const py::object& nVar, const py::object& nPosition, const RunOptions& options) {
  const Problem* p = findProblem(problem);
  if (p == nullptr) {
    std::vector<std::string> names;
    for (const Problem& known : catalogue()) {
      names.push_back(known.name);
    }
    const std::vector<std::string> nearest = nearestNames(problem, names);
    throw RefusedParameter("problem", "'" + problem + "'",
                           (nearest.empty() ? "" : "did you mean " + alternatives(nearest) + "? ") +
                               "must be one of " + problemNames());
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
  Watch watch = watchOf(options, c, parameters);
  const std::optional<std::string> file = pathOf(salida);

  if (options.traceEvery > 0) {
    Reference reference = problemReference(p->name, static_cast<std::size_t>(c.nObj));
    ReferenceUsed used = referenceOfProblem(p->name, reference);
    watch.trace.emplace(std::move(reference), std::move(used), options.traceEvery);
  }
  const ExclusiveRun exclusive;
  std::int64_t evaluations = 0;
  long cyclesRun = 0;
  const std::vector<Solution> finalArchive = execute(
      seedValue, [&] { return createProblem(*p, c, file ? file->c_str() : nullptr, positions); },
      true, watch, evaluations, cyclesRun);
  py::dict d = result(finalArchive, c, seedValue, evaluations, preset);
  d["cycles"] = cyclesRun;
  d["problem"] = p->name;
  if (positions) {
    // The keywords that repeat the run hold its k as well.
    d["configuration"].cast<py::dict>()["n_position"] = *positions;
  }
  if (watch.trace) {
    d["history"] = historyOf(watch.trace->trace());
  }
  return d;
}

AskTellRun::AskTellRun(py::handle variables, py::handle nObj, py::handle seed,
                       const py::dict& parameters) {
  Configuration c = builtInConfiguration();
  c.variables = readVariables(variables);
  c.nObj = readObjectiveCount(nObj);
  preset_ = applyParameters(c, parameters, "AskTell");
  seed_ = readSeed(seed);
  requireOrderedBounds(c);
  validateConfigurationPython(c, VariableDigits::required);
  if (currentRun.exchange(true)) {
    throw RunInProgress();
  }
  owner_ = true;
  configuration_ = c;
  try {
    state_ = drawStateIdentity();
    setSeedTime(seed_);
    const ReportDestination silenced(nullptr);
    engine_ = std::make_unique<FunctionProblem>(c, [](const double*, double*) {
      throw std::logic_error("AskTell: the points are evaluated by tell");
    });
    engine_->report = nullptr;
    driver_ = std::make_unique<AskTell>(*engine_);
  } catch (...) {
    currentRun = false;
    throw;
  }
}

AskTellRun::~AskTellRun() {
  if (owner_) {
    currentRun = false;
  }
}

py::object AskTellRun::ask() {
  const std::vector<std::vector<double>> points = driver_->ask();
  if (points.empty()) {
    return py::none();
  }
  const auto n = static_cast<py::ssize_t>(points.size());
  const auto d = static_cast<py::ssize_t>(engine_->ngenes);
  py::array_t<double> x({n, d});
  double* row = x.mutable_data();
  for (const std::vector<double>& p : points) {
    std::memcpy(row, p.data(), p.size() * sizeof(double));
    row += d;
  }
  return std::move(x);
}

py::object AskTellRun::batch() const {
  if (!driver_->asked()) {
    return py::none();
  }
  return py::str(batchName(driver_->batchNumber(), state_));
}

void AskTellRun::tell(const py::object& objectives, const py::object& measures,
                      const py::object& named) {
  if (!driver_->asked()) {
    throw AskTellError(driver_->finished() ? "tell: the run is over; there is nothing to tell"
                                           : "tell without an ask: ask for the points first");
  }
  if (!named.is_none()) {
    if (!py::isinstance<py::str>(named)) {
      throw py::type_error("tell: batch must be a str, the batch property of an ask, not " +
                           std::string(py::str(py::type::of(named))));
    }
    const std::string line = named.cast<std::string>();
    BatchName told;
    std::string error = line.rfind(kBatchLineStart, 0) == 0
                            ? readBatchName(line, told)
                            : "the batch " + std::string(py::repr(named)) + " is not '" +
                                  kBatchLineStart + "N of state ID', as the batch property gives";
    if (error.empty()) {
      error = batchMismatch(told, driver_->batchNumber(), state_);
    }
    if (!error.empty()) {
      throw AskTellError("tell: " + error);
    }
  }
  // The batch's own individuals, through a state of the points asked.
  const std::vector<std::vector<double>> points = driver_->ask();
  std::vector<Individuo> scratch(points.size());
  std::vector<std::vector<double>> f(points.size(),
                                     std::vector<double>(static_cast<std::size_t>(engine_->nObj)));
  std::vector<Individuo*> batch;
  for (std::size_t i = 0; i < points.size(); ++i) {
    scratch[i].objetivos = f[i].data();
    batch.push_back(&scratch[i]);
  }
  readBatchResults(objectives, measures, batch, engine_->nObj, "tell", reader_);
  std::vector<int> cv;
  for (const Individuo& ind : scratch) {
    cv.push_back(ind.violacion);
  }
  driver_->tell(f, cv);
}

bool AskTellRun::finished() const {
  return driver_->finished();
}

py::dict AskTellRun::result() const {
  return minimiseResult(engine_->solutions(), configuration_, seed_, engine_->evaluationCount,
                        preset_, reader_.real());
}

void AskTellRun::save(const std::string& path, const std::string& identity) {
  if (!driver_->asked() && !driver_->finished()) {
    driver_->ask();
  }
  saveStateToFile(*engine_, identity, path);
}

void AskTellRun::restore(const std::string& path, const std::string& identity,
                         const py::object& state) {
  const std::string own = state.is_none() ? state_ : py::str(state).cast<std::string>();
  if (!isStateIdentity(own)) {
    throw py::value_error("state '" + path + "': its identity " + own +
                          " is not 16 hexadecimal digits");
  }
  if (driver_->asked() || engine_->pob != nullptr) {
    throw std::logic_error("AskTell: a state is restored only into a run not yet asked");
  }
  try {
    restoreStateFromFile(*engine_, identity, path);
  } catch (const InvalidState& refusal) {
    throw py::value_error(refusal.what());
  }
  driver_ = std::make_unique<AskTell>(*engine_);
  driver_->ask();
  state_ = own;
}

std::string savedStateIdentity(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw py::value_error("state '" + path + "': cannot be read: " + std::strerror(errno));
  }
  try {
    return savedIdentity(in);
  } catch (const InvalidState& refusal) {
    throw py::value_error("state '" + path + "': " + refusal.what());
  }
}

double generatorStream(py::handle seed) {
  const std::uint32_t seedValue = readSeed(seed);
  // generatorSeed reseeds rand, which a run in progress draws from.
  const ExclusiveRun exclusive;
  return static_cast<double>(generatorSeed(seedValue));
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
