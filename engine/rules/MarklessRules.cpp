#include "rules/MarklessRules.h"

#include "base/Text.h"
#include "rules/TextMarks.h"
#include "scan/ByteClasses.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Markless {
namespace {

using TextMarks::IsDigit;
using TextMarks::IsEndMark;
using TextMarks::IsLetter;
using TextMarks::IsLower;
using TextMarks::IsUpper;
using TextMarks::LowerAt;
using TextMarks::UpperAt;

// A byte of a character beyond ASCII, which a word of a name may hold:
// «Élodie», «Zoë».
bool IsWide(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

size_t WordEnd(const char* text, size_t at, size_t end) {
  while (at < end && !IsBlank(text[at])) ++at;
  return at;
}

size_t WordStart(const char* text, size_t lowest, size_t at) {
  while (at > lowest && !IsBlank(text[at - 1])) --at;
  return at;
}

size_t SkipBlanks(const char* text, size_t at, size_t end) {
  while (at < end && IsBlank(text[at])) ++at;
  return at;
}

constexpr char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view word, std::string_view prefix) {
  if (word.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(word[i]) != prefix[i]) return false;
  return true;
}

// «http://x.org/a», «www.x.org», «mailto:bo@x.com»: a URL by its opening,
// with something after it.
bool IsUrl(std::string_view word) {
  for (const std::string_view opening : {"http://", "https://", "ftp://", "www.", "mailto:"})
    if (word.size() > opening.size() + 1 && StartsWithIgnoringCase(word, opening)) return true;
  return false;
}

// «bo@x.com», «Lena Voss@NORDCO»'s «Voss@NORDCO»: an «@» with a word's
// character on both sides; not a handle, «@bo», nor «@» alone.
bool IsAddress(std::string_view word) {
  const size_t at = word.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= word.size()) return false;
  const char before = word[at - 1], after = word[at + 1];
  return (IsLetter(before) || IsDigit(before) || before == '_' || before == '.' || before == '-') &&
         (IsLetter(after) || IsDigit(after));
}

// An address whose domain has a period: «bo@x.com»; not a mail system's
// own name for someone, «Voss@NORDCO», which a stamp follows instead.
bool IsFullAddress(std::string_view word) {
  return IsAddress(word) && word.find('.', word.find('@')) != std::string_view::npos;
}

// Digits, from min to max of them, at word[at]; how many, or 0.
size_t DigitsAt(std::string_view word, size_t at, size_t min, size_t max) {
  size_t n = 0;
  while (at + n < word.size() && IsDigit(word[at + n])) ++n;
  return n >= min && n <= max ? n : 0;
}

// A date as mail programs stamp it: «11/07/2003», «23/11/2003», «4/15/02».
bool IsDate(std::string_view word) {
  size_t at = 0;
  for (int part = 0; part < 2; ++part) {
    const size_t n = DigitsAt(word, at, 1, 2);
    if (n == 0 || at + n >= word.size() || word[at + n] != '/') return false;
    at += n + 1;
  }
  const size_t year = DigitsAt(word, at, 2, 4);
  return year != 0 && year != 3 && at + year == word.size();
}

// A clock time: «02:35», «07:41:09», «2:35PM».
bool IsTime(std::string_view word, const TLanguageProfile& profile) {
  size_t at = DigitsAt(word, 0, 1, 2);
  if (at == 0) return false;
  for (int part = 0; part < 2 && at < word.size() && word[at] == ':'; ++part) {
    const size_t n = DigitsAt(word, at + 1, 2, 2);
    if (n == 0) return false;
    at += 1 + n;
  }
  if (at == DigitsAt(word, 0, 1, 2)) return false; // no «:» at all
  return at == word.size() || profile.ClockWords.Holds(word.substr(at));
}

// The characters whose runs draw a line across mail: «=====», «-----»,
// «_____». (The cheap test knows these three, and no others.)
bool IsRuleChar(char c) {
  return c == '=' || c == '-' || c == '_';
}

// Whether text[begin, end) is one rule character over and over.
bool IsRunWord(const char* text, size_t begin, size_t end) {
  if (begin >= end || !IsRuleChar(text[begin])) return false;
  for (size_t i = begin + 1; i < end; ++i)
    if (text[i] != text[begin]) return false;
  return true;
}

// Where the letters (of any script), and the apostrophes when asked, from
// text[begin] end: «I'm,» ends behind «m», «Он,» behind «н».
size_t LettersEnd(const char* text, size_t begin, size_t end, bool apostrophes = true) {
  size_t last = begin;
  while (last < end) {
    if (IsLetter(text[last]) || (apostrophes && text[last] == '\'')) {
      ++last;
      continue;
    }
    const Unicode::TChar c = Unicode::DecodeAt(text, last, end);
    if ((c.Classes & Unicode::Letter) == 0) break;
    last += c.Length;
  }
  return last;
}

// «I», «I'm», «I'll»: no name, though a capital; «I,» is «I».
bool IsFirstPerson(const TLanguageProfile& profile, const char* text, size_t begin, size_t end) {
  return profile.FirstPerson.Holds(
      std::string_view(text + begin, LettersEnd(text, begin, end) - begin));
}

bool IsStarterWord(const TLanguageProfile& profile, const char* text, size_t begin, size_t end) {
  return profile.Starters.Holds(
      std::string_view(text + begin, LettersEnd(text, begin, end) - begin));
}

// The bytes a search stops at: the Mail class's (ByteClasses.h), an
// address's '@', and every hyphen, of which a run is made.
constexpr auto TriggerBytes = [] {
  std::array<char, ByteClasses::MailBytes.size() + 2> bytes{};
  size_t n = 0;
  for (const char c : ByteClasses::MailBytes) bytes[n++] = c;
  bytes[n++] = '@';
  bytes[n++] = '-';
  return bytes;
}();
constexpr auto IsTrigger = [] {
  std::array<bool, 256> is{};
  for (const char c : TriggerBytes) is[static_cast<unsigned char>(c)] = true;
  return is;
}();

// The first byte at or after at that can make a place: sixteen bytes at a
// time, since a line searched is mostly prose with a slash or an
// underscore somewhere. Both loops test the same bytes.
size_t NextTrigger(const char* text, size_t at, size_t end) {
#if defined(__SSE2__)
  for (; at + 16 <= end; at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    __m128i hit = _mm_setzero_si128();
    for (const char c : TriggerBytes) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(c)));
    if (const int mask = _mm_movemask_epi8(hit))
      return at + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (at < end && !IsTrigger[static_cast<unsigned char>(text[at])]) ++at;
  return at;
}

// A separator run around the word text[word, wordEnd): the words next to it
// made of the same character (the clean-up writes «=====» as «= = = = =»);
// none when the run is too short to be one. It takes ten: shorter runs
// are dashes («---»), names left out («Captain ---- wrote», «from -------- in
// June») and the rules of a table's sums; and twenty of underscores,
// whose shorter runs are blanks to fill in («sign ________»,
// «___________ Friday, June 9»).
struct TRun {
  size_t Begin = 0, End = 0;
  bool Found = false;
};
TRun RunAround(const char* text, size_t start, size_t word, size_t wordEnd, size_t end) {
  TRun run{word, wordEnd, false};
  const char c = text[word];
  size_t chars = wordEnd - word;
  for (;;) { // the words before, down to the sentence's start
    size_t prevEnd = run.Begin;
    while (prevEnd > start && IsBlank(text[prevEnd - 1])) --prevEnd;
    const size_t prev = WordStart(text, start, prevEnd);
    if (prev == prevEnd || prevEnd == run.Begin || text[prev] != c ||
        !IsRunWord(text, prev, prevEnd))
      break;
    chars += prevEnd - prev;
    run.Begin = prev;
  }
  for (;;) { // and after
    const size_t next = SkipBlanks(text, run.End, end);
    const size_t nextEnd = WordEnd(text, next, end);
    if (next == run.End || next >= end || text[next] != c || !IsRunWord(text, next, nextEnd)) break;
    chars += nextEnd - next;
    run.End = nextEnd;
  }
  run.Found = chars >= (c == '_' ? 20u : 10u);
  return run;
}

// Whether the sentence that opened at start holds anything before at.
bool HasTextBefore(const char* text, size_t start, size_t at) {
  return SkipBlanks(text, start, at) < at;
}

// What a run or a stamp at at makes of the sentence before it is read off
// the last word before it (or that there is none), so it stays so for any
// start up to that word's first byte (or up to at): the place's Holds.
size_t HoldsFor(TSearch& search, const char* text, size_t start, size_t at) {
  size_t before = at;
  while (before > start && IsBlank(text[before - 1])) --before;
  const size_t last = before > start ? WordStart(text, start, before) : at;
  search.Looked += at - last;
  return last + 1;
}

// Whether a «< <» lies in text[start, word). The search goes on from where
// the one before stopped: the words of one sentence are asked about in
// order, and a later sentence drops only what lies before its start.
bool OpensAttachment(TSearch& search, const char* text, size_t start, size_t word) {
  if (start < search.AnglesFrom || (search.Angles != SIZE_MAX && search.Angles < start) ||
      (search.Angles == SIZE_MAX && start > search.AnglesTo)) {
    search.AnglesFrom = search.AnglesTo = start;
    search.Angles = SIZE_MAX;
  }
  if (search.Angles == SIZE_MAX && search.AnglesTo + 3 <= word) {
    const size_t found =
        std::string_view(text + search.AnglesTo, word - search.AnglesTo).find("< <");
    search.Looked += word - search.AnglesTo;
    if (found != std::string_view::npos)
      search.Angles = search.AnglesTo = search.AnglesTo + found;
    else
      search.AnglesTo = word - 2;
  }
  return search.Angles != SIZE_MAX && search.Angles + 3 <= word;
}

// Separator: a run is a line of its own. The sentence before it ends
// before it, and one that opens with a capital, a quote or a bracket
// follows it.
TPlace RunPlace(const char* text, size_t start, size_t from, const TRun& run, size_t end) {
  // A run beside «|» or «+» is an edge of a table drawn in text.
  const auto edge = [](char c) { return c == '|' || c == '+'; };
  size_t before = run.Begin;
  while (before > start && IsBlank(text[before - 1])) --before;
  const size_t next = SkipBlanks(text, run.End, end);
  if ((before > start && edge(text[before - 1])) || (next < end && edge(text[next])))
    return {end, TKind::None};
  if (run.Begin >= from && HasTextBefore(text, start, run.Begin))
    return {run.Begin, TKind::Separator};
  if (run.End >= from && next < end &&
      (UpperAt(text, next, end) || text[next] == '"' || text[next] == '('))
    return {run.End, TKind::Separator};
  return {end, TKind::None};
}

// Stamp: a date and a clock time, «11/07/2003 02:35 PM», is the line a
// mail program writes under a sender's name, above what they wrote. Prose
// names a day or an hour, seldom both in figures; where it does, a
// lower-case word comes before («on 5/9/2004 08:12 AM») and after («the
// pump stopped»). So the stamp is cut off from the name before it (not
// from «on», nor from a field's label, «Date:»), and from what follows:
// a capital, or anything when the stamp opened its sentence.
TPlace StampPlace(const char* text, size_t start, size_t from, size_t date, size_t dateEnd,
                  size_t end, const TLanguageProfile& profile) {
  const size_t time = SkipBlanks(text, dateEnd, end);
  size_t stampEnd = WordEnd(text, time, end);
  if (time == dateEnd || !IsTime(std::string_view(text + time, stampEnd - time), profile))
    return {end, TKind::None};
  const size_t meridiem = SkipBlanks(text, stampEnd, end);
  const size_t meridiemEnd = WordEnd(text, meridiem, end);
  if (meridiem > stampEnd &&
      profile.ClockWords.Holds(std::string_view(text + meridiem, meridiemEnd - meridiem)))
    stampEnd = meridiemEnd;
  if (date >= from && HasTextBefore(text, start, date)) {
    size_t prevEnd = date;
    while (IsBlank(text[prevEnd - 1])) --prevEnd;
    const size_t prev = WordStart(text, start, prevEnd);
    const char last = text[prevEnd - 1];
    if (!IsLower(text[prev]) && last != ':' && last != ',') return {date, TKind::Stamp};
  }
  const size_t next = SkipBlanks(text, stampEnd, end);
  if (next > stampEnd && next < end) {
    const char c = text[next];
    const bool opensOwn = !HasTextBefore(text, start, date);
    if (UpperAt(text, next, end) || c == '<' || c == '"' || (opensOwn && LowerAt(text, next, end)))
      return {stampEnd, TKind::Stamp};
  }
  return {end, TKind::None};
}

// Whether a URL names a picture: a row of them is a gallery, not a list.
bool IsPictureUrl(std::string_view url) {
  for (const std::string_view type : {".jpg", ".jpeg", ".png", ".gif"})
    if (StartsWithIgnoringCase(url.substr(url.size() - std::min(url.size(), type.size())), type))
      return true;
  return false;
}

// AddressOrUrl: an address or a URL, and the « >» that closes it in angle
// brackets, ends a sentence when a word that opens sentences follows, or a
// stamp, or (after a URL of a page) another URL: «has moved to bo@x.com |
// She will reply soon», a list of links. In prose one is followed by a
// lower-case word or by punctuation («mail bo@x.com or call», «at
// www.x.org, where»), which it does not cut before, and one that an end
// mark follows is left to the end mark. A name that follows is the next
// line of a signature, «bo@x.com Fenwick College», as is a field's
// label, «Email:».
TPlace AddressPlace(const char* text, size_t word, size_t wordEnd, size_t end,
                    const TLanguageProfile& profile) {
  const char last = text[wordEnd - 1];
  if (IsEndMark(last) || last == ',' || last == ';' || last == ':' || last == ')')
    return {end, TKind::None};
  size_t placeEnd = wordEnd;
  for (size_t next = SkipBlanks(text, placeEnd, end);
       next < end && text[next] == '>' && WordEnd(text, next, end) == next + 1;
       next = SkipBlanks(text, placeEnd, end))
    placeEnd = next + 1;
  const size_t next = SkipBlanks(text, placeEnd, end);
  if (next == placeEnd || next >= end) return {end, TKind::None};
  const size_t nextEnd = WordEnd(text, next, end);
  const std::string_view after(text + next, nextEnd - next);
  if (after.back() == ':') return {end, TKind::None};
  const std::string_view self(text + word, wordEnd - word);
  if ((UpperAt(text, next, end) && IsStarterWord(profile, text, next, nextEnd)) || IsDate(after) ||
      (IsUrl(self) && IsUrl(after) && !IsPictureUrl(self)))
    return {placeEnd, TKind::AddressOrUrl};
  return {end, TKind::None};
}

// AddressOrUrl, an attachment: «<< File: rota.xls >>», which the
// clean-up writes «< < File: rota.xls > >», is a line of its own in
// mail; the sentence after it opens with a capital, or it is the next
// attachment's line, «- minutes.doc << File: minutes.doc >>».
TPlace AttachmentPlace(TSearch& search, const char* text, size_t start, size_t word, size_t end) {
  const size_t second = SkipBlanks(text, word + 1, end);
  if (second == word + 1 || second >= end || text[second] != '>' ||
      WordEnd(text, second, end) != second + 1)
    return {end, TKind::None};
  if (!OpensAttachment(search, text, start, word)) return {end, TKind::None};
  const size_t next = SkipBlanks(text, second + 1, end);
  if (next == second + 1 || next >= end) return {end, TKind::None};
  const size_t nextEnd = WordEnd(text, next, end);
  if (UpperAt(text, next, end) || (nextEnd == next + 1 && text[next] == '-'))
    return {second + 1, TKind::AddressOrUrl, 0, search.Angles + 1};
  return {end, TKind::None};
}

// The place the word text[word, wordEnd) makes, if any, at or after from.
TPlace PlaceAt(TSearch& search, const char* text, size_t start, size_t from, size_t word,
               size_t wordEnd, size_t end, const TLanguageProfile& profile, size_t& resume) {
  resume = wordEnd;
  const std::string_view w(text + word, wordEnd - word);
  if (IsRuleChar(w.front()) && IsRunWord(text, word, wordEnd)) {
    const TRun run = RunAround(text, start, word, wordEnd, end);
    resume = run.End;
    if (!run.Found) return {end, TKind::None};
    TPlace p = RunPlace(text, start, from, run, end);
    if (p.Kind != TKind::None) p.Holds = HoldsFor(search, text, start, run.Begin);
    return p;
  }
  if (IsDate(w)) {
    TPlace p = StampPlace(text, start, from, word, wordEnd, end, profile);
    if (p.Kind != TKind::None) p.Holds = HoldsFor(search, text, start, word);
    return p;
  }
  if (w == ">") {
    const TPlace p = AttachmentPlace(search, text, start, word, end);
    if (p.Kind != TKind::None) resume = p.At;
    return p;
  }
  if (IsFullAddress(w) || IsUrl(w)) {
    TPlace p = AddressPlace(text, word, wordEnd, end, profile);
    if (p.Kind != TKind::None) {
      resume = p.At;
      p.Holds = word + 1;
    }
    return p;
  }
  return {end, TKind::None};
}

} // namespace

TPlace Next(TSearch& search, const char* text, size_t start, size_t from, size_t end,
            const TLanguageProfile& profile, size_t scanFrom) {
  // A search for a later sentence goes on from the word where the one
  // before found its place, never again over what lies before it: a line
  // of many sentences and one place at its end would be searched once for
  // each of them.
  size_t at = std::max(start, scanFrom != SIZE_MAX ? scanFrom : from);
  // A place before the word at from belongs to that word.
  if (at > start && at < end && !IsBlank(text[at])) at = WordStart(text, start, at);
  const size_t first = std::min(at, end);
  while (at < end) {
    at = NextTrigger(text, at, end);
    if (at >= end) break;
    // A lone hyphen, or one inside a word, draws no line: «well-known».
    if (text[at] == '-' && (at + 1 >= end || text[at + 1] != '-')) {
      ++at;
      continue;
    }
    const size_t word = WordStart(text, start, at), wordEnd = WordEnd(text, at, end);
    size_t resume = wordEnd;
    TPlace p = PlaceAt(search, text, start, from, word, wordEnd, end, profile, resume);
    if (p.Kind != TKind::None && p.At >= from) {
      p.Word = word;
      search.Looked += std::max(resume, p.At) - first;
      return p;
    }
    at = std::max(resume, at + 1);
  }
  search.Looked += end - first;
  return {end, TKind::None};
}

TPlace OpeningStamp(TSearch& search, const char* text, size_t start, size_t from, size_t end,
                    const TLanguageProfile& profile) {
  const size_t date = SkipBlanks(text, start, end), dateEnd = WordEnd(text, date, end);
  search.Looked += dateEnd - start;
  if (date >= end || from >= dateEnd) return {end, TKind::None};
  size_t resume = dateEnd;
  TPlace p = PlaceAt(search, text, start, from, date, dateEnd, end, profile, resume);
  if (p.Kind == TKind::None || p.At < from) return {end, TKind::None};
  p.Word = date;
  return p;
}

bool MayHoldPlaces(const char* text, size_t size) {
  // A byte of the Mail class, or three hyphens: sixteen bytes at a time,
  // testing the same bytes as the loop after it (hyphens come in prose
  // often, and only three in a row count).
  const auto mailAt = [&](size_t at) {
    return ByteClasses::IsMailByte(text[at]) ||
           (text[at] == '-' && at + 2 < size && text[at + 1] == '-' && text[at + 2] == '-');
  };
  size_t at = 0;
#if defined(__SSE2__)
  for (; at + 18 <= size; at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    __m128i hit = _mm_setzero_si128();
    for (const char c : ByteClasses::MailBytes)
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(c)));
    const __m128i hyphen = _mm_set1_epi8('-');
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 2));
    hit = _mm_or_si128(
        hit, _mm_and_si128(_mm_cmpeq_epi8(x, hyphen),
                           _mm_and_si128(_mm_cmpeq_epi8(y, hyphen), _mm_cmpeq_epi8(z, hyphen))));
    if (_mm_movemask_epi8(hit) != 0) return true;
  }
#endif
  for (; at < size; ++at)
    if (mailAt(at)) return true;
  return false;
}

bool StampOpens(const char* text, size_t start, size_t end) {
  const size_t word = SkipBlanks(text, start, end);
  return word < end && IsDigit(text[word]) &&
         IsDate(std::string_view(text + word, WordEnd(text, word, end) - word));
}

TPlace AddressAt(TSearch& search, const char* text, size_t start, size_t from, size_t at,
                 size_t end, const TLanguageProfile& profile) {
  // The periods of one word ask in turn: it is read once.
  if (!(at >= search.AddressWord && at < search.AddressEnd && start <= search.AddressWord)) {
    const size_t word = WordStart(text, start, at), wordEnd = WordEnd(text, at, end);
    const std::string_view w(text + word, wordEnd - word);
    TPlace p = IsFullAddress(w) || IsUrl(w) ? AddressPlace(text, word, wordEnd, end, profile)
                                            : TPlace{end, TKind::None};
    p.Word = word;
    search.Looked += (p.Kind != TKind::None ? p.At : wordEnd) - word;
    search.AddressWord = word;
    search.AddressEnd = wordEnd;
    search.Address = p;
  }
  if (search.Address.Kind == TKind::None || search.Address.At < from) return {end, TKind::None};
  return search.Address;
}

namespace {

// The longest phrase of the set that text[at, end) opens with, as whole
// words; its length, or 0. Only the first letter may be a capital: the
// phrases are written in lower case.
size_t PhraseAt(const char* text, size_t at, size_t end, const TWordSet& phrases) {
  size_t longest = 0;
  for (size_t i = 0; i < phrases.Count(); ++i) {
    const std::string_view phrase = phrases[i];
    if (end - at < phrase.size() || Lower(text[at]) != phrase[0] ||
        std::string_view(text + at + 1, phrase.size() - 1) != phrase.substr(1))
      continue;
    const size_t after = at + phrase.size();
    if (after < end && IsLetter(text[after])) continue;
    longest = std::max(longest, phrase.size());
  }
  return longest;
}

// A word as a name writes it: a capital, then letters, «'», «-» or «.».
bool IsNameWord(const char* text, size_t begin, size_t end) {
  if (begin >= end || !UpperAt(text, begin, end)) return false;
  for (size_t i = begin + 1; i < end; ++i)
    if (!(IsLetter(text[i]) || IsWide(text[i]) || text[i] == '\'' || text[i] == '-' ||
          text[i] == '.'))
      return false;
  return true;
}

bool IsPlainWord(const char* text, size_t begin, size_t end, bool upper) {
  if (begin >= end || (upper ? !UpperAt(text, begin, end) : !LowerAt(text, begin, end)))
    return false;
  for (size_t i = begin + 1; i < end; ++i)
    if (!(IsLetter(text[i]) || IsWide(text[i]) || text[i] == '\'')) return false;
  return true;
}

// «Mr.», «Madam», «Sir»: a title, which a thanks addresses in speech.
bool IsTitleWord(const TLanguageProfile& profile, const char* text, size_t begin, size_t end) {
  return profile.Titles.Holds(
      std::string_view(text + begin, LettersEnd(text, begin, end, false) - begin));
}

// SignOff, after a sign-off's comma: a name, «Thanks, Priya», «Regards,
// Owen Hartley». Not a word that opens sentences («Thanks, I will»), nor a
// title («Thank you, Mr. Mayor.», as a speaker thanks the mayor), nor a
// name that a period ends: «Thanks, Ravi.» is as often one sentence as two.
TPlace AfterSignOffComma(const char* text, size_t comma, size_t end,
                         const TLanguageProfile& profile) {
  const size_t name = SkipBlanks(text, comma, end);
  if (name == comma || name >= end) return {end, TKind::None};
  const size_t nameEnd = WordEnd(text, name, end);
  if (!IsPlainWord(text, name, nameEnd, true) || IsStarterWord(profile, text, name, nameEnd) ||
      IsTitleWord(profile, text, name, nameEnd) || IsFirstPerson(profile, text, name, nameEnd))
    return {end, TKind::None};
  return {comma, TKind::SignOff};
}

// SignOff, a greeting: its words up to a comma, a colon or a dash, «Hi
// Tomas,», «Hello -», «Dear Mr. Quarrie,», and a capital after it: «Hi
// Tomas, I spoke with Rhea». «Hi Tomas, is it done?» is one sentence.
TPlace AfterGreeting(const char* text, size_t phraseEnd, size_t end,
                     const TLanguageProfile& profile) {
  size_t at = phraseEnd;
  size_t close = end;
  if (at < end && (text[at] == ',' || text[at] == ':')) {
    return {end, TKind::None}; // «Hi, I need a hand»: one sentence as often as two
  } else {
    for (int words = 0; words < 4 && close == end; ++words) {
      const size_t word = SkipBlanks(text, at, end);
      if (word == at || word >= end) return {end, TKind::None};
      size_t wordEnd = WordEnd(text, word, end);
      if (wordEnd == word + 1 && (text[word] == '-' || text[word] == ':')) {
        close = wordEnd;
        break;
      }
      const char last = text[wordEnd - 1];
      const bool closes = last == ',' || last == ':' || last == '-';
      const size_t bare = closes ? wordEnd - 1 : wordEnd;
      if (!IsNameWord(text, word, bare)) return {end, TKind::None};
      if (closes) close = wordEnd;
      at = wordEnd;
    }
  }
  const size_t next = SkipBlanks(text, close, end);
  if (close == end || next == close || next >= end || !UpperAt(text, next, end))
    return {end, TKind::None};
  // A greeting in a dialogue that a speech tag follows: «Dear Bruno, I
  // said, you are late».
  const size_t nextEnd = WordEnd(text, next, end);
  const size_t verb = SkipBlanks(text, nextEnd, end);
  size_t verbEnd = verb;
  while (verbEnd < end && IsLower(text[verbEnd])) ++verbEnd;
  // The tag ends with its verb, «I said,»; a verb that goes on is a
  // sentence's: «Hello - I phoned the garage.»
  const bool tagEnds =
      verbEnd == end || text[verbEnd] == ',' || text[verbEnd] == '.' || text[verbEnd] == ';';
  if (tagEnds && profile.SpeechVerbs.Holds(std::string_view(text + verb, verbEnd - verb)))
    return {end, TKind::None};
  return {close, TKind::SignOff};
}

} // namespace

TPlace AfterOpening(const char* text, size_t start, size_t end, const TLanguageProfile& profile) {
  if (!MayOpenPhrase(text, start, end, profile)) return {end, TKind::None};
  const size_t first = SkipBlanks(text, start, end);
  if (const size_t n = PhraseAt(text, first, end, profile.SignOffs)) {
    const size_t phraseEnd = first + n;
    if (phraseEnd < end && text[phraseEnd] == ',')
      return AfterSignOffComma(text, phraseEnd + 1, end, profile);
    // Without a comma only a one-word name that ends the line: «Thanks
    // Odile», «Regards Tamsin»; not «Best Deals», whose first word is a
    // sign-off too, nor «Thank you Silver Kettle».
    const size_t name = SkipBlanks(text, phraseEnd, end);
    if (name > phraseEnd && n > 4) {
      size_t at = name;
      const size_t nameEnd = WordEnd(text, at, end);
      if (IsPlainWord(text, at, nameEnd, true) && !IsTitleWord(profile, text, at, nameEnd) &&
          SkipBlanks(text, nameEnd, end) >= end)
        return {phraseEnd, TKind::SignOff};
    }
    return {end, TKind::None};
  }
  if (const size_t n = PhraseAt(text, first, end, profile.Greetings))
    return AfterGreeting(text, first + n, end, profile);
  return {end, TKind::None};
}

TPlace AfterName(const char* text, size_t start, size_t end, const TLanguageProfile& profile) {
  // One or two words of a name, then a word that opens sentences: «Greta
  // | I think they will», «Marta | Ines Calloway suggested».
  size_t at = SkipBlanks(text, start, end);
  for (int words = 0; words < 2; ++words) {
    const size_t nameEnd = WordEnd(text, at, end);
    if (!IsPlainWord(text, at, nameEnd, true) ||
        (words > 0 && IsStarterWord(profile, text, at, nameEnd)))
      break;
    const size_t next = SkipBlanks(text, nameEnd, end);
    const size_t nextEnd = WordEnd(text, next, end);
    if (next > nameEnd && next < end && UpperAt(text, next, end) &&
        (IsStarterWord(profile, text, next, nextEnd) ||
         IsFirstPerson(profile, text, next, nextEnd)))
      return {nameEnd, TKind::SignOff};
    at = next;
  }
  return {end, TKind::None};
}

} // namespace Markless
