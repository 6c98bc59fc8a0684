#include "SentenceFormats.h"

#include <charconv>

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

} // namespace

void AppendPlain(std::string& out, std::string_view sentence) {
  const size_t at = out.size();
  out.append(sentence);
  for (size_t i = at; i < out.size(); ++i)
    if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
  out += '\n';
}

void AppendJsonText(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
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

void AppendJsonlHead(std::string& out, std::string_view fileName) {
  out += "{\"file\": \"";
  AppendJsonText(out, fileName);
  out += "\", \"line\": ";
}

void AppendJsonlTail(std::string& out, uint64_t start, uint64_t end, std::string_view text) {
  out += ", \"start\": ";
  AppendNumber(out, start);
  out += ", \"end\": ";
  AppendNumber(out, end);
  out += ", \"text\": \"";
  AppendJsonText(out, text);
  out += "\"}\n";
}

} // namespace SentenceFormats
