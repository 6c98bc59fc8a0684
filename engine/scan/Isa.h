// The kernels that are built for wider vectors, one row of a table for each
// instruction set: the byte scan (ByteClasses.h) and the jsonl text writer
// (formats/SentenceFormats.h). One row is in use for the whole process:
// the widest the processor has, chosen before the first call. The
// environment variable QUORVEL_SCAN_WIDTH (32, 16 or 8) caps the width,
// so that what each width gains can be measured on one machine, and tests
// choose each row in turn.
//
// A kernel for a wider set lives in a file of its own, built for that set
// alone (TargetIsa.h), and is only called where the processor has it.
#pragma once

#include "base/TextMode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ByteClasses {
struct TBitBlock;
}

namespace Isa {

struct TKernels {
  const char* Name; // "avx2", "ssse3", "bytes"
  int Width;        // bytes a vector: 32, 16, or 8 for plain bytes
  // ByteClasses::Classify and ClassifyMarks over blocks [first, last).
  void (*ClassifyBlocks)(const char* text, size_t size, TTextMode mode, bool mail, size_t first,
                         size_t last, ByteClasses::TBitBlock* out);
  void (*ClassifyMarkBlocks)(const char* text, size_t size, size_t first, size_t last,
                             uint64_t* out);
  // SentenceFormats::WriteJsonText.
  char* (*WriteJsonText)(char* out, const char* text, size_t size, size_t readable);
};

// The row in use.
const TKernels& Kernels();

// Every row the processor can run, widest first.
std::vector<const TKernels*> Supported();

// Puts the widest row the processor has that is no wider than width in
// use (the narrowest, plain bytes, when none is); returns its width. For
// tests and measurements: no call of a kernel may run meanwhile.
int Choose(int width);

} // namespace Isa
