// Sentence-boundary accuracy: a system's sentences against gold sentences,
// aligned on the stream of non-whitespace characters.
//
// Both texts are first put through the full-width table (as UTF-8), since
// the segmenter's clean-up turns curly and full-width marks into ASCII;
// the clean-up's other changes only touch whitespace, which the alignment
// skips. A boundary is the number of non-whitespace bytes before a
// sentence's end. Inner boundaries are those that are not at a paragraph
// end (an input line's end), which any line-by-line splitter gets for free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One text as a stream of sentences.
struct TSentences {
  std::string Chars;          // the non-whitespace bytes, normalised
  std::vector<size_t> Ends;   // ascending offsets in Chars where a sentence ends
  std::vector<size_t> Starts; // where each sentence begins
  std::string Text;           // the normalised sentences, one per line
  std::vector<size_t> Where;  // for each byte of Chars, its position in Text
};

// Sentences one per line (LF or CR LF; empty lines are no sentences).
TSentences ReadSentences(std::string_view content);

// The paragraph ends of a raw text with one paragraph per line, as offsets
// in its non-whitespace stream.
std::vector<size_t> ParagraphEnds(std::string_view raw);

struct TCounts {
  size_t System = 0, Gold = 0, Matched = 0;
  double Precision() const { return System ? double(Matched) / double(System) : 1.0; }
  double Recall() const { return Gold ? double(Matched) / double(Gold) : 1.0; }
  double F1() const {
    const double p = Precision(), r = Recall();
    return p + r > 0 ? 2 * p * r / (p + r) : 0.0;
  }
};

struct TAccuracy {
  TCounts All, Inner;
  size_t GoldSentences = 0, ExactSentences = 0; // gold sentences the system reproduced whole
};

// Scores system against gold. Throws std::runtime_error when the two do not
// hold the same characters, with the first place they part.
TAccuracy Score(const TSentences& system, const TSentences& gold,
                const std::vector<size_t>& paragraphEnds);

// One wrong boundary, with the reason it most likely went wrong.
struct TError {
  bool Missed;        // a gold boundary the system did not cut; else a spurious cut
  std::string Cause;  // one of the causes below
  std::string Before; // the text up to the boundary, and after it
  std::string After;
};

// The causes, in the order the listing groups them.
inline constexpr const char* CauseNoEndMark = "no end mark at all";
inline constexpr const char* CauseLowerCase = "lower-case start after the mark";
inline constexpr const char* CauseLonePeriod = "a lone period left by the clean-up";
inline constexpr const char* CauseAbbreviation = "an abbreviation";
inline constexpr const char* CauseOther = "other";

// Every wrong boundary of system against gold. abbreviations: the list the
// system ran with, to tell a listed word that kept a cut from the rest.
std::vector<TError> WrongBoundaries(const TSentences& system, const TSentences& gold,
                                    const std::vector<std::string>& abbreviations);
