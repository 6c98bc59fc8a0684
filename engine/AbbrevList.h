// The abbreviation list: the lines of the abbreviation file exactly as read
// (not trimmed, duplicates and empty lines kept), with a hashed, exact,
// case-sensitive lookup of whole entries. «Mr.» finds «Mr.» but not «mr.»
// or «MR.»; an entry with a blank after it finds nothing.
#pragma once

#include "LineFile.h"

#include <string_view>
#include <unordered_map>

class TAbbrevList {
public:
  // Makes lines the entries, replacing any earlier ones, and indexes them.
  void Assign(TLineList lines);
  size_t Count() const { return FLines.Count(); }
  std::string_view operator[](size_t i) const { return FLines[i]; }
  // The 0-based position of the last entry equal to token, or -1.
  long IndexOf(std::string_view token) const;

private:
  TLineList FLines;
  std::unordered_map<std::string_view, long> FIndex; // views into FLines
};
