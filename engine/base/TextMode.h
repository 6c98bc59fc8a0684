// The text encoding mode: which multi-byte sequences the full-width table is
// written in, and how replace-all tells where a character starts.
//
// The mode changes results, so it is a value handed to the code that
// cleans text (TSentenceSegment, TBatchRun, Matchers::CleanLine), never a
// setting of the process. Each program chooses it once at start with
// LocaleTextMode, so the window and the command line agree.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class TTextMode {
  Cp936,      // double-byte: lead bytes 81-FE, table in code-page-936 pairs
  SingleByte, // no lead bytes, table in code-page-936 pairs taken byte by byte
  Utf8,       // table in UTF-8; an occurrence counts only where a character starts
  // Text in a single-byte codeset: no lead bytes, and every byte above 7F
  // a character of its own (A3 is the pound sign, not half of a pair). The
  // table applies only to the characters the codeset has: none in Latin-1
  // and Latin-9; in Windows-1252 the em dash (97) and the curly quotes
  // (91-94).
  Latin1, // ISO-8859-1
  Latin9, // ISO-8859-15
  Cp1252, // Windows-1252
};

// Whether the full-width table applies in the mode at all: whether the
// codeset has any of its characters (or, in single-byte mode, is read as
// if it had).
constexpr bool HasFullWidthForms(TTextMode mode) {
  return mode != TTextMode::Latin1 && mode != TTextMode::Latin9;
}

// The mode for a codeset name as nl_langinfo(CODESET) gives it:
//  - GBK, GB2312, GB18030, CP936 and EUC-CN give Cp936;
//  - UTF-8 gives Utf8;
//  - an ASCII-only codeset (ANSI_X3.4-1968, the C and POSIX locales' own;
//    ASCII, US-ASCII, 646), or none at all, gives Utf8 too: bytes above 7F
//    in such a locale are almost always UTF-8, which the byte-by-byte table
//    would break apart;
//  - anything else gives SingleByte, the code-page-936 table byte by byte.
// Case, dashes and underscores in the name do not matter.
TTextMode TextModeFromCodeset(std::string_view codeset);

// The mode of the current LC_CTYPE locale, by TextModeFromCodeset. The
// program sets its locale (setlocale) before asking.
TTextMode LocaleTextMode();

// Parses "cp936", "utf-8", "single-byte", "latin1", "iso-8859-15", "cp1252"
// and the usual names of what they stand for, in any case, with or without
// dashes and underscores: "GBK", "GB18030", "GB2312", "EUC-CN", "CP936";
// "UTF8"; "ISO-8859-1", "L1"; "Latin9"; "Windows-1252"; nullopt for
// anything else.
std::optional<TTextMode> ParseTextMode(std::string_view name);
// Every name ParseTextMode takes, the usual one of each mode first.
std::vector<std::string_view> TextModeNames();

// The bytes of a byte-order mark at the start of content: in utf-8 mode
// EF BB BF is no text, and no sentence begins with it; 0 otherwise.
size_t ByteOrderMarkLength(std::string_view content, TTextMode mode);
std::string_view TextModeName(TTextMode mode);
