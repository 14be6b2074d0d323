// The compiled part of the Python package microag: the runs, the catalogue
// and the engine's parameters, with the engine's errors as Python
// exceptions. The package's Python modules give the public interface
// (microag.minimize, microag.run, microag.study) on top of it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include <microag/engine/diagnostic_stop.hpp>
#include <microag/engine/file_error.hpp>
#include <microag/engine/study_preset.hpp>
#include "app/options.hpp"
#include "app/problem_file.hpp"
#include "arguments.hpp"
#include "choices.hpp"
#include "indicators.hpp"
#include "reports.hpp"
#include "runs.hpp"

namespace py = pybind11;
using namespace microag;
using namespace microag::python;

namespace {

// The options that minimize and run share: the budget, the callback, the
// progress lines and the checkpoints.
RunOptions runOptions(const py::object& evaluations, const py::object& callback, bool verbose,
                      std::int64_t traceEvery, const py::object& checkpoint,
                      const py::object& checkpointEvery, const py::object& resume) {
  // Fields whose argument is None keep the defaults of RunOptions. The evaluations and callback
  // objects are stored unread, so nothing here checks their type.
  RunOptions options;
  options.evaluations = evaluations;
  options.callback = callback;
  options.verbose = verbose;
  options.traceEvery = traceEvery;
  // os.fsdecode accepts a str, bytes or a path-like object such as pathlib.Path and returns a str;
  // other types raise its TypeError.
  const py::object fsdecode = py::module_::import("os").attr("fsdecode");
  if (!checkpoint.is_none()) {
    options.checkpoint = fsdecode(checkpoint).cast<std::string>();
  }
  if (!checkpointEvery.is_none()) {
    // An interval without a file would have no effect, so it is refused under its own keyword
    // instead of being dropped.
    if (checkpoint.is_none()) {
      throw RefusedParameter("checkpoint_every", py::repr(checkpointEvery).cast<std::string>(),
                             "needs checkpoint, the file to save the state into");
    }
    // The lower limit 1 refuses zero and negative intervals, and the upper one makes the narrowing
    // to int lossless.
    options.checkpointEvery = static_cast<int>(
        readInteger(checkpointEvery, "checkpoint_every", 1, std::numeric_limits<int>::max()));
  }
  // Independent of checkpoint: a run may continue from a saved state without saving a new one.
  if (!resume.is_none()) {
    options.resume = fsdecode(resume).cast<std::string>();
  }
  return options;
}

// A parameter's value as Python gives it: an int, a float, or a str (a
// choice, a mutation K/L, a text row's list).
py::object pythonValue(const Parameter& p, const Configuration& c) {
  // Applies the same rule as asKeywords: mutation is a text only while the configuration holds a
  // K/L ratio, and otherwise falls through to the float at the end.
  if (p.type == ParameterType::choice || p.type == ParameterType::text ||
      (p.type == ParameterType::mutation && c.mutacionesPorCromosoma)) {
    return py::str(p.textOf(c));
  }
  const double value = p.field.get(c);
  if (p.type == ParameterType::integer) {
    return py::int_(static_cast<int>(value));
  }
  return py::float_(value);
}

// Each parameter: its keyword, its type, its value under the default preset
// (for a problem of two objectives, the built-in configuration's budget),
// its value in the engine's built-in configuration, and its description.
py::list parameters() {
  const Configuration classic = builtInConfiguration();
  // The preset is applied to a copy of the built-in configuration, so a field that the preset does
  // not set shows the same value in both columns.
  Configuration byDefault = classic;
  // The pointer is not tested: kDefaultPreset must name an existing preset, or this dereferences
  // null.
  findPreset(kDefaultPreset)->apply(byDefault);
  py::list list;
  for (const Parameter& p : parameterRegistry()) {
    // The last branch stands for the mutation type, the only one shown as taking a number or a
    // text.
    const char* type = p.type == ParameterType::integer  ? "int"
                       : p.type == ParameterType::real   ? "float"
                       : p.type == ParameterType::choice ? "str"
                       : p.type == ParameterType::text   ? "str, list or dict"
                                                         : "float or 'K/L'";
    std::string help = p.help;
    if (p.type == ParameterType::choice) {
      help += ": " + p.valueList();
    }
    // For these kinds the default column is just one instance of a rule, so the rule itself is
    // added to the description.
    if (p.study.kind == PresetKind::derived || p.study.kind == PresetKind::fromBudget) {
      help += std::string(" (") + kDefaultPreset + ": " + p.study.rule + ")";
    }
    list.append(
        py::make_tuple(keyword(p), type, pythonValue(p, byDefault), pythonValue(p, classic), help));
  }
  std::string presets = "a preset applied first, the other parameters overriding it:";
  // The qualification is needed: the local string declared above has the same name and hides the
  // function.
  for (const Preset& p : microag::presets()) {
    presets += std::string(" '") + p.name + "' (" + p.help + ")";
  }
  // These two keywords are handled by applyParameters outside the registry, so the loop does not
  // produce them and their rows are written by hand in the same five-column layout.
  list.append(py::make_tuple(kPreset, "str", kDefaultPreset, "classic", presets));
  list.append(py::make_tuple(kSameVariables, "bool", false, false,
                             "every variable takes the first one's bounds"));
  return list;
}

// RefusedParameter becomes microag.ConfigurationError, a ValueError with
// the keyword, the value, what is accepted, the variable's index and the
// accepted range; FileError an OSError (FileNotFoundError and the like)
// with errno and the file's name; DiagnosticStop microag.DiagnosticStop, a
// RuntimeError with the text the programs print for it.
void translateErrors(std::exception_ptr error) {
  // An exception that no handler matches leaves this function again, and pybind11 passes it to the
  // next translator. Only RefusedParameter is handled among the configuration errors, not its base
  // class, so an engine refusal must first go through validateConfigurationPython to become a
  // ConfigurationError.
  try {
    if (error) {
      std::rethrow_exception(error);
    }
  } catch (const RefusedParameter& e) {
    // The class is written in Python, so it is looked up when an error occurs and not when the
    // extension loads.
    const py::object derived = py::module_::import("microag._errors").attr("ConfigurationError");
    // Maps an empty optional to None, so that Python always receives index, low and high, whether
    // or not the refusal has them.
    const auto orNone = [](const auto& field) {
      return field ? py::cast(*field) : py::object(py::none());
    };
    const py::object instance = derived(
        e.parameter(), e.value(), e.accepted(), py::arg("index") = orNone(e.variableIndex()),
        py::arg("low") = orNone(e.lowest()), py::arg("high") = orNone(e.highest()));
    // PyErr_SetObject takes its own references, so the local objects may be released when the
    // handler ends.
    PyErr_SetObject(derived.ptr(), instance.ptr());
  } catch (const DiagnosticStop& e) {
    const py::object derived = py::module_::import("microag._errors").attr("DiagnosticStop");
    const py::object instance = derived(e.what(), e.output());
    PyErr_SetObject(derived.ptr(), instance.ptr());
  } catch (const FileError& e) {
    // Called with an errno, a message and a file name, OSError itself picks the matching subclass:
    // ENOENT gives a FileNotFoundError. With code 0 there is no errno to pass, and only the
    // message is given.
    const py::object instance = e.code() != 0
                                    ? py::reinterpret_borrow<py::object>(PyExc_OSError)(
                                          e.code(), std::strerror(e.code()), e.file())
                                    : py::reinterpret_borrow<py::object>(PyExc_OSError)(e.what());
    // The type is taken from the instance and not from PyExc_OSError, because the constructor may
    // have returned a subclass.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr())), instance.ptr());
  }
}

}  // namespace

// The name given here must match the extension's file name and the import in Python, since it
// forms the initialisation function that Python looks for.
PYBIND11_MODULE(_microag, m) {
  m.doc() =
      "The compiled engine behind the microag package: one run at a time in a process (the "
      "generators are process-wide). Use the package's functions (microag.minimize, "
      "microag.run, microag.study), which document every argument.";
  m.attr("__version__") = MICROAG_VERSION;
  // Registered once for the module, so the functions below can throw the engine's C++ exceptions
  // without a try block of their own.
  py::register_exception_translator(translateErrors);

  m.def("parameters", &parameters,
        "The engine's parameters as (keyword, type name, default, classic, description) tuples, "
        "in the engine's order; the defaults are the study preset's (for two objectives), classic "
        "the built-in configuration of the truss2 program.");
  m.def(
      "retired",
      [] {
        py::dict harmless;
        for (const RetiredOption& r : retiredOptions()) {
          // Entries without a harmless value are left out. Should two entries share an option, the
          // later one overwrites the earlier, as the dict has one value per keyword.
          if (*r.harmless != '\0') {
            harmless[py::str(keyword(r.option))] = r.harmless;
          }
        }
        return harmless;
      },
      "The retired keywords whose value in an older saved state was today's behaviour, with "
      "that value.");
  m.def("catalogue", &pythonCatalogue,
        "The problems of the catalogue as dicts: name, description, n_obj, "
        "scalable_objectives, scalable_variables, n_position, constraints, variables (the default "
        "(lo, hi, precision) list).");
  // variables, n_obj and seed are taken as bare handles, which pybind11 passes on whatever their
  // type. A wrong type therefore reaches minimise instead of failing with pybind11's generic
  // message about the signature.
  m.def(
      "minimize",
      [](const py::object& fun, py::handle variables, py::handle nObj,
         const py::object& constraints, py::handle seed, const py::dict& parameters,
         const py::object& output, const py::object& batch, std::int64_t traceEvery,
         const py::object& referenceFront, const py::object& referencePoint,
         const std::string& referenceName, const py::object& evaluations,
         const py::object& callback, bool verbose, const py::object& checkpoint,
         const py::object& checkpointEvery, const py::object& resume, const py::object& replay) {
        // Not const, unlike the options in run: the replay and reference fields exist only for
        // this function and are filled in afterwards.
        RunOptions options = runOptions(evaluations, callback, verbose, traceEvery, checkpoint,
                                        checkpointEvery, resume);
        if (!replay.is_none()) {
          // The cast copies the sequence into a vector, so a later change to the Python list does
          // not affect the run.
          options.replay = replay.cast<std::vector<int>>();
        }
        // None means that no reference was given and must be tested before the cast, which would
        // try to make an array of it.
        if (!referenceFront.is_none()) {
          options.referenceFront = frontOf(referenceFront.cast<Matrix>());
        }
        if (!referencePoint.is_none()) {
          options.referencePoint = vectorOf(referencePoint.cast<Matrix>());
        }
        options.referenceName = referenceName;
        return minimise(fun, variables, nObj, constraints, seed, parameters, output, batch,
                        options);
      },
      py::arg("fun"), py::arg("variables"), py::arg("n_obj"), py::arg("constraints"),
      py::arg("seed"), py::arg("parameters"), py::arg("output"), py::arg("batch") = py::none(),
      py::arg("trace_every") = 0, py::arg("reference_front") = py::none(),
      py::arg("reference_point") = py::none(), py::arg("reference_name") = "",
      py::arg("evaluations") = py::none(), py::arg("callback") = py::none(),
      py::arg("verbose") = false, py::arg("checkpoint") = py::none(),
      py::arg("checkpoint_every") = py::none(), py::arg("resume") = py::none(),
      py::arg("replay") = py::none(),
      "One run of the engine on fun; the arguments as microag.minimize's, the engine's "
      "parameters in a dict. Returns a dict: X, F, CV, seed, evaluations, configuration and, "
      "with trace_every above 0, history.");
  m.def(
      "run",
      [](const std::string& problem, py::handle seed, const py::dict& parameters,
         const py::object& nObj, const py::object& variables, const py::object& output,
         const py::object& nVar, const py::object& nPosition, std::int64_t traceEvery,
         const py::object& evaluations, const py::object& callback, bool verbose,
         const py::object& checkpoint, const py::object& checkpointEvery,
         const py::object& resume) {
        // Only the shared options are set; the reference and replay fields keep their defaults.
        const RunOptions options = runOptions(evaluations, callback, verbose, traceEvery,
                                              checkpoint, checkpointEvery, resume);
        return run(problem, seed, parameters, nObj, variables, output, nVar, nPosition, options);
      },
      py::arg("problem"), py::arg("seed"), py::arg("parameters"), py::arg("n_obj"),
      py::arg("variables"), py::arg("output"), py::arg("n_var") = py::none(),
      py::arg("n_position") = py::none(), py::arg("trace_every") = 0,
      py::arg("evaluations") = py::none(), py::arg("callback") = py::none(),
      py::arg("verbose") = false, py::arg("checkpoint") = py::none(),
      py::arg("checkpoint_every") = py::none(), py::arg("resume") = py::none(),
      "One run of a problem of the catalogue; the arguments as microag.run's, the engine's "
      "parameters in a dict. Returns a dict as minimize's, with the problem's name.");
  m.def("generator_stream", &generatorStream, py::arg("seed"),
        "The generator seed that a run's seed gives: two seeds with the same one give the same "
        "run, as the generators take a single-precision seed.");
  // Each AskTell object owns a C++ AskTellRun. batch, state and finished are read-only attributes,
  // read without parentheses, while result is a method and has to be called.
  py::class_<AskTellRun>(m, "AskTell",
                         "A run driven from outside: ask() gives the next batch's points, "
                         "tell(F, CV) their results.")
      .def(py::init<py::handle, py::handle, py::handle, const py::dict&>(), py::arg("variables"),
           py::arg("n_obj"), py::arg("seed"), py::arg("parameters"))
      .def("ask", &AskTellRun::ask)
      .def("tell", &AskTellRun::tell, py::arg("F"), py::arg("CV") = py::none(),
           py::arg("batch") = py::none())
      .def_property_readonly("batch", &AskTellRun::batch)
      .def_property_readonly("state", &AskTellRun::state)
      .def_property_readonly("finished", &AskTellRun::finished)
      .def("result", &AskTellRun::result)
      .def("save", &AskTellRun::save, py::arg("path"), py::arg("identity"))
      .def("restore", &AskTellRun::restore, py::arg("path"), py::arg("identity"),
           py::arg("state") = py::none());
  m.def("saved_identity", &savedStateIdentity, py::arg("path"),
        "The identity under which the checkpoint at path was saved.");
  // Derives from ValueError in Python, so code that catches ValueError also catches it. The
  // translator registered here is separate from translateErrors and is tried before it, as
  // pybind11 asks the latest one first.
  py::register_exception<AskTellError>(m, "AskTellError", PyExc_ValueError);
  m.def(
      "read_problem_file",
      [](const std::string& path) {
        ProblemFile file;
        try {
          // Only InvalidOption becomes a ValueError here. A FileError passes on to translateErrors
          // and arrives as an OSError.
          file = readProblemDocument(path);
        } catch (const InvalidOption& refusal) {
          throw py::value_error(refusal.what());
        }
        py::list variables;
        // Each variable becomes a plain tuple with its kind in front, for example ("real", lo, hi,
        // precision). Unlike asKeywords, this creates no objects of the package's classes, so the
        // caller has to interpret the kind.
        for (const Variable& v : file.variables) {
          if (v.kind == VariableKind::integer) {
            variables.append(py::make_tuple("integer", v.linf, v.lsup));
          } else if (v.kind == VariableKind::choice) {
            // Both sorts of choice carry the same tag; the caller tells them apart by whether the
            // list holds numbers or strings.
            variables.append(v.labels.empty() ? py::make_tuple("choice", v.values)
                                              : py::make_tuple("choice", v.labels));
          } else {
            variables.append(py::make_tuple("real", v.linf, v.lsup, v.precision));
          }
        }
        py::dict names;
        names["variables"] = file.names.variables;
        names["objectives"] = file.names.objectives;
        names["constraints"] = file.names.constraints;
        py::dict d;
        d["variables"] = variables;
        d["names"] = names;
        // An empty command is reported as None. The explicit py::object gives both branches of the
        // conditional the same type, without which it would not compile.
        d["command"] = file.command.empty() ? py::object(py::none()) : py::cast(file.command);
        return d;
      },
      py::arg("path"),
      "A problem file's variables, names and command, read and checked as the microag program "
      "reads it; ValueError names the file and the field at fault.");
  defineIndicators(m);
  defineChoices(m);
  defineReports(m);
  // The stops cannot be reached through a run of a consistent engine; the
  // package's tests throw one here to see how it reaches Python.
  m.def(
      "_throw_diagnostic_stop",
      [](const std::string& message, const std::string& output) {
        // Thrown inside a bound function, so it takes the same way through translateErrors as a
        // stop during a run.
        throw DiagnosticStop(message, output);
      },
      py::arg("message"), py::arg("output"),
      "For the package's tests: throws the engine's DiagnosticStop with that message and output.");
}
