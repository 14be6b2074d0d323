// The compiled part of the Python package microag: the runs, the catalogue
// and the engine's parameters, with the engine's errors as Python
// exceptions. The package's Python modules give the public interface
// (microag.minimize, microag.run, microag.study) on top of it.
#include <pybind11/pybind11.h>

#include <cstring>

#include "arguments.hpp"
#include <microag/engine/diagnostic_stop.hpp>
#include <microag/engine/file_error.hpp>
#include <microag/engine/study_preset.hpp>
#include "arguments.hpp"
#include "indicators.hpp"
#include "runs.hpp"

namespace py = pybind11;
using namespace microag;
using namespace microag::python;

namespace {

py::list parametros() {
  const Configuracion c = configuracionIncorporada();
  py::list lista;
  for (const ParametroDelMotor& p : kParametrosDelMotor) {
    const py::object defecto =
        p.entero != nullptr ? py::object(py::int_(c.*p.entero)) : py::object(py::float_(c.*p.real));
    lista.append(
        py::make_tuple(palabraClave(p), p.entero != nullptr ? "int" : "float", defecto, p.ayuda));
  }
  for (const EleccionDelMotor& e : eleccionesDelMotor()) {
    lista.append(py::make_tuple(palabraClave(e.opcion), "str", e.valores.front(),
                                std::string(e.ayuda) + ": " + listaDeValores(e)));
  }
  std::string presets = "a preset applied first, the other parameters overriding it:";
  for (const Preset& p : microag::presets()) {
    presets += std::string(" '") + p.nombre + "' (" + p.ayuda + ")";
  }
  lista.append(py::make_tuple(kPreset, "str", py::none(), presets));
  lista.append(py::make_tuple(kMismasVariables, "bool", false,
                              "every variable takes the first one's bounds"));
  return lista;
}

// ParametroRechazado becomes microag.ConfigurationError, a ValueError with
// the keyword, the value, what is accepted, the variable's index and the
// accepted range; ErrorDeArchivo an OSError (FileNotFoundError and the like)
// with errno and the file's name; DiagnosticStop microag.DiagnosticStop, a
// RuntimeError with the text the programs print for it.
void traduceErrores(std::exception_ptr error) {
  try {
    if (error) {
      std::rethrow_exception(error);
    }
  } catch (const ParametroRechazado& e) {
    const py::object clase = py::module_::import("microag._errors").attr("ConfigurationError");
    const auto orNone = [](const auto& campo) {
      return campo ? py::cast(*campo) : py::object(py::none());
    };
    const py::object instancia =
        clase(e.parametro(), e.valor(), e.aceptado(), py::arg("index") = orNone(e.variableIndex()),
              py::arg("low") = orNone(e.lowest()), py::arg("high") = orNone(e.highest()));
    PyErr_SetObject(clase.ptr(), instancia.ptr());
  } catch (const DiagnosticStop& e) {
    const py::object clase = py::module_::import("microag._errors").attr("DiagnosticStop");
    const py::object instancia = clase(e.what(), e.output());
    PyErr_SetObject(clase.ptr(), instancia.ptr());
  } catch (const ErrorDeArchivo& e) {
    const py::object instancia = e.codigo() != 0
                                     ? py::reinterpret_borrow<py::object>(PyExc_OSError)(
                                           e.codigo(), std::strerror(e.codigo()), e.archivo())
                                     : py::reinterpret_borrow<py::object>(PyExc_OSError)(e.what());
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instancia.ptr())), instancia.ptr());
  }
}

}  // namespace

PYBIND11_MODULE(_microag, m) {
  m.doc() =
      "The compiled engine behind the microag package: one run at a time in a process (the "
      "generators are process-wide). Use the package's functions (microag.minimize, "
      "microag.run, microag.study), which document every argument.";
  m.attr("__version__") = MICROAG_VERSION;
  py::register_exception_translator(traduceErrores);

  m.def("parameters", &parametros,
        "The engine's parameters as (keyword, type name, default, description) tuples, in the "
        "engine's order; the defaults are the built-in configuration of the truss2 program.");
  m.def("catalogue", &catalogoPython,
        "The problems of the catalogue as dicts: name, description, n_obj, "
        "scalable_objectives, constraints, variables (the default (lo, hi, precision) list).");
  m.def("minimize", &minimiza, py::arg("fun"), py::arg("variables"), py::arg("n_obj"),
        py::arg("constraints"), py::arg("seed"), py::arg("parameters"), py::arg("output"),
        "One run of the engine on fun; the arguments as microag.minimize's, the engine's "
        "parameters in a dict. Returns a dict: X, F, CV, seed, evaluations, configuration.");
  m.def("run", &corre, py::arg("problem"), py::arg("seed"), py::arg("parameters"), py::arg("n_obj"),
        py::arg("variables"), py::arg("output"),
        "One run of a problem of the catalogue; the arguments as microag.run's, the engine's "
        "parameters in a dict. Returns a dict as minimize's, with the problem's name.");
  defineIndicadores(m);
  // The stops cannot be reached through a run of a consistent engine; the
  // package's tests throw one here to see how it reaches Python.
  m.def(
      "_throw_diagnostic_stop",
      [](const std::string& message, const std::string& output) {
        throw DiagnosticStop(message, output);
      },
      py::arg("message"), py::arg("output"),
      "For the package's tests: throws the engine's DiagnosticStop with that message and output.");
}
