/*
 * Indexes a list of lines in a hash table with linear probing: Assign builds the table and IndexOf
 * walks the same probe path to find a token.
 */
#include "AbbrevList.h"

#include <algorithm>
#include <cstring>

uint64_t TAbbrevList::Hash(std::string_view text) {
  uint64_t hash = 0xCBF29CE484222325ULL; // FNV-1a: tokens are short words
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ULL;
  return hash ^ (hash >> 29);
}

void TAbbrevList::Assign(TLineList lines) {
  FLines = std::move(lines);
  // At least half the slots stay empty (8 entries get 16, 9 get 32), so both probe loops are sure
  // to meet a -1 and end.
  size_t slots = 16;
  while (slots < FLines.Count() * 2) slots *= 2;
  FSlots.assign(slots, -1);
  FMask = slots - 1;
  FLongest = 0;
  for (size_t i = 0; i < FLines.Count(); ++i) {
    const std::string_view entry = FLines[i];
    FLongest = std::max(FLongest, entry.size());
    for (size_t slot = Hash(entry) & FMask;; slot = (slot + 1) & FMask) {
      if (FSlots[slot] < 0 || FLines[static_cast<size_t>(FSlots[slot])] == entry) {
        FSlots[slot] = static_cast<long>(i);
        break;
      }
    }
  }
}

long TAbbrevList::IndexOf(std::string_view token) const {
  // Before the first Assign there are no slots to probe.
  if (token.size() > FLongest || FSlots.empty()) return -1;
  for (size_t slot = Hash(token) & FMask;; slot = (slot + 1) & FMask) {
    const long index = FSlots[slot];
    if (index < 0) return -1;
    const std::string_view entry = FLines[static_cast<size_t>(index)];
    if (entry.size() == token.size() && std::memcmp(entry.data(), token.data(), token.size()) == 0)
      return index;
  }
}
