#include <microag/encoding/real_variation.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>

namespace microag {

namespace {

// The spread factor of SBX for a uniform draw u, where alpha bounds the
// children to the variable's range.
double spread(double u, double alpha, double eta) {
  const double exponent = 1.0 / (eta + 1.0);
  if (u <= 1.0 / alpha) {
    return std::pow(u * alpha, exponent);
  }
  return std::pow(1.0 / (2.0 - u * alpha), exponent);
}

double alphaFor(double beta, double eta) {
  return 2.0 - std::pow(beta, -(eta + 1.0));
}

bool usable(double value, double low, double high) {
  return std::isfinite(value) && std::isfinite(low) && std::isfinite(high) && high > low;
}

// The digit sum of the variable's value: 0 to base^digits - 1 read as the
// share of the range, least significant digit first into `digits`.
void writeDigits(double share, int base, int count, int* digits) {
  const double divisor = std::pow(static_cast<double>(base), static_cast<double>(count)) - 1.0;
  constexpr double exact = 9007199254740992.0;  // 2^53
  if (divisor < exact) {
    auto sum = static_cast<std::uint64_t>(std::llround(share * divisor));
    const auto b = static_cast<std::uint64_t>(base);
    for (int j = 0; j < count; ++j) {
      digits[j] = static_cast<int>(sum % b);
      sum /= b;
    }
    return;
  }
  // Beyond a double's exact integers: the most significant digits of the
  // share, the rest 0.
  double rest = share;
  for (int j = count - 1; j >= 0; --j) {
    rest *= base;
    const double d = std::min(std::floor(rest), static_cast<double>(base - 1));
    digits[j] = static_cast<int>(d);
    rest -= d;
  }
}

// 10^precision as std::pow gives it, from a table for the usual precisions:
// encodeAll needs it for every variable it writes.
double powerOfTen(int precision) {
  static const std::array<double, 23> table = [] {
    std::array<double, 23> powers{};
    for (std::size_t k = 0; k < powers.size(); ++k) {
      powers[k] = std::pow(10.0, static_cast<double>(k));
    }
    return powers;
  }();
  if (precision >= 0 && precision < static_cast<int>(table.size())) {
    return table[static_cast<std::size_t>(precision)];
  }
  return std::pow(10.0, static_cast<double>(precision));
}

}  // namespace

void simulatedBinaryCrossover(double* a, double* b, const double* linf, const double* lsup, int n,
                              double eta) {
  for (int i = 0; i < n; ++i) {
    if (flip(0.5f) != 1) {
      continue;
    }
    const double low = linf[i];
    const double high = lsup[i];
    if (!usable(a[i], low, high) || !usable(b[i], low, high) || std::fabs(a[i] - b[i]) <= 1e-14) {
      continue;
    }
    const double y1 = std::min(a[i], b[i]);
    const double y2 = std::max(a[i], b[i]);
    const double u = randomperc();
    const double c1 =
        0.5 *
        ((y1 + y2) - spread(u, alphaFor(1.0 + 2.0 * (y1 - low) / (y2 - y1), eta), eta) * (y2 - y1));
    const double c2 =
        0.5 * ((y1 + y2) +
               spread(u, alphaFor(1.0 + 2.0 * (high - y2) / (y2 - y1), eta), eta) * (y2 - y1));
    const double first = std::clamp(c1, low, high);
    const double second = std::clamp(c2, low, high);
    if (flip(0.5f) == 1) {
      a[i] = second;
      b[i] = first;
    } else {
      a[i] = first;
      b[i] = second;
    }
  }
}

int polynomialMutation(double* x, const double* linf, const double* lsup, int n, float p,
                       double eta) {
  int moved = 0;
  const double exponent = 1.0 / (eta + 1.0);
  for (int i = 0; i < n; ++i) {
    if (flip(p) != 1) {
      continue;
    }
    const double low = linf[i];
    const double high = lsup[i];
    if (!usable(x[i], low, high)) {
      continue;
    }
    const double range = high - low;
    const double u = randomperc();
    double delta = 0.0;
    if (u <= 0.5) {
      const double rest = 1.0 - (x[i] - low) / range;
      const double value = 2.0 * u + (1.0 - 2.0 * u) * std::pow(rest, eta + 1.0);
      delta = std::pow(value, exponent) - 1.0;
    } else {
      const double rest = 1.0 - (high - x[i]) / range;
      const double value = 2.0 * (1.0 - u) + 2.0 * (u - 0.5) * std::pow(rest, eta + 1.0);
      delta = 1.0 - std::pow(value, exponent);
    }
    x[i] = std::clamp(x[i] + delta * range, low, high);
    ++moved;
  }
  return moved;
}

int encodeAll(const Representacion& r, const double* values, int* cromosoma) {
  const auto nBits = static_cast<std::size_t>(r.nBits);
  const bool wholeGray = r.base == 2 && r.modoGray != GrayMode::perVariable;
  // The plain digits of every variable: a kept variable's as the chromosome
  // gives them (its binary digits under the whole-chromosome Gray code, which
  // a change before it would otherwise move), the others from their values.
  // Scratch kept between calls: this runs for every child that polynomial
  // mutation or SBX changes.
  thread_local std::vector<int> plain;
  thread_local std::vector<char> kept;
  thread_local std::vector<int> coded;
  plain.assign(cromosoma, cromosoma + nBits);
  if (wholeGray) {
    for (std::size_t i = 0; i < nBits; ++i) {
      const int gray = cromosoma[i] == 1 ? 1 : 0;
      plain[i] = i == 0 ? gray : plain[i - 1] ^ gray;
    }
  }
  kept.assign(static_cast<std::size_t>(r.ngenes), 0);
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int count = r.bitsVar[v];
    const double low = r.linf[v];
    const double high = r.lsup[v];
    if (count == 0 || !usable(values[v], low, high)) {
      kept[static_cast<std::size_t>(v)] = 1;
    } else {
      const double scale = powerOfTen(r.precision[v]);
      const double rounded =
          std::isfinite(scale) ? std::round(values[v] * scale) / scale : values[v];
      const double share = std::clamp((rounded - low) / (high - low), 0.0, 1.0);
      writeDigits(share, r.base, count, plain.data() + start);
    }
    start += count;
  }
  // The digits to write: the Gray code of the plain digits where base 2 has
  // one, over the whole chromosome (lowest position first: g[0] = b[0], g[i] =
  // b[i] XOR b[i-1]) or per variable (most significant first: g[k-1] =
  // b[k-1], g[j] = b[j] XOR b[j+1]; a kept variable's digits stay).
  coded = plain;
  if (wholeGray) {
    for (std::size_t i = 1; i < nBits; ++i) {
      coded[i] = plain[i] ^ plain[i - 1];
    }
  } else if (r.base == 2) {
    start = 0;
    for (int v = 0; v < r.ngenes; ++v) {
      const int count = r.bitsVar[v];
      if (kept[static_cast<std::size_t>(v)] == 0) {
        for (int j = 0; j + 1 < count; ++j) {
          const auto i = static_cast<std::size_t>(start + j);
          coded[i] = plain[i] ^ plain[i + 1];
        }
      }
      start += count;
    }
  }
  int changed = 0;
  for (std::size_t i = 0; i < nBits; ++i) {
    changed += cromosoma[i] != coded[i] ? 1 : 0;
    cromosoma[i] = coded[i];
  }
  return changed;
}

}  // namespace microag
