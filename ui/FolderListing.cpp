/*
 * Selects and orders a folder's entries and handles paths byte by byte. ListTextFiles filters with
 * MatchesTextMask, then sorts with CaseBlindLess. Both rest on FoldAscii, as CaseBlindKey does, so
 * they agree on which names differ only in case.
 */
#include "FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool CaseBlindLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Without this, std::sort could leave "A.txt" and "a.txt" in either order.
  return a < b; // names equal but for case: byte order decides
}

} // namespace

bool MatchesTextMask(std::string_view name) {
  constexpr std::string_view suffix = ".txt";
  // The size is tested first: for a three-byte name the subtraction would wrap and substr would
  // throw.
  return name.size() >= suffix.size() &&
         SameTextIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

std::optional<std::vector<std::string>> ListTextFiles(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) break; // the end, or a read error: list what was found
    std::string_view name = entry->d_name;
    // The copy matters: the next readdir may overwrite the entry that name points into.
    if (MatchesTextMask(name)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), CaseBlindLess);
  return names;
}

std::string FolderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string CaseBlindKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = FoldAscii(c);
  return key;
}
