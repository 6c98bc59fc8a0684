#include "base/Errors.h"

#include "base/TextMode.h"

#include <cstring>
#include <new>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

Text SysErrorText(int errorCode) {
  if (errorCode == FileShrank) return "The file got shorter while it was read";
  if (errorCode == ResultsAreAnInput) return "It is an input of the run";
  if (errorCode == UnsafeLink)
    return "It is a link another user made in a shared folder, which is not followed";
  if (errorCode == ForeignFile)
    return "It is a file another user owns in a shared folder, which is left alone";
  if (errorCode == ListIsAPipe) return "It is a named pipe, not a list";
  if (errorCode == ListTooLarge) return "It holds more than 64 MB, which no list does";
  if (errorCode == NameHoldsNul) return "The name holds a NUL byte, which no file name can";
  std::string text = std::strerror(errorCode);
  while (!text.empty()) {
    const char last = text.back();
    if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.') break;
    text.pop_back();
  }
  return text;
}

int NearestErrno(int errorCode) {
  switch (errorCode) {
  case FileShrank:
    return EIO;
  case ResultsAreAnInput:
    return EEXIST;
  case UnsafeLink:
  case ForeignFile:
    return EACCES; // what the kernel's own shared-folder rules give
  case ListIsAPipe:
  case NameHoldsNul:
    return EINVAL;
  case ListTooLarge:
    return EFBIG;
  default:
    return errorCode;
  }
}

namespace {

constexpr char Hex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += Hex[(value >> shift) & 15];
}

} // namespace

std::pair<unsigned, size_t> Utf8At(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(at);
  size_t length = 0;
  unsigned low = 0x80, high = 0xBF, point = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, point = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, point = b & 0x0Fu;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F; // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, point = b & 0x07u;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  }
  if (length == 0 || at + length > text.size()) return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {0, 0};
    point = point << 6 | (next & 0x3Fu);
  }
  return {point, length};
}

namespace {

// Characters a name must not show as they are: those that steer how a
// terminal or a text field draws what follows (C1 controls), and those
// that draw nothing or pass for a blank, so that two names that differ by
// one look alike. That is every format character (Unicode's Cf, the
// bidirectional controls among them), the line and paragraph separators
// (Zl, Zp) and every space but 20 (Zs). The ranges are Unicode 15's, in
// order.
constexpr std::pair<unsigned, unsigned> Unshown[] = {
    {0x0080, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool IsUnshown(unsigned point) {
  for (const auto& [first, last] : Unshown) {
    if (point < first) return false;
    if (point <= last) return true;
  }
  return false;
}

} // namespace

Text ShownName(std::string_view name) {
  const TTextMode mode = LocaleTextMode();
  std::string shown;
  shown.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const char c = name[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      if (c == '\\') shown += '\\';
      shown += c;
      ++i;
      continue;
    }
    if (byte >= 0x80) {
      size_t length = 0;
      unsigned point = 0;
      if (mode == TTextMode::Utf8) {
        std::tie(point, length) = Utf8At(name, i);
      } else if (mode == TTextMode::Cp936) {
        // A lead byte and a trail byte of code page 936.
        const bool pair = byte >= 0x81 && byte <= 0xFE && i + 1 < name.size() &&
                          static_cast<unsigned char>(name[i + 1]) >= 0x40 &&
                          name[i + 1] != '\x7F' && static_cast<unsigned char>(name[i + 1]) != 0xFF;
        length = pair ? 2 : 0;
        point = 0x100; // never a steering one
      } else {
        // A single-byte codeset's character: 80-9F are C1 controls in
        // Latin-1, and A0 and AD the no-break space and the soft hyphen in
        // every such codeset, which are told as bytes.
        length = 1, point = byte;
      }
      if (length > 0 && !IsUnshown(point)) {
        shown.append(name.substr(i, length));
        i += length;
        continue;
      }
      if (length > 0 && mode == TTextMode::Utf8) {
        shown += point > 0xFFFF ? "\\U" : "\\u";
        AppendHex(shown, point, point > 0xFFFF ? 8 : 4);
        i += length;
        continue;
      }
    }
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += "\\x";
      AppendHex(shown, byte, 2);
    }
    ++i;
  }
  return shown;
}

Text FullPath(const Text& path) {
  if (path.empty()) return path;
  std::string joined = path;
  if (path[0] != '/') {
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) return path; // no current directory to resolve against
      cwd.resize(cwd.size() * 2);
    }
    joined = std::string(cwd.data()) + "/" + path;
  }
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    const std::string part = joined.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  // A trailing separator names a folder; keep it so the text shows what was asked.
  if (out.empty() || (joined.back() == '/' && !parts.empty())) out += "/";
  return out;
}

EFOpenError::EFOpenError(const Text& path, int errorCode)
    : EFileError("Cannot open file \"" + ShownName(FullPath(path)) + "\". " +
                     SysErrorText(errorCode),
                 path, errorCode) {}

EFCreateError::EFCreateError(const Text& path, int errorCode)
    : EFileError("Cannot create file \"" + ShownName(FullPath(path)) + "\". " +
                     SysErrorText(errorCode),
                 path, errorCode) {}

EWriteError::EWriteError(const Text& path, int errorCode)
    : EFileError("Cannot write file \"" + ShownName(FullPath(path)) + "\". " +
                     SysErrorText(errorCode),
                 path, errorCode) {}

Text FailureReason() noexcept {
  try {
    try {
      throw;
    } catch (const EFileError& e) {
      return SysErrorText(e.ErrorCode());
    } catch (...) {
      return CurrentFailureText();
    }
  } catch (...) {
    return {};
  }
}

Text CurrentFailureText() noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      return SysErrorText(ENOMEM);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "Unknown error";
    }
  } catch (...) {
    return {};
  }
}
