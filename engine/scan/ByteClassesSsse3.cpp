// The scan with 16-byte vectors, for processors with SSSE3 (its byte
// shuffle looks the nibbles up).
#include "scan/ByteClasses.h"
#include "scan/ByteClassesRules.h"
#include "scan/TargetIsa.h"

#include <cstdint>
#include <tmmintrin.h>

QUORVEL_TARGET_BEGIN("ssse3")

namespace ByteClasses::Ssse3 {

struct V {
  static constexpr unsigned Width = 16;
  __m128i X;
  using TTable = V;

  static V Load(const char* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
  static V Table(const uint8_t* t) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(t))};
  }
  static V Lookup(V table, V index) { return {_mm_shuffle_epi8(table.X, index.X)}; }
  V LowNibble() const { return {_mm_and_si128(X, _mm_set1_epi8(0x0F))}; }
  V HighNibble() const { return {_mm_and_si128(_mm_srli_epi16(X, 4), _mm_set1_epi8(0x0F))}; }
  V And(V other) const { return {_mm_and_si128(X, other.X)}; }
  V Or(V other) const { return {_mm_or_si128(X, other.X)}; }
  V Equals(char c) const { return {_mm_cmpeq_epi8(X, _mm_set1_epi8(c))}; }
  V NoneOf(uint8_t bits) const {
    return {_mm_cmpeq_epi8(_mm_and_si128(X, _mm_set1_epi8(static_cast<char>(bits))),
                           _mm_setzero_si128())};
  }
  // Saturating addition takes every byte at least value to 80 or above.
  V AtLeast(uint8_t value) const {
    return {_mm_adds_epu8(X, _mm_set1_epi8(static_cast<char>(0x80 - value)))};
  }
  // A 16-bit shift carries the low byte's bits into the high byte, but
  // never into a top bit.
  V LowBit() const { return {_mm_slli_epi16(X, 7)}; }
  uint32_t Mask() const { return static_cast<uint32_t>(_mm_movemask_epi8(X)); }
};

#include "scan/ByteClassesScan.h"

} // namespace ByteClasses::Ssse3

QUORVEL_TARGET_END
