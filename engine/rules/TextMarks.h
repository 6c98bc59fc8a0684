// The small written forms the extended rules read around a place (the
// language's quotes and brackets are its profile's, LanguageProfile.h):
// the one-character ellipsis, bullets, Roman numerals, the markers of
// inline lists («1.», «2.)», «a.», «• 3.»), and the character tests. They work on the cleaned line,
// in which the clean-up has put a blank before each bracket («1.)» reads «1. )», «[...]» reads «[
// ... ]»), and on UTF-8: a character beyond ASCII is recognised by its bytes.
#pragma once

#include "base/TextMode.h"
#include "base/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace TextMarks {

inline bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
inline bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsLetter(char c) {
  return IsUpper(c) || IsLower(c);
}
// The character at text[at] (at < end) through the one model of
// characters (base/Unicode.h), for the rules that ask what a word opens
// with: «Édith» opens with a capital as «Alma» does, «élan» in lower
// case. The char tests above are for shapes written in ASCII alone
// («U.S», «XIV», «3.5»).
inline bool UpperAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return Unicode::IsUpperAt(text, at, end, mode);
}
inline bool LowerAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return Unicode::IsLowerAt(text, at, end, mode);
}
inline bool LetterAt(const char* text, size_t at, size_t end, TTextMode mode = TTextMode::Utf8) {
  return Unicode::IsLetterAt(text, at, end, mode);
}

inline bool IsEndMark(char c) {
  return c == '.' || c == '!' || c == '?';
}

// The end marks of the ideographic scripts that the clean-up writes as
// . ! ? (ComFunc.h): a cleaned line in UTF-8 never holds them.
inline constexpr std::string_view FoldedEndMarks[] = {"。", "！", "？"};

namespace Detail {

inline unsigned char Byte(const char* text, size_t at) {
  return static_cast<unsigned char>(text[at]);
}

// Whether text[at, at + 3) is the three-byte character E2 second third.
inline bool WideAt(const char* text, size_t at, size_t end, unsigned char second,
                   unsigned char third) {
  return at + 2 < end && Byte(text, at) == 0xE2 && Byte(text, at + 1) == second &&
         Byte(text, at + 2) == third;
}

} // namespace Detail

// Whether text[at] starts «…», the ellipsis written as one character.
inline bool EllipsisCharAt(const char* text, size_t at, size_t end) {
  return Detail::WideAt(text, at, end, 0x80, 0xA6);
}

// The first «…» in text[from, end), or end.
size_t NextEllipsisChar(const char* text, size_t from, size_t end);
// The bytes of a list bullet at text[at] (• ⁃ ◦ ▪ ‣), or 0. Hyphens and
// asterisks are no bullets here: they draw dashes and rules in prose.
inline size_t BulletAt(const char* text, size_t at, size_t end) {
  if (Detail::WideAt(text, at, end, 0x80, 0xA2) || // •
      Detail::WideAt(text, at, end, 0x81, 0x83) || // ⁃
      Detail::WideAt(text, at, end, 0x97, 0xA6) || // ◦
      Detail::WideAt(text, at, end, 0x96, 0xAA) || // ▪
      Detail::WideAt(text, at, end, 0x80, 0xA3))   // ‣
    return 3;
  return 0;
}

// A Roman numeral of at least two letters: «VII», «XIV», and in lower case
// only with i, v and x («ii», «xiv»), so that «mix» and «civil» are words.
bool IsRomanNumeral(std::string_view word);

// The marker that opens an item of an inline list, followed by a blank: a
// bullet, a number or a single letter closed by «.», «)» or «.)», or a
// bullet and such a number or letter («• 3.», «⁃9.»).
struct TItemMarker {
  size_t At = 0;               // its first byte
  size_t End = 0;              // behind its last byte
  std::string_view Bullet;     // the bullet's bytes, or empty
  std::string_view Label;      // «3», «b», or empty for a bullet alone
  std::string_view Closing;    // «.», «)», «. )», or empty for a bullet alone
  bool LowerCaseAfter = false; // the item's first word starts in lower case
};
std::optional<TItemMarker> ItemMarkerAt(const char* text, size_t at, size_t end);

// The markers of the inline lists in one line, text[begin, end), read
// once and by kind as they are first asked for.
class TItemSearch {
 public:
  TItemSearch(const char* text, size_t begin, size_t end);

  // The marker of the item after previous in text[from, end), from >
  // begin: the same bullet and closing, the next number or letter, behind
  // a blank, and followed by a word of the same case as previous's.
  // Nothing when the list goes no further on the line.
  std::optional<TItemMarker> Next(size_t from, const TItemMarker& previous);

  // The bytes read so far, and one for each question.
  size_t Looked() const { return FLooked; }

 private:
  // Where the first marker of a kind lies at or after from.
  std::optional<size_t> Find(uint32_t kind, size_t from);

  const char* FText;
  size_t FEnd;
  size_t FRead; // the markers before it are in FAt
  size_t FLooked = 0;
  // By kind: a bullet's bytes, or a label, its closing and the case after
  // it; the places, ascending.
  std::map<uint32_t, std::vector<size_t>> FAt;
};

} // namespace TextMarks
