#include "base/Errors.h"

#include <cstring>
#include <new>
#include <unistd.h>
#include <vector>

Text SysErrorText(int errorCode) {
  if (errorCode == FileShrank) return "The file got shorter while it was read";
  std::string text = std::strerror(errorCode);
  while (!text.empty()) {
    const char last = text.back();
    if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.') break;
    text.pop_back();
  }
  return text;
}

Text ShownName(std::string_view name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += "\\x";
      shown += Hex[byte >> 4];
      shown += Hex[byte & 15];
    }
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
