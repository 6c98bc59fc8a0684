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
  std::string text = std::strerror(errorCode);
  while (!text.empty()) {
    const char last = text.back();
    if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.') break;
    text.pop_back();
  }
  return text;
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

// Characters that steer how a terminal or a text field draws what follows:
// C1 controls and the bidirectional embeddings, overrides and isolates.
bool IsSteering(unsigned point) {
  return (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069);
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
        length = 1, point = byte; // a single-byte codeset's character
      }
      if (length > 0 && !IsSteering(point)) {
        shown.append(name.substr(i, length));
        i += length;
        continue;
      }
      if (length > 0 && mode == TTextMode::Utf8) {
        shown += "\\u";
        AppendHex(shown, point, 4);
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
