#include "files/LineFile.h"

#include "base/Errors.h"
#include "scan/ByteScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <new>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

bool TLineCursor::Next(std::string_view& line) {
  if (FPos >= FEnd) return false;
  const LineEnds::TLineEnd end = LineEnds::Find({FData, FEnd}, FPos, true);
  line = std::string_view(FData + FPos, end.Stop - FPos);
  if (end.Nul) {
    // The first NUL ends the content; a line it starts is no line.
    const bool any = end.Stop > FPos;
    FEnd = FPos = end.Stop;
    return any;
  }
  FPos = end.Next;
  return true;
}

TDescriptor OpenLineFile(const Text& fileName, struct stat& info) {
  if (HoldsNul(fileName)) throw EFOpenError(fileName, NameHoldsNul);
  // A pipe nobody writes to reads as empty, one being written to as usual.
  TDescriptor fd(OpenWithoutWaiting(fileName, O_RDONLY));
  if (!fd.IsOpen()) throw EFOpenError(fileName, errno);
  int error = 0;
  if (fstat(fd.Get(), &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  if (error != 0) throw EFOpenError(fileName, error);
  return fd;
}

TByteBuffer ReadFileBytes(const Text& fileName, TFileId* id) {
  struct stat info {};
  const TDescriptor fd = OpenLineFile(fileName, info);
  if (id != nullptr) *id = TFileId::Of(info);
  TByteBuffer content;
  // The size is a hint: the read goes on to the real end of the file. The
  // spare eighth costs nothing until touched, and lets the buffer serve the
  // cleaned text later, which may be a little longer than the file.
  const bool regular = S_ISREG(info.st_mode);
  if (regular && info.st_size > 0)
    content.Reserve(static_cast<size_t>(info.st_size) + static_cast<size_t>(info.st_size) / 8 +
                    65536);
  if (const int error = ReadAll(fd.Get(), content, regular ? info.st_size : -1); error != 0)
    throw EFOpenError(fileName, error);
  return content;
}

namespace {

// A pipe the shell made (<(...), a pipe handed down as /dev/stdin) rather
// than a named one in a folder: only a program the user started writes to
// it.
bool IsUnnamedPipe(int fd) {
  struct statfs system {};
  return fstatfs(fd, &system) == 0 && system.f_type == PIPEFS_MAGIC;
}

} // namespace

TByteBuffer ReadListBytes(const Text& fileName) {
  int error = 0;
  struct stat info {};
  const TDescriptor fd = OpenWalked(fileName, error, info);
  const bool regular = error == 0 && S_ISREG(info.st_mode);
  if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
  if (error == 0 && S_ISFIFO(info.st_mode) && !IsUnnamedPipe(fd.Get())) error = ListIsAPipe;
  if (regular && static_cast<unsigned long long>(info.st_size) > MaxListBytes) error = ListTooLarge;
  if (error != 0) throw EFOpenError(fileName, error);
  TByteBuffer content;
  if (regular) content.Reserve(static_cast<size_t>(info.st_size) + 1);
  // One byte past the most a list holds tells a list too large, however
  // long the file (/dev/zero never ends).
  for (;;) {
    const size_t room = MaxListBytes + 1 - content.Size();
    if (room == 0) throw EFOpenError(fileName, ListTooLarge);
    content.Reserve(content.Size() + std::min<size_t>(room, 65536));
    const ssize_t got = ReadSome(fd.Get(), content.Data() + content.Size(),
                                 std::min(room, content.Capacity() - content.Size()));
    if (got < 0) throw EFOpenError(fileName, errno);
    if (got == 0) break;
    content.Resize(content.Size() + static_cast<size_t>(got));
  }
  if (regular && content.Size() < static_cast<size_t>(info.st_size))
    throw EFOpenError(fileName, FileShrank);
  return content;
}

void MakeListIfMissing(const Text& fileName, std::string_view content) {
  // Made only where stat says for certain that nothing is there: a look
  // that fails (EIO, or ESTALE on a network folder) must never cost the
  // user the list.
  struct stat info {};
  if (stat(fileName.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw EFCreateError(fileName, EISDIR); // a folder is no list
  } else if (IsMissing(errno)) {
    if (const int error = CreateExclusive(fileName, content); error != 0 && error != EEXIST)
      throw EFCreateError(fileName, error);
  }
}

TLineList LinesOf(std::string_view content) {
  TLineList lines;
  TLineCursor cursor(content);
  for (std::string_view line; cursor.Next(line);) lines.Add(line);
  return lines;
}

TLineList ReadLineFile(const Text& fileName, std::optional<uint64_t>* nulAt) {
  const TByteBuffer content = ReadListBytes(fileName);
  std::string_view text = content.View();
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (nulAt != nullptr) {
    const size_t nul = text.find('\0');
    *nulAt = nul == std::string_view::npos
                 ? std::nullopt
                 : std::optional<uint64_t>(nul + (content.Size() - text.size()));
  }
  return LinesOf(text);
}

void WriteLineFile(const Text& fileName, const TLineList& lines,
                   const std::vector<TFileId>& protectedFiles) {
  WriteFileBytes(fileName, lines.FileBytes(), protectedFiles);
}

void WriteFileBytes(const Text& fileName, std::string_view bytes,
                    const std::vector<TFileId>& protectedFiles) {
  TResultsFile file;
  if (const int error = file.Open(fileName, protectedFiles); error != 0)
    throw EFCreateError(fileName, error);
  int error = file.Write(bytes);
  if (error == 0) error = file.Commit();
  if (error != 0) throw EWriteError(fileName, error);
}

TBlockReader::TBlockReader(int fd, size_t blockSize)
    : FFd(fd), FBlock(std::max<size_t>(blockSize, 1)) {}

bool TBlockReader::Next(TByteBuffer& block, int& error) {
  error = 0;
  FBlockStart = FDelivered;
  const bool given = NextBlock(block, error);
  if (given) FDelivered += block.Size();
  return given;
}

bool TBlockReader::NextBlock(TByteBuffer& block, int& error) {
  // The carried start of a line opens the block; the block's old buffer
  // takes the next carry, so the two buffers serve turn about.
  block.Clear();
  block.Swap(FCarry);
  size_t target = block.Size() + FBlock;
  size_t searched = 0; // the bytes before hold no line end (but a last CR)
  while (!FEnded) {
    block.Reserve(target);
    while (block.Size() < target) {
      const ssize_t got = ReadSome(FFd, block.Data() + block.Size(), target - block.Size());
      if (got < 0) {
        error = errno;
        FEnded = true;
        return false;
      }
      if (got == 0) {
        FEnded = true;
        break;
      }
      const size_t before = block.Size();
      FBytesRead += static_cast<unsigned long long>(got);
      block.Resize(before + static_cast<size_t>(got));
      if (const void* nul = std::memchr(block.Data() + before, 0, static_cast<size_t>(got))) {
        block.Resize(static_cast<size_t>(static_cast<const char*>(nul) - block.Data()));
        FEnded = FEndedAtNul = true;
        break;
      }
      if (FLineBuffered) break;
    }
    if (FEnded) break;
    // Only the bytes not searched yet can hold a line end, so a very long
    // line is searched once, not once per block.
    if (const size_t cut =
            FParagraphs ? LineEnds::LastParagraphBoundary(block.View())
                        : LineEnds::LastBoundary(block.View(), searched > 0 ? searched - 1 : 0);
        cut > 0) {
      FCarry.Append(block.Data() + cut, block.Size() - cut);
      block.Resize(cut);
      return true;
    }
    searched = block.Size();
    // One line longer than a block: read on, in ever larger steps.
    target = block.Size() + std::max(FBlock, block.Size() / 2);
  }
  return block.Size() > 0;
}
