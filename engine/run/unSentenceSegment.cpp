#include "run/unSentenceSegment.h"

#include "base/Errors.h"
#include "cleanup/CleanUp.h"
#include "files/InputFile.h"
#include "rules/BuiltInLists.h"
#include "rules/LanguageGuess.h"
#include "rules/MarklessRules.h"
#include "rules/Matchers.h"

#include <algorithm>
#include <cerrno>

Text SaveResultsMessage(const Text& FileName) {
  return "Can't save results to \"" + ShownName(FileName) +
         "\", please check whether the folder is writable!";
}

Text SaveResultsMessage(const Text& FileName, int error) {
  return SaveResultsMessage(FileName) + ": " + SysErrorText(error);
}

Text LoadFailureMessage(const Text& FileName) {
  return "Can't load \"" + ShownName(FileName) + "\"!";
}

TSentenceSegment::TSentenceSegment(const Text& FileName, TTextMode Mode, TMessageSink ShowMessage)
    : FMode(Mode), FAbbrevList(std::make_shared<const TAbbrevList>()),
      FShowMessage(std::move(ShowMessage)) {
  // With the shipped entries, not empty: a list made behind the user's
  // back must not cut «Mr. Smith» apart, here or for the command line that
  // later reads it in this folder.
  MakeListIfMissing(FileName, ShippedAbbreviations);
  if (TComFunc::Trim(FileName).empty()) return;
  try {
    FAbbrevList = std::make_shared<const TAbbrevList>(ReadLineFile(FileName));
  } catch (const std::exception&) {
    if (FShowMessage) FShowMessage(LoadFailureMessage(FileName));
  }
}

TSentenceSegment::~TSentenceSegment() = default;

void TSentenceSegment::ClearResults() {
  FSentenceList.Clear();
  FSpans.clear();
  FSources.clear();
}

void TSentenceSegment::BeginInput() {
  FLineNo = 0;
  FTextOrigin = 0;
  FNulAt.reset();
  FParagraph.clear();
}

namespace {

// The candidates of a text on its own, for the passes called one by one.
void CandidatesOf(std::string_view text, Matchers::TCandidates& candidates) {
  std::vector<uint64_t> marks(ByteClasses::BlocksFor(text.size()));
  ByteClasses::ClassifyMarks(text.data(), text.size(), 0, marks.size(), marks.data());
  Matchers::CollectCandidates(text.data(), 0, text.size(), marks.data(), 1, candidates);
}

// How far the byte scan runs ahead of the lines that read its bits: far
// enough to pay for the call, near enough that the bits are still in the
// cache when the lines come.
constexpr size_t ScanAhead = 64; // blocks of 64 bytes

// A line lists at most this many candidates as the scan goes; a longer one
// takes them from the scan's bits when it ends, so that a gigabyte on one
// line is not listed twice over.
constexpr size_t MaxListedCandidates = 4096;

} // namespace

void TSentenceSegment::SplitAtEndMarks(std::string_view line, TLineList& pieces) const {
  Matchers::TCandidates candidates;
  CandidatesOf(line, candidates);
  size_t start = 0, mark = 0, from = 0, cut = 0;
  while (Matchers::NextEndMarkCut(line.data(), line.size(), candidates, mark, from, cut)) {
    pieces.Add(line.substr(start, cut - start));
    start = cut;
  }
  pieces.Add(line.substr(start));
}

void TSentenceSegment::SplitAtPeriods(std::string_view piece, TLineList& sentences,
                                      const TAbbrevList& abbrevs) const {
  Matchers::TCandidates candidates;
  CandidatesOf(piece, candidates);
  size_t next = 0, start = 0, from = 0, cut = 0;
  while (
      Matchers::NextPeriodCut(piece.data(), piece.size(), candidates, abbrevs, next, from, cut)) {
    sentences.Add(piece.substr(start, cut - start));
    start = cut;
  }
  sentences.Add(piece.substr(start));
}

// The lines of text, from the scan's bits: one walk over the blocks takes
// each block's marks and line ends in the order of their bytes, so that a
// line arrives at its end with its marks and whether it holds a change.
bool TSentenceSegment::SegmentLines(std::string_view text) {
  // Each block of lines starts in English under auto, whatever the block
  // before was found to be: a block's sentences never depend on which
  // segmenter cut the block before it, so a run on several threads cuts
  // as one on a single thread does.
  FAutoLast = FAutoEnglish;
  const char* p = text.data();
  const size_t n = text.size();
  const size_t blocks = ByteClasses::BlocksFor(n);
  if (FBlocks.size() < blocks) FBlocks.resize(blocks);
  ByteClasses::TBitBlock* bits = FBlocks.data();
  Matchers::TCandidates& found = FCandidates;
  size_t lineStart = 0;
  const bool allMarks = FRuleSet == TRuleSet::Extended;
  auto add = [&](size_t j, size_t*& endMarks, size_t*& periods) {
    if (allMarks)
      Matchers::AddMark(p, j, endMarks);
    else
      Matchers::AddCandidate(p, n, lineStart, j, endMarks, periods);
  };
  bool lineChanges = false;
  bool listed = true; // the line's candidates are all in FCandidates
  found.EndMarks.Clear();
  found.Periods.Clear();
  // A chunk's bytes hold at most one candidate each.
  constexpr size_t ChunkBytes = ScanAhead * 64;
  for (size_t chunk = 0; chunk < blocks; chunk += ScanAhead) {
    const size_t chunkEnd = std::min(blocks, chunk + ScanAhead);
    ByteClasses::Classify(p, n, FMode, chunk, chunkEnd, bits, FRuleSet == TRuleSet::Extended);
    if (found.EndMarks.Count() + found.Periods.Count() > MaxListedCandidates) {
      found.EndMarks.Clear(); // a very long line: its bits serve
      found.Periods.Clear();
      listed = false;
    }
    size_t* endMarks = found.EndMarks.Reserve(ChunkBytes);
    size_t* periods = found.Periods.Reserve(ChunkBytes);
    for (size_t w = chunk; w < chunkEnd; ++w) {
      const size_t base = w * 64;
      uint64_t ends = bits[w].LineEnds, marks = bits[w].Marks, changes = bits[w].Changes;
      if ((ends | marks) == 0) { // most blocks end no line and hold no mark
        lineChanges |= changes != 0;
        continue;
      }
      if (lineStart > base) // the LF of a CR LF that ended the block before
        ends &= lineStart - base >= 64 ? 0 : ~uint64_t{0} << (lineStart - base);
      while (ends != 0) {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(ends));
        const uint64_t before = (uint64_t{1} << at) - 1;
        for (uint64_t m = marks & before; m != 0; m &= m - 1)
          add(base + static_cast<size_t>(__builtin_ctzll(m)), endMarks, periods);
        found.EndMarks.SetEnd(endMarks);
        found.Periods.SetEnd(periods);
        lineChanges |= (changes & before) != 0;
        marks &= ~before;
        changes &= ~before;
        const size_t end = base + at;
        SegmentLine(p, lineStart, end, lineChanges, listed, bits);
        if (p[end] == '\0') { // the first NUL ends the content
          FNulAt = FTextOrigin + end;
          return false;
        }
        lineStart = end + 1;
        ends &= ends - 1;
        if (p[end] == '\r' && lineStart < n && p[lineStart] == '\n') {
          ++lineStart;
          ends &= ends - 1; // that LF, unless it opens the next block
        }
        lineChanges = false;
        listed = true;
        found.EndMarks.Clear();
        found.Periods.Clear();
        endMarks = found.EndMarks.Reserve(ChunkBytes);
        periods = found.Periods.Reserve(ChunkBytes);
      }
      for (uint64_t m = marks; m != 0; m &= m - 1)
        add(base + static_cast<size_t>(__builtin_ctzll(m)), endMarks, periods);
      lineChanges |= changes != 0;
    }
    found.EndMarks.SetEnd(endMarks);
    found.Periods.SetEnd(periods);
  }
  if (lineStart < n) SegmentLine(p, lineStart, n, lineChanges, listed, bits);
  return true;
}

// One line, text[start, end), with its candidates in FCandidates when
// listed, or else only in the bits. Trimmed, and cleaned only when it
// holds a change between its first and last byte above 20.
void TSentenceSegment::SegmentLine(const char* text, size_t start, size_t end, bool changes,
                                   bool listed, const ByteClasses::TBitBlock* bits) {
  if (FParagraphs) {
    AddParagraphLine(text, start, end);
    return;
  }
  ++FLineNo;
  SegmentOneLine(text, start, end, changes, listed, bits);
}

void TSentenceSegment::SegmentOneLine(const char* text, size_t start, size_t end, bool changes,
                                      bool listed, const ByteClasses::TBitBlock* bits) {
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  if (start == end) return;
  auto collect = [&] {
    if (listed)
      Matchers::DropPeriodsFrom(FCandidates, end);
    else
      Matchers::CollectCandidates(text, start, end, &bits->Marks, ByteClasses::Stride, FCandidates,
                                  FRuleSet == TRuleSet::Extended);
  };
  // Two spaces among the blanks at its ends would count as a change: the
  // clean-up then finds none inside and leaves the line as it is.
  const size_t firstRaw = FRawSpans.size();
  // A line that is not cleaned gives its spans at once. Only a line with
  // a change can hold an E2 byte, and with it «…».
  FSpansDirect = true;
  FLineHasWide = changes && FMode == TTextMode::Utf8;
  // The extended rules' cheap test: a stamp, a URL, an address in angle
  // brackets or a separator run needs a byte of the Mail class (a block's
  // Mail bits are all set or none).
  FLineHasMail = false;
  if (FRuleSet == TRuleSet::Extended)
    for (size_t w = start / 64; w <= (end - 1) / 64 && !FLineHasMail; ++w)
      FLineHasMail = bits[w].Mail != 0;
  if (!changes) {
    collect();
    SegmentCandidateLine(text, start, end);
    return;
  }
  const std::string_view line(text + start, end - start);
  const std::string_view cleaned = CleanUp::CleanLine(line, FMode, {bits, start}, FCleanScratch);
  if (cleaned.empty()) return;
  if (cleaned.data() == line.data()) {
    collect();
    SegmentCandidateLine(text, start, end);
    return;
  }
  FSpansDirect = false;
  // The table may have made one, «——» becoming « --- »; the clean-up
  // says when it wrote such a character.
  if (FRuleSet == TRuleSet::Extended && !FLineHasMail && FCleanScratch.WroteMail)
    FLineHasMail = Markless::MayHoldPlaces(cleaned.data(), cleaned.size());
  // The clean-up has said where the cleaned line's marks are.
  const TOffsets& marks = FCleanScratch.Marks;
  FCandidates.EndMarks.Clear();
  FCandidates.Periods.Clear();
  size_t* endMarks = FCandidates.EndMarks.Reserve(marks.Count());
  size_t* periods = FCandidates.Periods.Reserve(marks.Count());
  for (size_t i = 0; i < marks.Count(); ++i) {
    if (FRuleSet == TRuleSet::Extended)
      Matchers::AddMark(cleaned.data(), marks[i], endMarks);
    else
      Matchers::AddCandidate(cleaned.data(), cleaned.size(), 0, marks[i], endMarks, periods);
  }
  FCandidates.EndMarks.SetEnd(endMarks);
  FCandidates.Periods.SetEnd(periods);
  SegmentCandidateLine(cleaned.data(), 0, cleaned.size());
  if (FKeepSpans) AddSpans(text, start, line, cleaned, firstRaw);
}

[[gnu::always_inline]] inline void TSentenceSegment::KeepSpan(const char* text, size_t from,
                                                              size_t to) {
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  FSpans.push_back({FTextOrigin + from, FTextOrigin + to, FLineNo});
}

void TSentenceSegment::AddSpans(const char* text, size_t start, std::string_view line,
                                std::string_view cleaned, size_t firstRaw) {
  if (!cleaned.empty()) {
    // A sentence's first and last printing bytes tell where it came from.
    for (size_t r = firstRaw; r < FRawSpans.size(); ++r) {
      auto& [from, to] = FRawSpans[r];
      while (from + 1 < to && IsBlank(cleaned[from])) ++from;
      while (to > from + 1 && IsBlank(cleaned[to - 1])) --to;
      to = std::max(to, from + 1) - 1; // the last byte, not one past it
    }
    if (FCleanScratch.OriginsKept)
      CleanUp::MapByOrigins(FCleanScratch, cleaned, FRawSpans, firstRaw);
    else
      CleanUp::MapBack(line, cleaned, FMode, FRawSpans, firstRaw);
    for (size_t r = firstRaw; r < FRawSpans.size(); ++r) {
      FRawSpans[r].first += start;
      FRawSpans[r].second += start;
    }
  }
  for (size_t r = firstRaw; r < FRawSpans.size(); ++r)
    KeepSpan(text, FRawSpans[r].first, FRawSpans[r].second);
  FRawSpans.resize(firstRaw);
}

// Once per sentence, on the cutting passes' hot paths.
[[gnu::always_inline]] inline void TSentenceSegment::AddSpan(const char* text, size_t from,
                                                             size_t to) {
  if (FSpansDirect)
    KeepSpan(text, from, to);
  else
    FRawSpans.emplace_back(from, to);
}

void TSentenceSegment::AddParagraphLine(const char* text, size_t start, size_t end) {
  const uint64_t lineStart = FTextOrigin + start;
  size_t first = start;
  while (first < end && IsBlank(text[first])) ++first;
  if (first == end) {
    FlushParagraph();
    return;
  }
  if (FParagraph.empty()) {
    FParagraphStart = FTextOrigin + first;
    start = first;
  } else {
    // The line ends between stand as spaces, each byte for one, so that
    // the paragraph's bytes keep their places in the input.
    FParagraph.append(static_cast<size_t>(lineStart - FParagraphEnd), ' ');
  }
  FParagraph.append(text + start, end - start);
  FParagraphEnd = FTextOrigin + end;
}

void TSentenceSegment::FlushParagraph() {
  if (FParagraph.empty()) return;
  ++FLineNo;
  const size_t n = FParagraph.size();
  FParagraphWords.resize(ByteClasses::BlocksFor(n));
  ByteClasses::Classify(FParagraph.data(), n, FMode, 0, FParagraphWords.size(),
                        FParagraphWords.data(), FRuleSet == TRuleSet::Extended);
  bool changes = false;
  for (const ByteClasses::TBitBlock& w : FParagraphWords) changes |= w.Changes != 0;
  const uint64_t origin = FTextOrigin;
  FTextOrigin = FParagraphStart;
  SegmentOneLine(FParagraph.data(), 0, n, changes, false, FParagraphWords.data());
  FTextOrigin = origin;
  FParagraph.clear();
}

// Both passes over the cleaned line text[begin, end), whose candidates
// FCandidates holds, cutting each new piece into sentences at once, while
// its bytes are still in cache. The rules run every line through the first
// pass before any piece goes through the second. Cutting each piece as
// soon as it exists gives the same lists: the second pass takes one piece
// at a time, reads nothing else that changes, and cannot fail, and the
// pieces are cut in the same order.
void TSentenceSegment::SegmentCandidateLine(const char* text, size_t begin, size_t end) {
  if (FRuleSet == TRuleSet::Extended) {
    SegmentExtendedLine(text, begin, end);
    return;
  }
  // Every piece but the last ends at an end-mark candidate, and every
  // sentence but a piece's last at a period candidate.
  const size_t pieces = FCandidates.EndMarks.Count() + 1;
  if (FKeepSentences) FSentenceList.Reserve(end - begin, pieces + FCandidates.Periods.Count());
  if (FKeepPieces) FPieceList.Reserve(end - begin, pieces);
  size_t pieceStart = begin, pieceEnd = 0, mark = 0, markFrom = begin, period = 0;
  for (bool more = true; more; pieceStart = pieceEnd) {
    more = Matchers::NextEndMarkCut(text, end, FCandidates, mark, markFrom, pieceEnd);
    if (!more) pieceEnd = end;
    if (FKeepPieces)
      FPieceList.AddReserved(std::string_view(text + pieceStart, pieceEnd - pieceStart));
    // Pieces lie side by side in the line; trimming only drops their ends.
    size_t first = pieceStart, last = pieceEnd;
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    if (first == last) continue;
    size_t start = first, from = first, cut = 0;
    while (Matchers::NextPeriodCut(text, last, FCandidates, *FAbbrevList, period, from, cut)) {
      if (FKeepSentences) FSentenceList.AddReserved(std::string_view(text + start, cut - start));
      if (FKeepSpans) AddSpan(text, start, cut);
      start = cut;
    }
    if (FKeepSentences) FSentenceList.AddReserved(std::string_view(text + start, last - start));
    if (FKeepSpans) AddSpan(text, start, last);
  }
}

void TSentenceSegment::SegmentExtendedLine(const char* text, size_t begin, size_t end) {
  FCuts.Clear();
  const TExtendedRules* rules = &FExtended;
  if (!FAutoRules.empty()) {
    const std::string_view found = LanguageGuess::Guess(std::string_view(text + begin, end - begin),
                                                        FMode, FAutoRules[FAutoLast].first);
    // Most lines are in the language of the line before; the guess names
    // a language by the profile's own code, found here by its address.
    if (!found.empty() && found.data() != FAutoRules[FAutoLast].first.data())
      for (size_t i = 0; i < FAutoRules.size(); ++i)
        if (FAutoRules[i].first == found) FAutoLast = i;
    rules = &FAutoRules[FAutoLast].second;
  }
  rules->Cut(text, begin, end, FCandidates.EndMarks, FCuts, FLineHasWide, FLineHasMail);
  if (FKeepSentences) FSentenceList.Reserve(end - begin, FCuts.Count() + 1);
  if (FKeepPieces) FPieceList.Reserve(end - begin, FCuts.Count() + 1);
  size_t start = begin;
  for (size_t i = 0; i <= FCuts.Count(); ++i) {
    size_t last = i < FCuts.Count() ? FCuts[i] : end;
    const size_t next = last;
    while (start < last && IsBlank(text[start])) ++start;
    while (last > start && IsBlank(text[last - 1])) --last;
    if (start < last) {
      const std::string_view sentence(text + start, last - start);
      if (FKeepSentences) FSentenceList.AddReserved(sentence);
      if (FKeepPieces) FPieceList.AddReserved(sentence);
      if (FKeepSpans) AddSpan(text, start, last);
    }
    start = next;
  }
}

void TSentenceSegment::SetKeepSpans(bool keep) {
  FKeepSpans = keep;
  FCleanScratch.KeepOrigins = keep;
}

void TSentenceSegment::SetRuleSet(TRuleSet rules) {
  FRuleSet = rules;
  FAutoRules.clear();
  FAutoLast = FAutoEnglish = 0;
  if (rules != TRuleSet::Extended) {
    FExtended = TExtendedRules();
  } else if (FLanguage != "auto") {
    FExtended = TExtendedRules(FAbbrevList, TLanguageProfile::BuiltIn(FLanguage), FMode);
  } else {
    for (const std::string_view code : TLanguageProfile::BuiltInCodes())
      FAutoRules.emplace_back(code,
                              TExtendedRules(FAbbrevList, TLanguageProfile::BuiltIn(code), FMode));
    // English until a line tells otherwise.
    for (size_t i = 0; i < FAutoRules.size(); ++i)
      if (FAutoRules[i].first == "en") FAutoEnglish = FAutoLast = i;
  }
}

void TSentenceSegment::SetLanguage(std::string_view code) {
  if (code != "auto" && !TLanguageProfile::BuiltIn(code))
    throw std::invalid_argument("no language profile for \"" + std::string(code) + "\"");
  FLanguage = std::string(code);
  SetRuleSet(FRuleSet);
}

void TSentenceSegment::SegmentFile(const Text& FileName) {
  FPieceList.Clear();
  TInputFile input;
  // An open error leaves everything as it was.
  input.Open(FileName, /*map=*/true, FMode, FileBlock);
  const size_t kept = FSentenceList.Count();
  const size_t keptSpans = FSpans.size();
  BeginInput();
  try {
    // Blocks of whole lines, as the batch run reads them: the same reader,
    // the same scan over the same bytes.
    TInputLines lines;
    auto segment = [&] {
      if (lines.Error != 0) throw EFOpenError(FileName, lines.Error);
      FTextOrigin = lines.Origin;
      input.Bring(lines.Lines);
      const bool goesOn = SegmentLines(lines.Lines); // false: a NUL ended the content
      input.Done(lines.Lines);
      return goesOn;
    };
    if (input.Ranged()) {
      for (off_t from = input.Start(); from < input.Size(); from += FileBlock) {
        lines =
            input.ReadRange(from, std::min<off_t>(from + FileBlock, input.Size()), FBlock, false);
        if (!segment()) break;
      }
    } else {
      while (input.NextBlock(FBlock, lines))
        if (!segment()) break;
      if (lines.Error != 0) throw EFOpenError(FileName, lines.Error);
    }
    if (input.Shrank()) throw EFOpenError(FileName, FileShrank);
    FlushParagraph();
  } catch (...) {
    // A read that fails part way leaves the results as they were before.
    FPieceList.Clear();
    FSentenceList.Truncate(kept);
    FSpans.resize(keptSpans);
    FParagraph.clear();
    throw;
  }
  FSources.push_back(input.Id());
}

bool TSentenceSegment::SegmentBytes(std::string_view content) {
  FPieceList.Clear();
  BeginInput();
  bool goesOn = true;
  // In blocks of whole lines, as a file is read: a block and its scan stay
  // in the cache, which one pass over many megabytes would not.
  for (size_t at = 0, end = 0; goesOn && at < content.size(); at = end) {
    end = LineEnds::BlockEnd(content, at, FileBlock);
    FTextOrigin = at;
    goesOn = SegmentLines(content.substr(at, end - at));
  }
  FlushParagraph();
  return goesOn;
}

TSentenceSegment::TSentenceSegment(const TAbbrevList& Abbreviations, TTextMode Mode,
                                   TMessageSink ShowMessage)
    : FMode(Mode), FShowMessage(std::move(ShowMessage)) {
  TLineList entries;
  for (size_t i = 0; i < Abbreviations.Count(); ++i) entries.Add(Abbreviations[i]);
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(std::move(entries));
  FAbbrevList = std::move(list);
}

TSentenceSegment::TSentenceSegment(std::shared_ptr<const TAbbrevList> Abbreviations, TTextMode Mode,
                                   TMessageSink ShowMessage)
    : FMode(Mode), FAbbrevList(std::move(Abbreviations)), FShowMessage(std::move(ShowMessage)) {}

std::string_view TSentenceSegment::DecorateResults(bool AddLineNumbers, bool AddTags,
                                                   size_t FirstNumber) {
  FSentenceList.Decorate(AddLineNumbers, AddTags, FirstNumber);
  return FSentenceList.FileBytes();
}

bool TSentenceSegment::SaveResults(const Text& FileName, bool AddLineNumbers, bool AddTags) {
  try {
    std::vector<TFileId> inputs = FProtected;
    inputs.insert(inputs.end(), FSources.begin(), FSources.end());
    FSentenceList.Decorate(AddLineNumbers, AddTags);
    WriteLineFile(FileName, FSentenceList, inputs);
    return true;
  } catch (...) {
    // The message as it always was, and the system's reason on a line of
    // its own.
    if (FShowMessage) FShowMessage(SaveResultsMessage(FileName) + "\n" + FailureReason());
    return false;
  }
}
