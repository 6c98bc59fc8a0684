#include "run/LearnAbbrev.h"

#include "base/ByteBuffer.h"
#include "base/Errors.h"
#include "files/InputFile.h"

#include <algorithm>

namespace {
constexpr size_t Block = 1 << 20;
}

void LearnFromFile(TAbbrevLearner& learner, const Text& path, TTextMode mode) {
  TInputFile input;
  input.Open(path, /*map=*/false, mode, Block);
  TByteBuffer block;
  TInputLines lines;
  if (input.Ranged()) {
    for (off_t from = input.Start(); from < input.Size(); from += Block) {
      lines = input.ReadRange(from, std::min<off_t>(from + Block, input.Size()), block, false);
      if (lines.Error != 0) throw EFOpenError(path, lines.Error);
      learner.Add(lines.Lines);
    }
  } else {
    while (input.NextBlock(block, lines)) learner.Add(lines.Lines);
    if (lines.Error != 0) throw EFOpenError(path, lines.Error);
  }
  if (input.Shrank()) throw EFOpenError(path, FileShrank);
}
