#include "SentenceFormats.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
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

// How many bytes from text[at] on need no escape and no check: printing
// ASCII other than « " » and « \ ». Sixteen at a time: prose is mostly that.
[[gnu::always_inline]] inline size_t PlainRun(std::string_view text, size_t at) {
  size_t i = at;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'),
                below = _mm_set1_epi8(0x1F);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Bytes 00-1F and 80-FF are at most 1F as signed bytes.
    const __m128i odd =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                     _mm_cmpgt_epi8(_mm_add_epi8(below, _mm_set1_epi8(1)), x));
    if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(odd)))
      return i + static_cast<size_t>(__builtin_ctz(m)) - at;
  }
#endif
  for (; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
  }
  return i - at;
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

char* WriteJsonText(char* out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  size_t copied = 0;
  auto copy = [&](size_t to) {
    std::memcpy(out, text.data() + copied, to - copied);
    out += to - copied;
  };
  for (size_t i = 0; i < text.size();) {
    i += PlainRun(text, i);
    if (i >= text.size()) break;
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      if (const size_t length = Utf8Length(text, i)) {
        i += length;
        continue;
      }
    }
    copy(i);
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
    copied = ++i;
  }
  copy(text.size());
  return out;
}

void AppendJsonText(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + JsonTextRoom(text.size()));
  out.resize(static_cast<size_t>(WriteJsonText(out.data() + at, text) - out.data()));
}

char* WriteNumber(char* out, uint64_t value) {
  return std::to_chars(out, out + 20, value).ptr;
}

char* WriteJsonlTail(char* out, uint64_t start, uint64_t end, std::string_view text) {
  auto literal = [&](std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    out += s.size();
  };
  literal(", \"start\": ");
  out = WriteNumber(out, start);
  literal(", \"end\": ");
  out = WriteNumber(out, end);
  literal(", \"text\": \"");
  out = WriteJsonText(out, text);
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
