#include "unSentenceSegment.h"

#include "Errors.h"
#include "Matchers.h"

#include <cerrno>
#include <sys/stat.h>

std::string SaveResultsMessage(const std::string& FileName) {
  return "Can't save results to \"" + ShownName(FileName) +
         "\", please check whether the folder is writable!";
}

std::string LoadFailureMessage(const std::string& FileName) {
  return "Can't load \"" + ShownName(FileName) + "\"!";
}

TSentenceSegment::TSentenceSegment(const Text& FileName, TTextMode Mode, TMessageSink ShowMessage)
    : FMode(Mode), FShowMessage(std::move(ShowMessage)) {
  // Made only where stat says for certain that nothing is there: a look
  // that fails (EIO, or ESTALE on a network folder) must never cost the
  // user the list. Reading then tells whether it is usable.
  struct stat info {};
  if (stat(FileName.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw EFCreateError(FileName, EISDIR); // a folder is no list
  } else if (IsMissing(errno)) {
    if (const int error = CreateExclusive(FileName); error != 0 && error != EEXIST)
      throw EFCreateError(FileName, error);
  }
  if (TComFunc::Trim(FileName).empty()) return;
  try {
    FAbbrevList.Assign(ReadLineFile(FileName));
  } catch (const std::exception&) {
    if (FShowMessage) FShowMessage(LoadFailureMessage(FileName));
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
  try {
    for (std::string_view line; reader.Next(line);) SegmentLine(line, FMode);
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
  TLineCursor cursor(content);
  for (std::string_view line; cursor.Next(line);) SegmentLine(line, FMode);
}

TSentenceSegment::TSentenceSegment(const TAbbrevList& Abbreviations, TTextMode Mode,
                                   TMessageSink ShowMessage)
    : FMode(Mode), FShowMessage(std::move(ShowMessage)) {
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
    if (FileIdOf(FileName, id) == 0) FProtected.push_back(id);
  } catch (...) {
    // Without memory to note it, the file is still guarded while it is the
    // one being segmented.
  }
}

bool TSentenceSegment::SaveResults(const Text& FileName, bool AddLineNumbers, bool AddTags) {
  try {
    std::vector<TFileId> inputs = FProtected;
    inputs.insert(inputs.end(), FSources.begin(), FSources.end());
    FSentenceList.Decorate(AddLineNumbers, AddTags);
    WriteLineFile(FileName, FSentenceList, inputs);
    return true;
  } catch (const std::exception&) {
    if (FShowMessage) FShowMessage(SaveResultsMessage(FileName));
    return false;
  }
}
