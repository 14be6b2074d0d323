// Base-2 digits, one int each, gathered into machine words, and the Gray
// steps done on a word by shifts and exclusive ors. A digit counts as a set
// bit exactly when it is 1, as the digit-by-digit Gray step reads it.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace microag::digitWords {

// The low `count` bits set, count from 0 to 64.
inline std::uint64_t lowBits(int count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Bit j set where digits[j] is 1, for j from 0 to 15.
inline std::uint64_t sixteenOnes(const int* digits) {
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi32(1);
  const auto block = [&](int at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + at)), one);
  };
  const __m128i low = _mm_packs_epi32(block(0), block(4));
  const __m128i high = _mm_packs_epi32(block(8), block(12));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
#else
  std::uint64_t word = 0;
  for (int j = 0; j < 16; ++j) {
    word |= static_cast<std::uint64_t>(digits[j] == 1 ? 1 : 0) << j;
  }
  return word;
#endif
}

// Bit j set where digits[j] is 1, for j below count (0 to 64). Blocks may
// read digits up to readable (at least count), never further; the bits of
// digits from count on are cleared.
inline std::uint64_t ones(const int* digits, int count, int readable) {
  std::uint64_t word = 0;
  int j = 0;
#if defined(__SSE2__)
  for (; j < count && j + 16 <= readable; j += 16) {
    word |= sixteenOnes(digits + j) << j;
  }
  const __m128i one = _mm_set1_epi32(1);
  const auto block = [&](int at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + at)), one);
  };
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

// Writes bit j of `bits` as digit j (0 or 1), for j below count (0 to 64);
// returns the number of digits that changed. Four digits at a time with
// SSE2: each lane's bit of the nibble picked by its mask.
inline int writeBits(std::uint64_t bits, int count, int* digits) {
  int changed = 0;
  int j = 0;
#if defined(__SSE2__)
  const __m128i lanes = _mm_setr_epi32(1, 2, 4, 8);
  const __m128i one = _mm_set1_epi32(1);
  __m128i same = _mm_setzero_si128();  // per lane, minus the digits that stayed
  for (; j + 4 <= count; j += 4) {
    const __m128i nibble = _mm_set1_epi32(static_cast<int>((bits >> j) & 15));
    const __m128i digit = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(nibble, lanes), lanes), one);
    auto* at = reinterpret_cast<__m128i*>(digits + j);
    same = _mm_add_epi32(same, _mm_cmpeq_epi32(_mm_loadu_si128(at), digit));
    _mm_storeu_si128(at, digit);
  }
  same = _mm_add_epi32(same, _mm_shuffle_epi32(same, _MM_SHUFFLE(1, 0, 3, 2)));
  same = _mm_add_epi32(same, _mm_shuffle_epi32(same, _MM_SHUFFLE(2, 3, 0, 1)));
  changed = j + _mm_cvtsi128_si32(same);
#endif
  for (; j < count; ++j) {
    const auto digit = static_cast<int>((bits >> j) & 1);
    changed += digits[j] != digit ? 1 : 0;
    digits[j] = digit;
  }
  return changed;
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

// Eight bytes as a word, the first byte its lowest, and back: a plain move
// where the machine orders a word's bytes so.
inline std::uint64_t loadWord(const unsigned char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

inline void storeWord(unsigned char* bytes, std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  std::memcpy(bytes, &word, sizeof word);
}

// The digits of a chromosome of at most kMaxDigits digits as bits, digit i
// bit i % 8 of byte i / 8, set where it is 1: the Gray digits as they are,
// or, after binary(), the binary digits of the whole-chromosome Gray step
// (each the parity of every Gray digit up to it, for a chromosome whose first
// digit is 0 or 1), or after fromAbove() the parities that give the
// per-variable Gray code's binary digits. Gathered 16 digits at a time, the last 16 again where
// fewer are left, so that nothing past the chromosome is read; any run of
// digits is then one load and a shift away.
class DigitBits {
 public:
  static constexpr int kMaxDigits = 4096;

  // count from 0 to kMaxDigits.
  DigitBits(const int* digits, int count) : count_(count) {
    int at = 0;
    for (; at + 16 <= count; at += 16) {
      putSixteen(at, sixteenOnes(digits + at));
    }
    // The bytes from here on that binary() and take() read, up to byte
    // count / 8 + 8 (at most 10 of them), 0 but for the last digits.
    storeWord(bytes_ + at / 8, 0);
    storeWord(bytes_ + at / 8 + 8, 0);
    if (at < count) {
      putSixteen(at, count >= 16 ? sixteenOnes(digits + count - 16) >> (at + 16 - count)
                                 : ones(digits + at, count - at, count - at));
    }
  }

  // The Gray step from the lowest position up, a word of 64 digits at a time.
  void binary() {
    std::uint64_t carry = 0;  // every bit the binary digit before the word
    for (int at = 0; at < count_; at += 64) {
      unsigned char* bytes = bytes_ + at / 8;
      const std::uint64_t word = parityFromBelow(loadWord(bytes)) ^ carry;
      storeWord(bytes, word);
      carry = std::uint64_t{0} - (word >> 63);
    }
  }

  // The per-variable Gray step from the highest position down, over the
  // whole chromosome: bit i becomes the parity of digits i to the last. The
  // binary digits of a variable's own reflected Gray code from digit s to
  // s + k - 1 are then those bits, each complemented by the bit at s + k.
  void fromAbove() {
    std::uint64_t carry = 0;  // every bit the parity of the digits above the word
    for (int at = (count_ - 1) / 64 * 64; at >= 0; at -= 64) {
      unsigned char* bytes = bytes_ + at / 8;
      const std::uint64_t word = parityFromAbove(loadWord(bytes)) ^ carry;
      storeWord(bytes, word);
      carry = std::uint64_t{0} - (word & 1);
    }
  }

  // The count digits (0 to 57) from digit at, at + count at most one past
  // the chromosome's length (a bit 0 there), as a word: digit at is its
  // lowest bit.
  std::uint64_t take(int at, int count) const {
    return window(at) & ((std::uint64_t{1} << count) - 1);
  }

  // The digits from at on, as many as a word holds (57 at least): digit at
  // is its lowest bit, and the bits past the chromosome's length are not
  // given.
  std::uint64_t window(int at) const {
    const auto position = static_cast<unsigned>(at);
    return loadWord(bytes_ + position / 8) >> (position % 8);
  }

 private:
  // The 16 bits of `bits` as the digits from at, a multiple of 16.
  void putSixteen(int at, std::uint64_t bits) {
    bytes_[at / 8] = static_cast<unsigned char>(bits & 0xff);
    bytes_[at / 8 + 1] = static_cast<unsigned char>(bits >> 8);
  }

  int count_;
  // The digits' bytes and the 8 after them that take() reads (those of the
  // last word of binary() within them), and the rest of the 16 bytes that
  // the constructor clears.
  unsigned char bytes_[kMaxDigits / 8 + 16];
};

}  // namespace microag::digitWords
