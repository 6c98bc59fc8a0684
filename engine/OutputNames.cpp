/*
 * Works out results-file names by string handling alone, without touching the file system: an
 * input's name is derived from its last path component, a whole run's name from the text given.
 */
#include "OutputNames.h"

namespace {

bool EndsWithTxtAnyCase(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 't' && lower(tail[2]) == 'x' && lower(tail[3]) == 't';
}

} // namespace

std::string PerFileResultsName(std::string_view inputPath) {
  const size_t slash = inputPath.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? inputPath : inputPath.substr(slash + 1);
  // The test sees only the last component, yet the cut is made on the full path, since both end in
  // the same four bytes: "/c/.txt" becomes "/c/.seg".
  if (EndsWithTxtAnyCase(name))
    return std::string(inputPath.substr(0, inputPath.size() - 4)) + ".seg";
  return std::string(inputPath) + ".seg";
}

std::string OneFileResultsName(std::string_view nameGiven) {
  if (nameGiven.size() >= 4 && nameGiven.substr(nameGiven.size() - 4) == ".seg")
    return std::string(nameGiven);
  return std::string(nameGiven) + ".seg";
}
