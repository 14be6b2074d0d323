// Base-2 digits, one int each, gathered into machine words, and the Gray
// steps done on a word by shifts and exclusive ors. A digit counts as a set
// bit exactly when it is 1, as the digit-by-digit Gray step reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace microag::digitWords {

// The low `count` bits set, count from 0 to 64.
inline std::uint64_t lowBits(int count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Bit j set where digits[j] is 1, for j from 0 to 15. With SSE2 the ints
// are packed into bytes first: the signed saturations keep 1 as 1 and turn
// every other value into one that is not 1, so the bytes equal to 1 are the
// digits equal to 1.
inline std::uint64_t sixteenOnes(const int* digits) {
#if defined(__SSE2__)
  const auto block = [&](int at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + at));
  };
  const __m128i low = _mm_packs_epi32(block(0), block(4));
  const __m128i high = _mm_packs_epi32(block(8), block(12));
  const __m128i ones = _mm_cmpeq_epi8(_mm_packs_epi16(low, high), _mm_set1_epi8(1));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(ones));
#else
  std::uint64_t word = 0;
  for (int j = 0; j < 16; ++j) {
    word |= static_cast<std::uint64_t>(digits[j] == 1 ? 1 : 0) << j;
  }
  return word;
#endif
}

// Bit j set where digits[j] is 1, for j from 0 to 63.
inline std::uint64_t sixtyFourOnes(const int* digits) {
  return sixteenOnes(digits) | sixteenOnes(digits + 16) << 16 | sixteenOnes(digits + 32) << 32 |
         sixteenOnes(digits + 48) << 48;
}

// Bit j set where digits[j] is 1, for j below count (0 to 64). Blocks may
// read digits up to readable (at least count), never further; the bits of
// digits from count on are cleared.
inline std::uint64_t ones(const int* digits, int count, [[maybe_unused]] int readable) {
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

// The digits of a chromosome of any length as bits, digit i
// bit i % 8 of byte i / 8, set where it is 1: the Gray digits as they are,
// or, with Step::fromBelow, the binary digits of the whole-chromosome Gray
// step (each the parity of every Gray digit up to it, for a chromosome whose
// first digit is 0 or 1), or with Step::fromAbove the parities that give the
// per-variable Gray code's binary digits. Gathered 64 digits at a time and
// each word's step taken as it is gathered; the last word 16 digits at a
// time, the last 16 again where fewer are left, so that nothing past the
// chromosome is read. Any run of digits is then one load and a shift away.
// Up to kInlineDigits digits the words are held in the object itself; a
// longer chromosome's on the heap.
class DigitBits {
 public:
  static constexpr int kInlineDigits = 4096;

  enum class Step {
    none,
    // The Gray step from the lowest position up.
    fromBelow,
    // The per-variable Gray step from the highest position down, over the
    // whole chromosome: bit i becomes the parity of digits i to the last.
    // The binary digits of a variable's own reflected Gray code from digit s
    // to s + k - 1 are then those bits, each complemented by the bit at s + k.
    fromAbove,
  };

  DigitBits(const DigitBits&) = delete;
  DigitBits& operator=(const DigitBits&) = delete;

  // count 0 or more.
  DigitBits(const int* digits, int count, Step step) {
    const int words = (count + 63) / 64;
    if (count > kInlineDigits) {
      heap_ = std::make_unique<unsigned char[]>(8 * static_cast<std::size_t>(words) + 8);
      bytes_ = heap_.get();
    }
    // The word after the last, read by take() and window() near the end.
    storeWord(bytes_ + 8 * words, 0);
    std::uint64_t carry = 0;  // every bit the parity of the digits before the word
    if (step == Step::fromAbove) {
      for (int w = words - 1; w >= 0; --w) {
        const std::uint64_t word = parityFromAbove(gathered(digits, 64 * w, count)) ^ carry;
        storeWord(bytes_ + 8 * w, word);
        carry = std::uint64_t{0} - (word & 1);
      }
      return;
    }
    for (int w = 0; w < words; ++w) {
      std::uint64_t word = gathered(digits, 64 * w, count);
      if (step == Step::fromBelow) {
        word = parityFromBelow(word) ^ carry;
        carry = std::uint64_t{0} - (word >> 63);
      }
      storeWord(bytes_ + 8 * w, word);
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
    return window(position / 8, position % 8);
  }

  // window(8 * byte + shift), for shift from 0 to 7.
  std::uint64_t window(unsigned byte, unsigned shift) const {
    return loadWord(bytes_ + byte) >> shift;
  }

 private:
  // The digits from at, a multiple of 64 below count, up to 64 of them, 0
  // past count.
  static std::uint64_t gathered(const int* digits, int at, int count) {
    if (at + 64 <= count) {
      return sixtyFourOnes(digits + at);
    }
    if (count >= 64) {
      // The last 64 digits, those before at too.
      return sixtyFourOnes(digits + count - 64) >> (at + 64 - count);
    }
    std::uint64_t word = 0;
    int j = at;
    for (; j + 16 <= count; j += 16) {
      word |= sixteenOnes(digits + j) << (j - at);
    }
    if (j < count) {
      word |= (count >= 16 ? sixteenOnes(digits + count - 16) >> (j + 16 - count)
                           : ones(digits + j, count - j, count - j))
              << (j - at);
    }
    return word;
  }

  // The digits' words and the word after them, 0, that take() and window()
  // read near the end: in inline_, or in heap_ for a long chromosome.
  unsigned char inline_[kInlineDigits / 8 + 8];
  std::unique_ptr<unsigned char[]> heap_;
  unsigned char* bytes_ = inline_;
};

}  // namespace microag::digitWords
