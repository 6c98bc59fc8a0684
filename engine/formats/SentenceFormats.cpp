#include "formats/SentenceFormats.h"

#include "formats/JsonText.h"
#include "scan/Isa.h"
#include "scan/TargetIsa.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SentenceFormats {
namespace {

// The bytes of 64 that need a look in JSON, as a bit each: « " », « \\ »,
// 00-1F and 80-FF (which are at most 1F as signed bytes).
#if defined(__SSE2__)
[[gnu::always_inline]] inline uint64_t OddBits(__m128i x) {
  const __m128i odd = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))),
      _mm_cmpgt_epi8(_mm_set1_epi8(0x20), x));
  return static_cast<uint32_t>(_mm_movemask_epi8(odd));
}

struct TScanSse2 {
  static uint64_t Copy64(char* out, const char* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), x);
      bits |= OddBits(x) << (16 * i);
    }
    return bits;
  }
};
#endif

// Without vectors, a byte at a time.
struct TScanBytes {
  static uint64_t Copy64(char* out, const char* p) {
    std::memcpy(out, p, 64);
    uint64_t bits = 0;
    for (unsigned i = 0; i < 64; ++i) {
      const unsigned char b = static_cast<unsigned char>(p[i]);
      if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') bits |= uint64_t{1} << i;
    }
    return bits;
  }
};

// The two digits of each number below 100.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// x / 100 for every x below 10000, without a division.
[[gnu::always_inline]] inline uint32_t Hundreds(uint32_t x) {
  return x * 5243 >> 19;
}

// The four digits of four (below 10000), leading zeros included, at out.
[[gnu::always_inline]] inline void WriteFour(char* out, uint32_t four) {
  const uint32_t high = Hundreds(four);
  std::memcpy(out, &DigitPairs[2 * high], 2);
  std::memcpy(out + 2, &DigitPairs[2 * (four - 100 * high)], 2);
}

// value's decimal digits, ending just before end; returns where they begin.
// Four digits a step; offsets and line numbers mostly fit 32 bits, whose
// arithmetic is cheaper.
template <typename T> [[gnu::always_inline]] inline char* DigitsBefore(char* end, T value) {
  while (value >= 10000) {
    end -= 4;
    WriteFour(end, static_cast<uint32_t>(value % 10000));
    value /= 10000;
  }
  auto rest = static_cast<uint32_t>(value);
  if (rest >= 100) {
    const uint32_t high = Hundreds(rest);
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * (rest - 100 * high)], 2);
    rest = high;
  }
  if (rest >= 10) {
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * rest], 2);
  } else {
    *--end = static_cast<char>('0' + rest);
  }
  return end;
}

} // namespace

char* WritePlain(char* out, std::string_view sentence, bool mayHoldLineEnds) {
  std::memcpy(out, sentence.data(), sentence.size());
  if (mayHoldLineEnds)
    std::replace_if(
        out, out + sentence.size(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  out += sentence.size();
  *out++ = '\n';
  return out;
}

void AppendPlain(std::string& out, std::string_view sentence, bool mayHoldLineEnds) {
  const size_t at = out.size();
  out.resize(at + PlainRoom(sentence.size()));
  out.resize(
      static_cast<size_t>(WritePlain(out.data() + at, sentence, mayHoldLineEnds) - out.data()));
}

TJsonTextWriter JsonTextWriter() {
  return Isa::Kernels().WriteJsonText;
}

char* WriteJsonText(char* out, std::string_view text, size_t readable) {
  return JsonTextWriter()(out, text.data(), text.size(), readable);
}

char* WriteJsonText(char* out, std::string_view text) {
  return WriteJsonText(out, text, text.size());
}

void AppendJsonText(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + JsonTextRoom(text.size()));
  out.resize(static_cast<size_t>(WriteJsonText(out.data() + at, text) - out.data()));
}

char* WriteNumber(char* out, uint64_t value) {
  // Written at the end of a buffer without counting the digits first, then
  // moved to the front as twenty bytes whatever their number: out has room
  // for them, and what follows the digits is written over next.
  char buffer[40];
  char* const end = buffer + 20;
  const char* begin = value <= UINT32_MAX ? DigitsBefore(end, static_cast<uint32_t>(value))
                                          : DigitsBefore(end, value);
  std::memcpy(out, begin, 20);
  return out + (end - begin);
}

char* TNumberWriter::Write(char* out, uint64_t value) {
  if (value < 10000) return WriteNumber(out, value);
  const uint64_t high = value / 10000;
  if (FHighSize == 0 || high != FHigh) {
    FHigh = high;
    FHighSize = static_cast<size_t>(WriteNumber(FHighDigits, high) - FHighDigits);
  }
  std::memcpy(out, FHighDigits, sizeof FHighDigits);
  out += FHighSize;
  WriteFour(out, static_cast<uint32_t>(value - high * 10000));
  return out + 4;
}

char* WriteJsonlTail(char* out, TNumberWriter& numbers, uint64_t start, uint64_t end,
                     std::string_view text, size_t readable, TJsonTextWriter write) {
  auto literal = [&](std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    out += s.size();
  };
  literal(", \"start\": ");
  out = numbers.Write(out, start);
  literal(", \"end\": ");
  out = numbers.Write(out, end);
  literal(", \"text\": \"");
  out = write(out, text.data(), text.size(), readable);
  literal("\"}\n");
  return out;
}

std::string JsonlHead(std::string_view fileName) {
  std::string head = "{\"file\": \"";
  AppendJsonText(head, fileName);
  head += "\", \"line\": ";
  return head;
}

// The kernels of the plain rows (scan/Isa.h): SSE2 for the SSSE3 row, as
// every x86-64 processor has it, and bytes.
#if QUORVEL_X86
namespace Ssse3 {
char* WriteJsonText(char* out, const char* text, size_t size, size_t readable) {
#if defined(__SSE2__)
  return TJsonText<TScanSse2>::Write(out, text, size, readable);
#else
  return TJsonText<TScanBytes>::Write(out, text, size, readable);
#endif
}
} // namespace Ssse3
#endif
namespace Bytes {
char* WriteJsonText(char* out, const char* text, size_t size, size_t readable) {
  return TJsonText<TScanBytes>::Write(out, text, size, readable);
}
} // namespace Bytes

} // namespace SentenceFormats
