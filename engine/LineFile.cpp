#include "LineFile.h"

#include "Errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cleared list keeps a buffer up to this size for the next file; a larger
// one goes back to the system so a run over one huge file does not hold it.
constexpr size_t KeepOnClear = size_t{16} << 20;

} // namespace

TLineList::~TLineList() { std::free(FBytes); }

TLineList::TLineList(TLineList&& other) noexcept
    : FBytes(other.FBytes), FSize(other.FSize), FCapacity(other.FCapacity),
      FEnds(std::move(other.FEnds)) {
  other.FBytes = nullptr;
  other.FSize = other.FCapacity = 0;
  other.FEnds.clear();
}

TLineList& TLineList::operator=(TLineList&& other) noexcept {
  if (this != &other) {
    std::free(FBytes);
    FBytes = other.FBytes;
    FSize = other.FSize;
    FCapacity = other.FCapacity;
    FEnds = std::move(other.FEnds);
    other.FBytes = nullptr;
    other.FSize = other.FCapacity = 0;
    other.FEnds.clear();
  }
  return *this;
}

std::string_view TLineList::operator[](size_t i) const {
  const size_t start = StartOf(i);
  return {FBytes + start, FEnds[i] - start};
}

void TLineList::Grow(size_t needed) {
  // realloc rather than new[]: large blocks are remapped, not copied, so a
  // growing list never holds two copies of itself.
  size_t capacity = FCapacity < 4096 ? 4096 : FCapacity + FCapacity / 2;
  if (capacity < needed) capacity = needed;
  char* bytes = static_cast<char*>(std::realloc(FBytes, capacity));
  if (bytes == nullptr) throw std::bad_alloc();
  FBytes = bytes;
  FCapacity = capacity;
}

void TLineList::ReserveMore(size_t bytes) {
  if (FCapacity - FSize < bytes) Grow(FSize + bytes);
}

void TLineList::Add(std::string_view line) {
  const size_t needed = FSize + line.size() + 2;
  if (needed > FCapacity) Grow(needed);
  if (!line.empty()) std::memcpy(FBytes + FSize, line.data(), line.size());
  FSize += line.size();
  FEnds.push_back(FSize);
  FBytes[FSize++] = '\r';
  FBytes[FSize++] = '\n';
}

void TLineList::Clear() {
  FSize = 0;
  FEnds.clear();
  if (FCapacity > KeepOnClear) {
    std::free(FBytes);
    FBytes = nullptr;
    FCapacity = 0;
    std::vector<size_t>().swap(FEnds);
  }
}

void TLineList::Decorate(bool addLineNumbers, bool addTags) {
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
  size_t newSize = FSize + tagBytes * Count();
  if (addLineNumbers)
    for (size_t n = 1; n <= Count(); ++n) newSize += numberText(n, buf).size();
  if (newSize > FCapacity) Grow(newSize);

  size_t writeEnd = newSize;
  for (size_t i = Count(); i-- > 0;) {
    const size_t start = StartOf(i);
    const size_t length = FEnds[i] - start;
    const std::string_view number =
        addLineNumbers ? numberText(i + 1, buf) : std::string_view();
    const size_t newLength = number.size() + tagBytes + length;
    const size_t newStart = writeEnd - 2 - newLength;
    char* out = FBytes + newStart;
    std::memmove(out + number.size() + (addTags ? Open.size() : 0), FBytes + start, length);
    std::memcpy(out, number.data(), number.size());
    if (addTags) {
      std::memcpy(out + number.size(), Open.data(), Open.size());
      std::memcpy(out + newLength - Close.size(), Close.data(), Close.size());
    }
    out[newLength] = '\r';
    out[newLength + 1] = '\n';
    FEnds[i] = newStart + newLength;
    writeEnd = newStart;
  }
  FSize = newSize;
}

std::vector<std::string> TLineList::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Count());
  for (size_t i = 0; i < Count(); ++i) out.emplace_back((*this)[i]);
  return out;
}

TLineCursor::TLineCursor(std::string_view content) : FData(content.data()), FEnd(content.size()) {
  if (FEnd == 0) return;
  if (const void* nul = std::memchr(FData, 0, FEnd))
    FEnd = static_cast<size_t>(static_cast<const char*>(nul) - FData);
  FNextLf = Find('\n', 0);
  FNextCr = Find('\r', 0);
}

size_t TLineCursor::Find(char byte, size_t from) const {
  const void* hit = std::memchr(FData + from, byte, FEnd - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - FData) : FEnd;
}

bool TLineCursor::Next(std::string_view& line) {
  if (FPos >= FEnd) return false;
  // Each search result stays the next one of its byte until the cursor
  // passes it, so the content is searched for each byte once in all.
  if (FNextLf < FPos) FNextLf = Find('\n', FPos);
  if (FNextCr < FPos) FNextCr = Find('\r', FPos);
  const size_t stop = FNextLf < FNextCr ? FNextLf : FNextCr;
  line = std::string_view(FData + FPos, stop - FPos);
  FPos = stop;
  if (FPos < FEnd && FData[FPos] == '\r') ++FPos;
  if (FPos < FEnd && FData[FPos] == '\n') ++FPos;
  return true;
}

int ReadAll(int fd, std::string& out) {
  size_t size = out.size();
  for (;;) {
    if (out.size() - size < 65536) out.resize(size + (size < 65536 ? 65536 : size / 2));
    const ssize_t got = read(fd, out.data() + size, out.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      out.resize(size);
      return error;
    }
    if (got == 0) break;
    size += static_cast<size_t>(got);
  }
  out.resize(size);
  return 0;
}

std::string ReadFileBytes(const std::string& fileName, TFileId* id) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(fileName, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    throw EFOpenError(fileName, error);
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    throw EFOpenError(fileName, EISDIR);
  }
  if (id != nullptr) *id = {static_cast<unsigned long long>(info.st_dev), info.st_ino};
  std::string content;
  // The size is a hint: the read goes on to the real end of the file, plus
  // one byte so that a file of exactly that size needs no second buffer.
  if (S_ISREG(info.st_mode) && info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size) + 65537);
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
  const std::string content = ReadFileBytes(fileName);
  TLineList lines;
  TLineCursor cursor(content);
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
  const int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw EFCreateError(fileName, errno);
  const int error = WriteAll(fd, lines.FileBytes());
  if (error != 0) {
    close(fd);
    throw EWriteError(fileName, error);
  }
  if (close(fd) != 0) throw EWriteError(fileName, errno);
}
