// The reference fronts computed by microag-generate-fronts and shipped as the
// data files in fronts/, built into the library (embed_fronts.cmake).
#pragma once

#include <cstddef>
#include <vector>

namespace microag {

struct ComputedFront {
  const char* problem;
  const char* origin;  // the file's first line: how the front was computed
  std::size_t nObj;
  const double* values;  // the points one after another
  std::size_t howMany;   // the number of values
};

const std::vector<ComputedFront>& computedFronts();

}  // namespace microag
