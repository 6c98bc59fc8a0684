// Names of results files.
#pragma once

#include <string>
#include <string_view>

// The results file of one input, in the input's folder: a name ending in
// ".txt" in any letter case has those four bytes replaced by ".seg", any
// other name gets ".seg" appended. «/c/a.txt» gives «/c/a.seg», «/c/A.TXT»
// «/c/A.seg», «/c/a.txt.txt» «/c/a.txt.seg», «/c/a» «/c/a.seg». The result
// always ends in ".seg" and is never the input's own name.
std::string PerFileResultsName(std::string_view inputPath);

// The results file of a whole run from the name the user gave: ".seg" is
// appended unless the name already ends in ".seg" (case-sensitive), so
// «out» gives «out.seg», «out.seg» stays, «out.SEG» gives «out.SEG.seg».
std::string OneFileResultsName(std::string_view nameGiven);
