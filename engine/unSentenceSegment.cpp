#include "unSentenceSegment.h"

#include "Errors.h"
#include "Matchers.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

bool FileExists(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace

TSentenceSegment::TSentenceSegment(const Text& FileName, TMessageSink ShowMessage)
    : FShowMessage(std::move(ShowMessage)) {
  if (!FileExists(FileName)) WriteLineFile(FileName, TLineList());
  if (TComFunc::Trim(FileName).empty()) return;
  try {
    FAbbrevList.Assign(ReadLineFile(FileName));
  } catch (const std::exception&) {
    if (FShowMessage) FShowMessage("Can't load \"" + FileName + "\"!");
  }
}

TSentenceSegment::~TSentenceSegment() {
  FPieceList = TLineList();
  FSentenceList = TLineList();
  TByteBuffer::DrainPool();
}

void TSentenceSegment::ClearResults() {
  FSentenceList.Clear();
  FSources.clear();
}

void TSentenceSegment::SplitAtEndMarks(std::string_view line, TLineList& pieces) const {
  // After a cut the search starts afresh at the byte behind the whitespace;
  // matching only looks forward, so that is a search from that offset.
  size_t start = 0;
  Matchers::TMatch match;
  while (Matchers::FindEndMark(line, start, match)) {
    const size_t cut = match.End - 1; // just behind the whitespace byte
    pieces.Add(line.substr(start, cut - start));
    start = cut;
  }
  pieces.Add(line.substr(start));
}

void TSentenceSegment::SplitAtPeriods(std::string_view piece, TLineList& sentences,
                                      const TAbbrevList& abbrevs) const {
  size_t start = 0, from = 0;
  Matchers::TMatch match;
  while (Matchers::FindPeriodToken(piece, from, match)) {
    const std::string_view token =
        TComFunc::Trim(piece.substr(match.Token, match.TokenEnd - match.Token));
    if (abbrevs.IndexOf(token) != -1) {
      from = match.End; // resumes behind the first byte of the next word
      continue;
    }
    const size_t cut = match.TokenEnd + 1; // the sentence keeps the whitespace byte
    sentences.Add(piece.substr(start, cut - start));
    start = from = cut;
  }
  sentences.Add(piece.substr(start));
}

void TSentenceSegment::SplitLines(std::string_view content) {
  const TTextMode mode = CurrentTextMode();
  // Cleaning rarely grows a text by much; reserving up front keeps one
  // buffer for the pieces of a large file.
  FPieceList.ReserveMore(content.size() + content.size() / 16);
  std::string scratch1, scratch2;
  TLineCursor cursor(content);
  for (std::string_view line; cursor.Next(line);) {
    const std::string_view cleaned = Matchers::CleanLine(line, mode, scratch1, scratch2);
    if (!cleaned.empty()) SplitAtEndMarks(cleaned, FPieceList);
  }
}

void TSentenceSegment::SplitPieces() {
  FSentenceList.ReserveMore(FPieceList.FileBytes().size());
  for (size_t i = 0; i < FPieceList.Count(); ++i) {
    const std::string_view piece = TComFunc::Trim(FPieceList[i]);
    if (!piece.empty()) SplitAtPeriods(piece, FSentenceList, FAbbrevList);
  }
}

void TSentenceSegment::SegmentFile(const Text& FileName) {
  FPieceList.Clear();
  {
    TFileId id;
    const TByteBuffer content = ReadFileBytes(FileName, &id);
    FSources.push_back(id);
    SplitLines(content.View());
  } // the file's bytes go before the second pass, which needs only the pieces
  SplitPieces();
}

void TSentenceSegment::SegmentBytes(std::string_view content) {
  FPieceList.Clear();
  SplitLines(content);
  SplitPieces();
}

std::string_view TSentenceSegment::DecoratedResults(bool AddLineNumbers, bool AddTags) {
  FSentenceList.Decorate(AddLineNumbers, AddTags);
  return FSentenceList.FileBytes();
}

bool TSentenceSegment::SaveResults(const Text& FileName, bool AddLineNumbers, bool AddTags) {
  try {
    TFileId target;
    if (FileIdOf(FileName, target) &&
        std::find(FSources.begin(), FSources.end(), target) != FSources.end())
      throw EFCreateError(FileName, EEXIST);
    FSentenceList.Decorate(AddLineNumbers, AddTags);
    WriteLineFile(FileName, FSentenceList);
    return true;
  } catch (const std::exception&) {
    if (FShowMessage)
      FShowMessage("Can't save results to \"" + FileName +
                   "\", please check whether the folder is writable!");
    return false;
  }
}
