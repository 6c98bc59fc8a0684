// The abbreviation list: the lines of the abbreviation file exactly as read
// (not trimmed, duplicates and empty lines kept), with a hashed, exact,
// case-sensitive lookup of whole entries. «Mr.» finds «Mr.» but not «mr.»
// or «MR.»; an entry with a blank after it finds nothing.
#pragma once

#include "LineFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TAbbrevList {
 public:
  // Makes lines the entries, replacing any earlier ones, and indexes them.
  void Assign(TLineList lines);
  size_t Count() const { return FLines.Count(); }
  std::string_view operator[](size_t i) const { return FLines[i]; }
  // The 0-based position of the last entry equal to token, or -1.
  long IndexOf(std::string_view token) const;

 private:
  static uint64_t Hash(std::string_view text);

  TLineList FLines;
  // Open addressing: each slot holds an entry's position, or -1. Equal
  // entries share the slot of the last of them.
  std::vector<long> FSlots;
  size_t FMask = 0;
  size_t FLongest = 0; // a longer token is no entry, whatever its bytes
};
