/*
 * Picks one of several builds of the same two scans at run time and sends each call to it. Static
 * initialisation chooses an entry of the Scans table by processor and environment, and Chosen
 * points to it; Classify, ClassifyMarks and Width read that pointer on each call. SetWidth can
 * change it later.
 */
#include "ByteClasses.h"

#include <atomic>
#include <cstdlib>
#include <iterator>

#if defined(__x86_64__) || defined(__i386__)
#define QUORVEL_X86_SCANS 1
#endif

namespace ByteClasses {

// Each width's scan, from ByteClassesScan.h compiled in a file of its own.
#define QUORVEL_DECLARE_SCAN(Isa)                                                                  \
  namespace Isa {                                                                                  \
  void ClassifyWords(const char*, size_t, TTextMode, size_t, size_t, TWord*);                      \
  void ClassifyMarkWords(const char*, size_t, size_t, size_t, uint64_t*);                          \
  }
QUORVEL_DECLARE_SCAN(Bytes)
#if defined(QUORVEL_X86_SCANS)
QUORVEL_DECLARE_SCAN(Avx2)
QUORVEL_DECLARE_SCAN(Ssse3)
#endif
#undef QUORVEL_DECLARE_SCAN

namespace {

// Both functions of an entry come from one build, so swapping a single pointer switches them
// together.
struct TScan {
  int Width;
  void (*Words)(const char*, size_t, TTextMode, size_t, size_t, TWord*);
  void (*MarkWords)(const char*, size_t, size_t, size_t, uint64_t*);
};

// Widest first.
constexpr TScan Scans[] = {
#if defined(QUORVEL_X86_SCANS)
    {32, Avx2::ClassifyWords, Avx2::ClassifyMarkWords},
    {16, Ssse3::ClassifyWords, Ssse3::ClassifyMarkWords},
#endif
    {8, Bytes::ClassifyWords, Bytes::ClassifyMarkWords},
};

bool Supported(int width) {
#if defined(QUORVEL_X86_SCANS)
  if (width == 32) return __builtin_cpu_supports("avx2");
  if (width == 16) return __builtin_cpu_supports("ssse3");
#endif
  return width == 8;
}

// The widest scan the processor has that is no wider than width.
const TScan* Choose(int width) {
  for (const TScan& scan : Scans)
    if (scan.Width <= width && Supported(scan.Width)) return &scan;
  // Reached for widths below 8, including the 0 that atoi gives for text without a number.
  return &Scans[std::size(Scans) - 1];
}

// QUORVEL_SCAN_WIDTH caps the width, so that what each width gains can be
// measured on one machine.
int WidestWanted() {
  const char* wanted = std::getenv("QUORVEL_SCAN_WIDTH");
  return wanted != nullptr ? std::atoi(wanted) : 32;
}

// Initialised at run time, so no other file's static initialiser may call a scan before this has
// run.
std::atomic<const TScan*> Chosen{Choose(WidestWanted())};

} // namespace

void Classify(const char* text, size_t size, TTextMode mode, size_t first, size_t last,
              TWord* out) {
  // Relaxed order is enough because the table behind the pointer is constant.
  Chosen.load(std::memory_order_relaxed)->Words(text, size, mode, first, last, out);
}

void ClassifyMarks(const char* text, size_t size, size_t first, size_t last, uint64_t* out) {
  Chosen.load(std::memory_order_relaxed)->MarkWords(text, size, first, last, out);
}

int Width() {
  return Chosen.load(std::memory_order_relaxed)->Width;
}

// Returns the width now in force, which may be lower than asked: 20 gives 16 where SSSE3 is
// present, otherwise 8.
int SetWidth(int width) {
  Chosen = Choose(width);
  return Width();
}

} // namespace ByteClasses
