// Choosing members of a front, and reading a result file, as functions of
// the extension.
#pragma once

#include <pybind11/pybind11.h>

namespace microag::python {

void defineChoices(pybind11::module_& m);

}  // namespace microag::python
