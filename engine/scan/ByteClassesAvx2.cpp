// The scan with 32-byte vectors, for processors with AVX2.
#include "scan/ByteClasses.h"
#include "scan/ByteClassesRules.h"
#include "scan/TargetIsa.h"

#include <cstdint>
#include <immintrin.h>

QUORVEL_TARGET_BEGIN("avx2")

namespace ByteClasses::Avx2 {

struct V {
  static constexpr unsigned Width = 32;
  __m256i X;
  using TTable = V;

  static V Load(const char* p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))}; }
  static V Table(const uint8_t* t) {
    return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)))};
  }
  static V Lookup(V table, V index) { return {_mm256_shuffle_epi8(table.X, index.X)}; }
  V LowNibble() const { return {_mm256_and_si256(X, _mm256_set1_epi8(0x0F))}; }
  V HighNibble() const {
    return {_mm256_and_si256(_mm256_srli_epi16(X, 4), _mm256_set1_epi8(0x0F))};
  }
  V And(V other) const { return {_mm256_and_si256(X, other.X)}; }
  V Or(V other) const { return {_mm256_or_si256(X, other.X)}; }
  V Equals(char c) const { return {_mm256_cmpeq_epi8(X, _mm256_set1_epi8(c))}; }
  V NoneOf(uint8_t bits) const {
    return {_mm256_cmpeq_epi8(_mm256_and_si256(X, _mm256_set1_epi8(static_cast<char>(bits))),
                              _mm256_setzero_si256())};
  }
  // Saturating addition takes every byte at least value to 80 or above.
  V AtLeast(uint8_t value) const {
    return {_mm256_adds_epu8(X, _mm256_set1_epi8(static_cast<char>(0x80 - value)))};
  }
  // A 16-bit shift carries the low byte's bits into the high byte, but
  // never into a top bit.
  V LowBit() const { return {_mm256_slli_epi16(X, 7)}; }
  uint32_t Mask() const { return static_cast<uint32_t>(_mm256_movemask_epi8(X)); }
};

#include "scan/ByteClassesScan.h"

} // namespace ByteClasses::Avx2

QUORVEL_TARGET_END
