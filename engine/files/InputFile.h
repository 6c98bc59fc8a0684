// One input of a run, open for reading: the one reader behind every door
// (the window's SegmentFile, the batch run of the command line and the
// library, and so Python and Dask).
//
// A regular file is read in ranges of whole lines, by several jobs at once
// if need be: from its mapping where the program recovers cut files
// (TMappedFile::RecoverCutFiles) and the system lets it map, else with
// pread. Standard input, a pipe, a device, or a regular file that says it
// is empty (those of /proc) is read in turn, in blocks of whole lines
// (TBlockReader). A UTF-8 byte-order mark at the start of the
// content is no text: it is left out of the first lines given, whose
// origin then counts it.
//
// A regular file that gets shorter while it is read would give results
// that silently lack its end (a mapping reads zeros there, which pass for
// a NUL that ends the content). A read that comes short is the failure
// FileShrank at once; Shrank() is the check, once every byte has been
// used, that nothing went missing unseen.
#pragma once

#include "base/ByteBuffer.h"
#include "base/Text.h"
#include "base/TextMode.h"
#include "files/FileLayer.h"
#include "files/LineFile.h"
#include "files/MappedFile.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <sys/types.h>

// Whole lines of an input, and where they begin in its content.
struct TInputLines {
  std::string_view Lines;
  uint64_t Origin = 0;
  int Error = 0; // the errno of a failed read, or FileShrank; Lines are then empty
};

class TInputFile {
 public:
  // Opens path; "-" stands for standard input, which is never closed here.
  // A regular file is mapped when map is true and the process allows it.
  // Lines are given in blocks of about blockSize bytes; in utf-8 mode a
  // byte-order mark is skipped. Throws EFOpenError when the file does not
  // exist, is a folder or cannot be opened; nothing is open then.
  void Open(const Text& path, bool map, TTextMode mode, size_t blockSize);
  void Close();

  int Fd() const { return FFd; }
  // The file's identity, as it was opened.
  const TFileId& Id() const { return FId; }
  // A regular file, read in ranges; otherwise it is read in turn.
  bool Ranged() const { return FRanged; }
  // A regular file's content: from Start() (where the descriptor stood when
  // opened: standard input may be part-read) to Size(), as when opened.
  off_t Start() const { return FStart; }
  off_t Size() const { return FSize; }
  size_t BlockSize() const { return FBlockSize; }
  // For a pipe's reader: paragraphs, line buffering.
  TBlockReader& Reader() { return *FReader; }

  // The lines that start in [from, to) of a regular file, from Start():
  // a range inside one long line holds no line of its own (the range that
  // holds the line's start takes it whole), and with paragraphs a range
  // ends at a blank line, so that no paragraph is cut. Neighbouring ranges
  // therefore give every line once. The lines view the mapping, or block,
  // which holds the bytes read. Safe from several threads at once, each
  // with a block of its own.
  TInputLines ReadRange(off_t from, off_t to, TByteBuffer& block, bool paragraphs) const;
  // A pipe's next block of whole lines, in block. False at the end of the
  // content, or with Error set when a read failed.
  bool NextBlock(TByteBuffer& block, TInputLines& lines);

  // The lines are about to be read, and have been read: a mapping's pages
  // come in with one call, and leave the process's memory afterwards.
  void Bring(std::string_view lines) const;
  void Done(std::string_view lines) const;

  // Whether a page of the mapping could not be read because the file had
  // got shorter (it then reads as zeros): what was made of it is wrong.
  bool Cut() const { return FMapped.Cut(); }
  // Whether a mapped file lost bytes while it was read: its mapping was
  // cut, or it is now shorter than when it was opened (a file that is read
  // finds that out as a read comes short: FileShrank). Ask once every byte
  // has been used.
  bool Shrank() const;

 private:
  TInputLines WithoutMark(std::string_view lines, uint64_t origin) const;

  TDescriptor FOwned; // what was opened here (not standard input)
  int FFd = -1;
  TFileId FId;
  bool FRanged = false;
  off_t FStart = 0, FSize = 0;
  size_t FBlockSize = TBlockReader::DefaultBlock;
  bool FSkipMark = false;
  TMappedFile FMapped;
  std::unique_ptr<TBlockReader> FReader;
};
