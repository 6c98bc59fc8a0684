/*
 * Reads one file block by block and hands its text up to the first NUL to a callback, through
 * ranges where the input allows them and sequential reads otherwise.
 */
#include "run/LearnAbbrev.h"

#include "base/ByteBuffer.h"
#include "base/Errors.h"
#include "files/InputFile.h"

#include <algorithm>

namespace {
constexpr size_t Block = 1 << 20;
}

void FeedFileLines(const Text& path, TTextMode mode,
                   const std::function<void(std::string_view)>& add) {
  TInputFile input;
  input.Open(path, /*map=*/false, mode, Block);
  TByteBuffer block;
  TInputLines lines;
  // Starting as a line end keeps an empty file from being given a line.
  char last = '\n';
  // False once a NUL has ended the content, as it ends it for a run.
  auto feed = [&] {
    if (lines.Error != 0) throw EFOpenError(path, lines.Error);
    std::string_view text = lines.Lines;
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    add(text);
    if (!text.empty()) last = text.back();
    return nul == std::string_view::npos;
  };
  if (input.Ranged()) {
    for (off_t from = input.Start(); from < input.Size(); from += Block) {
      lines = input.ReadRange(from, std::min<off_t>(from + Block, input.Size()), block, false);
      if (!feed()) break;
    }
  } else {
    while (input.NextBlock(block, lines))
      if (!feed()) break;
    // The loop also ends when NextBlock returns false, so an error it left in lines never reached
    // feed's check.
    if (lines.Error != 0) throw EFOpenError(path, lines.Error);
  }
  if (input.Shrank()) throw EFOpenError(path, FileShrank);
  // Content "a\0b" is handed over as "a", then "\n".
  if (last != '\n' && last != '\r') add("\n");
}
