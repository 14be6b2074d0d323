// The runs that the Python module makes: the engine on a Python function, and
// a problem of the catalogue. One run at a time in a process, since the
// generators are process-wide: a second run started while one runs (from
// inside the objective function, or from another thread) raises
// RuntimeError. The engine prints nothing; an exception raised by the
// Python functions ends the run, unwinds the engine (which releases all it
// holds) and reaches the caller unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>

namespace microag::python {

namespace py = pybind11;

// A run refused because another one is running in the process.
class RunInProgress : public std::runtime_error {
 public:
  RunInProgress();
};

// The engine on `fun` (decoded variables as a NumPy array to a sequence of
// n_obj objectives) and, unless None, `constraints` (decoded variables to a
// constraint measure, an integer from 0, feasible). Returns the result as a
// dict: X, F, CV, seed, evaluations (the calls of fun) and configuration.
py::dict minimise(const py::object& fun, py::handle variables, py::handle nObj,
                  const py::object& constraints, py::handle seed, const py::dict& parameters,
                  const py::object& salida);

// The catalogue's problem of that name, with its own variables and number of
// objectives unless given (None); nVar, the number of its own variables, and
// nPosition, WFG's position-related ones, as microag's --variable-count and
// --position-count. The result as minimise's, with the problem's name. The
// engine runs without the GIL; Ctrl-C ends it at the next cycle.
py::dict run(const std::string& problem, py::handle seed, const py::dict& parameters,
             const py::object& nObj, const py::object& variables, const py::object& salida,
             const py::object& nVar, const py::object& nPosition);

// The problems of the catalogue, one dict each.
py::list pythonCatalogue();

}  // namespace microag::python
