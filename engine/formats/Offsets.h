// A growing array of byte offsets for the hot paths: room is made first,
// for as many as may come, and they are then written through a plain
// pointer with no check per offset.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

class TOffsets {
 public:
  size_t Count() const { return FCount; }
  size_t operator[](size_t i) const { return FData[i]; }
  size_t* Data() { return FData.get(); }
  void Clear() { FCount = 0; }
  // Room for count more offsets behind the last; returns where they go.
  size_t* Reserve(size_t count) {
    if (FCapacity - FCount < count) Grow(count);
    return FData.get() + FCount;
  }
  // Takes the offsets written up to end (a pointer from Reserve onwards).
  void SetEnd(const size_t* end) { FCount = static_cast<size_t>(end - FData.get()); }
  // Adds one behind the last, where Reserve made room for it.
  void AddReserved(size_t offset) { FData[FCount++] = offset; }
  void Truncate(size_t count) { FCount = std::min(FCount, count); }

 private:
  void Grow(size_t count) {
    const size_t capacity = std::max(FCount + count, 2 * FCapacity);
    auto data = std::make_unique_for_overwrite<size_t[]>(capacity);
    if (FCount > 0) std::memcpy(data.get(), FData.get(), FCount * sizeof(size_t));
    FData = std::move(data);
    FCapacity = capacity;
  }

  std::unique_ptr<size_t[]> FData;
  size_t FCount = 0, FCapacity = 0;
};
