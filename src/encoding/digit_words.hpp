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

// A chromosome's digits read in order as words of bits, the first digit of a
// word its lowest bit: the Gray digits as they are, or, with Binary, the
// binary digits of the whole-chromosome Gray step (each the parity of every
// Gray digit up to it, for a chromosome whose first digit is 0 or 1). Each
// digit is gathered once, 16 at a time from the digits below blockEnd (the
// last 16 of them where fewer are left, so that nothing past blockEnd is
// read), one by one beyond.
template <bool Binary>
class DigitStream {
 public:
  DigitStream(const int* digits, int blockEnd) : digits_(digits), blockEnd_(blockEnd) {}

  // The next count digits, count from 0 to 56.
  std::uint64_t take(int count) {
    while (have_ < count) {
      fill();
    }
    const std::uint64_t word = pending_ & ((std::uint64_t{1} << count) - 1);
    pending_ >>= count;
    have_ -= count;
    return word;
  }

  // Passes over the next count digits (0 or more) without reading them; for
  // Gray digits only, since the binary ones depend on every digit before.
  void skip(int count) {
    static_assert(!Binary, "binary digits depend on the digits passed over");
    if (count < have_) {
      pending_ >>= count;
      have_ -= count;
      return;
    }
    next_ += count - have_;
    pending_ = 0;
    have_ = 0;
  }

 private:
  // Gathers at least one more digit and at most as many as keep have_ at
  // most 64.
  void fill() {
#if defined(__SSE2__)
    if (next_ < blockEnd_ && blockEnd_ >= 16) {
      const int at = next_ + 16 <= blockEnd_ ? next_ : blockEnd_ - 16;
      const int fresh = at + 16 - next_;
      const int room = 64 - have_;
      const int count = fresh < room ? fresh : room;
      const std::uint64_t mask = (std::uint64_t{1} << count) - 1;  // count is at most 16
      std::uint64_t bits = ones(digits_ + at, 16, 16) >> (next_ - at) & mask;
      if (Binary) {
        bits ^= bits << 1;
        bits ^= bits << 2;
        bits ^= bits << 4;
        bits ^= bits << 8;
        bits = (bits ^ (std::uint64_t{0} - carry_)) & mask;
        carry_ = bits >> (count - 1) & 1;
      }
      pending_ |= bits << have_;
      next_ += count;
      have_ += count;
      return;
    }
#endif
    std::uint64_t bit = digits_[next_] == 1 ? 1 : 0;
    if (Binary) {
      bit ^= carry_;
      carry_ = bit;
    }
    pending_ |= bit << have_;
    ++next_;
    ++have_;
  }

  const int* digits_;
  int blockEnd_;
  int next_ = 0;               // the first digit not gathered
  std::uint64_t pending_ = 0;  // gathered digits not taken, the next lowest
  int have_ = 0;               // how many
  std::uint64_t carry_ = 0;    // Binary: the binary digit before next_
};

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
