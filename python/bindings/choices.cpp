// The choices of <microag/indicators/choice.hpp> on NumPy arrays, and the
// reader of result files that microag-assess uses.
#include "choices.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <microag/indicators/choice.hpp>
#include "assess/result_files.hpp"
#include "indicators.hpp"

namespace py = pybind11;

namespace microag::python {

// Both functions exchange arrays as Matrix, whose flags make pybind11 convert other input to
// contiguous row-major doubles. Integer arrays and slices are therefore accepted, at the cost of a
// copy.
void defineChoices(py::module_& m) {
  m.def(
      "choose",
      [](const Matrix& F, const std::string& choice, const std::string& range) {
        // The front is built first because reading the choice, and the range if there is one,
        // takes its number of objectives.
        const Front front = frontOf(F);
        const Choice c = parseChoice(choice, front.nObj());
        return range.empty() ? choose(front, c)
                             : choose(front, c, parseNormalisation(range, front.nObj()));
      },
      py::arg("F"), py::arg("choice"), py::arg("range") = "",
      "The indices (from 0, best first) of the members of F (an (n, M) array) that the choice "
      "picks: 'knee', 'tradeoff[:K]', 'asf:w1,..,wM[@z1,..,zM]', 'pseudo:w1,..,wM', "
      "'min fJ, fK<=v, ...' or 'fK<=v, ...'; normalised by F's ideal and nadir points, or "
      "by range 'l1,..,lM:h1,..,hM'. Raises ValueError for a choice that cannot be read.");
  m.def(
      "read_result",
      [](const std::string& path) {
        ReadFront r = readFront(path, true);
        const std::size_t n = r.front.size();
        const std::size_t mObj = r.front.nObj();
        Matrix F({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(mObj)});
        // One flat copy is enough because both sides store member after member: with 2 members and
        // 3 objectives, F[1, 0] is the value at offset 3.
        std::copy(r.front.values().begin(), r.front.values().end(), F.mutable_data());
        const std::size_t nVar = r.variableNames.size();
        Matrix X({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(nVar)});
        // Without variable names X has shape (n, 0), and the second condition keeps the loop from
        // touching r.variables at all.
        for (std::size_t i = 0; i < n && nVar > 0; ++i) {
          // Row i starts at i * nVar, so with 4 variables member 2 starts at offset 8. Each member
          // must hold no more than nVar values, or the copy would run into the next row.
          std::copy(r.variables[i].begin(), r.variables[i].end(), X.mutable_data() + i * nVar);
        }
        py::dict d;
        d["F"] = F;
        d["X"] = X;
        d["places"] = r.places;
        d["variable_names"] = r.variableNames;
        d["problem"] = r.problem;
        d["infeasible"] = r.infeasible;
        return d;
      },
      py::arg("path"),
      "Reads a result file (text, CSV or JSON, as microag-assess does) into a dict: F and X "
      "(the feasible members' objectives and variables, X with no columns for the text "
      "format), places (each member's place in the file, from 0), variable_names, problem "
      "(or '') and infeasible (the members left out). Raises RuntimeError naming the file.");
}

}  // namespace microag::python
