#include "base/Unicode.h"

namespace Unicode::Detail {
namespace {

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The second byte's range narrows for the leads whose plain range would
// let in overlong forms (E0, F0), surrogates (ED) or codes above U+10FFFF
// (F4); the later bytes are always 80-BF. The two- and three-byte forms,
// nearly every character of text beyond ASCII, are read straight on.
TChar DecodeUtf8(const unsigned char* p, size_t left) {
  const TChar malformed{Malformed, 1, 0};
  const unsigned char lead = p[0];
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left < 2 || !IsContinuation(p[1])) return malformed;
    const char32_t code = (char32_t{lead & 0x1Fu} << 6) | (p[1] & 0x3Fu);
    return {code, 2, ClassesOf(code)};
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    if (left < 3 || p[1] < low || p[1] > high || !IsContinuation(p[2])) return malformed;
    const char32_t code =
        (char32_t{lead & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
    return {code, 3, ClassesOf(code)};
  }
  if (lead < 0xF0 || lead > 0xF4) return malformed;
  const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  if (left < 4 || p[1] < low || p[1] > high || !IsContinuation(p[2]) || !IsContinuation(p[3]))
    return malformed;
  const char32_t code = (char32_t{lead & 0x07u} << 18) | (char32_t{p[1] & 0x3Fu} << 12) |
                        (char32_t{p[2] & 0x3Fu} << 6) | (p[3] & 0x3Fu);
  return {code, 4, ClassesOf(code)};
}

// The full-width forms of ASCII sit in one row of code page 936 in ASCII's
// order; two of them are the code page's own.
char32_t FullWidthRow(unsigned char trail) {
  if (trail == 0xA4) return 0xFFE5; // ￥ where $ would be
  if (trail == 0xFE) return 0xFFE3; // ￣ where ~ would be
  return 0xFF01 + (trail - 0xA1);
}

// Greek's capitals skip U+03A2 (no capital final sigma); the small
// letters skip the final sigma U+03C2 in the same place.
char32_t GreekRow(unsigned char trail) {
  const int capital = trail - 0xA1, small = trail - 0xC1;
  if (capital >= 0 && capital < 24) return static_cast<char32_t>(0x391 + capital + (capital >= 17));
  if (small >= 0 && small < 24) return static_cast<char32_t>(0x3B1 + small + (small >= 17));
  return Unknown;
}

// Russian's alphabet order, which puts Ё after Е, where Unicode has it
// first among the Cyrillic letters.
char32_t CyrillicRow(unsigned char trail) {
  auto letter = [](int i, char32_t a, char32_t yo) -> char32_t {
    if (i < 6) return a + static_cast<char32_t>(i);
    if (i == 6) return yo;
    return a + static_cast<char32_t>(i - 1);
  };
  const int capital = trail - 0xA1, small = trail - 0xD1;
  if (capital >= 0 && capital < 33) return letter(capital, 0x410, 0x401);
  if (small >= 0 && small < 33) return letter(small, 0x430, 0x451);
  return Unknown;
}

constexpr char32_t PinyinLetters[26] = {
    0x101, 0xE1,  0x1CE, 0xE0,  0x113, 0xE9,  0x11B, 0xE8,  0x12B, 0xED,  0x1D0, 0xEC, 0x14D,
    0xF3,  0x1D2, 0xF2,  0x16B, 0xFA,  0x1D4, 0xF9,  0x1D6, 0x1D8, 0x1DA, 0x1DC, 0xFC, 0xEA};

constexpr char32_t CjkBrackets[14] = {0x3014, 0x3015, 0x3008, 0x3009, 0x300A, 0x300B, 0x300C,
                                      0x300D, 0x300E, 0x300F, 0x3016, 0x3017, 0x3010, 0x3011};

char32_t SymbolRow(unsigned char trail) {
  switch (trail) {
  case 0xA1:
    return 0x3000;
  case 0xA2:
    return 0x3001;
  case 0xA3:
    return 0x3002;
  case 0xAD:
    return 0x2026;
  case 0xAE:
    return 0x2018;
  case 0xAF:
    return 0x2019;
  case 0xB0:
    return 0x201C;
  case 0xB1:
    return 0x201D;
  default:
    break;
  }
  if (trail >= 0xB2 && trail <= 0xBF) return CjkBrackets[trail - 0xB2];
  return Unknown;
}

char32_t GbDoubleByte(unsigned char lead, unsigned char trail) {
  if (trail < 0xA1 || trail == 0xFF) return Unknown;
  switch (lead) {
  case 0xA1:
    return SymbolRow(trail);
  case 0xA2:
    if (trail <= 0xAA) return 0x2170 + (trail - 0xA1);
    if (trail >= 0xF1 && trail <= 0xFC) return 0x2160 + (trail - 0xF1);
    return Unknown;
  case 0xA3:
    return FullWidthRow(trail);
  case 0xA4: // hiragana, in Unicode's order
    return trail <= 0xF3 ? 0x3041 + (trail - 0xA1) : Unknown;
  case 0xA5: // katakana, in Unicode's order
    return trail <= 0xF6 ? 0x30A1 + (trail - 0xA1) : Unknown;
  case 0xA6:
    return GreekRow(trail);
  case 0xA7:
    return CyrillicRow(trail);
  case 0xA8:
    return trail <= 0xBA ? PinyinLetters[trail - 0xA1] : Unknown;
  default:
    return Unknown;
  }
}

// Where GB2312 and GBK put their hanzi; the code page orders them by
// reading, not as Unicode does, so they get their class without a code
// point. D7FA-D7FE are the holes at the end of GB2312's first level.
bool IsHanzi(unsigned char lead, unsigned char trail) {
  if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE)
    return !(lead == 0xD7 && trail >= 0xFA);
  if (lead >= 0x81 && lead <= 0xA0) return true;
  if (lead >= 0xAA && lead <= 0xFD && trail <= 0xA0) return true;
  return false;
}

TChar DecodeGb(const unsigned char* p, size_t left) {
  const unsigned char lead = p[0];
  if (lead == 0x80 || lead == 0xFF || left < 2) return {Malformed, 1, 0};
  const unsigned char second = p[1];
  if (second >= 0x30 && second <= 0x39 && left >= 4 && p[2] >= 0x81 && p[2] <= 0xFE &&
      p[3] >= 0x30 && p[3] <= 0x39) {
    // Four-byte forms count linearly; from lead 90 on they run through
    // the supplementary planes in order.
    const char32_t linear =
        ((lead - 0x81u) * 10 + (second - 0x30u)) * 1260 + (p[2] - 0x81u) * 10 + (p[3] - 0x30u);
    constexpr char32_t SupplementaryStart = (0x90 - 0x81) * 10 * 1260;
    if (linear >= SupplementaryStart && linear - SupplementaryStart < 0x100000) {
      const char32_t code = 0x10000 + linear - SupplementaryStart;
      return {code, 4, ClassesOf(code)};
    }
    return {Unknown, 4, 0};
  }
  if (second < 0x40 || second == 0x7F || second == 0xFF) return {Malformed, 2, 0};
  const char32_t code = GbDoubleByte(lead, second);
  if (code != Unknown) return {code, 2, ClassesOf(code)};
  return {Unknown, 2, IsHanzi(lead, second) ? TClasses{Letter | Han} : TClasses{0}};
}

// Windows-1252's 80-9F; the five bytes the code page leaves unused stand
// for the C1 controls of the same number, as Windows reads them.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The eight places where ISO-8859-15 differs from ISO-8859-1.
char32_t Latin9(unsigned char b) {
  switch (b) {
  case 0xA4:
    return 0x20AC;
  case 0xA6:
    return 0x0160;
  case 0xA8:
    return 0x0161;
  case 0xB4:
    return 0x017D;
  case 0xB8:
    return 0x017E;
  case 0xBC:
    return 0x0152;
  case 0xBD:
    return 0x0153;
  case 0xBE:
    return 0x0178;
  default:
    return b;
  }
}

TChar SingleByteChar(char32_t code) {
  return {code, 1, ClassesOf(code)};
}

} // namespace

TChar DecodeWide(const char* text, size_t at, size_t end, TTextMode mode) {
  const auto* p = reinterpret_cast<const unsigned char*>(text + at);
  const size_t left = end - at;
  switch (mode) {
  case TTextMode::Utf8:
    return DecodeUtf8(p, left);
  case TTextMode::Cp936:
    return DecodeGb(p, left);
  case TTextMode::Latin1:
    return SingleByteChar(p[0]);
  case TTextMode::Latin9:
    return SingleByteChar(Latin9(p[0]));
  case TTextMode::Cp1252:
    return SingleByteChar(p[0] < 0xA0 ? Cp1252High[p[0] - 0x80] : p[0]);
  case TTextMode::SingleByte:
    break;
  }
  return {Unknown, 1, 0};
}

size_t StepBackWide(const char* text, size_t begin, size_t at, TTextMode mode) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (mode == TTextMode::Utf8) {
    // Every byte that is no continuation byte starts a character in any
    // walk, so the candidate is the nearest one within reach; it is the
    // start only if the character read there ends exactly at at.
    size_t start = at - 1;
    while (start > begin && at - start < 4 && IsContinuation(p[start])) --start;
    return DecodeUtf8(p + start, at - start).Length == at - start ? start : at - 1;
  }
  if (mode != TTextMode::Cp936) return at - 1;
  // A byte outside 81-FE and 30-39 is never a lead byte, nor the second or
  // fourth byte of a four-byte form: a character ends with it in any walk.
  size_t from = at - 1;
  while (from > begin) {
    const unsigned char b = p[from - 1];
    if (!(b >= 0x81 && b <= 0xFE) && !(b >= 0x30 && b <= 0x39)) break;
    --from;
  }
  size_t last = from;
  while (from < at) {
    last = from;
    from += DecodeAt(text, from, at, mode).Length;
  }
  return last;
}

} // namespace Unicode::Detail
