/*
 * Indexes the list's entries in a hash table with linear probing and answers exact lookups from
 * it. Assign rebuilds the table, the longest length and the first-byte bits together; IndexOf
 * turns tokens away by the last two before it hashes and probes.
 */
#include "rules/AbbrevList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

uint64_t TAbbrevList::Hash(std::string_view text) {
  // Eight bytes at a time: tokens are short words, mostly one step.
  uint64_t hash = text.size() * 0x9E3779B97F4A7C15ULL;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
  }
  if (i < text.size()) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, text.size() - i);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
  }
  return hash ^ (hash >> 32);
}

void TAbbrevList::Assign(TLineList lines) {
  if (lines.Count() >= Empty) throw std::length_error("an abbreviation list of too many entries");
  FLines = std::move(lines);
  // A power of two lets FMask wrap a probe, and at least half the slots stay free, so every probe
  // ends: 9 entries need 18 slots and get 32.
  size_t slots = 16;
  while (slots < FLines.Count() * 2) slots *= 2;
  FSlots.assign(slots, TSlot());
  FStarts.assign(256, 0);
  FMask = slots - 1;
  FLongest = 0;
  for (size_t i = 0; i < FLines.Count(); ++i) {
    const std::string_view entry = FLines[i];
    const auto hash = static_cast<uint32_t>(Hash(entry));
    FLongest = std::max(FLongest, entry.size());
    if (!entry.empty())
      FStarts[static_cast<unsigned char>(entry[0])] |= uint64_t{1} << (entry.size() % 64);
    for (size_t slot = hash & FMask;; slot = (slot + 1) & FMask) {
      TSlot& s = FSlots[slot];
      if (s.Index == Empty || (s.Hash == hash && FLines[s.Index] == entry)) {
        s = {hash, static_cast<uint32_t>(i)};
        break;
      }
    }
  }
}

long TAbbrevList::IndexOf(std::string_view token) const {
  // An empty token passes the length test even on a list never assigned, which has no slots to
  // probe.
  if (token.size() > FLongest || FSlots.empty()) return -1;
  // Lengths 1 and 65 share a bit, so only a clear bit is conclusive.
  if (!token.empty() &&
      (FStarts[static_cast<unsigned char>(token[0])] >> (token.size() % 64) & 1) == 0)
    return -1;
  const auto hash = static_cast<uint32_t>(Hash(token));
  for (size_t slot = hash & FMask;; slot = (slot + 1) & FMask) {
    const TSlot& s = FSlots[slot];
    if (s.Index == Empty) return -1;
    if (s.Hash == hash && FLines[s.Index] == token) return static_cast<long>(s.Index);
  }
}
