// The quality indicators and reference fronts as functions of the extension.
#pragma once

#include <pybind11/pybind11.h>

namespace microag::python {

void defineIndicators(pybind11::module_& m);

}  // namespace microag::python
