// The engine's one model of characters: what a character in the text is
// (its code point and its length in bytes) and which classes it belongs to
// (letter, upper case, lower case, decimal digit, combining mark, the
// sentence-break classes STerm, ATerm, Close and Sp, and the scripts a
// language is told by: Latin, Cyrillic, Han and kana). Every rule that asks
// whether a word is capitalised or a character ends a sentence asks here,
// so «Édith», «Ärger» and «Дом» open sentences as «Anne» does.
//
// The classes come from Unicode's data (version 15.0, Debian's
// unicode-data), made into a table when the engine is built
// (base/MakeUnicodeTables.cpp); nothing is read at run time.
//
//   Letter  the Alphabetic property: letters of every general category L,
//           letter numbers (Ⅻ) and the vowel signs and other marks that
//           belong to a word's letters (the Devanagari ि), not the symbols.
//   Upper   the Uppercase property (Lu, and Ⅻ, Ⓐ) or a titlecase letter
//           (Lt: ǅ): a capital, as «a capital opens a sentence» means it.
//   Lower   the Lowercase property (Ll, and ª, ʰ, ⅻ).
//           Upper and Lower are the case properties rather than the general
//           categories Lu and Ll because they are what Unicode's sentence
//           breaking itself reads as upper and lower case; they differ from
//           Lu/Ll only in the letter-like numbers, circled letters and
//           modifier letters above, and in Lt. Every Upper or Lower
//           character is a Letter; a Letter without either has no case
//           (hanzi, kana, Hebrew, Arabic).
//   Digit   a decimal digit (general category Nd: 0-9, ٣, ३, ９).
//   Mark    a combining mark (Mn, Mc, Me): the ◌́ of an «é» written as two
//           characters; a rule walking a word steps over these.
//   STerm   ends a sentence wherever it stands (! ? ‼ 。 ！ ？ ؟ ।).
//   ATerm   ends a sentence unless what follows says otherwise (. ․ ．).
//   Close   punctuation that may follow an end mark inside the sentence:
//           quotes, and opening and closing brackets (" ' ( ) [ ] « » “ ” 」).
//   Sp      a space within a line (space, tab, U+00A0, U+3000, ...).
//   Latin, Cyrillic, Han, Kana
//           the Script property (Scripts.txt): Latin (a, é, ß, the
//           full-width ａ), Cyrillic (д, ё), Han (水, 々, 〇) and
//           Hiragana or Katakana (の, カ, the half-width ｶ). Characters
//           several scripts share (digits, punctuation, the prolonged
//           sound mark ー) are of none.
//
// Text is read as the text mode says (base/TextMode.h):
//   Utf8        UTF-8, strictly: no overlong forms, no surrogates, nothing
//               above U+10FFFF.
//   Cp936       GBK and GB18030: ASCII; a lead byte 81-FE takes the next byte
//               with it, as the clean-up reads the text, or four bytes for a
//               GB18030 four-byte form (lead, 30-39, 81-FE, 30-39). The
//               double-byte characters the model knows are listed at
//               DecodeAt; hanzi are letters with no case.
//   Latin1, Latin9, Cp1252   one byte a character, mapped as the codeset
//               maps it.
//   SingleByte  one byte a character; above 7F no code point is known.
// In every mode a byte below 80 at a character's start is ASCII, answered
// by an inline table of 128 classes without a look at the big table: a
// rule's ASCII test costs what «c >= 'A' && c <= 'Z'» costs.
//
// Nothing here reads outside [at, end) or keeps any state: every call is
// safe from any thread.
#pragma once

#include "base/TextMode.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Unicode {

// A set of classes, as bits.
using TClasses = uint16_t;
inline constexpr TClasses Letter = 1 << 0;
inline constexpr TClasses Upper = 1 << 1;
inline constexpr TClasses Lower = 1 << 2;
inline constexpr TClasses Digit = 1 << 3;
inline constexpr TClasses Mark = 1 << 4;
inline constexpr TClasses STerm = 1 << 5;
inline constexpr TClasses ATerm = 1 << 6;
inline constexpr TClasses Close = 1 << 7;
inline constexpr TClasses Sp = 1 << 8;
inline constexpr TClasses Latin = 1 << 9;
inline constexpr TClasses Cyrillic = 1 << 10;
inline constexpr TClasses Han = 1 << 11;
inline constexpr TClasses Kana = 1 << 12;

// TChar::Code for bytes that are not a character: a malformed or truncated
// sequence, a surrogate or overlong form in UTF-8. Its class set is empty.
inline constexpr char32_t Malformed = 0xFFFFFFFF;
// TChar::Code for a well-formed character whose code point the model does
// not know (most double-byte characters of GBK, bytes above 7F in
// SingleByte mode). Its classes may still be known: a hanzi is a Letter.
inline constexpr char32_t Unknown = 0xFFFFFFFE;

// One character of the text.
struct TChar {
  char32_t Code = Malformed; // the code point, Malformed or Unknown
  uint32_t Length = 0;       // its bytes: 1 to 4; 0 only at or past the end
  TClasses Classes = 0;      // its classes
};

namespace Detail {

constexpr TClasses AsciiClassesOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return Letter | Upper | Latin;
  if (c >= 'a' && c <= 'z') return Letter | Lower | Latin;
  if (c >= '0' && c <= '9') return Digit;
  if (c == '.') return ATerm;
  if (c == '!' || c == '?') return STerm;
  if (c == '"' || c == '\'' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}')
    return Close;
  if (c == ' ' || c == '\t' || c == '\v' || c == '\f') return Sp;
  return 0;
}

constexpr std::array<TClasses, 128> MakeAsciiClasses() {
  std::array<TClasses, 128> classes{};
  for (unsigned c = 0; c < 128; ++c) classes[c] = AsciiClassesOf(static_cast<unsigned char>(c));
  return classes;
}

// The ASCII classes, checked against Unicode's data when the table is made.
inline constexpr std::array<TClasses, 128> AsciiClasses = MakeAsciiClasses();

// The generated table: BlockOf gives each block of 2^BlockBits code points
// the number of a distinct block; BlockSets holds the distinct blocks, a
// class-set number for each code point; ClassSets the class sets.
inline constexpr unsigned BlockBits = 8;
extern const uint8_t BlockOf[0x110000 >> BlockBits];
extern const uint8_t BlockSets[];
extern const TClasses ClassSets[256];

// The non-ASCII paths of DecodeAt and StepBack.
TChar DecodeWide(const char* text, size_t at, size_t end, TTextMode mode);
size_t StepBackWide(const char* text, size_t begin, size_t at, TTextMode mode);

} // namespace Detail

// The classes of a code point: empty for unassigned ones, surrogates,
// anything above U+10FFFF, Malformed and Unknown.
inline TClasses ClassesOf(char32_t code) {
  if (code < 0x80) return Detail::AsciiClasses[code];
  if (code >= 0x110000) return 0;
  const size_t block = Detail::BlockOf[code >> Detail::BlockBits];
  const size_t inBlock = code & ((1u << Detail::BlockBits) - 1);
  return Detail::ClassSets[Detail::BlockSets[(block << Detail::BlockBits) + inBlock]];
}

inline bool IsUpper(char32_t code) {
  return (ClassesOf(code) & Upper) != 0;
}
inline bool IsLower(char32_t code) {
  return (ClassesOf(code) & Lower) != 0;
}
inline bool IsLetter(char32_t code) {
  return (ClassesOf(code) & Letter) != 0;
}
inline bool IsDigit(char32_t code) {
  return (ClassesOf(code) & Digit) != 0;
}

// The character that starts at text[at], read only within [at, end), in
// the mode's codeset:
//  - at >= end: {Malformed, 0, no classes}: nothing is there;
//  - a byte below 80: that ASCII character, one byte;
//  - UTF-8: a well-formed sequence of 2 to 4 bytes gives its code point;
//    anything else (a stray continuation byte, a lead byte with too few or
//    wrong continuation bytes, a sequence cut short by end, an overlong
//    form such as C0 AF, an encoded surrogate ED A0 80 to ED BF BF, a code
//    above U+10FFFF, bytes F5-FF) is {Malformed, 1, none}: the next
//    character is read from the next byte;
//  - Cp936: a lead byte alone at the end is {Malformed, 1}; a lead byte with
//    a second byte that no character has (below 40, or 7F, or FF) is
//    {Malformed, 2}; bytes 80 and FF are {Malformed, 1}. The double-byte
//    characters given a code point (and through it their classes):
//      A1A1 ideographic space, A1A2 、, A1A3 。, A1AD …, A1AE-A1B1 ‘ ’ “ ”,
//      A1B2-A1BF the CJK brackets 〔〕〈〉《》「」『』〖〗【】;
//      A2A1-A2AA ⅰ-ⅹ, A2F1-A2FC Ⅰ-Ⅻ;
//      A3A1-A3FE the full-width forms of ASCII ！ to ～ (letters, digits,
//      ！？．, brackets; A3A4 is ￥ and A3FE ￣, as the code page has them);
//      A4A1-A4F3 hiragana ぁ-ん, A5A1-A5F6 katakana ァ-ヶ;
//      A6A1-A6B8 Greek capitals Α-Ω, A6C1-A6D8 small α-ω;
//      A7A1-A7C1 Cyrillic capitals А-Я with Ё, A7D1-A7F1 small а-я with ё;
//      A8A1-A8BA the pinyin letters with tone marks (ā á ǎ à ... ü ê).
//    Hanzi (GB2312's rows B0-F7 with second bytes A1-FE, GBK's rows 81-A0,
//    and GBK's rows AA-FD with second bytes 40-A0) are {Unknown, 2, Letter | Han}:
//    the code page orders them by reading, so no small map gives their code
//    points, but all of them are letters without case. Every other double-byte character is
//    {Unknown, 2, none}. A GB18030 four-byte form is four bytes: above
//    U+FFFF (lead 90-E3) it gives its code point, below {Unknown, 4, none};
//  - Latin1, Latin9, Cp1252: the byte's character in the codeset, one byte
//    (the five bytes Cp1252 leaves unused are the C1 controls 81, 8D, 8F,
//    90 and 9D, as Windows reads them: no classes);
//  - SingleByte: a byte above 7F is {Unknown, 1, none}.
inline TChar DecodeAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  if (at >= end) return {};
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return {c, 1, Detail::AsciiClasses[c]};
  return Detail::DecodeWide(text, at, end, mode);
}

// DecodeAt(...).Classes: empty at or past the end.
inline TClasses ClassesAt(const char* text, size_t at, size_t end,
                          TTextMode mode = TTextMode::Utf8) {
  if (at >= end) return 0;
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return Detail::AsciiClasses[c];
  return Detail::DecodeWide(text, at, end, mode).Classes;
}

// Whether the character at text[at] is of the class; false at or past the
// end and for malformed bytes.
inline bool IsUpperAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return (ClassesAt(text, at, end, mode) & Upper) != 0;
}
inline bool IsLowerAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return (ClassesAt(text, at, end, mode) & Lower) != 0;
}
inline bool IsLetterAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return (ClassesAt(text, at, end, mode) & Letter) != 0;
}
inline bool IsDigitAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return (ClassesAt(text, at, end, mode) & Digit) != 0;
}

// Where the character before text[at] starts, reading only [begin, at):
// the last start a walk of DecodeAt from begin finds before at, when at is
// itself a start (begin and every position DecodeAt's lengths lead to).
// Given at <= begin, begin. A malformed byte is a character of its own
// here as in DecodeAt, so the two walks always agree.
//  - UTF-8 and ASCII look back at most four bytes.
//  - Cp936 cannot tell a trail byte from a lead by itself: the walk goes
//    back to the nearest byte that can only end a character (one below 81
//    other than a digit, which may be part of a four-byte form, or 80, or
//    FF) and reads forward from there, so its cost grows with the run of
//    double-byte characters and digits before at.
//  - In the single-byte codesets, at - 1.
inline size_t StepBack(const char* text, size_t begin, size_t at,
                       TTextMode mode = TTextMode::Utf8) {
  if (at <= begin) return begin;
  if (static_cast<unsigned char>(text[at - 1]) < 0x80 && mode != TTextMode::Cp936) return at - 1;
  return Detail::StepBackWide(text, begin, at, mode);
}

} // namespace Unicode
