// Which abbreviation list a command-line run uses. The command line never
// creates one: it reads, in this order,
//  1. the file given with -a;
//  2. abbrev.ini in the current folder, when there is one (what the window
//     started in that folder would read);
//  3. the user's list, $XDG_DATA_HOME/quorvel/abbrev.ini (by default
//     ~/.local/share/quorvel/abbrev.ini, the copy the desktop launcher
//     makes);
//  4. the built-in list: the shipped abbrev.ini, which the engine carries,
//     so no file is needed to find it (the library and Python use it too).
// To run with no abbreviations at all, give an empty list: -a /dev/null.
// A candidate that exists, or whose existence cannot be told (stat failing
// with EIO, say), is taken: reading it then succeeds or fails, rather than
// a run quietly falling through to another list. So a folder, a named pipe,
// or a list another user planted in a shared folder (ReadListBytes,
// LineFile.h) stops the run.
#pragma once

#include <string>

struct TAbbrevChoice {
  std::string Path;   // empty: the built-in list
  std::string Origin; // for the user: "given with -a", "the user's list", ...
};

TAbbrevChoice ChooseAbbrevList(const std::string& given);
