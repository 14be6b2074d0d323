// A Python study's report: its runs assessed by the assessment library, as
// microag-assess assesses result files (src/assess), into the same tables.
#pragma once

#include <pybind11/pybind11.h>

namespace microag::python {

void defineReports(pybind11::module_& m);

}  // namespace microag::python
