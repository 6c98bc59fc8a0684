// The inputs of a command-line run, gathered from the arguments: the
// names given, the names a list file holds (--files-from, -0), and the text
// files below each folder given (-R), each with its name under an output
// folder (--output-dir).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TInputList {
  std::vector<std::string> Paths;
  // Each path's name under an output folder: «sub/b.txt» for a file -R
  // found in sub/ of a folder given, empty for a name given as an argument
  // (its file name is taken, as cp takes it). A name a list held keeps its
  // folders, as -R keeps those below a folder: «a/b.txt» stays «a/b.txt»
  // (NameBelowFolder: never above the output folder).
  std::vector<std::string> NamesUnder;
  bool Failed = false; // a list or a folder could not be read (said)
};

// Reads the names a list file holds, one a line (LF; a CR before it is
// dropped), or NUL-separated with nulSeparated; "-" reads standard input.
// Empty names are skipped. Throws EFileError when the list cannot be read.
std::vector<std::string> ReadNameList(const std::string& list, bool nulSeparated);

// The inputs for the names given; with recursive, a folder among them
// stands for the text files below it (ListTextFilesBelow), in its place.
// The names from listedFrom on came from a list of inputs, and keep their
// folders below an output folder. What cannot be read, and a folder given
// without recursive, is told through say, and marks the list Failed.
TInputList GatherInputs(const std::vector<std::string>& names, bool recursive, size_t listedFrom,
                        const std::function<void(const std::string&)>& say);

// Makes the output folder and every folder the names under it need, as
// mkdir -p does; tells what fails through say and returns false.
bool MakeOutputFolders(const std::string& outputDir, const std::vector<std::string>& namesUnder,
                       const std::function<void(const std::string&)>& say);
