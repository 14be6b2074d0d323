// The quality indicators and reference fronts as functions of the extension.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <vector>

#include <microag/indicators/front.hpp>

namespace microag::python {

void defineIndicators(pybind11::module_& m);

using Matrix = pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast>;

// An (n, M) array as a front; a 1-D array of M values is one point.
Front frontOf(const Matrix& points);
// A 1-D array as a point.
std::vector<double> vectorOf(const Matrix& values);

}  // namespace microag::python
