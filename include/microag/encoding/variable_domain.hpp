// What a decoded variable stands for. The digits always encode a real value
// within the variable's bounds; a whole-number variable over [low, high] is
// encoded over [low - 0.5, high + 0.5] and stands for that value rounded to
// the nearest whole number, and a choice of K values is encoded as such a
// whole number from 0 to K - 1, its index. The variations that move values
// (SBX, polynomial mutation) round whole numbers and leave choices alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace microag {

struct VariableDomain {
  enum class Kind { real, integer, choice };
  Kind kind = Kind::real;
  // integer: the least and greatest whole values; choice: 0 and K - 1.
  double low = 0.0;
  double high = 0.0;
  // choice: what each index stands for (its own index for a choice of labels).
  std::vector<double> values;
};

// The value a decoded real stands for in its domain: itself, the nearest
// whole number within [low, high], or the value of the nearest index.
inline double domainValue(const VariableDomain& d, double decoded) {
  if (d.kind == VariableDomain::Kind::real) {
    return decoded;
  }
  const double whole = std::min(d.high, std::max(d.low, std::floor(decoded + 0.5)));
  if (d.kind == VariableDomain::Kind::integer) {
    return whole;
  }
  return d.values[static_cast<std::size_t>(whole)];
}

}  // namespace microag
