#include "files/MappedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The live mappings, where the signal handler can find them without a
// lock: a slot is taken by setting its start, after its size.
struct TSlot {
  std::atomic<uintptr_t> Begin{0};
  std::atomic<size_t> Size{0};
  std::atomic<bool> Cut{false};
};
constexpr size_t SlotCount = 256;
std::array<TSlot, SlotCount> Slots;

uintptr_t PageSize = 4096;
struct sigaction Before {};
std::once_flag Installed;
std::atomic<bool> HandlerReady{false};

// Lays zero pages over the mapping in slot from the faulting page to its
// end, so that the read that faulted, repeated, finds a zero.
bool ZeroFrom(TSlot& slot, uintptr_t address) {
  const uintptr_t begin = slot.Begin.load(std::memory_order_acquire);
  if (begin == 0 || address < begin) return false;
  const size_t size = slot.Size.load(std::memory_order_acquire);
  if (address - begin >= size) return false;
  const uintptr_t page = address & ~(PageSize - 1);
  const uintptr_t end = (begin + size + PageSize - 1) & ~(PageSize - 1);
  void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (zeros == MAP_FAILED) return false;
  slot.Cut.store(true, std::memory_order_release);
  return true;
}

void OnBusError(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  // si_code above 0: the kernel's own report of a fault at si_addr.
  if (info != nullptr && info->si_code > 0) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (TSlot& slot : Slots)
      if (ZeroFrom(slot, address)) {
        errno = saved;
        return;
      }
  }
  // Not a mapping of ours: what was there before takes over. A fault
  // repeats when the handler returns; a signal sent is sent again.
  sigaction(signal, &Before, nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
  errno = saved;
}

void Install() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page > 0) PageSize = static_cast<uintptr_t>(page);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  HandlerReady = sigaction(SIGBUS, &action, &Before) == 0;
}

int TakeSlot(const char* data, size_t size) {
  for (size_t i = 0; i < SlotCount; ++i) {
    TSlot& slot = Slots[i];
    if (slot.Begin.load(std::memory_order_relaxed) != 0) continue;
    // Reserve the slot with a start that no mapping has, then fill it in.
    uintptr_t expected = 0;
    if (!slot.Begin.compare_exchange_strong(expected, UINTPTR_MAX, std::memory_order_acq_rel))
      continue;
    slot.Cut.store(false, std::memory_order_relaxed);
    slot.Size.store(size, std::memory_order_release);
    slot.Begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

} // namespace

bool TMappedFile::RecoverCutFiles() {
  std::call_once(Installed, Install);
  return HandlerReady;
}

bool TMappedFile::Map(int fd, size_t size) {
  Unmap();
  if (size == 0) return false;
  if (!HandlerReady) return false; // a cut file would end the program
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) return false;
  // Read in order, and dropped from memory soon after.
  madvise(data, size, MADV_SEQUENTIAL);
  const int slot = TakeSlot(static_cast<const char*>(data), size);
  if (slot < 0) {
    munmap(data, size);
    return false;
  }
  FData = static_cast<const char*>(data);
  FSize = size;
  FSlot = slot;
  return true;
}

TMappedFile& TMappedFile::operator=(TMappedFile&& other) noexcept {
  if (this != &other) {
    Unmap();
    std::swap(FData, other.FData);
    std::swap(FSize, other.FSize);
    std::swap(FSlot, other.FSlot);
  }
  return *this;
}

void TMappedFile::Unmap() noexcept {
  if (FData == nullptr) return;
  Slots[static_cast<size_t>(FSlot)].Begin.store(0, std::memory_order_release);
  munmap(const_cast<char*>(FData), FSize);
  FData = nullptr;
  FSize = 0;
  FSlot = -1;
}

void TMappedFile::Bring(size_t from, size_t to) const {
#ifdef MADV_POPULATE_READ
  const uintptr_t begin = reinterpret_cast<uintptr_t>(FData);
  const uintptr_t first = (begin + from) & ~(PageSize - 1);
  const uintptr_t last = begin + std::min(to, FSize);
  // A kernel without it, or a file cut meanwhile, says no: then the
  // pages come as they are touched.
  if (FData != nullptr && first < last)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_READ);
#else
  (void)from;
  (void)to;
#endif
}

void TMappedFile::Done(size_t from, size_t to) const {
  // Pages leave in whole windows of the view, once a job's range reaches
  // past a window's end: a call per job would cost more than the pages
  // (each call may stop the other cores to flush their address caches).
  // Another job may still read the window: a page dropped is the file's
  // and reads as the file again, so that costs a fault, never a wrong byte
  // (a cut one's zeros stay zeros).
  constexpr size_t Window = size_t{4} << 20;
  to = std::min(to, FSize);
  const size_t first = from / Window * Window, last = to / Window * Window;
  if (FData != nullptr && first < last)
    madvise(const_cast<char*>(FData) + first, last - first, MADV_DONTNEED);
}

bool TMappedFile::Cut() const {
  return FData != nullptr && Slots[static_cast<size_t>(FSlot)].Cut.load(std::memory_order_acquire);
}
