// Base-2 digits, one int each, gathered into machine words, and the Gray
// steps done on a word by shifts and exclusive ors. A digit counts as a set
// bit exactly when it is 1, as the digit-by-digit Gray step reads it.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace microag::digitWords {

// The low `count` bits set, count from 0 to 64.
inline std::uint64_t lowBits(int count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Bit j set where digits[j] is 1, for j below count (0 to 64). Blocks may
// read digits up to readable (at least count), never further; the bits of
// digits from count on are cleared.
inline std::uint64_t ones(const int* digits, int count, int readable) {
  std::uint64_t word = 0;
  int j = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi32(1);
  const auto block = [&](int at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + at)), one);
  };
  for (; j < count && j + 16 <= readable; j += 16) {
    const __m128i low = _mm_packs_epi32(block(j), block(j + 4));
    const __m128i high = _mm_packs_epi32(block(j + 8), block(j + 12));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    word |= static_cast<std::uint64_t>(bits) << j;
  }
  for (; j < count && j + 4 <= readable; j += 4) {
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(block(j))));
    word |= static_cast<std::uint64_t>(bits) << j;
  }
#endif
  for (; j < count; ++j) {
    word |= static_cast<std::uint64_t>(digits[j] == 1 ? 1 : 0) << j;
  }
  return word & lowBits(count);
}

// Bit j becomes the parity of bits 0 to j: the Gray step from the lowest
// position up.
inline std::uint64_t parityFromBelow(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// Bit j becomes the parity of bits j and above: the Gray step from the
// highest position down.
inline std::uint64_t parityFromAbove(std::uint64_t x) {
  x ^= x >> 1;
  x ^= x >> 2;
  x ^= x >> 4;
  x ^= x >> 8;
  x ^= x >> 16;
  x ^= x >> 32;
  return x;
}

// The parity of all bits of x.
inline int parity(std::uint64_t x) {
  return static_cast<int>(parityFromAbove(x) & 1);
}

}  // namespace microag::digitWords
