// Hand-written matching of the splitter's fixed patterns. Each function
// gives exactly what a search with the pattern named beside it gives, so
// the splitter can run without a general pattern engine on its hot path.
#pragma once

#include "TextMode.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Matchers {

// The bracket pattern of the clean-up and the template that spaces it out.
inline constexpr std::string_view BracketPattern = "(\\[|\\]|\\(|\\)|<|>|=|---)";
inline constexpr std::string_view BracketTemplate = " $1 ";
// The first pass: an end mark closed by one or two quotes, or a ! or ?,
// then one whitespace byte and a byte that does not continue the sentence.
inline constexpr std::string_view EndMarkPattern =
    "([.!?]([\"']){1,2}\\s[^a-z\\s])|([!?]\\s[^a-z\\s])";
// The second pass: a whitespace-delimited word ending in a period (group 1),
// then one whitespace byte and a byte that does not continue the sentence.
inline constexpr std::string_view PeriodPattern = "\\s(\\S+\\.)\\s[^a-z\\s]";

// A match as 0-based offsets into the searched text.
struct TMatch {
  size_t Start = 0; // first byte of the whole match
  size_t End = 0;   // one past its last byte
  size_t Token = 0; // period pattern only: group 1, [Token, TokenEnd)
  size_t TokenEnd = 0;
};

// One of the five whitespace bytes 20 09 0A 0D 0C.
bool IsWhite(unsigned char c);

// Where in one line each pass may match: the starts of possible end-mark
// matches (a ! or ?, or a period before a quote) and the periods that a
// whitespace byte and a start byte follow, both ascending.
// Offsets in ascending order. The scan makes room for a whole line's worth
// first and then writes without a check, so no call interrupts its loop.
class TOffsets {
 public:
  size_t size() const { return FSize; }
  size_t operator[](size_t i) const { return FData[i]; }
  void clear() { FSize = 0; }
  // Room for count more offsets behind the last; returns where they go.
  size_t* Reserve(size_t count) {
    if (FCapacity - FSize < count) Grow(count);
    return FData.get() + FSize;
  }
  // Takes the offsets written up to end (a pointer from Reserve onwards).
  void SetEnd(const size_t* end) { FSize = static_cast<size_t>(end - FData.get()); }

 private:
  void Grow(size_t count);

  std::unique_ptr<size_t[]> FData;
  size_t FSize = 0, FCapacity = 0;
};

struct TCandidates {
  TOffsets EndMarks;
  TOffsets Periods;
};

// For a trimmed line: true when the clean-up leaves it exactly as it is (no
// byte 80 or above, no bracket, = or ---, no two spaces side by side), and
// then the candidates of both passes in it, all from one scan. With
// cleaned, the text is one the clean-up has made already (or any text to
// be cut as it stands): the scan only collects the candidates, and is
// always true.
// When it returns false and cleanUpTo is given, *cleanUpTo is an offset
// before which the clean-up changes nothing.
bool ScanCleanLine(std::string_view line, TCandidates& candidates, bool cleaned = false,
                   size_t* cleanUpTo = nullptr);

// Whether ScanCleanLine may use 32-byte vectors where the processor has
// them (on by default). Tests turn it off to run the 16-byte path too.
void UseWideVectors(bool on);

// The leftmost match of EndMarkPattern in line that starts at or after from
// (matching only looks forward, so this is also a fresh search of
// line.substr(from)), for a line whose candidates ScanCleanLine found.
// Tries the candidates from next on, and leaves next behind the ones tried.
bool FindEndMarkAmong(std::string_view line, size_t from, const TCandidates& candidates,
                      size_t& next, TMatch& match);

// The leftmost match of PeriodPattern in line[from, end) that starts at or
// after from, in the line's offsets, for a line whose candidates
// ScanCleanLine found. Tries the candidate periods from next on that lie
// inside, and leaves next at the first one that may belong to a later
// stretch.
bool FindPeriodTokenAmong(std::string_view line, size_t from, size_t end,
                          const TCandidates& candidates, size_t& next, TMatch& match);

// Room CleanLine works in, kept from line to line.
struct TCleanScratch {
  std::string HalfWidth, Spaced;
  std::vector<size_t> Brackets;
};

// The line as the splitter cleans it: ToHalfWidth in the given mode, then
// RegReplace with the bracket pattern and template, then RemoveExtraSpaces,
// then Trim. Returns a view of line itself when nothing changes, otherwise
// of the scratch. cleanPrefix: how many bytes at the start of the trimmed
// line are known to need no cleaning (ScanCleanLine's cleanUpTo).
std::string_view CleanLine(std::string_view line, TTextMode mode, TCleanScratch& scratch,
                           size_t cleanPrefix = 0);

} // namespace Matchers
