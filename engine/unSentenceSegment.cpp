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

std::string SaveResultsMessage(const std::string& FileName) {
  return "Can't save results to \"" + FileName + "\", please check whether the folder is writable!";
}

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

namespace {

// The first pass over a line whose candidates are known: where each piece
// ends. The last piece ends with the line.
void CutPieces(std::string_view line, const Matchers::TCandidates& candidates,
               std::vector<size_t>& ends) {
  // After a cut the search starts afresh at the byte behind the whitespace;
  // matching only looks forward, so that is a search from that offset.
  ends.clear();
  Matchers::TMatch match;
  size_t start = 0, next = 0;
  while (Matchers::FindEndMarkAmong(line, start, candidates, next, match)) {
    start = match.End - 1; // just behind the whitespace byte
    ends.push_back(start);
  }
  ends.push_back(line.size());
}

void AddPieces(std::string_view line, const std::vector<size_t>& ends, TLineList& pieces) {
  size_t start = 0;
  for (const size_t end : ends) {
    pieces.Add(line.substr(start, end - start));
    start = end;
  }
}

// The second pass over the piece line[begin, end), trimmed and not empty.
void CutSentences(std::string_view line, size_t begin, size_t end,
                  const Matchers::TCandidates& candidates, size_t& next, TLineList& sentences,
                  const TAbbrevList& abbrevs) {
  Matchers::TMatch match;
  size_t start = begin, from = begin;
  while (Matchers::FindPeriodTokenAmong(line, from, end, candidates, next, match)) {
    const std::string_view token =
        TComFunc::Trim(line.substr(match.Token, match.TokenEnd - match.Token));
    if (abbrevs.IndexOf(token) != -1) {
      from = match.End; // resumes behind the first byte of the next word
      continue;
    }
    const size_t cut = match.TokenEnd + 1; // the sentence keeps the whitespace byte
    sentences.Add(line.substr(start, cut - start));
    start = from = cut;
  }
  sentences.Add(line.substr(start, end - start));
}

} // namespace

void TSentenceSegment::SplitAtEndMarks(std::string_view line, TLineList& pieces) const {
  Matchers::TCandidates candidates;
  Matchers::ScanCleanLine(line, candidates, true);
  std::vector<size_t> ends;
  CutPieces(line, candidates, ends);
  AddPieces(line, ends, pieces);
}

void TSentenceSegment::SplitAtPeriods(std::string_view piece, TLineList& sentences,
                                      const TAbbrevList& abbrevs) const {
  Matchers::TCandidates candidates;
  Matchers::ScanCleanLine(piece, candidates, true);
  size_t next = 0;
  CutSentences(piece, 0, piece.size(), candidates, next, sentences, abbrevs);
}

// Both passes over one line: cleans it, cuts it into pieces, and cuts each
// new piece into sentences at once, while its bytes are still in cache. The
// rules run every line through the first pass before any piece goes
// through the second. Cutting each piece as soon as it exists gives the same
// lists: the second pass takes one piece at a time, reads nothing else that
// changes, and cannot fail, and the pieces are cut in the same order.
void TSentenceSegment::SegmentLine(std::string_view line, TTextMode mode) {
  const std::string_view trimmed = TComFunc::Trim(line);
  if (trimmed.empty()) return;
  size_t cleanUpTo = 0;
  if (Matchers::ScanCleanLine(trimmed, FCandidates, false, &cleanUpTo)) {
    SegmentCandidateLine(trimmed);
    return;
  }
  const std::string_view cleaned = Matchers::CleanLine(trimmed, mode, FCleanScratch, cleanUpTo);
  if (cleaned.empty()) return;
  Matchers::ScanCleanLine(cleaned, FCandidates, true);
  SegmentCandidateLine(cleaned);
}

void TSentenceSegment::SegmentCandidateLine(std::string_view line) {
  CutPieces(line, FCandidates, FPieceEnds);
  if (FKeepPieces) AddPieces(line, FPieceEnds, FPieceList);
  size_t offset = 0, nextPeriod = 0;
  for (const size_t end : FPieceEnds) {
    // Pieces lie side by side in the line; trimming only drops their ends.
    const std::string_view piece = line.substr(offset, end - offset);
    const std::string_view trimmed = TComFunc::Trim(piece);
    const size_t begin = offset + static_cast<size_t>(trimmed.data() - piece.data());
    offset = end;
    if (!trimmed.empty())
      CutSentences(line, begin, begin + trimmed.size(), FCandidates, nextPeriod, FSentenceList,
                   FAbbrevList);
  }
}

void TSentenceSegment::SegmentFile(const Text& FileName) {
  FPieceList.Clear();
  TFileId id;
  TLineReader reader(FileName, &id); // an open error leaves everything as it was
  const size_t kept = FSentenceList.Count();
  const TTextMode mode = CurrentTextMode();
  try {
    for (std::string_view line; reader.Next(line);) SegmentLine(line, mode);
  } catch (...) {
    // A read that fails part way leaves the results as they were before.
    FPieceList.Clear();
    FSentenceList.Truncate(kept);
    throw;
  }
  FSources.push_back(id);
}

void TSentenceSegment::SegmentBytes(std::string_view content) {
  FPieceList.Clear();
  const TTextMode mode = CurrentTextMode();
  TLineCursor cursor(content);
  for (std::string_view line; cursor.Next(line);) SegmentLine(line, mode);
}

TSentenceSegment::TSentenceSegment(const TAbbrevList& Abbreviations, TMessageSink ShowMessage)
    : FShowMessage(std::move(ShowMessage)) {
  TLineList entries;
  for (size_t i = 0; i < Abbreviations.Count(); ++i) entries.Add(Abbreviations[i]);
  FAbbrevList.Assign(std::move(entries));
}

std::string_view TSentenceSegment::DecoratedResults(bool AddLineNumbers, bool AddTags,
                                                    size_t FirstNumber) {
  FSentenceList.Decorate(AddLineNumbers, AddTags, FirstNumber);
  return FSentenceList.FileBytes();
}

void TSentenceSegment::ProtectFile(const Text& FileName) {
  try {
    TFileId id;
    if (FileIdOf(FileName, id)) FProtected.push_back(id);
  } catch (...) {
    // Without memory to note it, the file is still guarded while it is the
    // one being segmented.
  }
}

bool TSentenceSegment::SaveResults(const Text& FileName, bool AddLineNumbers, bool AddTags) {
  try {
    TFileId target;
    auto listed = [&target](const std::vector<TFileId>& ids) {
      return std::find(ids.begin(), ids.end(), target) != ids.end();
    };
    if (FileIdOf(FileName, target) && (listed(FSources) || listed(FProtected)))
      throw EFCreateError(FileName, EEXIST);
    FSentenceList.Decorate(AddLineNumbers, AddTags);
    WriteLineFile(FileName, FSentenceList);
    return true;
  } catch (const std::exception&) {
    if (FShowMessage) FShowMessage(SaveResultsMessage(FileName));
    return false;
  }
}
