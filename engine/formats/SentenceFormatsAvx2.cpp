// The jsonl text with 32-byte vectors, for processors with AVX2.
#include "formats/SentenceFormats.h"
#include "scan/TargetIsa.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <vector>

// JsonText.h comes after this line and the standard headers before it, so only the former falls
// within the avx2 region; keep that order when adding an include.
QUORVEL_TARGET_BEGIN("avx2")

#include "formats/JsonText.h"

namespace SentenceFormats::Avx2 {
namespace {

struct TScan {
  // Reads and writes 32 bytes whatever it finds, so both buffers need that room. Bit n of the
  // result flags byte n: ab"c sets bit 2.
  static uint32_t Copy32(char* out, const char* p) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), x);
    const __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('"')),
                                          _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\\')));
    // 00-1F, and 80-FF, which are below 20 as signed bytes.
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(marks, _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), x))));
  }
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  static uint64_t Copy64(char* out, const char* p) {
    return Copy32(out, p) | uint64_t{Copy32(out + 32, p + 32)} << 32;
  }
};

} // namespace

char* WriteJsonText(char* out, const char* text, size_t size, size_t readable) {
  return TJsonText<TScan>::Write(out, text, size, readable);
}

} // namespace SentenceFormats::Avx2

QUORVEL_TARGET_END
