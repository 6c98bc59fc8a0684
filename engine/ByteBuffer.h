// A growable byte buffer for file-sized data. Unlike std::string it does
// not zero what it allocates, and a large buffer lives in a mapping of its
// own that grows by remapping, so growing never copies or holds two copies.
// (Huge pages were tried and left out: on the machines measured, their
// synchronous compaction made first use of a buffer five times slower.)
#pragma once

#include <cstddef>
#include <string_view>

class TByteBuffer {
 public:
  TByteBuffer() = default;
  ~TByteBuffer();
  TByteBuffer(TByteBuffer&& other) noexcept;
  TByteBuffer& operator=(TByteBuffer&& other) noexcept;
  TByteBuffer(const TByteBuffer&) = delete;
  TByteBuffer& operator=(const TByteBuffer&) = delete;

  char* Data() { return FData; }
  const char* Data() const { return FData; }
  size_t Size() const { return FSize; }
  size_t Capacity() const { return FCapacity; }
  std::string_view View() const { return {FData, FSize}; }

  // Room for at least capacity bytes, content kept. Throws std::bad_alloc.
  void Reserve(size_t capacity);
  // Sets the size; new bytes are left uninitialised.
  void Resize(size_t size) {
    if (size > FCapacity) Reserve(size);
    FSize = size;
  }
  void Append(const char* bytes, size_t count);
  void Clear() { FSize = 0; }
  // Clear and give the memory back. A large buffer goes to a small
  // process-wide pool first, where the next large Reserve finds it with its
  // pages still in place: a file's buffer, released after the first pass,
  // becomes the sentences' buffer without faulting in new pages.
  void Release();

  // Returns the pooled buffers to the system.
  static void DrainPool();

  void Swap(TByteBuffer& other) noexcept;

 private:
  char* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
  bool FMapped = false;
};
