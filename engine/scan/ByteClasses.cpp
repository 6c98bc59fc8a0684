/*
 * Forwards each scan to the kernels Isa supplies, so callers need not name a width.
 */
#include "scan/ByteClasses.h"

#include "scan/Isa.h"

namespace ByteClasses {

// Block w goes to out[w], not out[w - first], so out must reach last entries.
void Classify(const char* text, size_t size, TTextMode mode, size_t first, size_t last,
              TBitBlock* out, bool mail) {
  Isa::Kernels().ClassifyBlocks(text, size, mode, mail, first, last, out);
}

void ClassifyMarks(const char* text, size_t size, size_t first, size_t last, uint64_t* out) {
  Isa::Kernels().ClassifyMarkBlocks(text, size, first, last, out);
}

int Width() {
  return Isa::Kernels().Width;
}

int SetWidth(int width) {
  return Isa::Choose(width);
}

} // namespace ByteClasses
