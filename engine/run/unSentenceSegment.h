// TSentenceSegment: cuts English text files into sentences, one input line
// at a time (a sentence never spans two input lines).
//
// Each line is cleaned (TComFunc: full-width forms to ASCII, spaces around
// brackets, runs of spaces collapsed, trimmed) and then cut in two passes:
//
//  1. SplitAtEndMarks cuts after a ! or ?, and after a . ! or ? closed by one
//     or two quote marks, where one whitespace byte and then a byte that is
//     neither a lower-case letter nor whitespace follow. The piece keeps its
//     mark, quotes and that whitespace byte: «Stop! Go on.» gives «Stop! »
//     and «Go on.».
//  2. SplitAtPeriods cuts each piece after a whitespace-delimited word that
//     ends in a period, with the same condition on what follows, unless the
//     word is an entry of the abbreviation list. The sentence keeps the
//     whitespace byte: «It rained. We stayed home.» gives «It rained. » and
//     «We stayed home.».
//
// What must not split: «Wait! and then» (lower case follows), «Really?» (no
// whitespace follows), «Hi. There.» (the first word of a piece is never a
// cut point), «I saw Mr. Smith. He waved.» with «Mr.» listed (the word after
// a listed abbreviation is never a cut point either), «It ended. <TAB>Next»
// (two whitespace bytes after the period).
//
// How: one scan (ByteClasses.h) sorts every byte of a block of lines into
// line ends, changes and marks. A line with no change between its first
// and last byte above 20 goes to the passes as it stands, without a copy
// (a regular file is mapped, so not copied at all);
// the others are cleaned (CleanUp.h) by a walk over their changes. Both
// passes visit only the candidates the marks give (Matchers.h).
//
// The abbreviation file holds one entry per line, compared whole, byte for
// byte and case-sensitively with the word: «U.S.A.» is one word, and only
// the entry «U.S.A.» keeps it from cutting.
//
// Use: construct once per run; then either SegmentFile, SaveResults,
// ClearResults for each input, or SegmentFile for every input and one
// SaveResults at the end. A segmenter is not safe for concurrent calls.
#pragma once

#include "base/Text.h"
#include "cleanup/CleanUp.h"
#include "cleanup/ComFunc.h"
#include "files/LineFile.h"
#include "rules/AbbrevList.h"
#include "rules/ExtendedRules.h"
#include "rules/Matchers.h"
#include "scan/ByteClasses.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// «Can't save results to "FileName", please check whether the folder is
// writable!»: what the user is told when results cannot be written. The
// name is shown safely (ShownName).
Text SaveResultsMessage(const Text& FileName);
// The same with the system's reason behind it, as the command line and the
// library say it: «…writable!: No space left on device».
Text SaveResultsMessage(const Text& FileName, int error);

// «Can't load "FileName"!»: what the user is told when an abbreviation
// file exists but cannot be read.
Text LoadFailureMessage(const Text& FileName);

// Where the segmenter sends the texts it shows the user itself: the window
// shows them in its message box, the command line prints them.
using TMessageSink = std::function<void(const Text&)>;

class TSentenceSegment {
 public:
  // Prepares the abbreviation list from FileName (relative names resolve
  // against the current directory). When stat says that no file of that
  // name exists, one holding the shipped list is created (never over one
  // that appeared meanwhile); failing that, or when a folder has the name, throws
  // EFCreateError and no segmenter exists. When stat fails otherwise, no
  // file is made and reading decides. When FileName is not blank the file
  // is then read; if that fails, «Can't load "FileName"!» goes to
  // ShowMessage and the list stays empty. Either way the segmenter is
  // usable. Lines are cleaned in the given text mode.
  TSentenceSegment(const Text& FileName, TTextMode Mode, TMessageSink ShowMessage = {});
  // A segmenter with a copy of the given abbreviation list: no file is read
  // or created, and nothing is reported. Segmenters that work side by side
  // on parts of one run are made this way from the run's first one.
  TSentenceSegment(const TAbbrevList& Abbreviations, TTextMode Mode, TMessageSink ShowMessage = {});
  // A segmenter that shares the given list, never copied: segmenters side
  // by side on parts of one run share the run's list.
  TSentenceSegment(std::shared_ptr<const TAbbrevList> Abbreviations, TTextMode Mode,
                   TMessageSink ShowMessage = {});

  ~TSentenceSegment();
  TSentenceSegment(const TSentenceSegment&) = delete;
  TSentenceSegment& operator=(const TSentenceSegment&) = delete;

  // Empties the results.
  void ClearResults();

  // First pass over one cleaned, trimmed, non-empty line: appends its pieces.
  void SplitAtEndMarks(std::string_view line, TLineList& pieces) const;
  // Second pass over one trimmed, non-empty piece: appends its sentences.
  void SplitAtPeriods(std::string_view piece, TLineList& sentences,
                      const TAbbrevList& abbrevs) const;

  // Reads the file in blocks of whole lines, as the command line does (so
  // its size does not matter), cleans and cuts every line, and appends the
  // sentences to the results; the pieces of the file's lines stay in
  // PieceList. Throws EFOpenError when the file cannot be opened or read,
  // or gets shorter while it is read; the results are then exactly as
  // before and the pieces empty.
  void SegmentFile(const Text& FileName);
  // SegmentFile for content already in memory (a block of standard input,
  // say), read by the same line rules as a file. False when a NUL ended the
  // content: what follows it is no content.
  bool SegmentBytes(std::string_view content);

  // Writes the results to FileName, one per line with CR LF, numbered
  // («1.<TAB>») and tagged («<s>...</s>») as asked, through the results
  // writer: earlier results stay whole until the new ones are complete and
  // on the disk. Numbers and tags are written into the result entries
  // themselves, so each list is saved once. A FileName that leads to a file
  // segmented since the last ClearResults, or to a protected one, is
  // refused, so results never replace an input. Never throws: a failure
  // sends «Can't save results to "FileName", please check whether the
  // folder is writable!» to ShowMessage, with the system's reason on a line
  // of its own («No space left on device»), and returns false.
  bool SaveResults(const Text& FileName, bool AddLineNumbers, bool AddTags);

  // Marks files results must never replace, for the segmenter's whole
  // life: a run marks every input before it reads the first (its plan's
  // Protected, run/RunPlan.h), so that no results file replaces another
  // input of the run through a link either.
  void ProtectFiles(std::vector<TFileId> files) { FProtected = std::move(files); }

  // Whether the pieces of the first pass are kept in PieceList (they are
  // by default). A caller that only wants the sentences turns it off and
  // saves copying every line once more.
  void SetKeepPieces(bool keep) { FKeepPieces = keep; }

  // Which rules cut the lines: the two passes (the default) or the
  // extended rules (ExtendedRules.h), which take the abbreviation list as
  // it is now. Under the extended rules a sentence is trimmed, and the
  // pieces are the sentences.
  void SetRuleSet(TRuleSet rules);
  TRuleSet RuleSet() const { return FRuleSet; }
  // The language the extended rules cut by: a profile's code
  // (LanguageProfile.h, English by default), or «auto» for the language
  // each line (each paragraph, with paragraphs) is found to be in
  // (LanguageGuess.h). The specified rules stay English. Throws std::invalid_argument for a code no
  // profile serves.
  void SetLanguage(std::string_view code);
  const std::string& Language() const { return FLanguage; }
  // The language the extended rules cut the last line (paragraph) by:
  // under «auto», the one the guess found, or the line before's when the
  // guess could not tell (English before the first line); otherwise
  // Language(). Lines run on across SegmentFile and SegmentBytes calls,
  // until SetRuleSet or SetLanguage starts again from English.
  std::string_view LineLanguage() const {
    return FAutoRules.empty() ? std::string_view(FLanguage) : FAutoRules[FAutoLast].first;
  }

  // Where a sentence came from: the bytes [Start, End) of the input,
  // trimmed, with the line it lies in (its paragraph with paragraphs),
  // counted from 1. Offsets and lines count from the start of the file of
  // SegmentFile, or of the content of the SegmentBytes call, that gave it.
  struct TSpan {
    uint64_t Start = 0, End = 0, Line = 0;
  };
  // Whether each sentence's span is kept in Spans (off by default): the
  // clean-up then still decides the cuts, and the spans say which input
  // bytes each sentence is.
  void SetKeepSpans(bool keep);
  // Whether the sentences themselves are kept in SentenceList (they are by
  // default); a caller that only wants the spans turns it off.
  void SetKeepSentences(bool keep) { FKeepSentences = keep; }
  // One span per sentence found since the last ClearResults, in order.
  const std::vector<TSpan>& Spans() const { return FSpans; }
  // With paragraphs on, lines are joined into paragraphs, which blank
  // lines (nothing above 20) separate, and a sentence may span lines: each
  // line end counts as a space, and a hyphen at a line's end stays. Spans
  // then count paragraphs rather than lines, and the results of a
  // paragraph come when it ends (a blank line, or the end of the file or
  // the content).
  void SetParagraphs(bool on) { FParagraphs = on; }
  // How many lines (paragraphs, with paragraphs) the last SegmentFile or
  // SegmentBytes call read.
  uint64_t LinesRead() const { return FLineNo; }
  // Where the NUL that ended the content lies, when one did: an offset into
  // the content the last SegmentBytes call got, or into the file the last
  // SegmentFile call read.
  std::optional<uint64_t> NulAt() const { return FNulAt; }

  const TAbbrevList& AbbrevList() const { return *FAbbrevList; }
  TTextMode TextMode() const { return FMode; }
  const TLineList& PieceList() const { return FPieceList; }
  const TLineList& SentenceList() const { return FSentenceList; }
  // Numbers and tags the results in place, as SaveResults does before it
  // writes them, and returns their file form, for a caller that writes
  // them somewhere other than a file. Numbers start at FirstNumber, so
  // results written in parts number on across the parts. Like SaveResults
  // it rewrites the entries themselves: a second call decorates them again
  // (numbers before numbers), so each list is decorated once and then
  // cleared.
  std::string_view DecorateResults(bool AddLineNumbers, bool AddTags, size_t FirstNumber = 1);

 private:
  // The file is read in blocks of whole lines of this size (a longer line
  // makes its block longer).
  static constexpr size_t FileBlock = size_t{256} << 10;

  // Every line of text; false when a NUL ended it.
  bool SegmentLines(std::string_view text);
  // The line text[start, end) of a text whose scan bits are bits; its
  // candidates are in FCandidates when listed, and changes says whether it
  // holds a change.
  void SegmentLine(const char* text, size_t start, size_t end, bool changes, bool listed,
                   const ByteClasses::TBitBlock* bits);
  // The same for one line, or one paragraph joined into a line.
  void SegmentOneLine(const char* text, size_t start, size_t end, bool changes, bool listed,
                      const ByteClasses::TBitBlock* bits);
  // Paragraphs: adds a line, or ends the paragraph at a blank one; and
  // segments the paragraph gathered so far.
  void AddParagraphLine(const char* text, size_t start, size_t end);
  void FlushParagraph();
  // Starts the counting of lines and offsets for a new input.
  void BeginInput();
  // Turns the sentences added from one line into spans: raw spans lie in
  // text, or in cleaned, which line (at start in text) was cleaned into.
  void AddSpans(const char* text, size_t start, std::string_view line, std::string_view cleaned,
                size_t firstRaw);
  // The span of one sentence, text[from, to): at once for a line that was
  // not cleaned, else in FRawSpans for AddSpans to map back.
  void AddSpan(const char* text, size_t from, size_t to);
  // Keeps text[from, to), trimmed, as the span of a sentence of the
  // current line.
  void KeepSpan(const char* text, size_t from, size_t to);
  // Both passes over the cleaned line text[begin, end), whose candidates
  // FCandidates holds.
  void SegmentCandidateLine(const char* text, size_t begin, size_t end);
  // The same by the extended rules, whose marks FCandidates.EndMarks holds.
  void SegmentExtendedLine(const char* text, size_t begin, size_t end);

  TTextMode FMode;
  std::shared_ptr<const TAbbrevList> FAbbrevList; // never null
  TLineList FPieceList;
  TLineList FSentenceList;
  TMessageSink FShowMessage;
  std::vector<TFileId> FSources;               // files segmented since the last ClearResults
  std::vector<TFileId> FProtected;             // files results may never replace
  TByteBuffer FBlock;                          // the block of the file being read
  std::vector<ByteClasses::TBitBlock> FBlocks; // the scan of the block
  CleanUp::TScratch FCleanScratch;
  Matchers::TCandidates FCandidates;
  bool FKeepPieces = true;
  // The rules, chosen once by SetRuleSet: a value, as are the extended
  // rules themselves, built over the list as SetRuleSet found it.
  TRuleSet FRuleSet = TRuleSet::Specified;
  TExtendedRules FExtended;
  std::string FLanguage = "en";
  // Under auto, the rules of every language, by profile code, and the
  // language of the line before in the block, which a line too short to
  // tell takes (English at a block's start).
  std::vector<std::pair<std::string_view, TExtendedRules>> FAutoRules;
  size_t FAutoLast = 0, FAutoEnglish = 0;
  TOffsets FCuts;
  // Spans and paragraphs.
  bool FKeepSpans = false;
  bool FKeepSentences = true;
  bool FSpansDirect = true; // the line being cut is the input's own bytes
  bool FLineHasWide = true; // the line may hold UTF-8 beyond ASCII
  bool FLineHasMail = true; // the line may hold a stamp, a URL or a separator run
  bool FParagraphs = false;
  std::vector<TSpan> FSpans;
  std::vector<std::pair<size_t, size_t>> FRawSpans; // sentences of the line being cut
  uint64_t FLineNo = 0;                             // lines (or paragraphs) of the input so far
  uint64_t FTextOrigin = 0; // offset in the input of the text being segmented
  std::optional<uint64_t> FNulAt;
  Text FParagraph;                                 // the paragraph so far, line ends as spaces
  uint64_t FParagraphStart = 0, FParagraphEnd = 0; // its place in the input
  std::vector<ByteClasses::TBitBlock> FParagraphWords;
};
