/*
 * Lists folder entries through opendir and readdir, either one level deep or down a whole tree,
 * and supplies the path and case helpers that go with it. The listings sort their names with one
 * shared case-blind order, so the order in which the file system returns entries does not show. An
 * empty optional means the starting folder could not be opened, while an empty vector means
 * nothing matched. Case folding covers A to Z only, and all comparisons go through the same fold.
 */
#include "files/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names that fold alike still need a fixed order, since std::sort may swap equal elements: "A.txt"
// comes before "a.txt" because byte 41 is below 61. Bytes compare as unsigned, so UTF-8 names sort
// after ASCII ones.
bool CaseBlindLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b; // names equal but for case: byte order decides
}

} // namespace

bool MatchesTextMask(std::string_view name) {
  constexpr std::string_view suffix = ".txt";
  // The length test comes first because the subtraction would wrap for a name shorter than four
  // bytes. ".txt" alone matches.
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
    // Copied at once: name points into the entry, which the next readdir may overwrite.
    if (MatchesTextMask(name)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), CaseBlindLess);
  return names;
}

std::optional<std::vector<std::string>> ListFolders(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return std::nullopt;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // stat follows links, so a link to a folder is listed too; an entry whose stat fails is left
    // out.
    if (stat((prefix + std::string(name)).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), CaseBlindLess);
  return names;
}

namespace {

// Adds the text files below folder/relative to found, each as relative/name.
bool Walk(const std::string& folder, const std::string& relative, std::vector<std::string>& found,
          std::vector<std::string>* unreadable) {
  const std::string here = relative.empty() ? folder : folder + "/" + relative;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(here.c_str()), closedir);
  if (!dir) return false;
  std::vector<std::string> folders;
  for (;;) {
    // Subfolders are only collected here and walked after the loop. With relative "a" and name
    // "b.txt", found gets "a/b.txt".
    const dirent* entry = readdir(dir.get());
    if (!entry) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    // lstat: a link to a folder is no folder to walk into.
    struct stat info {};
    if (lstat((folder + "/" + path).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      folders.push_back(path);
    } else if (MatchesTextMask(name)) {
      struct stat target {};
      // A link to a folder named like a text file is neither.
      if (S_ISLNK(info.st_mode) && stat((folder + "/" + path).c_str(), &target) == 0 &&
          S_ISDIR(target.st_mode))
        continue;
      found.push_back(path);
    }
  }
  // A subfolder that cannot be opened is noted in unreadable, if given, and its siblings are still
  // walked.
  for (const std::string& sub : folders)
    if (!Walk(folder, sub, found, unreadable) && unreadable)
      unreadable->push_back(folder + "/" + sub);
  return true;
}

} // namespace

std::optional<std::vector<std::string>> ListTextFilesBelow(const std::string& folder,
                                                           std::vector<std::string>* unreadable) {
  std::vector<std::string> found;
  if (!Walk(folder, "", found, unreadable)) return std::nullopt;
  std::sort(found.begin(), found.end(), CaseBlindLess);
  return found;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives "".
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

// Two texts have equal keys exactly when SameTextIgnoringCase holds for them.
std::string CaseBlindKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = FoldAscii(c);
  return key;
}
