// The text encoding mode: which multi-byte sequences the full-width table is
// written in, and how replace-all tells where a character starts.
//
// The mode is one process-wide setting. A program sets it once at start-up,
// before any text is cleaned, and only reads it afterwards; tests may set it
// between cases. Reading it is cheap and safe from any thread.
#pragma once

#include <optional>
#include <string_view>

enum class TTextMode {
  Cp936,      // double-byte: lead bytes 81-FE, table in code-page-936 pairs
  SingleByte, // no lead bytes, table in code-page-936 pairs taken byte by byte
  Utf8,       // table in UTF-8; an occurrence counts only where a character starts
};

// The mode for a codeset name as nl_langinfo(CODESET) gives it: GBK, GB2312,
// GB18030, CP936 and EUC-CN give Cp936, UTF-8 gives Utf8, anything else
// SingleByte. Case and the dash in "UTF-8" do not matter.
TTextMode TextModeFromCodeset(std::string_view codeset);

// Calls setlocale(LC_CTYPE, "") and maps the locale's codeset.
TTextMode DetectTextMode();

// Parses "cp936", "utf-8", "single-byte"; nullopt for anything else.
std::optional<TTextMode> ParseTextMode(std::string_view name);
std::string_view TextModeName(TTextMode mode);

void SetTextMode(TTextMode mode);
TTextMode CurrentTextMode();
