// The reference fronts computed by microag-generate-fronts and shipped as the
// data files in fronts/, built into the library (embed_fronts.cmake).
#pragma once

#include <cstddef>
#include <vector>

namespace microag {

struct FrenteCalculado {
  const char* problema;
  const char* origen;  // the file's first line: how the front was computed
  std::size_t nObj;
  const double* valores;  // the points one after another
  std::size_t cuantos;    // the number of values
};

const std::vector<FrenteCalculado>& frentesCalculados();

}  // namespace microag
