// Names of results files.
#pragma once

#include "base/Text.h"

#include <string>
#include <string_view>
#include <vector>

// The results file of one input, in the input's folder: a name ending in
// ".txt" in any letter case has those four bytes replaced by the suffix
// (".seg", or the form's: ResultsSuffix in run/RunSettings.h), any other
// name gets the suffix appended. «/c/a.txt» gives «/c/a.seg», «/c/A.TXT»
// «/c/A.seg», «/c/a.txt.txt» «/c/a.txt.seg», «/c/a» «/c/a.seg». The result
// always ends in the suffix and is never the input's own name.
Text PerFileResultsName(std::string_view inputPath, std::string_view suffix = ".seg");

// The results file of a whole run from the name the user gave: the suffix
// is appended unless the name already ends in it (case-sensitive), so
// «out» gives «out.seg», «out.seg» stays, «out.SEG» gives «out.SEG.seg».
Text OneFileResultsName(std::string_view nameGiven, std::string_view suffix = ".seg");

// An input's name as the name of its results below an output folder, for
// names that keep their folders there (those a list of inputs holds): the
// path read as relative, with "." and empty parts dropped, and each ".."
// taking back the part before it; a leading "/" and a ".." with nothing
// before it are dropped, so the name never leads out of the folder.
// «/srv/a.txt» gives «srv/a.txt», «../x/./a.txt» «x/a.txt», «a/../b.txt»
// «b.txt»; "" when nothing is left («..», «/»).
Text NameBelowFolder(std::string_view path);

// For each results name, the position of the first earlier name that leads
// to the same file: the same full path (FullPath, with the folder's
// symbolic links resolved), or, for files that exist, the same device and
// inode. -1 where no earlier one does, and for
// empty names, which stand for no file. Within one run only the first of
// such inputs may have its results written; the others would replace them.
std::vector<long> EarlierSameResults(const std::vector<Text>& names);

// «a.TXT: its results a.seg were already written for a.txt»: what the user
// is told about an input whose results name an earlier input's results.
Text ResultsTakenMessage(std::string_view input, std::string_view results,
                         std::string_view earlierInput);
// «It holds the results of "a.txt"»: the window's reason, under the save
// message, for results it does not write over an earlier input's.
Text ResultsHeldMessage(std::string_view earlierInput);
