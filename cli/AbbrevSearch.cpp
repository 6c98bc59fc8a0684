#include "AbbrevSearch.h"

#include "files/FileLayer.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Whatever has the name is taken, a folder or a named pipe too: reading
// it then says why it is no list, and the run stops, rather than going on
// quietly with another list.
bool Taken(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 || !IsMissing(errno);
}

std::string UserList() {
  // A relative XDG_DATA_HOME is to be ignored, as an unset one.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/quorvel/abbrev.ini";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/share/quorvel/abbrev.ini";
}

} // namespace

TAbbrevChoice ChooseAbbrevList(const std::string& given) {
  if (!given.empty()) return {given, "given with -a"};
  if (Taken("abbrev.ini")) return {"abbrev.ini", "in the current folder"};
  if (const std::string user = UserList(); !user.empty() && Taken(user))
    return {user, "the user's list"};
  return {{}, "no list file found"};
}
