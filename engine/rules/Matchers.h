// Hand-written matching of the splitter's fixed patterns. Each function
// gives exactly what a search with the pattern named beside it gives, so
// the splitter can run without a general pattern engine on its hot path.
// The searches visit only candidates: the places the byte scan marked
// (ByteClasses.h) that can start a match.
#pragma once

#include "base/Text.h"
#include "formats/Offsets.h"
#include "rules/AbbrevList.h"
#include "scan/ByteClasses.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Matchers {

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

// Where in one line each pass may match, as places in the text that holds
// the line: the starts of possible end-mark matches (a ! or ?, or a period
// before a quote) and the periods that a whitespace byte and a start byte
// follow, both ascending.
struct TCandidates {
  TOffsets EndMarks;
  TOffsets Periods;
};

// The byte classes both passes look at: white (20 09 0A 0D 0C) and
// lower-case (a-z).
inline constexpr std::array<uint8_t, 256> WhiteAndLower = [] {
  std::array<uint8_t, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f'}) classes[c] = 1;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = 2;
  return classes;
}();

inline bool IsWhite(unsigned char c) {
  return WhiteAndLower[c] == 1;
}
// A byte that may start a sentence: neither white nor a lower-case letter.
inline bool Starts(char c) {
  return WhiteAndLower[static_cast<unsigned char>(c)] == 0;
}

inline bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

// The candidate that the mark (! ? . " ') at j of text[0, size) is, if any,
// for a line that starts at lineStart: written behind endMarks or periods.
// A period's whitespace and start byte must also lie inside the line,
// which the caller checks once it knows where the line ends (DropPeriodsFrom).
inline void AddCandidate(const char* p, size_t size, size_t lineStart, size_t j, size_t*& endMarks,
                         size_t*& periods) {
  const char c = p[j];
  if (c == '.') {
    if (j + 2 < size && IsWhite(static_cast<unsigned char>(p[j + 1])) && Starts(p[j + 2]))
      *periods++ = j;
  } else if (c == '!' || c == '?') {
    *endMarks++ = j;
  } else if (j > lineStart && p[j - 1] == '.') { // a quote that closes a period
    *endMarks++ = j - 1;
  }
}

// For the extended rules: every end mark (. ! ?) is a candidate, kept in
// endMarks; quotes are not.
inline void AddMark(const char* p, size_t j, size_t*& endMarks) {
  const char c = p[j];
  if (c == '.' || c == '!' || c == '?') *endMarks++ = j;
}

// Drops the periods whose start byte would lie at or past end.
inline void DropPeriodsFrom(TCandidates& candidates, size_t end) {
  size_t count = candidates.Periods.Count();
  while (count > 0 && candidates.Periods[count - 1] + 2 >= end) --count;
  candidates.Periods.Truncate(count);
}

// The candidates of the line text[begin, end) from the scan's Marks bits:
// marks[k * stride] is word k of the text. With allMarks, those of the
// extended rules (AddMark).
void CollectCandidates(const char* text, size_t begin, size_t end, const uint64_t* marks,
                       size_t stride, TCandidates& candidates, bool allMarks = false);

// Where the word that ends before k starts: just behind the last
// whitespace byte among p[from, k), or from when there is none. Sixteen
// bytes at a time while they lie inside the search: words are short, and
// the byte-by-byte loop stumbles once per word on where it ends.
inline size_t WordStart(const char* p, size_t from, size_t k) {
#if defined(__SSE2__)
  while (k - from >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 16));
    const __m128i white = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                                  _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))),
                     _mm_cmpeq_epi8(x, _mm_set1_epi8('\f'))));
    if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(white)))
      return k - 16 + static_cast<size_t>(31 - __builtin_clz(m)) + 1;
    k -= 16;
  }
#endif
  while (k > from && !IsWhite(static_cast<unsigned char>(p[k - 1]))) --k;
  return k;
}

// Where the match of EndMarkPattern that starts at k ends, or 0 when none
// starts there; k holds a ! or ?, or a period that a quote follows.
inline size_t EndMarkAt(const char* p, size_t n, size_t k) {
  // First alternative: mark, two quotes (or else one), white, start byte.
  if (k + 1 < n && IsQuote(p[k + 1])) {
    if (k + 4 < n && IsQuote(p[k + 2]) && IsWhite(p[k + 3]) && Starts(p[k + 4])) return k + 5;
    if (k + 3 < n && IsWhite(p[k + 2]) && Starts(p[k + 3])) return k + 4;
  }
  // Second alternative: ! or ?, white, start byte.
  if (p[k] != '.' && k + 2 < n && IsWhite(p[k + 1]) && Starts(p[k + 2])) return k + 3;
  return 0;
}

// The first pass over the cleaned line text[begin, end) with its
// candidates, one cut at a time: the next place after which a piece ends,
// just behind the whitespace byte of an end-mark match, or false when the
// rest of the line is its last piece. i is the first candidate not yet
// tried and from where the search goes on; start both at 0 and at begin.
// After a cut the search starts afresh behind the whitespace byte, and
// matching only looks forward, so that is a search from there among the
// candidates not yet passed.
[[gnu::always_inline]] inline bool NextEndMarkCut(const char* text, size_t end,
                                                  const TCandidates& candidates, size_t& i,
                                                  size_t& from, size_t& cut) {
  for (; i < candidates.EndMarks.Count(); ++i) {
    const size_t k = candidates.EndMarks[i];
    if (k < from) continue;
    if (const size_t match = EndMarkAt(text, end, k)) {
      ++i;
      cut = from = match - 1;
      return true;
    }
  }
  return false;
}

// The second pass over the piece text[begin, end), trimmed and not empty,
// one cut at a time: the next place after which a sentence ends, or false
// when the rest of the piece is its last sentence. A cut follows a match of
// PeriodPattern whose word (group 1) is not listed: the word runs from the
// byte behind a whitespace byte to a period at a candidate k, and its
// whitespace byte must lie inside the search, which starts at the piece's
// start (from begins there), behind each cut, and behind the first byte of
// the word after a listed word. The cut falls behind the whitespace byte
// after the word. next is the first candidate not yet tried; it is left at
// the first that may belong to a later piece.
[[gnu::always_inline]] inline bool NextPeriodCut(const char* p, size_t end,
                                                 const TCandidates& candidates,
                                                 const TAbbrevList& abbrevs, size_t& next,
                                                 size_t& from, size_t& cut) {
  for (; next < candidates.Periods.Count(); ++next) {
    const size_t k = candidates.Periods[next];
    if (k + 2 >= end) break; // its whitespace or start byte lies beyond the piece
    if (k < from) continue;
    const size_t word = WordStart(p, from, k);
    // No whitespace byte before the word inside the search, or a word that
    // is the period alone.
    if (word == from || word == k) continue;
    size_t token = word; // the word as the list compares it, trimmed
    while (token < k && IsBlank(p[token])) ++token;
    if (abbrevs.IndexOf(std::string_view(p + token, k + 1 - token)) != -1) {
      from = k + 3; // behind the first byte of the next word
      continue;
    }
    ++next;
    cut = from = k + 2; // the sentence keeps the whitespace byte
    return true;
  }
  return false;
}

} // namespace Matchers
