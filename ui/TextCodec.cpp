#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

// Converting is needed only when the codeset is neither UTF-8 nor ASCII.
const char* ForeignCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || !*codeset || strcasecmp(codeset, "UTF-8") == 0 ||
      strcasecmp(codeset, "utf8") == 0 || strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
      strcasecmp(codeset, "ASCII") == 0)
    return nullptr;
  return codeset;
}

// The length of the UTF-8 sequence that starts with lead.
size_t Utf8Length(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Converts in from the codeset from to the codeset to. A character that does
// not convert is skipped (one byte, or one whole sequence when the input is
// UTF-8) and the replacement text stands in for it.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement) {
  const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t used = out.size() - dstLeft;
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // An invalid or incomplete sequence: show a replacement and step on.
    const size_t step =
        std::min(fromUtf8 ? Utf8Length(static_cast<unsigned char>(*src)) : 1, srcLeft);
    src += step;
    srcLeft -= step;
    if (dstLeft < replacement.size() + 8) {
      const size_t used = out.size() - dstLeft;
      out.resize(out.size() * 2 + replacement.size());
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    std::memcpy(dst, replacement.data(), replacement.size());
    dst += replacement.size();
    dstLeft -= replacement.size();
  }
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

} // namespace

bool TextsAreUtf8() {
  return ForeignCodeset() == nullptr;
}

std::string ToText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
  const char* codeset = ForeignCodeset();
  return codeset ? Convert(codeset, "UTF-8", bytes, "?") : std::string(bytes);
}

QString FromText(std::string_view text) {
  const char* codeset = ForeignCodeset();
  if (!codeset) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const std::string utf8 = Convert("UTF-8", codeset, text, "\xEF\xBF\xBD");
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
