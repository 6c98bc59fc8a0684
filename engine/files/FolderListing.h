// The file-system side of the file lists: which entries of a folder are
// text files (the window's list, the command line's -R), and the folder
// part of a listed path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when name matches the mask "*.txt" the way a case-blind wildcard
// does: any name whose last four bytes are ".txt" in any letter case,
// ".txt" itself included.
bool MatchesTextMask(std::string_view name);

// The names of the entries of folder (not of its sub-folders) that match
// "*.txt": entries of every kind, so hidden files, sub-folders, links and
// special files are listed too. Sorted case-blind, then by byte value, so a
// listing always comes in the same order. Returns nothing when the folder
// cannot be read.
std::optional<std::vector<std::string>> ListTextFiles(const std::string& folder);

// The names of the folders in folder (links to folders included, "." and
// ".." not), for a folder dialog that must take names byte for byte. In the
// order of ListTextFiles. Nothing when the folder cannot be read.
std::optional<std::vector<std::string>> ListFolders(const std::string& folder);

// The text files anywhere below folder, as paths relative to it («a.txt»,
// «sub/b.TXT»): the entries that match "*.txt" and are no folders, hidden
// ones included, in every sub-folder, but never through a link to a folder
// (a link can lead back up, or out of the tree). In the order of
// ListTextFiles, path by path. Nothing when folder cannot be read; a
// sub-folder that cannot be read is left out, and named in unreadable.
std::optional<std::vector<std::string>> ListTextFilesBelow(const std::string& folder,
                                                           std::vector<std::string>* unreadable);

// The folder part of a listed path: everything before its last "/". A file
// directly under the root keeps the root: «/a.txt» gives «/», «/t/a.txt»
// gives «/t». A path without "/" gives "".
std::string FolderPart(std::string_view path);

// The two texts compare equal when ASCII letter case is ignored; other
// bytes must be equal.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The text folded so that SameTextIgnoringCase(a, b) holds exactly when the
// keys of a and b are equal.
std::string CaseBlindKey(std::string_view text);
