// Trials flip(p) one after another on the lag table, as calls of flip would
// make them, without a call per trial: which table values pass is found
// sixteen at a time and kept for the rest of the table, so that the trials
// after a success (and after what its handler draws) start from what is
// known.
#pragma once

#include <cstdint>

#include <microag/random/random.hpp>
#include "random/refresh.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace microag::trials {

// The refreshes of the table (advance_random calls) since the process
// started.
extern std::uint64_t refreshes;

// Bit k set where oldrand[at + k] is at most the threshold, for k below 16;
// at is at most 39.
inline std::uint32_t passingBits(int at, double threshold) {
  const double* t = oldrand + at;
#if defined(__SSE2__)
  const __m128d limit = _mm_set1_pd(threshold);
  const auto pair = [&](int k) {
    return _mm_castpd_si128(_mm_cmple_pd(_mm_loadu_pd(t + k), limit));
  };
  // Each comparison gives two equal 32-bit halves per value; the packs keep
  // one byte per value, in order.
  const __m128i first =
      _mm_packs_epi16(_mm_packs_epi32(pair(0), pair(2)), _mm_packs_epi32(pair(4), pair(6)));
  const __m128i second =
      _mm_packs_epi16(_mm_packs_epi32(pair(8), pair(10)), _mm_packs_epi32(pair(12), pair(14)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(first, second)));
#else
  std::uint32_t bits = 0;
  for (int k = 0; k < 16; ++k) {
    bits |= static_cast<std::uint32_t>(t[k] <= threshold ? 1 : 0) << k;
  }
  return bits;
#endif
}

// The low `count` bits set, count from 0 to 63.
inline std::uint64_t lowBits(int count) {
  return (std::uint64_t{1} << count) - 1;
}

// Bit k set where entry k passes, for k from `from` to end - 1 (from below
// end, end at most 55); the others clear.
inline std::uint64_t passingEntries(int from, int end, double threshold) {
  std::uint64_t bits = 0;
  for (int at = from; at < end; at += 16) {
    const int block = at < 39 ? at : 39;  // the last sixteen at the table's end
    bits |= static_cast<std::uint64_t>(passingBits(block, threshold)) << block;
  }
  return bits & lowBits(end) & ~lowBits(from);
}

inline int lowestBit(std::uint64_t x) {
#if defined(__GNUC__)
  return __builtin_ctzll(x);
#else
  int k = 0;
  for (; (x & 1) == 0; x >>= 1) {
    ++k;
  }
  return k;
#endif
}

// Up to howMany trials with the threshold's p, in order. At each success
// onSuccess(trial) is called with the trial's index from 0; it may draw, and
// returns true to go on with the next trial or false to stop there. Returns
// the index of the trial it stopped at, or howMany.
template <typename OnSuccess>
int run(int howMany, const FlipThreshold& threshold, OnSuccess onSuccess) {
  int trial = 0;
  while (trial < howMany) {
    // The trials read the table entries after jrand up to entry 54, then
    // the refreshed table from entry 1, as randomperc hands them out. A
    // refresh made here compares its new entries as it makes them.
    std::uint64_t passing = 0;  // bit k: entry k passes, for k below known
    int known = jrand + 1;
    if (jrand >= 54) {
      jrand = 0;
      passing = refresh::passing(threshold.value);
      known = 55;
    }
    const std::uint64_t table = refreshes;
    int from = jrand + 1;
    int end = howMany - trial < 55 - from ? from + howMany - trial : 55;
    for (;;) {
      if (end > known) {
        passing |= passingEntries(known, end, threshold.value);
        known = end;
      }
      const std::uint64_t window = passing & lowBits(end) & ~lowBits(from);
      if (window == 0) {
        trial += end - from;
        jrand = end - 1;
        break;
      }
      const int k = lowestBit(window);
      trial += k - from;
      jrand = k;
      if (!onSuccess(trial)) {
        return trial;
      }
      ++trial;
      if (trial >= howMany || refreshes != table) {
        break;
      }
      // What onSuccess drew moves the trials left further into the table.
      from = jrand + 1;
      end = howMany - trial < 55 - from ? from + howMany - trial : 55;
    }
  }
  return trial;
}

}  // namespace microag::trials
