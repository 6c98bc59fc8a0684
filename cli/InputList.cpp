/*
 * Gathers the inputs of a run as two lists kept in step, paths and their names under an output
 * folder, and makes the folders those names need. Names from a list file are split first, then
 * follow the arguments into GatherInputs, whose second list goes on to MakeOutputFolders. An
 * unreadable list is thrown to the caller, while other failures are told through say.
 */
#include "InputList.h"

#include "base/Errors.h"
#include "files/FileLayer.h"
#include "files/FolderListing.h"
#include "files/LineFile.h"
#include "files/OutputNames.h"
#include "run/RunPlan.h"

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string> ReadNameList(const std::string& list, bool nulSeparated) {
  TByteBuffer read;
  if (list != "-")
    read = ReadFileBytes(list);
  else if (const int error = ReadAll(STDIN_FILENO, read); error != 0)
    throw EFOpenError(list, error);
  const std::string_view bytes = read.View();
  std::vector<std::string> names;
  const char separator = nulSeparated ? '\0' : '\n';
  // With LF, «a\n\nb» has its ends at 1, 2 and 4 and gives a and b. The last name needs no
  // separator after it.
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find(separator, at);
    if (end == std::string::npos) end = bytes.size();
    std::string name(bytes.substr(at, end - at));
    if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    at = end + 1;
  }
  return names;
}

TInputList GatherInputs(const std::vector<std::string>& names, bool recursive, size_t listedFrom,
                        const std::function<void(const std::string&)>& say) {
  TInputList inputs;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const bool listed = i >= listedFrom;
    struct stat info {};
    // A name that stat fails on stays an input: it is neither reported here nor marks the list
    // Failed.
    if (name == "-" || stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      inputs.Paths.push_back(name);
      inputs.NamesUnder.push_back(listed ? NameBelowFolder(name) : std::string());
      continue;
    }
    // Said here, by the name given: reading it would say «Cannot open
    // file» with its full path, and not what the user meant.
    if (!recursive) {
      say(ShownName(name) + ": Is a folder; give -R to segment the .txt files below it");
      inputs.Failed = true;
      continue;
    }
    std::vector<std::string> unreadable;
    const auto below = ListTextFilesBelow(name, &unreadable);
    if (!below) {
      say(ShownName(name) + ": " + SysErrorText(errno));
      inputs.Failed = true;
      continue;
    }
    for (const std::string& folder : unreadable) {
      say(ShownName(folder) + ": the folder cannot be read; its files are left out");
      inputs.Failed = true;
    }
    // For the folder corpus holding sub/b.txt, the path is corpus/sub/b.txt and the name under the
    // output folder sub/b.txt; a listed folder puts its own name before that.
    const std::string prefix = name.ends_with('/') ? name : name + "/";
    std::string under = listed ? NameBelowFolder(name) : std::string();
    if (!under.empty()) under += '/';
    for (const std::string& relative : *below) {
      inputs.Paths.push_back(prefix + relative);
      inputs.NamesUnder.push_back(under + relative);
    }
  }
  return inputs;
}

bool MakeOutputFolders(const std::string& outputDir, const std::vector<std::string>& namesUnder,
                       const std::function<void(const std::string&)>& say) {
  // The set drops repeated folders and sorts a parent before what lies below it.
  std::set<std::string> folders{outputDir};
  for (const std::string& name : namesUnder)
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
      folders.insert(outputDir + "/" + name.substr(0, slash));
  for (const std::string& folder : folders)
    if (const int error = MakeFolders(folder); error != 0) {
      say(OutputFolderMessage(folder, error));
      return false;
    }
  return true;
}
