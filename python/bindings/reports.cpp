#include "reports.hpp"

#include <pybind11/stl.h>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/assess_options.hpp"
#include "assess/command_line.hpp"
#include "assess/comparison.hpp"
#include "indicators.hpp"
#include "runs.hpp"

namespace microag::python {

namespace py = pybind11;

namespace {

// One run of a study: a label for the reports, its problem and the
// archive's objectives.
using Run = std::tuple<std::string, std::string, Matrix>;
// A setting's runs, under its name.
using Setting = std::pair<std::string, std::vector<Run>>;
// A problem of one's own's reference front and point (None for its nadir
// plus a tenth of its extent).
using OwnReference = std::pair<Matrix, py::object>;

// The reference of a problem of one's own, as microag-assess takes a front
// file.
ChosenReference ownReference(const std::string& problem, const OwnReference& given) {
  Front front = frontOf(given.first);
  if (front.isEmpty()) {
    throw std::invalid_argument("problem " + problem + ": the reference front has no points");
  }
  if (given.second.is_none()) {
    std::vector<double> point = defaultReferencePoint(front);
    return {{std::move(front), std::move(point),
             "the reference front of " + problem +
                 "; reference point: its nadir point plus a tenth of its extent"},
            problem};
  }
  std::vector<double> point = vectorOf(given.second.cast<Matrix>());
  if (point.size() != front.nObj()) {
    throw std::invalid_argument("problem " + problem + ": the reference point has " +
                                std::to_string(point.size()) + " values, the reference front " +
                                std::to_string(front.nObj()) + " objectives");
  }
  return {{std::move(front), std::move(point),
           "the reference front of " + problem + "; reference point: given"},
          problem};
}

// The settings' runs assessed, each problem against its reference: a
// catalogue problem's own, or for a problem of one's own the one given.
Study studyOf(const std::vector<Setting>& settings,
              const std::map<std::string, OwnReference>& references, double alpha) {
  std::vector<Group> groups;
  std::vector<std::string> names;
  for (const auto& [name, runs] : settings) {
    Group g{name, {}};
    for (const auto& [label, problem, F] : runs) {
      ReadFront read;
      read.path = label;
      read.front = frontOf(F);
      read.problem = problem;
      g.fronts.push_back(std::move(read));
    }
    names.push_back(name);
    groups.push_back(std::move(g));
  }
  std::vector<Assessment> assessed;
  for (const std::string& problem : problemsOfTheFiles(groups)) {
    std::vector<Group> part = filesOfProblem(groups, problem);
    const auto own = references.find(problem);
    ChosenReference reference = own != references.end()
                                    ? ownReference(problem, own->second)
                                    : chooseReference({problem, 0, "", {}}, part);
    assessed.push_back(assessStudy(std::move(reference), std::move(part), alpha));
  }
  return tabulateStudy(std::move(assessed), std::move(names), alpha);
}

// The report of the settings' runs into the file at `path`, in the format its
// extension names, written by microag-assess --report's own code.
void writeReport(const std::string& path, const std::vector<Setting>& settings,
                 const std::map<std::string, OwnReference>& references, double alpha) {
  if (!(alpha > 0.0 && alpha < 1.0)) {
    throw py::value_error("alpha must be above 0 and below 1, not " + std::to_string(alpha));
  }
  const Study s = [&] {
    try {
      return studyOf(settings, references, alpha);
    } catch (const std::runtime_error& refusal) {
      throw py::value_error(std::string("report: ") + refusal.what());
    } catch (const std::invalid_argument& refusal) {
      throw py::value_error(std::string("report: ") + refusal.what());
    }
  }();
  AssessmentOrder order;
  order.reports = {{path, formatOfFile(path)}};
  try {
    writeReports(order, s, StudyExtras{});
  } catch (const std::runtime_error& failure) {
    fileFailure(failure.what(), path);
  }
}

}  // namespace

void defineReports(py::module_& m) {
  m.def("write_report", &writeReport, py::arg("path"), py::arg("settings"), py::arg("references"),
        py::arg("alpha"),
        "Writes the report of a study's runs into path, as microag-assess --report writes it, "
        "in the format of its extension: settings, a list of (name, [(label, problem, F), "
        "...]); references, the reference front and point (or None) of each problem of one's "
        "own by name.");
}

}  // namespace microag::python
