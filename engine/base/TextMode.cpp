/*
 * Translates between encoding names and text modes. Parsing and listing share one table, and names
 * are compared with dashes, underscores and ASCII case removed. A codeset reported by the locale
 * takes a narrower path: it consults the table only to recognise code page 936, then settles on
 * UTF-8 or single-byte. So "ISO-8859-1" parses as Latin1, but as a locale's codeset gives
 * SingleByte.
 */
#include "base/TextMode.h"

#include "base/Text.h"

#include <langinfo.h>
#include <string>

namespace {

Text Normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

// Every name a text mode goes by, the usual one of each mode first: what
// a user may call it (-e, Python's encoding=), and for code page 936 the
// codesets a locale reports. Compared as Normalised gives them.
struct TModeName {
  std::string_view Name;
  TTextMode Mode;
};
// The first six spellings are repeated in TextModeName, so change both together.
constexpr TModeName ModeNames[] = {
    {"utf-8", TTextMode::Utf8},
    {"cp936", TTextMode::Cp936},
    {"single-byte", TTextMode::SingleByte},
    {"latin1", TTextMode::Latin1},
    {"iso-8859-15", TTextMode::Latin9},
    {"cp1252", TTextMode::Cp1252},
    {"utf8", TTextMode::Utf8},
    {"gbk", TTextMode::Cp936},
    {"gb18030", TTextMode::Cp936},
    {"gb2312", TTextMode::Cp936},
    {"euc-cn", TTextMode::Cp936},
    {"windows-936", TTextMode::Cp936},
    {"l1", TTextMode::Latin1},
    {"iso-8859-1", TTextMode::Latin1},
    {"latin9", TTextMode::Latin9},
    {"windows-1252", TTextMode::Cp1252},
};

std::optional<TTextMode> ModeNamed(std::string_view name) {
  const std::string key = Normalised(name);
  // The first match wins; "utf-8" and "utf8" share a key, which is harmless because they share a
  // mode.
  for (const TModeName& known : ModeNames)
    if (key == Normalised(known.Name)) return known.Mode;
  return std::nullopt;
}

} // namespace

TTextMode TextModeFromCodeset(std::string_view codeset) {
  const std::string name = Normalised(codeset);
  // An unknown name yields nullopt, which equals no mode, so it falls through to the tests below.
  if (ModeNamed(name) == TTextMode::Cp936) return TTextMode::Cp936;
  // These literals must be in normalised form: "ANSI_X3.4-1968" arrives as "ANSIX3.41968".
  if (name == "UTF8" || name.empty() || name == "ANSIX3.41968" || name == "ASCII" ||
      name == "USASCII" || name == "646")
    return TTextMode::Utf8;
  return TTextMode::SingleByte;
}

TTextMode LocaleTextMode() {
  const char* codeset = nl_langinfo(CODESET);
  return TextModeFromCodeset(codeset ? codeset : "");
}

std::optional<TTextMode> ParseTextMode(std::string_view name) {
  return ModeNamed(name);
}

std::vector<std::string_view> TextModeNames() {
  std::vector<std::string_view> names;
  for (const TModeName& known : ModeNames) names.push_back(known.Name);
  // The views point at string literals, so they outlive the vector.
  return names;
}

size_t ByteOrderMarkLength(std::string_view content, TTextMode mode) {
  return mode == TTextMode::Utf8 && content.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

std::string_view TextModeName(TTextMode mode) {
  switch (mode) {
  case TTextMode::Cp936:
    return "cp936";
  case TTextMode::Utf8:
    return "utf-8";
  case TTextMode::Latin1:
    return "latin1";
  case TTextMode::Latin9:
    return "iso-8859-15";
  case TTextMode::Cp1252:
    return "cp1252";
  case TTextMode::SingleByte:
    break;
  }
  return "single-byte";
}
