#include "files/InputFile.h"

#include "base/Errors.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the range that starts at nominal offset `at` begins: just after the
// first line end at or after it (an LF, or a CR that no LF follows; the
// content's first range begins at its first byte, `first`), so that
// neighbouring ranges, each worked out alone, agree on every boundary and
// never split a line or a CR LF. window holds the file's bytes from `base`
// on; false when the window does not reach far enough to tell.
bool BoundaryIn(std::string_view window, off_t base, off_t at, off_t first, off_t size,
                bool paragraphs, off_t& boundary) {
  if (at <= first || at >= size) {
    boundary = std::min(std::max(at, first), size);
    return true;
  }
  const bool final = base + static_cast<off_t>(window.size()) >= size;
  for (size_t from = static_cast<size_t>(at - base);;) {
    const LineEnds::TLineEnd end = LineEnds::Find(window, from, final);
    if (!end.Known) return false; // a line end may be just beyond: read on
    if (end.Nul) {                // no line end; what follows the first NUL is dropped anyway
      from = end.Stop + 1;
      continue;
    }
    boundary = end.Stop == window.size() ? size : base + static_cast<off_t>(end.Next);
    break;
  }
  // With paragraphs: on to the start of the next blank line, so that no
  // paragraph is cut. Neighbours still agree: that place depends only on
  // the line start found, and on nothing before it.
  if (!paragraphs || boundary == size) return true;
  const std::optional<size_t> after =
      LineEnds::NextParagraphBoundary(window, static_cast<size_t>(boundary - base), final);
  if (!after) return false;
  boundary = *after == SIZE_MAX ? size : std::min(size, base + static_cast<off_t>(*after));
  return true;
}

// Where the whole lines of [from, to) lie in window, the file's bytes from
// from on: false when the window does not reach far enough to tell. A range
// inside one long line holds no line of its own: the range that holds the
// line's start takes the line whole. So a range looks no further than its
// end (and one byte, for a CR LF) for its start.
bool LinesIn(std::string_view window, off_t from, off_t to, off_t first, off_t size,
             bool paragraphs, std::string_view& lines) {
  const off_t base = from;
  off_t start = 0, end = 0;
  if (from > first && to < size) {
    const std::string_view head =
        window.substr(0, std::min(window.size(), static_cast<size_t>(to - base) + 1));
    if (!BoundaryIn(head, base, from, first, size, false, start) || start > to) {
      lines = {};
      return true;
    }
    // With paragraphs, the range holds a paragraph's start only if a blank
    // line starts in it; inside a long paragraph the range looks no
    // further.
    if (paragraphs) {
      const size_t last = static_cast<size_t>(to - base);
      const std::optional<size_t> blank =
          LineEnds::NextParagraphBoundary(window, static_cast<size_t>(start - base),
                                          base + static_cast<off_t>(window.size()) >= size, last);
      if (!blank) return false;
      if (*blank > last) { // none, or a NUL ends the content first
        lines = {};
        return true;
      }
    }
  }
  if (!BoundaryIn(window, base, from, first, size, paragraphs, start) ||
      !BoundaryIn(window, base, to, first, size, paragraphs, end))
    return false;
  end = std::max(end, start);
  lines = window.substr(static_cast<size_t>(start - base), static_cast<size_t>(end - start));
  return true;
}

} // namespace

void TInputFile::Open(const Text& path, bool map, TTextMode mode, size_t blockSize) {
  Close();
  struct stat info {};
  if (path == "-") {
    FFd = STDIN_FILENO;
    if (fstat(FFd, &info) != 0) info.st_mode = 0;
  } else {
    FOwned = OpenLineFile(path, info);
    FFd = FOwned.Get();
  }
  FId = TFileId::Of(info);
  FBlockSize = std::max<size_t>(blockSize, 1);
  FSkipMark = mode == TTextMode::Utf8;
  // A regular file that says it is empty may still hold bytes (those of
  // /proc are made as they are read): it is read in turn, to its end.
  const off_t at = S_ISREG(info.st_mode) && info.st_size > 0 ? lseek(FFd, 0, SEEK_CUR) : -1;
  FRanged = at >= 0;
  if (FRanged) {
    FStart = at;
    FSize = std::max<off_t>(info.st_size, at);
    if (map) FMapped.Map(FFd, static_cast<size_t>(FSize)); // or read
  } else {
    FReader = std::make_unique<TBlockReader>(FFd, FBlockSize);
  }
}

void TInputFile::Close() {
  FMapped.Unmap();
  FReader.reset();
  FOwned.Close();
  FFd = -1;
  FRanged = false;
  FStart = FSize = 0;
}

TInputLines TInputFile::WithoutMark(std::string_view lines, uint64_t origin) const {
  if (origin == 0 && FSkipMark) {
    const size_t mark = ByteOrderMarkLength(lines, TTextMode::Utf8);
    lines.remove_prefix(mark);
    origin += mark;
  }
  return {lines, origin, 0};
}

TInputLines TInputFile::ReadRange(off_t from, off_t to, TByteBuffer& block, bool paragraphs) const {
  std::string_view lines;
  if (FMapped.IsMapped()) {
    // The map reaches the size the file had when it was opened.
    const std::string_view view = FMapped.View();
    LinesIn(view.substr(static_cast<size_t>(from)), from, to, FStart, FSize, paragraphs, lines);
    return WithoutMark(lines, static_cast<uint64_t>(lines.data() - view.data() - FStart));
  }
  // Each read goes a little past the range's end to find where its last
  // line ends; a long line makes it read further.
  constexpr off_t Margin = 64 << 10;
  off_t want = std::min(to + Margin, FSize) - from;
  block.Clear();
  for (;;) {
    block.Reserve(static_cast<size_t>(want));
    while (block.Size() < static_cast<size_t>(want)) {
      const ssize_t got =
          ReadSome(FFd, block.Data() + block.Size(), static_cast<size_t>(want) - block.Size(),
                   from + static_cast<off_t>(block.Size()));
      // A file that ends before the size it had when it was opened has
      // lost lines the results would silently lack.
      if (got <= 0) return {{}, 0, got < 0 ? errno : FileShrank};
      block.Resize(block.Size() + static_cast<size_t>(got));
    }
    if (LinesIn(block.View(), from, to, FStart, FSize, paragraphs, lines))
      return WithoutMark(lines, static_cast<uint64_t>(from - FStart) +
                                    static_cast<uint64_t>(lines.data() - block.Data()));
    want = std::min<off_t>(want * 2, FSize - from);
  }
}

bool TInputFile::NextBlock(TByteBuffer& block, TInputLines& lines) {
  int error = 0;
  if (!FReader->Next(block, error)) {
    lines = {{}, 0, error};
    return false;
  }
  lines = WithoutMark(block.View(), FReader->BlockStart());
  return true;
}

void TInputFile::Bring(std::string_view lines) const {
  if (!FMapped.IsMapped() || lines.empty()) return;
  const size_t at = static_cast<size_t>(lines.data() - FMapped.View().data());
  FMapped.Bring(at, at + lines.size());
}

void TInputFile::Done(std::string_view lines) const {
  if (!FMapped.IsMapped() || lines.empty()) return;
  const size_t at = static_cast<size_t>(lines.data() - FMapped.View().data());
  FMapped.Done(at, at + lines.size());
}

bool TInputFile::Shrank() const {
  // A read that comes short says so itself; a mapping reads zeros where a
  // cut file lost its bytes (in its last page, without a fault), which only
  // the size tells.
  if (!FMapped.IsMapped()) return false;
  struct stat now {};
  return FMapped.Cut() || (fstat(FFd, &now) == 0 && now.st_size < FSize);
}
