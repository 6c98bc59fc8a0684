// Line files: how a file's bytes become a list of lines and how a list of
// lines becomes a file.
//
// Reading splits at CR LF, a lone CR and a lone LF; the first NUL byte ends
// the content. In memory a byte-order mark is an ordinary part of the first
// line; a list file's is no part of it (ReadLineFile).
// So the bytes 61 0D 0A 62 give «a» and «b», 61 0A 0D 62 give «a», «» and
// «b», and 61 62 00 63 0D 0A 65 give the one line «ab».
//
// Writing puts CR LF after every line, the last one too, and writes the file
// in one piece: an empty list gives an empty file.
#pragma once

#include "base/ByteBuffer.h"
#include "base/Text.h"
#include "files/FileLayer.h"
#include "formats/LineList.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// Walks the lines of a file's content without copying them. The content
// must outlive the cursor.
class TLineCursor {
 public:
  explicit TLineCursor(std::string_view content) : FData(content.data()), FEnd(content.size()) {}
  // The next line, or false at the end of the content (or at its first NUL).
  bool Next(std::string_view& line);

 private:
  const char* FData;
  size_t FEnd; // the content's end, or its first NUL once found
  size_t FPos = 0;
};

// Cuts what an open descriptor yields (a file, a pipe, standard input) into
// blocks of whole lines, so that the blocks can be segmented apart and their
// results joined in order: segmenting the blocks one after another gives
// exactly the lines of the whole content. A block ends just after a line
// end (LF, or a CR not followed by LF) unless it is the content's last; a
// line longer than the block size makes its block longer. The first NUL
// ends the content, as in a file.
class TBlockReader {
 public:
  // Small enough that a block, its classes and what is written from it
  // stay in the processor's caches from one pass to the next; large
  // enough that the calls per block (a read, or bringing in a mapping's
  // pages) cost little.
  static constexpr size_t DefaultBlock = size_t{512} << 10;

  // Reads fd (not closed here) blockSize bytes at a time.
  explicit TBlockReader(int fd, size_t blockSize = DefaultBlock);

  // Replaces block with the next block. False at the end of the content.
  // Returns the errno of a failed read through error (0 otherwise); the
  // content then counts as ended.
  bool Next(TByteBuffer& block, int& error);

  // The bytes read from the descriptor so far.
  unsigned long long BytesRead() const { return FBytesRead; }
  // Where the last block given begins in the content.
  unsigned long long BlockStart() const { return FBlockStart; }
  // With paragraphs, a block ends just after a blank line (one with no
  // byte above 20), so that no paragraph spans two blocks.
  void SetParagraphs(bool on) { FParagraphs = on; }
  // A block is given as soon as a read brings a line end, rather than
  // when it is full.
  void SetLineBuffered(bool on) { FLineBuffered = on; }
  // Whether a NUL ended the content (rather than the descriptor's end).
  bool EndedAtNul() const { return FEndedAtNul; }

 private:
  bool NextBlock(TByteBuffer& block, int& error);

  int FFd;
  size_t FBlock;
  TByteBuffer FCarry; // the start of a line not yet complete
  bool FEnded = false;
  bool FEndedAtNul = false;
  unsigned long long FBytesRead = 0;
  unsigned long long FBlockStart = 0, FDelivered = 0;
  bool FParagraphs = false;
  bool FLineBuffered = false;
};

// Opens a file for reading as a line file and fills info with its status.
// Throws EFOpenError when it does not exist, is a folder, or cannot be
// opened. A named pipe is opened without waiting for a writer: one nobody
// writes to reads as empty.
TDescriptor OpenLineFile(const Text& fileName, struct stat& info);

// The whole content of a file, read in one piece, and its id when asked.
// Throws EFOpenError when the file does not exist, is a folder, cannot be
// read, or gets shorter while it is read.
TByteBuffer ReadFileBytes(const Text& fileName, TFileId* id = nullptr);

// The whole content of an abbreviation list, which every door reads this
// way. Its name is walked as a results name is (OpenWalked, FileLayer.h):
// a link another user planted in a shared folder, or a file another user
// owns there, is never read. Throws EFOpenError when it cannot be opened or
// read, is a folder (EISDIR), a named pipe (ListIsAPipe: one nobody
// writes to would give an empty list, one that never ends would keep the
// run waiting), holds more than MaxListBytes (ListTooLarge, /dev/zero
// included), or gets shorter while it is read. A pipe the shell made
// (<(...)) is read.
TByteBuffer ReadListBytes(const Text& fileName);

// Makes sure a list file can be read where fileName says, as a segmenter
// made from a list's name does first: when stat says for certain that
// nothing of that name exists, a file holding content is created (never
// over one that appeared meanwhile). Throws EFCreateError when that fails,
// or with EISDIR when a folder has the name. When stat fails otherwise
// (EIO, ESTALE), nothing is made: reading the list then decides.
void MakeListIfMissing(const Text& fileName, std::string_view content);

// The lines of content in memory, by the rules at the top of this header.
TLineList LinesOf(std::string_view content);
// A list file's lines (an abbreviation list's), read by ReadListBytes: a
// UTF-8 byte-order mark at its start is no part of the first line, and its
// first NUL ends it, as in any file; nulAt, when given, says where that
// NUL lies. Throws EFOpenError as ReadListBytes.
TLineList ReadLineFile(const Text& fileName, std::optional<uint64_t>* nulAt = nullptr);

// Writes the list in one piece as the file's whole new content, through
// the results writer (FileLayer.h): the earlier file stays whole until the
// new one is complete. A name that leads to one of the protected files is
// refused. Throws EFCreateError when the file cannot be made (missing
// folder, a folder of that name, no permission, a protected file) and
// EWriteError when writing or putting it in place fails.
void WriteLineFile(const Text& fileName, const TLineList& lines,
                   const std::vector<TFileId>& protectedFiles = {});
// The same for bytes that are already a file's whole content.
void WriteFileBytes(const Text& fileName, std::string_view bytes,
                    const std::vector<TFileId>& protectedFiles = {});
