// The file-system side of the file list: which entries of a folder are text
// files, and the folder part of a listed path. No window code here.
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
