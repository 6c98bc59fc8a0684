// TComFunc: the clean-up applied to every input line before it is split.
//
//  - ToHalfWidth turns the full-width punctuation, Latin letters and digits
//    of the 78-row table into ASCII: «Ｏｋ，» becomes «Ok,», a pair of em
//    dashes becomes « --- », and full-width brackets come out with a space
//    on each side. A single em dash, the ideographic space and the
//    full-width full stop stay as they are.
//  - RegReplace rewrites every match of a pattern through a template and
//    trims the result. The splitter calls it with «(\[|\]|\(|\)|<|>|=|---)»
//    and « $1 », so «f(x)=y» becomes «f ( x )  = y».
//  - RemoveExtraSpaces collapses every run of spaces (20 only) into one.
//
// All operations are pure: they return a new text and keep no state.
#pragma once

#include "base/Text.h"
#include "base/TextMode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TRegExpr;

class TComFunc {
 public:
  TComFunc() = delete;

  // The line after the 78 rows of the full-width table, each applied by
  // replace-all in row order, in the given text mode. Without a mode, in
  // Cp936, the double-byte mode of the code page the table is written in.
  static Text ToHalfWidth(const Text& line);
  static Text ToHalfWidth(std::string_view line, TTextMode mode);
  // The same without an allocation when nothing changes: returns line
  // itself, or scratch holding the changed text.
  static std::string_view ToHalfWidthView(std::string_view line, TTextMode mode, Text& scratch);

  // Input with every match of Pattern replaced by the expanded Replacement
  // template, then trimmed. Matches are found left to right and never
  // overlap; after an empty match the search goes on one byte further.
  // Template: $n and ${n} insert group n (digits read as far as they go),
  // $& ${&} and ${} the whole match; groups of 15 and above, and groups that
  // took no part, insert nothing; «\c» inserts c; any other byte, and a $
  // that starts none of these forms, is copied. Raises ERegExpr when the
  // pattern does not compile.
  static Text RegReplace(const Text& Input, const Text& Pattern, const Text& Replacement,
                         bool CaseSensitive);

  // Every maximal run of two or more spaces becomes one space; tabs and all
  // other bytes stay, and nothing is removed from the ends.
  static Text RemoveExtraSpaces(const Text& line);

  // In utf-8 mode, where every character starts where it seems to, the row
  // of the table that applies at text[at], if any: its replacement, with
  // the bytes it takes in length (six for the pair of em dashes). An empty
  // view when none does. The walk of ToHalfWidth is this at every byte that
  // no earlier row took.
  static std::string_view Utf8HalfWidthAt(std::string_view text, size_t at, size_t& length);
  // The first two bytes the table's characters open with in UTF-8: a
  // test a walk over a line of kana or hanzi asks at each character,
  // which nearly all of them fail (kana open with E3 as 、 and 。 do, but
  // not with E3 80).
  struct TUtf8Starts {
    std::array<uint64_t, 4> Leads{}, Seconds{};
    // The second bytes, each once: a walk compares 16 bytes at a time.
    std::array<uint8_t, 8> SecondList{};
    size_t SecondCount = 0;
    bool MayStartAt(const char* p, size_t left) const {
      const auto lead = static_cast<uint8_t>(p[0]);
      if ((Leads[lead / 64] >> (lead % 64) & 1) == 0) return false;
      if (left < 2) return true;
      const auto second = static_cast<uint8_t>(p[1]);
      return (Seconds[second / 64] >> (second % 64) & 1) != 0;
    }
  };
  static const TUtf8Starts& Utf8Starts();
  // The same in any mode, for a caller that knows a character starts at
  // text[at] (in code page 936 that takes a walk from the line's start).
  static std::string_view HalfWidthAt(std::string_view text, size_t at, TTextMode mode,
                                      size_t& length);

  // The 78 rows applied literally, one replace-all after another: the
  // definition ToHalfWidth follows, kept as the reference it is checked
  // against. Slow: 78 passes over the line.
  static Text ToHalfWidthByRows(std::string_view line, TTextMode mode);

  // Replace-all: every occurrence of search, taken left to right without
  // overlap and without searching inserted bytes again. In Cp936 mode an
  // occurrence starting on a trail byte (an odd run of lead bytes 81-FE
  // before it, counted from the start of the unsearched rest) is passed
  // over; in Utf8 mode one starting on a continuation byte is.
  static Text ReplaceAll(std::string_view text, std::string_view search,
                         std::string_view replacement, TTextMode mode);

  // Removes every byte 00-20 from both ends (TrimBlanks).
  static std::string_view Trim(std::string_view text) { return TrimBlanks(text); }

  // Appends Replacement expanded for the engine's current match to out.
  static void ExpandTemplate(const TRegExpr& engine, std::string_view Replacement, Text& out);
};
