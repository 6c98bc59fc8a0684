#include "AbbrevSearch.h"

#include "FileLayer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Usable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return !IsMissing(errno);
  return !S_ISDIR(info.st_mode);
}

std::string UserList() {
  // A relative XDG_DATA_HOME is to be ignored, as an unset one.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/quorvel/abbrev.ini";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/share/quorvel/abbrev.ini";
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

bool SameFolder(const std::string& a, const std::string& b) {
  TFileId first, second;
  return FileIdOf(a, first) == 0 && FileIdOf(b, second) == 0 && first == second;
}

} // namespace

TAbbrevChoice ChooseAbbrevList(const std::string& given) {
  if (!given.empty()) return {given, "given with -a"};
  if (Usable("abbrev.ini")) return {"abbrev.ini", "in the current folder"};
  if (const std::string user = UserList(); !user.empty() && Usable(user))
    return {user, "the user's list"};
  const std::string folder = ProgramFolder();
  if (!folder.empty() && SameFolder(folder, QUORVEL_BUILD_FOLDER) && Usable(QUORVEL_SOURCE_LIST))
    return {QUORVEL_SOURCE_LIST, "the repository's list, for the program in its build folder"};
  if (const std::string shipped = folder + "/" + QUORVEL_DATA_FROM_PROGRAM + "/abbrev.ini";
      !folder.empty() && Usable(shipped))
    return {shipped, "the shipped list"};
  return {{}, "none found"};
}
