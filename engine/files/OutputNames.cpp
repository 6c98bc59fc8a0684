/*
 * Builds the names of results files and finds names in a run that lead to the same file. The name
 * builders work on the strings alone; the search for clashes also asks the file system, comparing
 * resolved paths first and then device and inode. The positions it gives let a caller look up the
 * earlier input that the two message functions name.
 */
#include "files/OutputNames.h"

#include "base/Errors.h"
#include "files/FileLayer.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace {

bool EndsWithTxtAnyCase(std::string_view name) {
  // The length test comes first because size() - 4 would wrap round for a shorter name and substr
  // would throw.
  return name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".txt");
}

} // namespace

Text PerFileResultsName(std::string_view inputPath, std::string_view suffix) {
  const size_t slash = inputPath.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? inputPath : inputPath.substr(slash + 1);
  if (EndsWithTxtAnyCase(name))
    return std::string(inputPath.substr(0, inputPath.size() - 4)) + std::string(suffix);
  return std::string(inputPath) + std::string(suffix);
}

Text OneFileResultsName(std::string_view nameGiven, std::string_view suffix) {
  if (nameGiven.ends_with(suffix)) return std::string(nameGiven);
  return std::string(nameGiven) + std::string(suffix);
}

Text NameBelowFolder(std::string_view path) {
  std::vector<std::string_view> parts;
  // The last part sets at to size() + 1, which ends the loop; «a/../b.txt» pushes a, pops it, then
  // pushes b.txt.
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  Text name;
  for (const std::string_view part : parts) {
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}

namespace {

// The name's full path with its folder's symbolic links resolved, so that
// a file not made yet is still known under a folder reached two ways. The
// inputs of a run mostly share a few folders, each resolved once.
Text ResolvedPath(const Text& name, std::map<Text, Text>& folders) {
  const std::string full = FullPath(name);
  const size_t slash = full.rfind('/');
  if (slash == std::string::npos) return full;
  const std::string folder = slash == 0 ? "/" : full.substr(0, slash);
  // The folder starts out mapped to itself, so one that realpath cannot resolve keeps its plain
  // path and is not tried again.
  auto [known, fresh] = folders.emplace(folder, folder);
  if (fresh) {
    if (char* resolved = realpath(folder.c_str(), nullptr)) {
      known->second = resolved;
      std::free(resolved);
    }
  }
  // The rest begins with its slash, so a root folder adds nothing: «/a.seg» stays so and does not
  // become «//a.seg».
  return (known->second == "/" ? "" : known->second) + full.substr(slash);
}

} // namespace

std::vector<long> EarlierSameResults(const std::vector<Text>& names) {
  std::vector<long> earlier(names.size(), -1);
  std::map<std::string, long> byPath;
  std::map<std::string, std::string> folders;
  std::map<std::pair<unsigned long long, unsigned long long>, long> byId;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const long at = static_cast<long>(i);
    const auto [path, fresh] = byPath.emplace(ResolvedPath(names[i], folders), at);
    if (!fresh) {
      earlier[i] = path->second;
      continue;
    }
    TFileId id;
    // Without an id only the path can match; with one, two hard links to one file are caught
    // though their paths differ.
    if (FileIdOf(names[i], id) != 0) continue;
    const auto [file, first] = byId.emplace(std::pair(id.Device, id.Inode), at);
    if (!first) earlier[i] = file->second;
  }
  return earlier;
}

Text ResultsHeldMessage(std::string_view earlierInput) {
  return "It holds the results of \"" + ShownName(earlierInput) + "\"";
}

Text ResultsTakenMessage(std::string_view input, std::string_view results,
                         std::string_view earlierInput) {
  return ShownName(input) + ": its results " + ShownName(results) + " were already written for " +
         ShownName(earlierInput);
}
