// A growable byte buffer for file-sized data. Unlike std::string it does
// not zero what it allocates, and a large buffer lives in a mapping of its
// own that grows by remapping, so growing never copies or holds two copies.
// (Huge pages were tried and left out: on the machines measured, their
// synchronous compaction made first use of a buffer five times slower.)
#pragma once

#include <cstddef>
#include <string_view>

// Copies n bytes, reading none outside [from, from + n): a few wide moves
// for the short pieces a sentence list is made of, where a call to memcpy
// would cost more than the copy. Short ranges may not overlap.
[[gnu::always_inline]] inline void CopyBytes(char* to, const char* from, size_t n) {
  if (n > 256) {
    __builtin_memcpy(to, from, n);
  } else if (n > 64) {
    for (size_t i = 0; i + 64 < n; i += 64) __builtin_memcpy(to + i, from + i, 64);
    __builtin_memcpy(to + n - 64, from + n - 64, 64);
  } else if (n > 32) {
    __builtin_memcpy(to, from, 32);
    __builtin_memcpy(to + n - 32, from + n - 32, 32);
  } else if (n >= 16) {
    __builtin_memcpy(to, from, 16);
    __builtin_memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    __builtin_memcpy(to, from, 8);
    __builtin_memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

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
  // Resize within the capacity.
  void SetSizeReserved(size_t size) { FSize = size; }
  // Where more bytes go behind the content, with room for them: the buffer
  // grows by half at least, so that many small pieces stay cheap. Write
  // there, then SetSizeReserved.
  char* Room(size_t more);
  void Append(const char* bytes, size_t count);
  void Clear() { FSize = 0; }
  // Clear and give the memory back. Where the program keeps released
  // buffers (KeepReleased), a large one goes to a small process-wide pool
  // first, where the next large Reserve finds it with its pages still in
  // place: a file's buffer, released after the first pass, becomes the
  // sentences' buffer without faulting in new pages.
  void Release();

  // Whether large released buffers are pooled: off unless a program turns
  // it on (the window and the command line do), so that a library caller's
  // memory goes back to the system when its calls end. Turning it off
  // drains the pool.
  static void KeepReleased(bool keep);
  // Returns the pooled buffers to the system.
  static void DrainPool();

  void Swap(TByteBuffer& other) noexcept;

 private:
  char* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
  bool FMapped = false;
};
