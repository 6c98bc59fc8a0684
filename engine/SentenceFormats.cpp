#include "SentenceFormats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name) {
  if (name == "seg") return TOutputFormat::Seg;
  if (name == "plain") return TOutputFormat::Plain;
  if (name == "jsonl") return TOutputFormat::Jsonl;
  return std::nullopt;
}

namespace SentenceFormats {
namespace {

// The length of the well-formed UTF-8 character at text[at], or 0.
size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF; // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F; // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return length;
}

// The bytes of 64 that need a look in JSON, as a bit each: « " », « \\ »,
// 00-1F and 80-FF (which are at most 1F as signed bytes).
#if defined(__SSE2__)
[[gnu::always_inline]] inline uint64_t OddBits(__m128i x) {
  const __m128i odd = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))),
      _mm_cmpgt_epi8(_mm_set1_epi8(0x20), x));
  return static_cast<uint32_t>(_mm_movemask_epi8(odd));
}

uint64_t OddBits64(const char* p) {
  const auto load = [p](int i) {
    return OddBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)));
  };
  return load(0) | load(1) << 16 | load(2) << 32 | load(3) << 48;
}
#endif

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline uint64_t OddBitsAvx2(const char* p) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('"')),
                                        _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\\')));
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_or_si256(marks, _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), x))));
}

[[gnu::target("avx2")]] size_t MarkAvx2(std::string_view block, uint64_t* bits) {
  size_t i = 0;
  for (; i + 64 <= block.size(); i += 64)
    bits[i / 64] = OddBitsAvx2(block.data() + i) | OddBitsAvx2(block.data() + i + 32) << 32;
  return i;
}
#endif

// Marks block's odd bytes in bits, 64 at a time as far as it can; returns
// how far it got.
size_t MarkWide(std::string_view block, uint64_t* bits) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return MarkAvx2(block, bits);
#endif
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 64 <= block.size(); i += 64) bits[i / 64] = OddBits64(block.data() + i);
#endif
  return i;
}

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

char* WriteJsonText(char* out, std::string_view text, const TOddBytes& odd, size_t at) {
  static constexpr char Hex[] = "0123456789abcdef";
  // Each stride copies 64 bytes at once, then goes on from the first odd
  // byte among them: most sentences hold none, and most odd bytes are a
  // quote or a well-formed character, so a sentence is a few strides.
  for (size_t i = 0; i < text.size();) {
    const size_t left = text.size() - i;
    uint64_t bits = odd.Window(at + i);
    if (at + i + 64 <= odd.Size()) {
      std::memcpy(out, text.data() + i, 64);
    } else {
      std::memcpy(out, text.data() + i, std::min<size_t>(left, 64));
    }
    if (left < 64) bits &= (uint64_t{1} << left) - 1;
    if (bits == 0) {
      const size_t stride = std::min<size_t>(left, 64);
      out += stride;
      i += stride;
      continue;
    }
    const auto clean = static_cast<size_t>(__builtin_ctzll(bits));
    out += clean;
    i += clean;
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      if (const size_t length = Utf8Length(text, i)) {
        std::memcpy(out, text.data() + i, length);
        out += length;
        i += length;
        continue;
      }
    }
    *out++ = '\\';
    switch (b) {
    case '"':
    case '\\':
      *out++ = static_cast<char>(b);
      break;
    case '\n':
      *out++ = 'n';
      break;
    case '\r':
      *out++ = 'r';
      break;
    case '\t':
      *out++ = 't';
      break;
    default:
      std::memcpy(out, "u00", 3);
      out[3] = Hex[b >> 4];
      out[4] = Hex[b & 15];
      out += 5;
    }
    ++i;
  }
  return out;
}

char* WriteJsonText(char* out, std::string_view text) {
  TOddBytes odd;
  odd.Mark(text);
  return WriteJsonText(out, text, odd, 0);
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

void TOddBytes::Mark(std::string_view block) {
  // A word beyond the last one that is marked, for Window's sake.
  FSize = block.size();
  FBits.assign(block.size() / 64 + 2, 0);
  for (size_t i = MarkWide(block, FBits.data()); i < block.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(block[i]);
    if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') FBits[i / 64] |= uint64_t{1} << (i % 64);
  }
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
                     std::string_view text, const TOddBytes& odd, size_t at) {
  auto literal = [&](std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    out += s.size();
  };
  literal(", \"start\": ");
  out = numbers.Write(out, start);
  literal(", \"end\": ");
  out = numbers.Write(out, end);
  literal(", \"text\": \"");
  out = WriteJsonText(out, text, odd, at);
  literal("\"}\n");
  return out;
}

std::string JsonlHead(std::string_view fileName) {
  std::string head = "{\"file\": \"";
  AppendJsonText(head, fileName);
  head += "\", \"line\": ";
  return head;
}

} // namespace SentenceFormats
