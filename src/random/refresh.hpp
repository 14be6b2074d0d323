// The refresh of the lag table (advance_random) by each of its paths: the
// same doubles from plain code, from SSE2 (two entries at a time) or from AVX
// (four), the fastest that the build and the processor have being the one
// used. A refresh can also tell which new entries pass against a threshold.
#pragma once

#include <cstdint>

namespace microag::refresh {

enum class Path { scalar, sse2, avx };

// Whether this build and this processor have the path.
bool available(Path path);

// One refresh of the table by the path (the plain one where it is not
// available), counted in trials::refreshes. Returns bit j set where the new
// entry j is at most the threshold, for j up to 54.
std::uint64_t run(Path path, double threshold);

// The same by the fastest path.
std::uint64_t passing(double threshold);

}  // namespace microag::refresh
