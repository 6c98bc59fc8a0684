// The byte classes, as bits of one lookup byte per input byte, and the two
// nibble tables the vector code looks them up with. Only the scan includes
// this; ByteClasses.h says what the classes are for.
#pragma once

#include "base/TextMode.h"
#include "scan/ByteClasses.h"

#include <array>
#include <cstdint>

namespace ByteClasses::Rules {

// The marks take the two top bits, so that a byte is a mark exactly when
// its bits are 40 or more: the cheapest test there is.
enum : uint8_t {
  LineEnd = 1,    // 00 0A 0D
  Paren = 2,      // ( )
  Square = 4,     // [ ]
  Angle = 8,      // < = >
  FullWidth = 16, // a byte that can start a full-width form in the mode
  Mail = 32,      // / _ (and with Angle, < = >)
  MarkLow = 64,   // ! " ' .
  MarkHigh = 128, // ?
};
// The space and the hyphen are single bytes, tested by themselves (see the
// scan): they count only in pairs and triples.
inline constexpr char Space = ' ';
inline constexpr char Hyphen = '-';

inline constexpr uint8_t ChangeBits = Paren | Square | Angle | FullWidth;
inline constexpr uint8_t MarkBits = MarkLow | MarkHigh;
inline constexpr uint8_t MailBits = Mail | Angle; // with three hyphens, the Mail class
static_assert(MarkBits == 0xC0, "marks are the bits 40 and up");

// The class bits of one byte in a text mode: the rules, in one place.
constexpr uint8_t ClassBits(uint8_t b, TTextMode mode) {
  uint8_t bits = 0;
  if (b == 0x00 || b == 0x0A || b == 0x0D) bits |= LineEnd;
  if (b == '(' || b == ')') bits |= Paren;
  if (b == '[' || b == ']') bits |= Square;
  if (b == '<' || b == '=' || b == '>') bits |= Angle;
  if (mode == TTextMode::Utf8     ? (b == 0xE2 || b == 0xE3 || b == 0xEF)
      : mode == TTextMode::Cp1252 ? (b >= 0x91 && b <= 0x94) || b == 0x97
                                  : HasFullWidthForms(mode) && (b == 0xA1 || b == 0xA3))
    bits |= FullWidth;
  if (b == '!' || b == '"' || b == '\'' || b == '.') bits |= MarkLow;
  if (b == '?') bits |= MarkHigh;
  if (b == '/' || b == '_') bits |= Mail;
  return bits;
}

// The Mail class is MailBytes: a byte is of it exactly when it is listed.
constexpr bool MailClassIsMailBytes() {
  for (int b = 0; b < 256; ++b)
    if (((ClassBits(static_cast<uint8_t>(b), TTextMode::Utf8) & MailBits) != 0) !=
        IsMailByte(static_cast<char>(b)))
      return false;
  return true;
}
static_assert(MailClassIsMailBytes(), "the Mail class and MailBytes differ");

// Tables indexed by a byte's low and by its high nibble, whose AND is the
// byte's class bits: a bit is set in the low table for the low nibbles of
// its bytes, and in the high table for their high nibbles.
struct TNibbleTables {
  std::array<uint8_t, 16> Low{}, High{};
};

constexpr TNibbleTables NibbleTables(TTextMode mode) {
  TNibbleTables t;
  for (int b = 0; b < 256; ++b) {
    const uint8_t bits = ClassBits(static_cast<uint8_t>(b), mode);
    t.Low[b & 15] |= bits;
    t.High[b >> 4] |= bits;
  }
  return t;
}

// Exact only when every class is a rectangle of nibbles: checked here for
// every byte and every mode, so a rule that breaks it does not compile.
constexpr bool TablesAreExact(TTextMode mode) {
  const TNibbleTables t = NibbleTables(mode);
  for (int b = 0; b < 256; ++b)
    if ((t.Low[b & 15] & t.High[b >> 4]) != ClassBits(static_cast<uint8_t>(b), mode)) return false;
  return true;
}
static_assert(TablesAreExact(TTextMode::Utf8) && TablesAreExact(TTextMode::Cp936) &&
                  TablesAreExact(TTextMode::SingleByte) && TablesAreExact(TTextMode::Latin1) &&
                  TablesAreExact(TTextMode::Cp1252),
              "a byte class is not a rectangle of nibbles: split it into two bits");

inline constexpr TNibbleTables Utf8Tables = NibbleTables(TTextMode::Utf8);
inline constexpr TNibbleTables Cp936Tables = NibbleTables(TTextMode::Cp936);
inline constexpr TNibbleTables Cp1252Tables = NibbleTables(TTextMode::Cp1252);
inline constexpr TNibbleTables PlainTables = NibbleTables(TTextMode::Latin1);

inline const TNibbleTables& TablesFor(TTextMode mode) {
  if (mode == TTextMode::Utf8) return Utf8Tables;
  if (mode == TTextMode::Cp1252) return Cp1252Tables;
  // Single-byte mode shares cp936's sources; Latin-1 and Latin-9 have no
  // byte that can start a character of the table.
  return HasFullWidthForms(mode) ? Cp936Tables : PlainTables;
}

} // namespace ByteClasses::Rules
