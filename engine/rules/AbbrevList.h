// The abbreviation list: the lines of the abbreviation file exactly as read
// (not trimmed, duplicates and empty lines kept), with a hashed, exact,
// case-sensitive lookup of whole entries. «Mr.» finds «Mr.» but not «mr.»
// or «MR.»; an entry with a blank after it finds nothing.
//
// A list is a value made from lines handed in: it reads no file. An
// abbreviation file is read by the file layer (ReadLineFile,
// files/LineFile.h), the shipped list cut into lines by the run layer
// (ShippedAbbrevList, run/RunSettings.h).
#pragma once

#include "formats/LineList.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class TAbbrevList {
 public:
  TAbbrevList() = default;
  // The list of these entries, as Assign makes it.
  explicit TAbbrevList(TLineList lines) { Assign(std::move(lines)); }

  // Makes lines the entries, replacing any earlier ones, and indexes them.
  // Throws std::length_error for a list of four thousand million entries or
  // more.
  void Assign(TLineList lines);
  size_t Count() const { return FLines.Count(); }
  std::string_view operator[](size_t i) const { return FLines[i]; }
  // The 0-based position of the last entry equal to token, or -1.
  long IndexOf(std::string_view token) const;

 private:
  static uint64_t Hash(std::string_view text);

  // Open addressing. A slot holds the low half of an entry's hash and its
  // position (Empty: none); equal entries share the slot of the last of
  // them. Eight bytes a slot, at most two slots an entry: a list's index
  // stays within a small multiple of its size, two million entries or not.
  static constexpr uint32_t Empty = UINT32_MAX;
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Index = Empty;
  };

  TLineList FLines;
  std::vector<TSlot> FSlots;
  size_t FMask = 0;
  size_t FLongest = 0; // a longer token is no entry, whatever its bytes
  // For each first byte, bit (length mod 64) is set when an entry of that
  // length starts with it: most tokens are turned away by one look here.
  std::vector<uint64_t> FStarts = std::vector<uint64_t>(256, 0);
};
