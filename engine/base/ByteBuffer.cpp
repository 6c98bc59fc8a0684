/*
 * Grows a byte buffer out of two kinds of memory: realloc'd heap blocks below 2 MiB and anonymous
 * mappings from there on. FMapped records which kind is held, and so how Reserve grows it and
 * Release gives it up. Released mappings may wait in a process-wide pool, guarded by a mutex,
 * where Reserve looks before it asks the system for new ones.
 */
#include "base/ByteBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace {

// From this size on a buffer gets a mapping of its own, sized in whole
// units of this.
constexpr size_t MapUnit = size_t{2} << 20;
constexpr size_t MapThreshold = MapUnit;

size_t RoundUp(size_t n, size_t unit) {
  return (n + unit - 1) / unit * unit;
}

// Released mappings, kept for reuse; at most PoolCount of them and PoolBytes
// in all.
constexpr size_t PoolCount = 4;
constexpr size_t PoolBytes = size_t{1} << 30;

struct TMapping {
  void* Address;
  size_t Length;
};

struct TPool {
  // Atomic because Give reads it before taking Lock, so releases skip the mutex while pooling is
  // off.
  std::atomic<bool> Kept{false};
  std::mutex Lock;
  std::vector<TMapping> Free;
  // Sum of the lengths in Free; both change together under Lock.
  size_t Bytes = 0;

  // The largest pooled mapping, or {nullptr, 0}.
  TMapping Take() {
    std::lock_guard<std::mutex> guard(Lock);
    if (Free.empty()) return {nullptr, 0};
    auto largest = std::max_element(Free.begin(), Free.end(),
                                    [](auto& a, auto& b) { return a.Length < b.Length; });
    const TMapping taken = *largest;
    Free.erase(largest);
    Bytes -= taken.Length;
    return taken;
  }

  void Give(TMapping mapping) {
    if (Kept.load(std::memory_order_relaxed)) {
      std::lock_guard<std::mutex> guard(Lock);
      // With 700 MiB pooled, a 400 MiB mapping fails this test (1100 > 1024) and is unmapped
      // below, after the guard has gone.
      if (Free.size() < PoolCount && Bytes + mapping.Length <= PoolBytes) {
        Free.push_back(mapping);
        Bytes += mapping.Length;
        return;
      }
    }
    munmap(mapping.Address, mapping.Length);
  }

  void Drain() {
    std::lock_guard<std::mutex> guard(Lock);
    for (const auto& mapping : Free) munmap(mapping.Address, mapping.Length);
    Free.clear();
    Bytes = 0;
  }
};

TPool& Pool() {
  static TPool* pool = new TPool; // never destroyed: buffers may outlive static destruction
  return *pool;
}

} // namespace

void TByteBuffer::KeepReleased(bool keep) {
  // Cleared before the drain, so a Release that starts later unmaps instead of refilling the pool.
  Pool().Kept = keep;
  if (!keep) Pool().Drain();
}

void TByteBuffer::DrainPool() {
  Pool().Drain();
}

TByteBuffer::~TByteBuffer() {
  Release();
}

TByteBuffer::TByteBuffer(TByteBuffer&& other) noexcept {
  Swap(other);
}

TByteBuffer& TByteBuffer::operator=(TByteBuffer&& other) noexcept {
  if (this != &other) {
    // Empties this buffer first, so the swap leaves other empty rather than holding the old
    // memory.
    Release();
    Swap(other);
  }
  return *this;
}

void TByteBuffer::Swap(TByteBuffer& other) noexcept {
  std::swap(FData, other.FData);
  std::swap(FSize, other.FSize);
  std::swap(FCapacity, other.FCapacity);
  std::swap(FMapped, other.FMapped);
}

void TByteBuffer::Release() {
  if (FMapped)
    Pool().Give({FData, FCapacity});
  else
    std::free(FData);
  FData = nullptr;
  FSize = FCapacity = 0;
  FMapped = false;
}

void TByteBuffer::Reserve(size_t capacity) {
  if (capacity <= FCapacity) return;
  if (capacity < MapThreshold) {
    // A mapped buffer never gets here, as its capacity is at least MapThreshold. A failed realloc
    // leaves the old block valid, so FData changes only after the check.
    char* data = static_cast<char*>(std::realloc(FData, capacity));
    if (data == nullptr) throw std::bad_alloc();
    FData = data;
    FCapacity = capacity;
    return;
  }
  size_t length = RoundUp(capacity, MapUnit);
  void* data;
  if (FMapped) {
    data = mremap(FData, FCapacity, length, MREMAP_MAYMOVE);
    if (data == MAP_FAILED) throw std::bad_alloc();
  } else {
    const TMapping pooled = Pool().Take();
    if (pooled.Address != nullptr) {
      data = pooled.Length >= length
                 ? pooled.Address
                 : mremap(pooled.Address, pooled.Length, length, MREMAP_MAYMOVE);
      if (data == MAP_FAILED) {
        munmap(pooled.Address, pooled.Length);
        throw std::bad_alloc();
      }
      // A longer pooled mapping is kept whole: 6 MiB wanted and 64 pooled gives a capacity of 64,
      // the length a later munmap or mremap needs.
      length = std::max(length, pooled.Length);
    } else {
      data = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (data == MAP_FAILED) throw std::bad_alloc();
    }
    if (FSize > 0) std::memcpy(data, FData, FSize);
    std::free(FData);
  }
  FData = static_cast<char*>(data);
  FCapacity = length;
  FMapped = true;
}

char* TByteBuffer::Room(size_t more) {
  // Size 90, capacity 100 and 20 more reserves max(110, 150) = 150.
  if (FCapacity - FSize < more) Reserve(std::max(FSize + more, FCapacity + FCapacity / 2));
  return FData + FSize;
}

void TByteBuffer::Append(const char* bytes, size_t count) {
  // May move the content, so bytes must not point into this buffer.
  char* at = Room(count);
  if (count > 0) std::memcpy(at, bytes, count);
  FSize += count;
}
