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

void AppendNumber(std::string& out, uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// How many bytes from text[at] on need no escape and no check: printing
// ASCII other than « " » and « \ ». Sixteen at a time: prose is mostly that.
size_t PlainRun(std::string_view text, size_t at) {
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

void AppendPlain(std::string& out, std::string_view sentence, bool mayHoldLineEnds) {
  const size_t at = out.size();
  out.append(sentence);
  char* p = out.data() + at;
  const size_t n = sentence.size();
  if (mayHoldLineEnds && (std::memchr(p, '\n', n) != nullptr || std::memchr(p, '\r', n) != nullptr))
    std::replace_if(
        p, p + n, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  out += '\n';
}

void AppendJsonText(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    i += PlainRun(text, i);
    if (i >= text.size()) break;
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x80 && b != '"' && b != '\\') {
      ++i;
      continue;
    }
    if (b >= 0x80) {
      if (const size_t length = Utf8Length(text, i)) {
        i += length;
        continue;
      }
    }
    out.append(text.data() + copied, i - copied);
    switch (b) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      out += "\\u00";
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
    copied = ++i;
  }
  out.append(text.data() + copied, text.size() - copied);
}

std::string JsonlHead(std::string_view fileName) {
  std::string head = "{\"file\": \"";
  AppendJsonText(head, fileName);
  head += "\", \"line\": ";
  return head;
}

void AppendJsonlTail(std::string& out, uint64_t start, uint64_t end, std::string_view text) {
  using namespace std::string_view_literals;
  out.append(", \"start\": "sv);
  AppendNumber(out, start);
  out.append(", \"end\": "sv);
  AppendNumber(out, end);
  out.append(", \"text\": \""sv);
  AppendJsonText(out, text);
  out.append("\"}\n"sv);
}

} // namespace SentenceFormats
