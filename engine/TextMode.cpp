/*
 * Turns a codeset name, given or taken from the locale, into a text mode, and maps modes to and
 * from their fixed names.
 */
#include "TextMode.h"

#include "Text.h"

#include <langinfo.h>
#include <string>

namespace {

Text Normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    // Folds ASCII letters by hand, so the locale has no say in it.
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

} // namespace

TTextMode TextModeFromCodeset(std::string_view codeset) {
  const std::string name = Normalised(codeset);
  if (name == "GBK" || name == "GB2312" || name == "GB18030" || name == "CP936" || name == "EUCCN")
    return TTextMode::Cp936;
  // "ANSI_X3.4-1968" arrives here as "ANSIX3.41968"; plain ASCII and an empty name count as UTF-8.
  if (name == "UTF8" || name.empty() || name == "ANSIX3.41968" || name == "ASCII" ||
      name == "USASCII" || name == "646")
    return TTextMode::Utf8;
  return TTextMode::SingleByte;
}

// Sees only the locale already set: setlocale must come first.
TTextMode LocaleTextMode() {
  const char* codeset = nl_langinfo(CODESET);
  return TextModeFromCodeset(codeset ? codeset : "");
}

// Exact match, without Normalised: "UTF-8" gives nullopt.
std::optional<TTextMode> ParseTextMode(std::string_view name) {
  if (name == "cp936") return TTextMode::Cp936;
  if (name == "utf-8") return TTextMode::Utf8;
  if (name == "single-byte") return TTextMode::SingleByte;
  return std::nullopt;
}

std::string_view TextModeName(TTextMode mode) {
  switch (mode) {
  case TTextMode::Cp936:
    return "cp936";
  case TTextMode::Utf8:
    return "utf-8";
  case TTextMode::SingleByte:
    break;
  }
  return "single-byte";
}
