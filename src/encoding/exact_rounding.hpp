// std::round and std::llround without a call of the library where the
// integer part of the value is exact in a double: the same results, since the
// integer part and the fraction it leaves are then exact.
#pragma once

#include <cmath>
#include <cstdint>

namespace microag {

// static_cast<std::uint64_t>(std::llround(x)): without the call where x is
// from 0 to below 2^53, elsewhere (a value that is not a number, say) by the
// call itself.
inline std::uint64_t roundedSum(double x) {
  if (!(x >= 0.0 && x < 9007199254740992.0)) {
    return static_cast<std::uint64_t>(std::llround(x));
  }
  auto sum = static_cast<std::uint64_t>(x);
  if (x - static_cast<double>(sum) >= 0.5) {
    ++sum;
  }
  return sum;
}

// std::round(y) (half away from zero): without the call where |y| is below
// 2^52, copysign keeping the sign of a zero; elsewhere (y already whole, or
// not finite) by the call itself.
inline double roundedValue(double y) {
  if (!(std::fabs(y) < 4503599627370496.0)) {
    return std::round(y);
  }
  double whole = static_cast<double>(static_cast<std::int64_t>(y));
  const double fraction = y - whole;
  if (fraction >= 0.5) {
    whole += 1.0;
  } else if (fraction <= -0.5) {
    whole -= 1.0;
  }
  return std::copysign(whole, y);
}

}  // namespace microag
