// The runs that the Python module makes: the engine on a Python function, and
// a problem of the catalogue. One run at a time in a process, since the
// generators are process-wide: a second run started while one runs (from
// inside the objective function, or from another thread) raises
// RuntimeError. The engine prints nothing; an exception raised by the
// Python functions ends the run, unwinds the engine (which releases all it
// holds) and reaches the caller unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/batch.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/indicators/front.hpp>

namespace microag::python {

namespace py = pybind11;

// What constraints returns for a point, in the kind its first value had: an
// integer measure (an int, a bool or a NumPy integer), or the values of
// real-valued constraints g_i(x) <= 0 (a float, or a sequence or
// one-dimensional array of numbers), whose violation is the sum of
// max(0, g_i) (violationMeasure). A value of the other kind later is a
// TypeError. The one-point calls, the batches and tell read it alike.
class ConstraintReader {
 public:
  // The engine's constraint measure of the value.
  int measure(const py::object& returnedValue);
  // Whether the values were real-valued constraints.
  bool real() const { return kind_ == Kind::real; }

 private:
  enum class Kind { measure, real };
  static double violationOf(const py::object& returnedValue);
  std::optional<Kind> kind_;
};

// The failure to write `path` (an output file, a checkpoint, a report) as
// the OSError of its errno (microag::FileError, which the module translates),
// read from the end of the message of the programs' files ("...: No such
// file or directory").
[[noreturn]] void fileFailure(const std::string& message, const std::string& path);

// A run refused because another one is running in the process.
class RunInProgress : public std::runtime_error {
 public:
  RunInProgress();
};

// What a run records and calls besides its result. traceEvery above 0
// records a trace (Result.history) every that many evaluations, measured
// against the catalogue problem's reference, or for a function of one's own
// against referenceFront (named referenceName) and referencePoint (its
// nadir plus a tenth when empty).
// evaluations, unless None, is the budget in place of cycles: the fewest
// whole cycles that reach it. callback, unless None, is called after every
// cycle with a dict (cycle, cycles, evaluations, F, X) and stops the run
// after that cycle when it returns a true value; verbose prints the cycle
// reached at most every two seconds and at its end. checkpoint, unless empty,
// is the file into which the run's state is saved every checkpointEvery
// cycles (or, without it, after the first cycle a minute after the last
// save) and at its end; resume, unless empty, the state from which the run
// goes on, saved by a run of the same arguments.
struct RunOptions {
  py::object evaluations = py::none();
  py::object callback = py::none();
  bool verbose = false;
  std::string checkpoint;
  std::optional<int> checkpointEvery;
  std::string resume;
  std::int64_t traceEvery = 0;
  std::optional<Front> referenceFront;
  std::optional<std::vector<double>> referencePoint;
  std::string referenceName;
  // replay: the completion order (micro-populations from 0) that
  // asynchronous micro-populations follow; empty, none.
  std::vector<int> replay;
};

// The engine on `fun` (decoded variables as a NumPy array to a sequence of
// n_obj objectives) and, unless None, `constraints` (decoded variables to a
// constraint measure, an integer from 0, feasible). Returns the result as a
// dict: X, F, CV, seed, evaluations (the calls of fun) and configuration.
// With `batch` not None, the run's batches go to it instead: batch(X), X an
// (n, d) array of points, returns (F, CV), F of shape (n, n_obj) and CV None
// or n measures; the evaluations then count the points.
py::dict minimise(const py::object& fun, py::handle variables, py::handle nObj,
                  const py::object& constraints, py::handle seed, const py::dict& parameters,
                  const py::object& salida, const py::object& batch, const RunOptions& options);

// The result dict of minimise for an archive and the points skipped after a
// failed evaluation; CV reals for real-valued constraints.
py::dict minimiseResult(const std::vector<Solution>& file, const Configuration& c,
                        std::uint32_t seedValue, long long evaluations, const std::string& preset,
                        bool realViolations, const std::vector<FailedEvaluation>& failed);

// A run driven by ask and tell (engine/batch.hpp). It is the process's run
// for its lifetime: no other run starts until it goes.
class AskTellRun {
 public:
  AskTellRun(py::handle variables, py::handle nObj, py::handle seed, const py::dict& parameters);
  ~AskTellRun();
  AskTellRun(const AskTellRun&) = delete;
  AskTellRun& operator=(const AskTellRun&) = delete;
  // The batch's points, an (n, d) array; None once the run is over.
  py::object ask();
  // The name of the batch asked, "# microag batch N of state ID"
  // (engine/batch_name.hpp); None when none waits asked.
  py::object batch() const;
  // The state's identity: drawn when the run is made, kept by save and
  // restore.
  const std::string& state() const { return state_; }
  // Their results: F of shape (n, n_obj), CV None or n measures; `batch`
  // None, or the name of the batch they answer, which must be the one asked.
  void tell(const py::object& objectives, const py::object& measures, const py::object& batch);
  bool finished() const;
  py::dict result() const;
  // The run's whole state into the file at `path`, in the checkpoint format
  // of microag ask and tell (engine/checkpoint.hpp) under `identity`; a run
  // not yet asked is started first, so that the state waits for its batch.
  void save(const std::string& path, const std::string& identity);
  // The state saved by save into this run, which must not have been asked:
  // the batch that it waited for is then asked again, and may be told
  // without a new ask. ValueError names the file and the reason when the
  // state is not a run of this configuration and identity. `state` is the
  // state's own identity, saved in `identity`; none (a state saved before
  // states had one) keeps the one drawn.
  void restore(const std::string& path, const std::string& identity, const py::object& state);

 private:
  bool owner_ = false;
  std::uint32_t seed_ = 0;
  std::string state_;
  std::string preset_;
  Configuration configuration_;
  std::unique_ptr<MicroAG> engine_;
  std::unique_ptr<AskTell> driver_;
  ConstraintReader reader_;
};

// The catalogue's problem of that name, with its own variables and number of
// objectives unless given (None); nVar, the number of its own variables, and
// nPosition, WFG's position-related ones, as microag's --variable-count and
// --position-count. The result as minimise's, with the problem's name. The
// engine runs without the GIL; Ctrl-C ends it at the next cycle.
py::dict run(const std::string& problem, py::handle seed, const py::dict& parameters,
             const py::object& nObj, const py::object& variables, const py::object& salida,
             const py::object& nVar, const py::object& nPosition, const RunOptions& options);

// The identity under which the checkpoint at `path` was saved; ValueError
// names the file and the reason when it is no checkpoint.
std::string savedStateIdentity(const std::string& path);

// The generator seed that the seed gives (seed_time.hpp): two seeds with the
// same one give the same run. Raises RuntimeError while a run is in
// progress.
double generatorStream(py::handle seed);

// The problems of the catalogue, one dict each.
py::list pythonCatalogue();

}  // namespace microag::python
