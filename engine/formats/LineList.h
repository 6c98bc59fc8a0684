// The list of lines: what the segmenter's results, its pieces and an
// abbreviation list are held in, in their written form. Nothing here reads
// or writes a file; files/LineFile.h does that, by the line rules of
// files/FileLayer.h.
#pragma once

#include "base/ByteBuffer.h"
#include "base/Text.h"
#include "formats/Offsets.h"

#include <cstddef>
#include <string_view>
#include <vector>

// A list of byte lines held in one buffer in which every entry is followed by
// CR LF. The buffer is therefore the list's file form, and saving a list is
// one write of FileBytes().
class TLineList {
 public:
  TLineList() = default;
  TLineList(TLineList&&) noexcept = default;
  TLineList& operator=(TLineList&&) noexcept = default;
  TLineList(const TLineList&) = delete;
  TLineList& operator=(const TLineList&) = delete;

  size_t Count() const { return FEnds.Count(); }
  bool Empty() const { return FEnds.Count() == 0; }
  // Entry i, 0-based, without its CR LF. Valid until the list next changes.
  std::string_view operator[](size_t i) const {
    const size_t start = StartOf(i);
    return {FBytes.Data() + start, FEnds[i] - start};
  }

  void Add(std::string_view line) {
    Reserve(line.size(), 1);
    AddReserved(line);
  }
  // Room for bytes more bytes of entries (without their CR LF) and count
  // more entries, so that AddReserved can add them without a check.
  void Reserve(size_t bytes, size_t count) {
    const size_t needed = FBytes.Size() + bytes + 2 * count;
    if (needed > FBytes.Capacity()) Grow(needed);
    FEnds.Reserve(count);
  }
  // Add, where Reserve made room for the entry.
  [[gnu::always_inline]] void AddReserved(std::string_view line) {
    const size_t size = FBytes.Size();
    char* out = FBytes.Data() + size;
    CopyBytes(out, line.data(), line.size());
    out[line.size()] = '\r';
    out[line.size() + 1] = '\n';
    FBytes.SetSizeReserved(size + line.size() + 2);
    FEnds.AddReserved(size + line.size());
  }
  // Empties the list; its buffer stays for reuse.
  void Clear();
  // Drops the entries from position count on.
  void Truncate(size_t count);

  // Every entry followed by CR LF, in order: exactly what a line file of
  // this list holds.
  std::string_view FileBytes() const { return FBytes.View(); }

  // Rewrites every entry in place: with tags, «<s>» entry «</s>»; then with
  // numbers, its position counted from firstNumber in decimal, 2E 09, and
  // the entry. A list that goes on an earlier one's numbering passes the
  // number after that list's last.
  void Decorate(bool addLineNumbers, bool addTags, size_t firstNumber = 1);

  std::vector<Text> ToVector() const;

 private:
  void Grow(size_t needed);
  size_t StartOf(size_t i) const { return i == 0 ? 0 : FEnds[i - 1] + 2; }

  TByteBuffer FBytes;
  TOffsets FEnds; // offset just past each entry's last byte
};
