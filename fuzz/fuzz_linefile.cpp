// Line reading on any bytes: the lines never hold 00, 0A or 0D, the first
// 00 ends the content, and the cursor, the block-wise file reader and the
// block cutter all give the same lines as a plain split does.
#include "FuzzSupport.h"
#include "files/LineFile.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The rules stated plainly: content up to the first 00, cut at CR LF, a
// lone CR and a lone LF; no empty line after a final line end.
Lines PlainSplit(std::string_view content) {
  content = content.substr(0, content.find('\0'));
  Lines lines;
  std::string line;
  size_t i = 0;
  while (i < content.size()) {
    const char c = content[i++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < content.size() && content[i] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ExpectSame(const Lines& got, const Lines& expected, const char* reader) {
  if (got == expected) return;
  std::string what = std::string(reader) + " gives " + std::to_string(got.size()) +
                     " lines, the plain split " + std::to_string(expected.size());
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    if (got[i] != expected[i]) {
      what += "; line " + std::to_string(i) + ": «" + Escaped(got[i]) + "» against «" +
              Escaped(expected[i]) + "»";
      break;
    }
  Fail(what);
}

// A file descriptor holding content, readable from its start.
class TMemFile {
 public:
  explicit TMemFile(std::string_view content) : FFd(memfd_create("content", 0)) {
    Expect(FFd >= 0, "memfd_create");
    Expect(WriteAll(FFd, content) == 0, "writing the content");
  }
  ~TMemFile() { close(FFd); }
  int Fd() const { return FFd; }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(FFd); }

 private:
  int FFd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput input(data, size);
  const size_t block = 1 + input.Byte() % 64;
  const std::string_view content = input.Rest();
  const Lines expected = PlainSplit(content);

  Lines cursorLines;
  TLineCursor cursor(content);
  for (std::string_view line; cursor.Next(line);) {
    Expect(line.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos,
           "a line holds 00, 0A or 0D: «" + Escaped(line) + "»");
    cursorLines.emplace_back(line);
  }
  ExpectSame(cursorLines, expected, "TLineCursor");

  // Blocks of whole lines, as both programs read files: segmenting them
  // apart must see the same lines.
  TMemFile file(content);
  Expect(lseek(file.Fd(), 0, SEEK_SET) == 0, "rewinding");
  TBlockReader blocks(file.Fd(), block);
  Lines blockLines;
  TByteBuffer piece;
  int error = 0;
  while (blocks.Next(piece, error)) {
    TLineCursor lines(piece.View());
    for (std::string_view line; lines.Next(line);) blockLines.emplace_back(line);
  }
  Expect(error == 0, "read error " + std::to_string(error));
  ExpectSame(blockLines, expected, "TBlockReader");
  return 0;
}
