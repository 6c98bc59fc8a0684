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

// The names of code page 936 and its kin, as Normalised gives them: the
// codesets a locale reports, and what a user may call them.
bool IsGbName(std::string_view name) {
  for (const char* gb : {"GBK", "GB2312", "GB18030", "CP936", "EUCCN", "WINDOWS936"})
    if (name == gb) return true;
  return false;
}

} // namespace

TTextMode TextModeFromCodeset(std::string_view codeset) {
  const std::string name = Normalised(codeset);
  if (IsGbName(name)) return TTextMode::Cp936;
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
  const std::string key = Normalised(name);
  if (IsGbName(key)) return TTextMode::Cp936;
  if (key == "UTF8") return TTextMode::Utf8;
  for (const char* alias :
       {"SINGLEBYTE", "LATIN1", "L1", "ISO88591", "ISO885915", "LATIN9", "CP1252", "WINDOWS1252"})
    if (key == alias) return TTextMode::SingleByte;
  return std::nullopt;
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
  case TTextMode::SingleByte:
    break;
  }
  return "single-byte";
}
