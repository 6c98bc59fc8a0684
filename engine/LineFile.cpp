#include "LineFile.h"

#include "ByteScan.h"
#include "Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

void TLineList::Grow(size_t needed) {
  FBytes.Reserve(std::max({needed, FBytes.Capacity() + FBytes.Capacity() / 2, size_t{4096}}));
}

void TLineList::Add(std::string_view line) {
  const size_t size = FBytes.Size();
  const size_t needed = size + line.size() + 2;
  if (needed > FBytes.Capacity()) Grow(needed);
  char* out = FBytes.Data() + size;
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  out[line.size()] = '\r';
  out[line.size() + 1] = '\n';
  FBytes.Resize(needed);
  FEnds.push_back(size + line.size());
}

void TLineList::Truncate(size_t count) {
  if (count >= Count()) return;
  FBytes.Resize(StartOf(count));
  FEnds.resize(count);
}

void TLineList::Clear() {
  // The buffer stays for the next file of a run; the segmenter gives it
  // back when the run ends.
  FBytes.Clear();
  FEnds.clear();
}

void TLineList::Decorate(bool addLineNumbers, bool addTags, size_t firstNumber) {
  if (!addLineNumbers && !addTags) return;
  static constexpr std::string_view Open = "<s>", Close = "</s>";
  const size_t tagBytes = addTags ? Open.size() + Close.size() : 0;
  auto numberText = [](size_t n, char* buf) {
    char* end = buf + 24;
    char* p = end;
    *--p = '\t';
    *--p = '.';
    do {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    return std::string_view(p, static_cast<size_t>(end - p));
  };

  // New size first, then move the entries from the last to the first: each
  // entry only moves towards the end, so none overwrites one not yet moved.
  char buf[24];
  size_t newSize = FBytes.Size() + tagBytes * Count();
  if (addLineNumbers)
    for (size_t n = firstNumber; n < firstNumber + Count(); ++n)
      newSize += numberText(n, buf).size();
  FBytes.Resize(newSize);
  char* bytes = FBytes.Data();

  size_t writeEnd = newSize;
  for (size_t i = Count(); i-- > 0;) {
    const size_t start = StartOf(i);
    const size_t length = FEnds[i] - start;
    const std::string_view number =
        addLineNumbers ? numberText(firstNumber + i, buf) : std::string_view();
    const size_t newLength = number.size() + tagBytes + length;
    const size_t newStart = writeEnd - 2 - newLength;
    char* out = bytes + newStart;
    std::memmove(out + number.size() + (addTags ? Open.size() : 0), bytes + start, length);
    if (!number.empty()) std::memcpy(out, number.data(), number.size());
    if (addTags) {
      std::memcpy(out + number.size(), Open.data(), Open.size());
      std::memcpy(out + newLength - Close.size(), Close.data(), Close.size());
    }
    out[newLength] = '\r';
    out[newLength + 1] = '\n';
    FEnds[i] = newStart + newLength;
    writeEnd = newStart;
  }
}

std::vector<std::string> TLineList::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Count());
  for (size_t i = 0; i < Count(); ++i) out.emplace_back((*this)[i]);
  return out;
}

bool TLineCursor::Next(std::string_view& line) {
  if (FPos >= FEnd) return false;
  // One scan per line for all three bytes that can end it.
  const size_t stop =
      FPos + ByteScan::FindAnyOf4(FData + FPos, FEnd - FPos, '\n', '\r', '\0', '\n');
  if (stop < FEnd && FData[stop] == '\0') {
    // The first NUL ends the content; a line it starts is no line.
    const size_t start = FPos;
    FEnd = FPos = stop;
    if (stop == start) return false;
    line = std::string_view(FData + start, stop - start);
    return true;
  }
  line = std::string_view(FData + FPos, stop - FPos);
  FPos = stop;
  if (FPos < FEnd && FData[FPos] == '\r') ++FPos;
  if (FPos < FEnd && FData[FPos] == '\n') ++FPos;
  return true;
}

int OpenWithoutWaiting(const std::string& fileName, int flags, mode_t mode) {
  const int fd = open(fileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int OpenLineFile(const std::string& fileName, struct stat& info) {
  // A pipe nobody writes to reads as empty, one being written to as usual.
  const int fd = OpenWithoutWaiting(fileName, O_RDONLY);
  if (fd < 0) throw EFOpenError(fileName, errno);
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  if (error != 0) {
    close(fd);
    throw EFOpenError(fileName, error);
  }
  return fd;
}

TLineReader::TLineReader(const std::string& fileName, TFileId* id, size_t blockSize)
    : FFileName(fileName), FBlock(blockSize < 2 ? 2 : blockSize) {
  struct stat info {};
  FFd = OpenLineFile(fileName, info);
  if (id != nullptr) *id = {static_cast<unsigned long long>(info.st_dev), info.st_ino};
}

TLineReader::~TLineReader() {
  if (FFd >= 0) close(FFd);
}

bool TLineReader::Fill() {
  if (FEof) return false;
  // Keep the unread bytes, move them to the front, and read behind them.
  const size_t kept = FBuffer.Size() - FPos;
  if (FPos > 0) {
    std::memmove(FBuffer.Data(), FBuffer.Data() + FPos, kept);
    FBuffer.Resize(kept);
    FPos = 0;
  }
  // A line longer than the buffer makes it grow by half each time, so a
  // huge line costs few reallocations.
  if (FBuffer.Capacity() - kept < FBlock / 2 + 1)
    FBuffer.Reserve(std::max(kept + FBlock, FBuffer.Capacity() + FBuffer.Capacity() / 2));
  for (;;) {
    const ssize_t got =
        read(FFd, FBuffer.Data() + kept, std::min(FBlock, FBuffer.Capacity() - kept));
    if (got > 0) {
      FBuffer.Resize(kept + static_cast<size_t>(got));
      return true;
    }
    if (got == 0) {
      FEof = true;
      return false;
    }
    if (errno != EINTR) throw EFOpenError(FFileName, errno);
  }
}

bool TLineReader::Next(std::string_view& line) {
  if (FStopped) return false;
  size_t scanned = 0; // bytes behind FPos known to hold no line end
  for (;;) {
    const char* p = FBuffer.Data() + FPos;
    size_t available = FBuffer.Size() - FPos;
    const size_t stop =
        scanned + ByteScan::FindAnyOf4(p + scanned, available - scanned, '\n', '\r', '\0', '\n');
    // A line end at the very end of the buffer may be a CR whose LF has not
    // been read yet: read on before deciding.
    const bool complete = stop + 1 < available || (stop + 1 == available && p[stop] != '\r');
    if (!complete) {
      scanned = stop;
      if (Fill()) continue;
      // The end of the file; Fill may still have moved the bytes forward.
      p = FBuffer.Data() + FPos;
      available = FBuffer.Size() - FPos;
    }
    if (available == 0) return false;
    if (stop < available && p[stop] == '\0') {
      FStopped = true; // the first NUL ends the content; a line it starts is no line
      if (stop == 0) return false;
      line = std::string_view(p, stop);
      return true;
    }
    line = std::string_view(p, stop);
    size_t next = stop;
    if (next < available && p[next] == '\r') ++next;
    if (next < available && p[next] == '\n') ++next;
    FPos += next;
    return true;
  }
}

int ReadAll(int fd, TByteBuffer& out) {
  for (;;) {
    if (out.Capacity() - out.Size() < 65536)
      out.Reserve(std::max(out.Size() + 65536, out.Capacity() + out.Capacity() / 2));
    const ssize_t got = read(fd, out.Data() + out.Size(), out.Capacity() - out.Size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    out.Resize(out.Size() + static_cast<size_t>(got));
  }
}

TByteBuffer ReadFileBytes(const std::string& fileName, TFileId* id) {
  struct stat info {};
  const int fd = OpenLineFile(fileName, info);
  if (id != nullptr) *id = {static_cast<unsigned long long>(info.st_dev), info.st_ino};
  TByteBuffer content;
  // The size is a hint: the read goes on to the real end of the file. The
  // spare eighth costs nothing until touched, and lets the buffer serve the
  // cleaned text later, which may be a little longer than the file.
  try {
    if (S_ISREG(info.st_mode) && info.st_size > 0)
      content.Reserve(static_cast<size_t>(info.st_size) + static_cast<size_t>(info.st_size) / 8 +
                      65536);
  } catch (...) {
    close(fd);
    throw;
  }
  const int error = ReadAll(fd, content);
  close(fd);
  if (error != 0) throw EFOpenError(fileName, error);
  return content;
}

bool FileIdOf(const std::string& fileName, TFileId& id) {
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0) return false;
  id = {static_cast<unsigned long long>(info.st_dev), info.st_ino};
  return true;
}

TLineList ReadLineFile(const std::string& fileName) {
  const TByteBuffer content = ReadFileBytes(fileName);
  TLineList lines;
  TLineCursor cursor(content.View());
  for (std::string_view line; cursor.Next(line);) lines.Add(line);
  return lines;
}

int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    p += put;
    left -= static_cast<size_t>(put);
  }
  return 0;
}

void WriteLineFile(const std::string& fileName, const TLineList& lines) {
  const int fd = OpenWithoutWaiting(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) throw EFCreateError(fileName, errno);
  const int error = WriteAll(fd, lines.FileBytes());
  if (error != 0) {
    close(fd);
    throw EWriteError(fileName, error);
  }
  if (close(fd) != 0) throw EWriteError(fileName, errno);
}

TBlockReader::TBlockReader(int fd, size_t blockSize)
    : FFd(fd), FBlock(std::max<size_t>(blockSize, 1)) {}

bool TBlockReader::Next(TByteBuffer& block, int& error) {
  error = 0;
  // The carried start of a line opens the block; the block's old buffer
  // takes the next carry, so the two buffers serve turn about.
  block.Clear();
  block.Swap(FCarry);
  size_t target = block.Size() + FBlock;
  size_t searched = 0; // the bytes before hold no line end (but a last CR)
  while (!FEnded) {
    block.Reserve(target);
    while (block.Size() < target) {
      const ssize_t got = read(FFd, block.Data() + block.Size(), target - block.Size());
      if (got < 0) {
        if (errno == EINTR) continue;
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
        FEnded = true;
        break;
      }
    }
    if (FEnded) break;
    // Cut after the last LF, or else after the last CR that is not the last
    // byte: a CR at the very end may be the first half of a CR LF. Only the
    // bytes not searched yet can hold one, so a very long line is searched
    // once, not once per block.
    const char* data = block.Data();
    const size_t from = searched > 0 ? searched - 1 : 0;
    size_t cut = 0;
    if (const void* lf = memrchr(data + from, '\n', block.Size() - from))
      cut = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
    else if (const void* cr = memrchr(data + from, '\r', block.Size() - 1 - from))
      cut = static_cast<size_t>(static_cast<const char*>(cr) - data) + 1;
    if (cut > 0) {
      FCarry.Append(data + cut, block.Size() - cut);
      block.Resize(cut);
      return true;
    }
    searched = block.Size();
    // One line longer than a block: read on, in ever larger steps.
    target = block.Size() + std::max(FBlock, block.Size() / 2);
  }
  return block.Size() > 0;
}
