/*
 * Picks, once per process, which build of the scan and jsonl kernels runs. The table lists the
 * rows in falling width, and start-up walks it for the first row that both fits the cap from the
 * environment and runs on this processor. Callers then reach the kernels through one shared atomic
 * pointer, which a later choice can swap.
 */
#include "scan/Isa.h"

#include "scan/ByteClasses.h"
#include "scan/TargetIsa.h"

#include <atomic>
#include <cstdlib>
#include <iterator>

// Each instruction set's kernels, each built in a file of its own.
#define QUORVEL_DECLARE_KERNELS(Isa)                                                               \
  namespace ByteClasses::Isa {                                                                     \
  void ClassifyBlocks(const char*, size_t, TTextMode, bool, size_t, size_t, TBitBlock*);           \
  void ClassifyMarkBlocks(const char*, size_t, size_t, size_t, uint64_t*);                         \
  }                                                                                                \
  namespace SentenceFormats::Isa {                                                                 \
  char* WriteJsonText(char*, const char*, size_t, size_t);                                         \
  }
QUORVEL_DECLARE_KERNELS(Bytes)
#if QUORVEL_X86
QUORVEL_DECLARE_KERNELS(Avx2)
QUORVEL_DECLARE_KERNELS(Ssse3)
#endif
#undef QUORVEL_DECLARE_KERNELS

namespace Isa {
namespace {

// Widest first. The jsonl writer has no SSSE3 form of its own: that row
// takes SSE2's, which every x86-64 processor has.
constexpr TKernels Rows[] = {
#if QUORVEL_X86
    {"avx2", 32, ByteClasses::Avx2::ClassifyBlocks, ByteClasses::Avx2::ClassifyMarkBlocks,
     SentenceFormats::Avx2::WriteJsonText},
    {"ssse3", 16, ByteClasses::Ssse3::ClassifyBlocks, ByteClasses::Ssse3::ClassifyMarkBlocks,
     SentenceFormats::Ssse3::WriteJsonText},
#endif
    {"bytes", 8, ByteClasses::Bytes::ClassifyBlocks, ByteClasses::Bytes::ClassifyMarkBlocks,
     SentenceFormats::Bytes::WriteJsonText},
};

// Decides by width alone, so a row of a new width needs its own test here or is never chosen.
bool Runs(const TKernels& row) {
#if QUORVEL_X86
  if (row.Width == 32) return __builtin_cpu_supports("avx2");
  if (row.Width == 16) return __builtin_cpu_supports("ssse3");
#endif
  return row.Width == 8;
}

// The first fit is the widest because Rows is in falling order: width 20 skips the 32 row and
// takes 16 if the processor has SSSE3, else 8.
const TKernels* Widest(int width) {
  for (const TKernels& row : Rows)
    if (row.Width <= width && Runs(row)) return &row;
  // Reached when width is below 8, zero or negative; the last row must therefore run everywhere.
  return &Rows[std::size(Rows) - 1];
}

// Text that atoi reads as 0 selects plain bytes; an unset variable sets no cap.
int WidestWanted() {
  const char* wanted = std::getenv("QUORVEL_SCAN_WIDTH");
  return wanted != nullptr ? std::atoi(wanted) : 32;
}

// Set during static initialization, so Kernels() must not be called from another file's static
// initializers.
std::atomic<const TKernels*> InUse{Widest(WidestWanted())};

} // namespace

// Relaxed order suffices: the rows are constants, so only the pointer itself must be read whole.
const TKernels& Kernels() {
  return *InUse.load(std::memory_order_relaxed);
}

// Never empty, as the plain bytes row always passes; the pointers stay valid for the whole run.
std::vector<const TKernels*> Supported() {
  std::vector<const TKernels*> rows;
  for (const TKernels& row : Rows)
    if (Runs(row)) rows.push_back(&row);
  return rows;
}

// The result can be below width: 32 gives 16 on a processor with SSSE3 but no AVX2.
int Choose(int width) {
  InUse = Widest(width);
  return Kernels().Width;
}

} // namespace Isa
