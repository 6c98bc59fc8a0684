// The inside of a JSON string written 64 bytes a stride, for the jsonl
// form (SentenceFormats.h). Shared by the builds for each vector width:
// TScan::Copy64(out, p) stores the 64 bytes at p to out and returns a bit
// for each that needs a look (« " », « \\ », 00-1F, 80-FF).
//
// Everything here is a member of TJsonText<TScan>, so that each width's
// build is a code of its own and none can stand in for another's.
#pragma once

#include "formats/SentenceFormats.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace SentenceFormats {

template <typename TScan> struct TJsonText {
  // The length of the well-formed UTF-8 character at text[at] (of size
  // bytes), or 0.
  static size_t Utf8Length(const char* text, size_t at, size_t size) {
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
    if (at + length > size) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
      if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
  }

  // text[0, size) as the inside of a JSON string; bytes up to
  // text[readable) may be read. Needs JsonTextRoom(size) at out.
  static char* Write(char* out, const char* text, size_t size, size_t readable) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (size_t i = 0; i < size;) {
      const size_t left = size - i;
      uint64_t bits;
      if (i + 64 <= readable) {
        bits = TScan::Copy64(out, text + i);
      } else {
        char last[64] = {};
        std::memcpy(last, text + i, std::min<size_t>(left, 64));
        bits = TScan::Copy64(out, last);
      }
      if (left < 64) bits &= (uint64_t{1} << left) - 1;
      // A well-formed character beyond ASCII is copied already, where it
      // belongs: only an escape moves what follows it.
      while (bits != 0) {
        const auto k = static_cast<size_t>(__builtin_ctzll(bits));
        if (static_cast<unsigned char>(text[i + k]) < 0x80) break;
        const size_t length = Utf8Length(text, i + k, size);
        if (length == 0 || k + length > 64) break;
        bits &= ~(((uint64_t{1} << length) - 1) << k);
      }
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
        if (const size_t length = Utf8Length(text, i, size)) { // across the stride's end
          std::memcpy(out, text + i, length);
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
};

} // namespace SentenceFormats
