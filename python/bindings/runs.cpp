#include "runs.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/batch.hpp>
#include <microag/engine/file_error.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/result_file.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/engine/study_preset.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include <microag/indicators/trace.hpp>
#include <microag/problem/catalogue.hpp>
#include "app/output_file.hpp"
#include "app/run_checkpoints.hpp"
#include "arguments.hpp"
#include "engine/batch_name.hpp"
#include "engine/checkpoint.hpp"
#include "engine/file_replacement.hpp"

namespace microag::python {

namespace {

// True while a run, an AskTellRun or a generatorStream call holds the generators. It is atomic
// because run releases the GIL, so another Python thread can come here in the meantime.
std::atomic<bool> currentRun{false};

// The process's one run, held for the object's lifetime.
class ExclusiveRun {
 public:
  // exchange tests and sets in one step, so of two threads arriving together only one reads false.
  // When the constructor throws, the destructor does not run, and the claim of the other run stays
  // in place.
  ExclusiveRun() {
    if (currentRun.exchange(true)) {
      throw RunInProgress();
    }
  }
  // Also reached when an exception unwinds the run, so a failed run does not block the next one.
  ~ExclusiveRun() { currentRun = false; }
  ExclusiveRun(const ExclusiveRun&) = delete;
  ExclusiveRun& operator=(const ExclusiveRun&) = delete;
};

// What a run does between its cycles besides its own work: a signal that
// Python has been sent (Ctrl-C) ends the run with its exception; the trace
// records, and a checkpoint is saved, when one is due; verbose prints the
// cycle reached at most every kProgressInterval.
struct Watch {
  std::optional<TraceRecorder> trace;
  py::object callback = py::none();
  bool verbose = false;
  Checkpoints* checkpoints = nullptr;
  std::string checkpointFailure;  // the first failed save's message
  std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();
  // Set while the Python code between two cycles runs: an exception raised
  // then leaves the engine between cycles, where its state may be saved.
  bool betweenCycles = false;
};

constexpr auto kProgressInterval = std::chrono::seconds(2);

// The archive's objectives, or its decoded variables, as an array.
py::array_t<double> archiveArray(MicroAG& engine, bool objectives) {
  // Gives a new array of shape (archive size, width), one row per member in the order of
  // solutions(). Called twice without a cycle in between, as for the callback, it gives F and X
  // with matching rows.
  const std::vector<Solution> members = engine.solutions();
  const auto n = static_cast<py::ssize_t>(members.size());
  const auto width = static_cast<py::ssize_t>(objectives ? engine.nObj : engine.ngenes);
  py::array_t<double> a({n, width});
  // The unchecked view skips the bounds test on each access, so i and j must stay within n and
  // width, as the loops ensure.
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
  if (watch.checkpoints != nullptr) {
    const std::optional<std::string> failure =
        watch.checkpoints->afterCycle(engine, engine.cyclesRun);
    if (failure && watch.checkpointFailure.empty()) {
      watch.checkpointFailure = *failure;
    }
  }
  const py::gil_scoped_acquire gil;
  watch.betweenCycles = true;
  if (PyErr_CheckSignals() != 0) {
    throw py::error_already_set();
  }
  const auto now = std::chrono::steady_clock::now();
  if (watch.verbose && engine.cyclesRun < engine.nCiclos &&
      now - watch.lastProgress >= kProgressInterval) {
    watch.lastProgress = now;
    printProgress(engine);
  }
  if (!watch.callback.is_none()) {
    py::dict state;
    state["cycle"] = engine.cyclesRun;
    state["cycles"] = engine.nCiclos;
    state["evaluations"] = engine.evaluationCount;
    state["F"] = archiveArray(engine, true);
    state["X"] = archiveArray(engine, false);
    const py::object returned = watch.callback(state);
    // The truth of what the callback returned is its own: an error raised by
    // its __bool__ is the callback's.
    const int stop = PyObject_IsTrue(returned.ptr());
    if (stop < 0) {
      throw py::error_already_set();
    }
    if (stop == 1) {
      engine.stopRequested = true;
    }
  }
  watch.betweenCycles = false;
}

// The options' watch, and the budget in evaluations applied to the cycles.
Watch watchOf(const RunOptions& options, Configuration& c, const py::dict& parameters) {
  // The budget is converted with the settings in c, so the parameters must have been applied
  // before this function is called.
  if (!options.evaluations.is_none()) {
    // Both keywords would set nCiclos, so giving the two is refused instead of letting one win
    // silently.
    if (parameters.contains("cycles")) {
      throw RefusedParameter("evaluations", py::repr(options.evaluations).cast<std::string>(),
                             "give cycles or evaluations, not both");
    }
    const long long budget =
        readInteger(options.evaluations, "evaluations", 1, std::numeric_limits<long long>::max());
    const std::int64_t cycles = cyclesForEvaluations(c, budget);
    // A negative count says that no number of cycles reaches the budget.
    if (cycles < 0) {
      throw RefusedParameter("evaluations", std::to_string(budget),
                             "a run without micro-generations makes only the " +
                                 std::to_string(initialEvaluations(c)) +
                                 " evaluations before its first cycle");
    }
    // Tested on the 64-bit value before the cast: 2147483648 cycles would not fit the int of
    // nCiclos.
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

// The output file's name (a str or a path-like), or nothing for None. A
// file named "-" is that file, not standard output as for the programs.
std::optional<std::string> pathOf(const py::object& salida) {
  if (salida.is_none()) {
    return std::nullopt;
  }
  const auto path = py::module_::import("os").attr("fsdecode")(salida).cast<std::string>();
  return path == kStandardOutput ? "./" + path : path;
}

// The files of a run: the output file, written whole once the run has its
// result (output_file.hpp), so that a run that fails leaves an existing file
// as it was; the checkpoints (run_checkpoints.hpp) under the run's identity;
// and the state that the run resumes from.
struct RunFiles {
  std::optional<std::string> output;
  std::string checkpoint;
  std::optional<int> checkpointEvery;
  std::string resume;
  std::string identity;
  std::vector<int> replay;  // the completion order to follow (batch.hpp)
};

// When the state at `path` was saved by a run of other arguments than those
// of `identity` (runIdentity), the first that differs: "'state' was saved by
// a run of other arguments: cycles = 300 there, 301 here"; nothing when it
// was not saved by a run of minimize or run.
std::optional<std::string> otherArguments(const std::string& path, const std::string& identity) {
  std::ifstream in(path, std::ios::binary);
  std::string saved;
  try {
    saved = savedIdentity(in);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const py::object loads = py::module_::import("json").attr("loads");
  py::dict there;
  try {
    there = loads(saved).cast<py::dict>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const py::dict here = loads(identity).cast<py::dict>();
  if (!there.contains("microag run") || !there.contains("configuration")) {
    return std::nullopt;
  }
  const auto equal = [](const py::handle& a, const py::handle& b) {
    const int same = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (same < 0) {
      throw py::error_already_set();
    }
    return same == 1;
  };
  const auto differs = [&](const std::string& name, const py::handle& a, const py::handle& b) {
    return "'" + path + "' was saved by a run of other arguments: " + name + " = " +
           py::repr(a).cast<std::string>() + " there, " + py::repr(b).cast<std::string>() + " here";
  };
  for (const char* key : {"microag run", "seed"}) {
    if (!equal(there[key], here[key])) {
      return differs(key == std::string("seed") ? "seed" : "problem", there[key], here[key]);
    }
  }
  const py::dict a = there["configuration"].cast<py::dict>();
  const py::dict b = here["configuration"].cast<py::dict>();
  for (const auto& [key, value] : b) {
    if (!a.contains(key) || !equal(a[key], value)) {
      return differs(py::str(key).cast<std::string>(),
                     a.contains(key) ? py::object(a[key]) : py::object(py::none()), value);
    }
  }
  return std::nullopt;
}

// What a run gives back to the function that made it.
struct Outcome {
  std::vector<Solution> members;
  std::int64_t evaluations = 0;  // the engine's, the restored ones included
  std::int64_t restoredEvaluations = 0;
  long cycles = 0;
  std::string checkpointFailure;
  std::vector<int> completionOrder;  // asynchronous micro-populations' (batch.hpp)
  std::vector<FailedEvaluation> failed;
};

// Seeds the generators, constructs the engine with its printing off (and
// restores it from `files.resume`), runs it (its batches evaluated by
// `evaluator` when given) and writes the output file and the last
// checkpoint. A KeyboardInterrupt that ends the run carries, as
// `_microag_result`, what `resultOf` makes of the archive reached; raised
// between two cycles, it comes after the state was saved to the checkpoint.
Outcome execute(std::uint32_t seedValue, const std::function<std::unique_ptr<MicroAG>()>& create,
                bool withoutGil, Watch& watch, const RunFiles& files,
                const std::function<py::dict(const Outcome&)>& resultOf,
                Evaluator* evaluator = nullptr) {
  ResultFile output;
  Checkpoints checkpoints(files.checkpoint, files.identity, files.checkpointEvery);
  if (files.output) {
    try {
      output.prepare(*files.output);
    } catch (const std::runtime_error& refusal) {
      fileFailure(refusal.what(), *files.output);
    }
  }
  try {
    checkpoints.prepare();
  } catch (const std::runtime_error& refusal) {
    fileFailure(refusal.what(), files.checkpoint);
  }
  for (const std::string& written : {files.output.value_or(""), files.checkpoint}) {
    if (!written.empty()) {
      removeStaleTemporaries(written);
    }
  }
  setSeedTime(seedValue);
  std::unique_ptr<MicroAG> engine;
  {
    const ReportDestination silenced(nullptr);
    engine = create();
  }
  Outcome outcome;
  const bool resumed = !files.resume.empty();
  if (resumed) {
    try {
      restoreStateFromFile(*engine, files.identity, files.resume);
    } catch (const InvalidState& refusal) {
      throw py::value_error("resume: " +
                            otherArguments(files.resume, files.identity).value_or(refusal.what()));
    }
    outcome.restoredEvaluations = engine->evaluationCount;
  }
  engine->evaluator = evaluator;
  engine->replayOrder = files.replay;
  MicroAG& running = *engine;
  engine->cycleObserver = [&](long) { betweenCycles(running, watch); };
  engine->cycleObserverWrites = false;  // it only reads the engine, or stops it
  watch.checkpoints = checkpoints.requested() ? &checkpoints : nullptr;
  const auto cycles = [&] { resumed ? running.continueAlg() : running.Alg(); };
  try {
    if (withoutGil) {
      const py::gil_scoped_release free;
      cycles();
    } else {
      cycles();
    }
  } catch (py::error_already_set& stop) {
    if (!stop.matches(PyExc_KeyboardInterrupt)) {
      throw;
    }
    if (watch.betweenCycles && checkpoints.requested()) {
      try {
        checkpoints.atEnd(running);
      } catch (const std::runtime_error& failure) {
        outcome.checkpointFailure = failure.what();
      }
    }
    outcome.members = running.solutions();
    outcome.evaluations = running.evaluationCount;
    outcome.cycles = running.cyclesRun;
    outcome.completionOrder = running.completionOrder;
    outcome.failed = running.failedEvaluations;
    stop.value().attr("_microag_result") = resultOf(outcome);
    throw;
  }
  if (watch.trace) {
    watch.trace->atEnd(*engine);
  }
  if (watch.verbose) {
    printProgress(*engine);
  }
  outcome.members = engine->solutions();
  outcome.evaluations = engine->evaluationCount;
  outcome.cycles = engine->cyclesRun;
  outcome.failed = engine->failedEvaluations;
  outcome.checkpointFailure = watch.checkpointFailure;
  outcome.completionOrder = engine->completionOrder;
  // Each file written even when the other cannot be; the output file's
  // failure is the one raised when both fail.
  std::optional<std::string> checkpointFailure;
  try {
    checkpoints.atEnd(*engine);
  } catch (const std::runtime_error& failure) {
    checkpointFailure = failure.what();
  }
  if (files.output) {
    std::ostringstream text;
    writeObjectivesPerLine(text, outcome.members);
    try {
      output.write(text.str());
    } catch (const std::runtime_error& failure) {
      fileFailure(failure.what() + (checkpointFailure ? "; " + *checkpointFailure : ""),
                  *files.output);
    }
  }
  if (checkpointFailure) {
    fileFailure(*checkpointFailure, files.checkpoint);
  }
  return outcome;
}

// The trace as Result.history takes it: a NumPy array per column, the
// reference named, and the CSV that microag --trace writes.
py::dict historyOf(const Trace& trace) {
  // Every column has one entry per record, and index i is the same moment of the run in all of
  // them.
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
  // The reference is named by its problem, else by its file; with neither name, only its number of
  // objectives and its size tell what it was.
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
                long long evaluations, const std::string& preset, bool realViolations = false,
                const std::vector<FailedEvaluation>& failed = {});

}  // namespace

py::dict minimiseResult(const std::vector<Solution>& file, const Configuration& c,
                        std::uint32_t seedValue, long long evaluations, const std::string& preset,
                        bool realViolations, const std::vector<FailedEvaluation>& failed) {
  return result(file, c, seedValue, evaluations, preset, realViolations, failed);
}

namespace {

// The run's outcome for Result; CV holds reals for real-valued constraints,
// else the integer measures.
py::dict result(const std::vector<Solution>& file, const Configuration& c, std::uint32_t seedValue,
                long long evaluations, const std::string& preset, bool realViolations,
                const std::vector<FailedEvaluation>& failed) {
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
  if (c.aim.given()) {
    int inside = 0;
    for (const Solution& s : file) {
      inside += c.aim.contains(s.objetivos.data()) ? 1 : 0;
    }
    d["in_region"] = inside;
  }
  // The points skipped after a failed evaluation, and why.
  py::array_t<double> failedX({static_cast<py::ssize_t>(failed.size()), n});
  auto vfx = failedX.mutable_unchecked<2>();
  py::list reasons;
  for (std::size_t i = 0; i < failed.size(); ++i) {
    for (py::ssize_t j = 0; j < n; ++j) {
      vfx(static_cast<py::ssize_t>(i), j) = failed[i].variables[static_cast<std::size_t>(j)];
    }
    reasons.append(failed[i].reason);
  }
  d["failed_X"] = failedX;
  d["failure_reasons"] = reasons;
  return d;
}

// The value's repr, cut to 60 characters.
std::string shortRepr(const py::handle& value) {
  std::string shown = py::repr(value).cast<std::string>();
  return shown.size() > 60 ? shown.substr(0, 57) + "..." : shown;
}

// Whether every objective is a finite number.
bool finiteObjectives(const double* f, int nObj) {
  return std::all_of(f, f + nObj, [](double v) { return std::isfinite(v); });
}

// Whether the objectives are not all finite and do not fail their point: a
// NaN fails it under an on_failure other than stop, and Result.failed counts
// it instead of the warning.
bool nonFiniteKept(const double* f, int nObj, OnFailure onFailure) {
  return !finiteObjectives(f, nObj) &&
         (onFailure == OnFailure::stop ||
          std::none_of(f, f + nObj, [](double v) { return std::isnan(v); }));
}

// Whether the value holds complex numbers: a complex array, a complex number
// or a sequence with one; they are refused, not cut to their real part.
bool holdsComplex(const py::handle& value) {
  const auto complexItem = [](const py::handle& item) {
    if (PyFloat_Check(item.ptr()) != 0 || PyLong_Check(item.ptr()) != 0) {
      return false;
    }
    if (PyComplex_Check(item.ptr()) != 0) {
      return true;
    }
    return py::hasattr(item, "dtype") &&
           py::str(item.attr("dtype").attr("kind")).cast<std::string>() == "c";
  };
  if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    for (const py::handle item : value) {
      if (complexItem(item)) {
        return true;
      }
    }
    return false;
  }
  return complexItem(value);
}

// The run's identity, saved with its checkpoints: what ran (a problem's
// name, or "minimize"), with the seed and every keyword that repeats it, as
// JSON, so that a state is resumed only by a run of the same arguments.
std::string runIdentity(const std::string& what, const Configuration& c, const std::string& preset,
                        std::uint32_t seedValue) {
  py::dict keywords = asKeywords(c);
  keywords[kPreset] = preset;
  py::dict identity;
  identity["microag run"] = what;
  identity["seed"] = seedValue;
  identity["configuration"] = keywords;
  // Whole-number and choice variables as their JSON form (_variables.to_json).
  return py::module_::import("json")
      .attr("dumps")(identity, py::arg("sort_keys") = true,
                     py::arg("default") = py::module_::import("microag._variables").attr("to_json"))
      .cast<std::string>();
}

// The decoded variables as a new NumPy array, which the function may keep.
py::array_t<double> asArray(const double* x, py::ssize_t n) {
  // Copies n doubles, so the array does not depend on how long x stays valid.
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
  if (holdsComplex(returnedValues)) {
    throw py::type_error("fun returned complex objectives (" + shortRepr(returnedValues) +
                         "): they must be real numbers");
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
    const std::string text = "fun returned " + shortRepr(returnedValues) +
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
  // Handled first because readInteger does not take a bool as an integer.
  if (PyBool_Check(returnedValue.ptr()) == 1) {
    return returnedValue.cast<bool>() ? 1 : 0;
  }
  try {
    // The upper limit is the largest int, so the cast from long long cannot lose anything.
    return static_cast<int>(readInteger(returnedValue,
                                        "the constraint measure that constraints returns", 0,
                                        std::numeric_limits<int>::max()));
  } catch (const RefusedParameter& outside) {
    // The bad value comes from the user's function and not from a keyword, so the refusal is
    // raised again as a plain ValueError that says so.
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
  const py::object numpy = py::module_::import("numpy");
  if (numpy.attr("iscomplexobj")(objectives).cast<bool>()) {
    throw py::type_error(who + " gave complex objectives: they must be real numbers");
  }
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
  PythonBatchEvaluator(py::object batch, long long& evaluations, long long& nonFinite,
                       ConstraintReader& reader)
      : batch_(std::move(batch)),
        evaluations_(evaluations),
        nonFinite_(nonFinite),
        reader_(reader) {}
  // The callable gives (F, CV), or (F, CV, reasons) when points failed: a
  // reason per point, None for one evaluated.
  void evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) override {
    const py::tuple returned = batch_(batchArray(engine, batch));
    take(engine, returned[0], returned[1], batch);
    if (returned.size() > 2) {
      std::vector<PointFailure> failed;
      const py::list reasons(returned[2]);
      for (std::size_t i = 0; i < reasons.size() && i < batch.size(); ++i) {
        if (!reasons[i].is_none()) {
          failed.push_back({i, py::str(reasons[i]).cast<std::string>()});
        }
      }
      if (!failed.empty()) {
        throw FailedPoints(std::move(failed));
      }
    }
  }
  // A callable that also sends and receives batches (a pool's, for
  // asynchronous micro-populations: _api.py) is a queue: send(tag, X), then
  // receive(tag) gives (tag, F, CV) of that batch, or with -1 of the first
  // complete; withdraw() drops the others.
  BatchQueue* batchQueue() override { return py::hasattr(batch_, "send") ? &queue_ : nullptr; }

 private:
  void take(const MicroAG& engine, const py::object& F, const py::object& CV,
            const std::vector<Individuo*>& batch) {
    readBatchResults(F, CV, batch, engine.nObj, "fun", reader_);
    evaluations_ += static_cast<long long>(batch.size());
    for (const Individuo* ind : batch) {
      nonFinite_ += nonFiniteKept(ind->objetivos, engine.nObj, engine.onFailure) ? 1 : 0;
    }
  }

  class Queue : public BatchQueue {
   public:
    explicit Queue(PythonBatchEvaluator& owner) : owner_(owner) {}
    void send(MicroAG& engine, int tag, const std::vector<Individuo*>& batch) override {
      engine_ = &engine;
      sent_[tag] = batch;
      owner_.batch_.attr("send")(tag, batchArray(engine, batch));
    }
    int receive(int tag) override {
      const py::tuple returned = owner_.batch_.attr("receive")(tag);
      const int k = returned[0].cast<int>();
      const auto entry = sent_.find(k);
      if (entry == sent_.end()) {
        throw std::logic_error("receive: no batch was sent under " + std::to_string(k));
      }
      const std::vector<Individuo*> batch = std::move(entry->second);
      sent_.erase(entry);
      owner_.take(*engine_, returned[1], returned[2], batch);
      return k;
    }
    void withdraw() noexcept override {
      sent_.clear();
      try {
        owner_.batch_.attr("withdraw")();
      } catch (...) {
        // What could not be withdrawn writes nothing into the run.
      }
    }

   private:
    PythonBatchEvaluator& owner_;
    MicroAG* engine_ = nullptr;
    std::map<int, std::vector<Individuo*>> sent_;
  };

  py::object batch_;
  long long& evaluations_;
  long long& nonFinite_;
  ConstraintReader& reader_;
  Queue queue_{*this};
};

// Called before anything else in minimise, so a wrong object is reported at once and not at the
// first evaluation.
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
  // A problem with a fixed number still accepts n_obj when it repeats that number.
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
    // On return the optional holds a value exactly when p.positions is not null, as the refusal
    // below covers the other mismatch. ownVariables and run rely on this.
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
  // With variables given, the default set is returned here and serves run only for comparison.
  // *positions is read only after p.positions was found not null, and then it holds a value.
  if (nVar.is_none()) {
    if (!variables.is_none() || p.positions == nullptr ||
        *positions == p.positions->byDefault(nObj)) {
      return p.variables(nObj);
    }
    // Only n_position was changed, so the distance part keeps its default size and the total moves
    // along: k = 4 with a default distance of 10 gives 14 variables.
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
  // A problem with position variables is left out here, since run checks its counts together
  // through positionRefusal.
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
  // bool, int and NumPy's integer scalars count as integers; everything else, a float included, is
  // taken as values of g_i(x).
  const bool integer = PyBool_Check(returnedValue.ptr()) == 1 ||
                       PyLong_Check(returnedValue.ptr()) == 1 ||
                       py::isinstance(returnedValue, py::module_::import("numpy").attr("integer"));
  // The first value fixes the kind for the reader's lifetime, that is, for the whole run.
  if (!kind_) {
    kind_ = integer ? Kind::measure : Kind::real;
  }
  // A function that returned 0 at first and then 0.5 ends here: the integer 0 made it a measure,
  // while 0.0 would have made it real-valued.
  if ((*kind_ == Kind::measure) != integer) {
    throw py::type_error(std::string("constraints returned ") +
                         (integer ? "an integer" : "real values") + " after " +
                         (*kind_ == Kind::measure ? "an integer measure" : "real values") +
                         " before: it must return the same kind at every call");
  }
  if (integer) {
    return readMeasure(returnedValue);
  }
  // Reduces the real sum to the int that the engine stores in violacion.
  return violationMeasure(violationOf(returnedValue));
}

// Adds the positive parts only: [0.5, -2.0, 1.25] gives 0.5 + 0 + 1.25 = 1.75, so a satisfied
// constraint cannot make up for a broken one. An empty sequence gives 0.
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
    // The comparison below is false for NaN and would count the constraint as satisfied; infinity
    // makes the point the worst possible instead.
    if (std::isnan(value)) {
      return std::numeric_limits<double>::infinity();
    }
    sum += value > 0.0 ? value : 0.0;
  }
  return sum;
}

// The failure to write `path` (the output file or a checkpoint) as the
// OSError of its errno, which the message of the runner's files ends with
// ("...: No such file or directory").
void fileFailure(const std::string& message, const std::string& path) {
  for (int code = 1; code < 256; ++code) {
    const std::string reason = std::strerror(code);
    if (reason.rfind("Unknown error", 0) != 0 && message.size() > reason.size() &&
        message.compare(message.size() - reason.size(), reason.size(), reason) == 0) {
      throw FileError(message, path, code);
    }
  }
  throw FileError(message, path, 0);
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
  long long nonFinite = 0;
  const FunctionProblem::Objectives objetivos = [&](const double* x, double* f) {
    py::object answer;
    try {
      answer = fun(asArray(x, n));
    } catch (py::error_already_set& failure) {
      // The guard of on_failure: the point failed, for the reason given.
      if (!failure.matches(py::module_::import("microag._errors").attr("EvaluationFailed"))) {
        throw;
      }
      ++evaluations;
      throw PointFailed(py::str(failure.value()).cast<std::string>());
    }
    readObjectives(answer, m, f);
    ++evaluations;  // answered
    nonFinite += nonFiniteKept(f, m, c.onFailure) ? 1 : 0;
  };
  FunctionProblem::Constraints restricciones;
  ConstraintReader reader;
  if (!constraints.is_none()) {
    restricciones = [&](const double* x) { return reader.measure(constraints(asArray(x, n))); };
  }
  std::unique_ptr<PythonBatchEvaluator> batches;
  if (!batch.is_none()) {
    batches = std::make_unique<PythonBatchEvaluator>(batch, evaluations, nonFinite, reader);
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
  if (!options.resume.empty() && watch.trace) {
    throw py::value_error(
        "resume: a resumed run records no trace (the trace is not saved "
        "with the state); give trace=None");
  }
  if (!options.replay.empty() && !(c.asynchronous && c.microPopulations > 1)) {
    throw RefusedParameter("replay", "[...]",
                           "needs asynchronous=\"on\" and micro_populations above 1");
  }
  RunFiles files{file,
                 options.checkpoint,
                 options.checkpointEvery,
                 options.resume,
                 runIdentity("minimize", c, preset, seedValue),
                 options.replay};
  const ExclusiveRun exclusive;
  const auto resultOf = [&](const Outcome& o) {
    py::dict d = result(o.members, c, seedValue, evaluations + o.restoredEvaluations, preset,
                        reader.real(), o.failed);
    d["cycles"] = o.cycles;
    d["non_finite"] = nonFinite;
    d["checkpoint_failure"] = o.checkpointFailure;
    if (c.asynchronous && c.microPopulations > 1) {
      d["completion_order"] = o.completionOrder;
    }
    return d;
  };
  const Outcome outcome = execute(
      seedValue,
      [&] { return std::make_unique<FunctionProblem>(c, objetivos, restricciones, nullptr); },
      false, watch, files, resultOf, batches.get());
  py::dict d = resultOf(outcome);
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
  if (!options.resume.empty() && watch.trace) {
    throw py::value_error(
        "resume: a resumed run records no trace (the trace is not saved "
        "with the state); give trace=None");
  }
  RunFiles files{file,
                 options.checkpoint,
                 options.checkpointEvery,
                 options.resume,
                 runIdentity(p->name, c, preset, seedValue),
                 {}};
  const ExclusiveRun exclusive;
  const auto resultOf = [&](const Outcome& o) {
    py::dict d = result(o.members, c, seedValue, o.evaluations, preset, false, o.failed);
    d["cycles"] = o.cycles;
    d["problem"] = p->name;
    d["checkpoint_failure"] = o.checkpointFailure;
    if (c.asynchronous && c.microPopulations > 1) {
      d["completion_order"] = o.completionOrder;  // the batches in the order sent
    }
    if (positions) {
      // The keywords that repeat the run hold its k as well.
      d["configuration"].cast<py::dict>()["n_position"] = *positions;
    }
    return d;
  };
  const Outcome outcome = execute(
      seedValue, [&] { return createProblem(*p, c, nullptr, positions); }, true, watch, files,
      resultOf);
  py::dict d = resultOf(outcome);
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

// Gives the pending points as a new (n, d) array, or None when no points are left, which is how a
// caller's loop ends.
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
  // The move hands the array's reference over to the returned py::object without another change of
  // the count.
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
                        preset_, reader_.real(), engine_->failedEvaluations);
}

void AskTellRun::save(const std::string& path, const std::string& identity) {
  // With no batch pending, ask first moves the engine to its next batch, so a state is saved
  // either with points waiting or at the end of the run.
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
  // Opened in binary mode, so that no line-end translation alters the bytes of the state.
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
  // The seed is read first, so a bad one is reported as such even while a run is in progress.
  const std::uint32_t seedValue = readSeed(seed);
  // generatorSeed reseeds rand, which a run in progress draws from.
  const ExclusiveRun exclusive;
  return static_cast<double>(generatorSeed(seedValue));
}

// The variables and n_position listed are those for the problem's default n_obj; with another
// number of objectives they may differ.
py::list pythonCatalogue() {
  py::list list;
  for (const Problem& p : catalogue()) {
    py::dict d;
    d["name"] = p.name;
    d["description"] = p.description;
    d["n_obj"] = p.nObj;
    d["scalable_objectives"] = p.scalableObjectives;
    // A problem without variablesOfCount has a fixed set, the same test by which ownVariables
    // refuses n_var.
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
