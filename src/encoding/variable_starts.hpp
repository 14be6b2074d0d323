// The first digit of each variable in turn, and the digit-level helpers of
// the operators that handle a chromosome one variable at a time.
#pragma once

#include <algorithm>

#include <microag/encoding/Representacion.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace microag {

// The first digit of the variables a run of trials reaches, v rising.
class VariableStarts {
 public:
  explicit VariableStarts(const Representacion& r) : bitsVar_(r.bitsVar) {}

  // The first digit of variable v, v rising (or the same) from call to call.
  int at(int v) {
    for (; next_ < v; ++next_) {
      start_ += bitsVar_[next_];
    }
    return start_;
  }

 private:
  const int* bitsVar_;
  int next_ = 0;  // the variable whose first digit is start_
  int start_ = 0;
};

// Whether the count digits of a and b are all equal; four at a time with
// SSE2.
inline bool sameDigits(const int* a, const int* b, int count) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 4 <= count; j += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) != 0xffff) {
      return false;
    }
  }
#endif
  return std::equal(a + j, a + std::max(count, j), b + j);
}

// Exchanges the count digits of a and b; four at a time with SSE2.
inline void swapDigits(int* a, int* b, int count) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 4 <= count; j += 4) {
    auto* x = reinterpret_cast<__m128i*>(a + j);
    auto* y = reinterpret_cast<__m128i*>(b + j);
    const __m128i first = _mm_loadu_si128(x);
    _mm_storeu_si128(x, _mm_loadu_si128(y));
    _mm_storeu_si128(y, first);
  }
#endif
  for (; j < count; ++j) {
    std::swap(a[j], b[j]);
  }
}

}  // namespace microag
