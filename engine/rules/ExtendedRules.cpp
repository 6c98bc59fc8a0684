#include "rules/ExtendedRules.h"

#include "base/Text.h"
#include "rules/MarklessRules.h"
#include "rules/Matchers.h"
#include "rules/TextMarks.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace TextMarks;

bool IsBlankOrLetter(char c) {
  return IsLetter(c) || IsBlank(c);
}

// A footnote mark at text[at]: «[ 12 ]» as the clean-up spaces it, «[12]»,
// or a short note in square brackets without end marks, «[ page
// missing ]». Returns the bytes it takes, or 0.
size_t FootnoteAt(const char* text, size_t at, size_t end) {
  constexpr size_t Longest = 32;
  if (at >= end || text[at] != '[') return 0;
  for (size_t i = at + 1; i < end && i <= at + Longest; ++i) {
    const char c = text[i];
    if (c == ']') return i > at + 1 ? i + 1 - at : 0;
    if (c == '[' || IsEndMark(c)) return 0;
  }
  return 0;
}

// A note number at text[at]: one to three digits, a blank and a capital.
// Returns the digits' length, or 0.
size_t NoteNumberAt(const char* text, size_t at, size_t end) {
  size_t i = at;
  while (i < end && i - at < 4 && IsDigit(text[i])) ++i;
  const size_t digits = i - at;
  if (digits == 0 || digits > 3 || i + 1 >= end || text[i] != ' ' || !UpperAt(text, i + 1, end))
    return 0;
  return digits;
}

// Whether a capital opens text[at] (at < end), for the common places: an
// ASCII one, or one of two bytes, «É», «Ж», which the model of characters
// is asked about; a quote or a dash is left to the general path.
inline bool CapitalAt(const char* text, size_t at, size_t end, TTextMode mode) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  return IsUpper(text[at]) || (c >= 0xC3 && c < 0xE0 && UpperAt(text, at, end, mode));
}

// Letters with periods between, a letter or two each, in any script:
// «U.S», «e.g», «Ph.D», «т.е»; not a file's or a site's name,
// «report.pdf».
bool IsDottedLetters(std::string_view word, TTextMode mode) {
  // One walk, which most words leave by their third letter.
  if (word.size() < 3) return false;
  size_t run = 0; // letters since the last period
  bool dotted = false;
  for (size_t i = 0; i < word.size();) {
    if (word[i] == '.') {
      if (run == 0) return false;
      run = 0;
      dotted = true;
      ++i;
      continue;
    }
    if (++run > 2) return false;
    if (IsLetter(word[i])) {
      ++i;
      continue;
    }
    const Unicode::TChar c = Unicode::DecodeAt(word.data(), i, word.size(), mode);
    if ((c.Classes & Unicode::Letter) == 0) return false;
    i += c.Length;
  }
  return dotted && run > 0;
}

// Single capitals with periods between, «U.K», «E.U», «P.M»: the names of
// countries, unions and times, which end sentences as often as they open
// a name, whatever a list says of them.
bool IsDottedCapitals(std::string_view word) {
  if (word.size() < 3 || word.size() % 2 == 0) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (i % 2 == 0 ? !IsUpper(word[i]) : word[i] != '.') return false;
  return true;
}

// Whether text[opening, word) is one of the words that label a numbered
// caption or heading, «Figure 6. The yield», and a blank.
bool IsCaptionLabel(const TLanguageProfile& profile, const char* text, size_t opening,
                    size_t word) {
  if (word <= opening + 1 || text[word - 1] != ' ') return false;
  return profile.Labels.Holds(std::string_view(text + opening, word - 1 - opening));
}

// The signs that open lines of lists and notes in mail and on the web.
bool IsListSign(char c) {
  return c == '$' || c == '-' || c == '#' || c == '<' || c == '>' || c == '~';
}

// One letter, and one capital: «b», «É».
bool IsOneLetter(std::string_view word, TTextMode mode) {
  if (word.empty()) return false;
  const Unicode::TChar c = Unicode::DecodeAt(word.data(), 0, word.size(), mode);
  return c.Length == word.size() && (c.Classes & Unicode::Letter) != 0;
}
bool IsOneCapital(std::string_view word, TTextMode mode) {
  return IsOneLetter(word, mode) && UpperAt(word.data(), 0, word.size(), mode);
}

// The initials of a compound first name, capitals joined by «.-», as
// French writes «J.-P» for Jean-Pierre: an initial, as «J» is. Most words
// are turned away by their second or third byte, here, before the call.
bool MayBeCompoundInitial(std::string_view word) {
  return word.size() >= 4 &&
         ((word[1] == '.' && word[2] == '-') || (word[2] == '.' && word[3] == '-'));
}
[[gnu::noinline]] bool IsCompoundInitial(std::string_view word, TTextMode mode) {
  for (size_t at = 0;;) {
    const Unicode::TChar c = Unicode::DecodeAt(word.data(), at, word.size(), mode);
    if (c.Length == 0 || !UpperAt(word.data(), at, word.size(), mode)) return false;
    at += c.Length;
    if (at == word.size()) return true;
    if (word.substr(at, 2) != ".-") return false;
    at += 2;
  }
}

// One to three lower-case letters, in any script: the shape of a unit's
// or a sum's abbreviation, «oz», «тыс».
bool IsShortLetters(std::string_view word, TTextMode mode) {
  if (word.empty() || word.size() > 12) return false; // three letters of four bytes
  size_t letters = 0;
  for (size_t i = 0; i < word.size(); ++letters) {
    if (letters == 3) return false;
    if (IsLower(word[i])) {
      ++i;
      continue;
    }
    const Unicode::TChar c = Unicode::DecodeAt(word.data(), i, word.size(), mode);
    if ((c.Classes & Unicode::Lower) == 0) return false;
    i += c.Length;
  }
  return true;
}

// LowerRunStart from a byte above 7F on.
size_t LowerRunStartWide(const char* text, size_t start, size_t run, TTextMode mode,
                         size_t& letters) {
  while (run > start) {
    if (IsLower(text[run - 1])) {
      --run;
    } else if (static_cast<unsigned char>(text[run - 1]) < 0x80) {
      break;
    } else {
      const size_t back = Unicode::StepBack(text, start, run, mode);
      if (!LowerAt(text, back, run, mode)) break;
      run = back;
    }
    ++letters;
  }
  return run;
}

// Where the run of lower-case letters that ends at text[at] starts
// (start at the earliest), in any script: «sand», «Straße»'s «traße»,
// «дом». letters is set to the letters it holds. ASCII letters are
// walked here, the rest by the model of characters.
inline size_t LowerRunStart(const char* text, size_t start, size_t at, TTextMode mode,
                            size_t& letters) {
  size_t run = at;
  while (run > start && IsLower(text[run - 1])) --run;
  letters = at - run;
  if (run > start && static_cast<unsigned char>(text[run - 1]) >= 0x80)
    return LowerRunStartWide(text, start, run, mode, letters);
  return run;
}

// Whether a figure with a period is one the languages that write
// ordinals so write as one: one to three digits, «3.», «19.», «100.», a
// day and a month, «3.10.», or a Roman numeral in capitals, «XIV.». A
// year, «1998.», is none.
bool IsOrdinalFigure(std::string_view word) {
  if (IsRomanNumeral(word)) return IsUpper(word[0]);
  size_t digits = 0, groups = 1;
  for (const char c : word) {
    if (c == '.' && digits > 0 && digits <= 2 && groups == 1) {
      digits = 0;
      ++groups;
    } else if (!IsDigit(c) || ++digits > 3) {
      return false;
    }
  }
  return digits > 0 && (groups == 1 || digits <= 2);
}

// Whether the word before text[word] (behind one blank) is one of the
// profile's labels: «row C», «Plan D».
bool LabelBefore(const TLanguageProfile& profile, const char* text, size_t start, size_t word) {
  if (word < start + 2 || text[word - 1] != ' ') return false;
  size_t label = word - 1;
  while (label > start && !IsBlank(text[label - 1])) --label;
  return profile.Labels.Holds(std::string_view(text + label, word - 1 - label));
}

// A number without the ordinal sign that follows its last digit: «13º»
// and «2ª» (UTF-8) are ordinals, as «13» is a number.
std::string_view WithoutOrdinalSign(std::string_view word) {
  const size_t n = word.size();
  if (n >= 3 && static_cast<unsigned char>(word[n - 2]) == 0xC2 &&
      (static_cast<unsigned char>(word[n - 1]) == 0xBA ||
       static_cast<unsigned char>(word[n - 1]) == 0xAA) &&
      IsDigit(word[n - 3]))
    return word.substr(0, n - 2);
  return word;
}

bool IsNumber(std::string_view word) {
  if (word.empty() || !IsDigit(word.front())) return false;
  word = WithoutOrdinalSign(word);
  for (const char c : word)
    if (!IsDigit(c) && c != ',' && c != '.') return false;
  return true;
}

// A blank that a language with spaced marks sets inside « » and before
// ? ! ; :, as typed or no-break (U+00A0, U+202F, the thin U+2009): its
// bytes at text[at], or 0.
size_t SpacingBlankAt(const char* text, size_t at, size_t end) {
  if (at >= end) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if (IsBlank(text[at])) return 1;
  if (byte(at) == 0xC2 && at + 1 < end && byte(at + 1) == 0xA0) return 2;
  if (byte(at) == 0xE2 && at + 2 < end && byte(at + 1) == 0x80 &&
      (byte(at + 2) == 0xAF || byte(at + 2) == 0x89))
    return 3;
  return 0;
}

// A closing quote set off by such a blank, «fini. »», which closes
// whatever comes before it: one that opens no quotation too (not a
// straight quote). Its bytes with the blank's, or 0.
// Out of line, as the next one: asked only for the languages that have
// them, they keep the common path of Decide small.
[[gnu::noinline]] size_t SpacedCloserAt(const TLanguageProfile& profile, const char* text,
                                        size_t at, size_t end) {
  const size_t blank = SpacingBlankAt(text, at, end);
  if (blank == 0 || at + blank >= end) return 0;
  const size_t q = profile.ClosingQuotes.At(text, at + blank, end);
  if (q == 0 || profile.OpeningQuotes.At(text, at + blank, end) == q) return 0;
  return blank + q;
}

// Whether a dialogue dash that a lower-case word follows is at text[at]:
// the narrator's words, which go on with the sentence before them,
// «¿Vienes? —preguntó.», «Sim! -- disse ela.», «— Стой! — крикнул он.»;
// or one that closes an
// aside, which a comma follows: «-- como é de bom tom! --, mas».
[[gnu::noinline]] bool DialogueDashAt(const TLanguageProfile& profile, TTextMode mode,
                                      const char* text, size_t at, size_t end) {
  if (at >= end) return false;
  size_t word = at + profile.DialogueDashes.At(text, at, end);
  if (word == at) return false;
  if (word < end && (text[word] == ',' || text[word] == ';')) return true;
  while (const size_t b = SpacingBlankAt(text, word, end)) word += b;
  return word < end && LowerAt(text, word, end, mode);
}

// Whether a speech tag opens at text[at]: a capitalised word (a name, or
// «I») and a verb of saying that the tag ends with: «Nadia said.», «I
// asked.», «Dad asks,».
bool SpeechTagAt(const TLanguageProfile& profile, const char* text, size_t at, size_t end) {
  size_t i = at;
  while (i < end && (IsLetter(text[i]) || text[i] == '\'')) ++i;
  if (i == at || i >= end || text[i] != ' ') return false;
  const size_t verb = ++i;
  while (i < end && IsLower(text[i])) ++i;
  // The tag ends there, «Nadia said.», «I asked,»; a verb that goes on
  // opens a sentence of its own, as news reports write: «"…" Ferrante told
  // the crowd.», «"…" He said that the bridge had closed.»
  if (i < end && !(text[i] == '.' || text[i] == ',' || text[i] == ';')) return false;
  return profile.SpeechVerbs.Holds(std::string_view(text + verb, i - verb));
}

// Whether text[start, mark) holds more than n words; it stops counting
// there.
bool MoreWordsThan(const char* text, size_t start, size_t mark, size_t n) {
  size_t words = 0;
  for (size_t i = start; i < mark; ++i)
    if (!IsBlank(text[i]) && (i == start || IsBlank(text[i - 1])) && ++words > n) return true;
  return false;
}

// Whether the line is written casually, as on the web and in mail: it
// opens in lower case, writes «i» or «dont», doubles its ! and ?, or sets
// them off by a blank. There a lower-case word after ! or ? starts a
// sentence («any news? cheers»); in edited prose it goes on with it
// («Oh! my poor roses», «alas! the ferry»).
//
// Whether text[i] is '!' or '?' doubled («!!», «?!») or set off by
// blanks («ready ? no»), or a blank before one of the profile's casual
// words.
bool CasualAt(const TLanguageProfile& profile, const char* text, size_t begin, size_t end,
              size_t i) {
  const char c = text[i];
  if (c == '!' || c == '?') {
    const char before = i > begin ? text[i - 1] : 'a';
    return before == '!' || before == '?' ||
           (IsBlank(before) && (i + 1 == end || IsBlank(text[i + 1])) && !profile.SpacedMarks);
  }
  if (!IsBlank(c) || i + 1 >= end ||
      !profile.MayBeCasualWord(text[i + 1], i + 2 < end ? text[i + 2] : ' '))
    return false;
  size_t w = i + 1;
  while (w < end && w - i <= 7 && (IsLower(text[w]) || text[w] == '\'')) ++w;
  if (w - i > 7 || (w < end && IsLetter(text[w]))) return false;
  return profile.CasualWords.Holds(std::string_view(text + i + 1, w - i - 1));
}

// One test of every byte, at every position alike: a line is asked only
// when a ! or ? place has a lower-case word after it.
bool IsCasualLine(const TLanguageProfile& profile, TTextMode mode, const char* text, size_t begin,
                  size_t end) {
  if (begin < end && LowerAt(text, begin, end, mode)) return true;
  // Sixteen bytes at a time, only a mark, or a blank before a byte that
  // one of the casual words opens with (the profile's, derived from its
  // list), is asked of CasualAt: the same places the loop after it asks
  // about, since CasualAt says no at every other.
  size_t i = begin;
#if defined(__SSE2__)
  const std::string_view firsts = profile.CasualFirstBytes();
  for (; i + 17 <= end; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
    __m128i opens = _mm_setzero_si128();
    for (const char c : firsts) opens = _mm_or_si128(opens, _mm_cmpeq_epi8(y, _mm_set1_epi8(c)));
    const __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('!')), _mm_cmpeq_epi8(x, _mm_set1_epi8('?'))),
        _mm_and_si128(blank, opens));
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hits)); m != 0; m &= m - 1)
      if (CasualAt(profile, text, begin, end, i + static_cast<size_t>(__builtin_ctz(m))))
        return true;
  }
#endif
  for (; i < end; ++i)
    if (CasualAt(profile, text, begin, end, i)) return true;
  return false;
}

// The first byte c in text[from, end), or end.
size_t NextByte(const char* text, size_t from, size_t end, char c) {
  if (from >= end) return end;
  const void* at = std::memchr(text + from, c, end - from);
  return at ? static_cast<size_t>(static_cast<const char*>(at) - text) : end;
}

// The end marks of a line, from the list the byte scan made, its «…» and
// the profile's wide end marks («．»), which the scan does not mark, and
// the profile's clause mark, when it has one: the first of them at or
// after a place, for the walk over a line's places.
class TEndMarkSource {
 public:
  TEndMarkSource(const char* text, size_t begin, size_t end, const TOffsets& marks, bool wideForms,
                 const TLanguageProfile& profile)
      : FText(text), FEnd(end), FMarks(marks), FProfile(profile), FClauseMark(profile.ClauseMark),
        FEllipsis(wideForms ? NextEllipsisChar(text, begin, end) : end),
        FClause(FClauseMark != 0 ? NextByte(text, begin, end, FClauseMark) : end),
        FWideMark(wideForms && !profile.WideEndLeads.empty()
                      ? profile.NextWideEndMark(text, begin, end)
                      : end),
        FWide(std::min({FEllipsis, FClause, FWideMark})) {
    Looked = (wideForms ? FEllipsis - begin : 0) + (FClauseMark != 0 ? FClause - begin : 0);
  }
  // The first at or after from; from never moves back between calls.
  size_t Next(size_t from) {
    while (FMark < FMarks.Count() && FMarks[FMark] < from) ++FMark;
    if (FWide < from) Search(from); // only after one was found
    return FMark < FMarks.Count() && FMarks[FMark] < FWide ? FMarks[FMark] : FWide;
  }
  size_t Looked = 0; // the bytes searched for «…» and the clause mark

 private:
  // The next «…», wide end mark and clause mark at or after from, each searched again
  // only when it lies behind from (one not searched for lies at the end);
  // FWide is the first of them.
  [[gnu::noinline]] void Search(size_t from) {
    if (FEllipsis < from) {
      FEllipsis = NextEllipsisChar(FText, from, FEnd);
      Looked += FEllipsis - from;
    }
    if (FClause < from) {
      FClause = NextByte(FText, from, FEnd, FClauseMark);
      Looked += FClause - from;
    }
    if (FWideMark < from) FWideMark = FProfile.NextWideEndMark(FText, from, FEnd);
    FWide = std::min({FEllipsis, FClause, FWideMark});
  }
  const char* FText;
  size_t FEnd;
  const TOffsets& FMarks;
  const TLanguageProfile& FProfile;
  size_t FMark = 0;
  char FClauseMark;
  size_t FEllipsis, FClause, FWideMark, FWide;
};

} // namespace

// What the rules learn of a line once, when a place first asks.
struct TExtendedRules::TLine {
  TLine(const TLanguageProfile& profile, TTextMode mode, const char* text, size_t begin, size_t end)
      : Profile(profile), Mode(mode), Text(text), Begin(begin), End(end), QuotesTo(begin) {}

  const TLanguageProfile& Profile;
  TTextMode Mode;
  const char* Text;
  size_t Begin, End;
  mutable signed char Casual = -1; // not yet known
  // The straight double quotes in text[Begin, QuotesTo).
  mutable size_t QuotesTo, Quotes = 0;
  mutable size_t Looked = 0; // the bytes read for the two above

  // The quotes opened and not closed in text[Begin, DepthTo), which only
  // a language written without blanks asks, in order as well; and the
  // next closing quote at or after ClosingFrom.
  mutable size_t DepthTo = Begin, Depth = 0;
  mutable size_t ClosingFrom = Begin, Closing = Begin;
  mutable bool ClosingKnown = false;
  mutable bool OpeningKnown = false;
  mutable size_t FirstOpening = 0;
  size_t OpenQuotes(size_t at) const {
    if (at < DepthTo) {
      DepthTo = Begin;
      Depth = 0;
    }
    // Most lines open no quotation: none is looked for before the first.
    if (!OpeningKnown) {
      FirstOpening = End;
      // By each quote's last byte, which a letter's bytes hold seldom.
      for (const std::string& quote : Profile.OpeningQuotes.Marks()) {
        const size_t n = quote.size();
        if (n < 2) continue;
        for (size_t from = Begin + n - 1; from < FirstOpening;) {
          const void* last = std::memchr(Text + from, quote.back(), FirstOpening - from);
          if (last == nullptr) break;
          const size_t first = static_cast<size_t>(static_cast<const char*>(last) - Text) + 1 - n;
          if (std::memcmp(Text + first, quote.data(), n) == 0) FirstOpening = first;
          from = first + n;
        }
      }
      OpeningKnown = true;
    }
    DepthTo = std::max(DepthTo, std::min(FirstOpening, at));
    for (; DepthTo < at; ++DepthTo)
      if (static_cast<unsigned char>(Text[DepthTo]) >= 0xC0 &&
          (Profile.OpeningQuotes.MayStartWith(Text[DepthTo]) ||
           Profile.ClosingQuotes.MayStartWith(Text[DepthTo]))) {
        if (Profile.OpeningQuotes.At(Text, DepthTo, at) > 1)
          ++Depth;
        else if (Profile.ClosingQuotes.At(Text, DepthTo, at) > 1 && Depth > 0)
          --Depth;
      }
    return Depth;
  }
  size_t NextClosingQuote(size_t at) const {
    if (!ClosingKnown || at < ClosingFrom || at > Closing) {
      for (Closing = at; Closing < End; ++Closing)
        if (static_cast<unsigned char>(Text[Closing]) >= 0x80 &&
            Profile.ClosingQuotes.At(Text, Closing, End) > 1)
          break;
      ClosingKnown = true;
    }
    ClosingFrom = at;
    return Closing;
  }

  bool IsCasual() const {
    if (Casual < 0) {
      Casual = IsCasualLine(Profile, Mode, Text, Begin, End) ? 1 : 0;
      Looked += End - Begin;
    }
    return Casual != 0;
  }

  // Whether text[Begin, at) holds an odd number of straight double
  // quotes. The places of a line ask in order, so each counts on from
  // where the one before stopped, never again from the line's start.
  bool OddQuotes(size_t at) const {
    if (at < QuotesTo) {
      QuotesTo = Begin;
      Quotes = 0;
    }
    Looked += at - QuotesTo;
    while (QuotesTo < at) {
      const void* quote = std::memchr(Text + QuotesTo, '"', at - QuotesTo);
      if (quote == nullptr) {
        QuotesTo = at;
        break;
      }
      QuotesTo = static_cast<size_t>(static_cast<const char*>(quote) - Text) + 1;
      ++Quotes;
    }
    return Quotes % 2 == 1;
  }
};

TExtendedRules::TExtendedRules(std::shared_ptr<const TAbbrevList> userList,
                               std::shared_ptr<const TLanguageProfile> profile, TTextMode mode)
    : FUser(std::move(userList)), FProfile(std::move(profile)), FMode(mode) {
  if (!FProfile) throw std::invalid_argument("the extended rules need a language profile");
  // The user's entries are abbreviations (ClassOf), looked up in the list
  // itself; only the few written with trailing blanks get a copy without.
  TLineList trimmed;
  for (size_t i = 0; i < FUser->Count(); ++i) {
    const std::string_view entry = (*FUser)[i];
    const std::string_view bare = TrimBlanks(entry);
    if (bare.size() < entry.size() && bare.data() == entry.data() && bare.ends_with('.'))
      trimmed.Add(bare);
  }
  FUserTrimmed.Assign(std::move(trimmed));
  // Every list ClassOf asks, by first byte and length: most words are
  // turned away by one look here.
  const auto note = [&](std::string_view entry) {
    if (!entry.empty())
      FMayBeAbbreviation[static_cast<unsigned char>(entry[0])] |= uint64_t{1}
                                                                  << (entry.size() % 64);
  };
  for (const TAbbrevList* list : std::initializer_list<const TAbbrevList*>{
           FUser.get(), &FUserTrimmed, &FProfile->EndingAbbreviations.List(),
           &FProfile->InnerAbbreviations.List()})
    for (size_t i = 0; i < list->Count(); ++i) note((*list)[i]);
}

TExtendedRules::TExtendedRules()
    : TExtendedRules(std::make_shared<const TAbbrevList>(), [] {
        // No knowledge at all: a profile of empty lists, read from nothing.
        static const auto none = std::make_shared<const TLanguageProfile>();
        return none;
      }()) {}

std::optional<TExtendedRules::TClass> TExtendedRules::ClassOf(std::string_view withPeriod) const {
  // The one order of precedence. The user's list is asked first: an entry
  // there is an abbreviation. The profile then says of which kind, for
  // the user's entries as for its own, and an entry it does not know is
  // one that never ends a sentence. Dotted capitals, «U.K.», «P.M.», end
  // sentences as often as they open a name, whoever lists them.
  if (!MayBeAbbreviation(withPeriod)) return std::nullopt;
  const TLanguageProfile& profile = *FProfile;
  const bool user = withPeriod.ends_with('.') &&
                    (FUser->IndexOf(withPeriod) != -1 || FUserTrimmed.IndexOf(withPeriod) != -1);
  std::optional<TClass> kind;
  if (profile.EndingAbbreviations.Holds(withPeriod))
    kind = TClass::Final;
  else if (profile.InnerAbbreviations.Holds(withPeriod) || user)
    kind = TClass::Inner;
  if (kind && IsDottedCapitals(withPeriod.substr(0, withPeriod.size() - 1))) kind = TClass::Final;
  return kind;
}

bool TExtendedRules::IsStarter(std::string_view word) const {
  return FProfile->Starters.Holds(word);
}

TExtendedRules::TDecision TExtendedRules::Decide(const char* text, size_t start, size_t end,
                                                 size_t mark) const {
  const TLine line{*FProfile, FMode, text, start, end};
  return Decide(line, start, mark);
}

[[gnu::always_inline]] inline bool TExtendedRules::ReadPlace(const TLine& line, size_t mark,
                                                             TPlace& p) {
  const char* text = line.Text;
  const size_t end = line.End;
  // Most places are a period, a blank and a capital: «word. The»; most
  // marks that are no place have a letter or a digit behind: «U.S», «3.5».
  if (mark + 2 < end && text[mark] == '.') {
    const char after = text[mark + 1];
    if (after == ' ' && IsUpper(text[mark + 2])) {
      p.At = mark + 1;
      p.Next = p.Opener = mark + 2;
      return true;
    }
    if (IsLetter(after) || IsDigit(after)) {
      p.At = mark + 1;
      return false;
    }
  }
  // The run of marks: «?!», «...», «…», and an ellipsis of spaced periods,
  // «. . .», with a sentence's own period before it or not: «word. . . .».
  size_t at = mark, dots = 0;
  bool wide = false, question = false;
  for (;;) {
    if (at < end && IsEndMark(text[at])) {
      dots += text[at] == '.';
      question |= text[at] != '.';
      ++at;
    } else if (EllipsisCharAt(text, at, end)) {
      wide = true;
      at += 3;
    } else if (const size_t w = line.Profile.WideEndMarkAt(text, at, end); w > 1) {
      question = true; // a mark of its own, read as ! and ? are
      at += w;
    } else {
      break;
    }
  }
  if (text[mark] == '.' && !question && at + 1 < end && text[at] == ' ' && text[at + 1] == '.') {
    size_t spaced = at, more = dots;
    while (spaced + 1 < end && text[spaced] == ' ' && text[spaced + 1] == '.' &&
           (spaced + 2 == end || !(IsDigit(text[spaced + 2]) || IsLetter(text[spaced + 2])))) {
      spaced += 2;
      ++more;
    }
    if (more >= 3 && more > dots) {
      at = spaced;
      dots = more;
    }
  }
  const bool ellipsis = wide || dots >= 3;
  // ClosingMarks: quotes and brackets that close what the marks end; the
  // clean-up has put a space before a bracket. Most marks have none, and
  // one space and a letter after them.
  bool closedQuote = false, closed = false;
  const bool plain = at + 1 < end && text[at] == ' ' && IsBlankOrLetter(text[at + 1]);
  for (; !plain;) {
    if (at < end) {
      if (const size_t q = line.Profile.ClosingQuotes.At(text, at, end)) {
        at += q;
        closedQuote = closed = true;
        continue;
      }
      if (const size_t b = line.Profile.ClosingBrackets.At(text, at, end)) {
        at += b;
        closed = true;
        continue;
      }
    }
    if (at + 1 < end && text[at] == ' ')
      if (const size_t b = line.Profile.ClosingBrackets.At(text, at + 1, end)) {
        at += 1 + b;
        closed = true;
        continue;
      }
    if (line.Profile.SpacedMarks)
      if (const size_t q = SpacedCloserAt(line.Profile, text, at, end)) {
        at += q;
        closedQuote = closed = true;
        continue;
      }
    // A straight quote set off by the blank the clean-up put after a
    // bracket, «[ ... ] "», closes when the line has one open.
    if (at + 1 < end && text[at] == ' ' && text[at + 1] == '"' &&
        (at + 2 == end || IsBlank(text[at + 2])) && line.OddQuotes(at)) {
      at += 2;
      closedQuote = closed = true;
      continue;
    }
    break;
  }
  // FootnoteMark, one or several: «[ 3 ] [ 4 ]», or a bare note number
  // before the next sentence's capital: «prices. 6 Even so». A
  // sentence seldom opens with figures.
  while (!plain && at + 1 < end && text[at] == ' ')
    if (const size_t f = FootnoteAt(text, at + 1, end))
      at += 1 + f;
    else
      break;
  if (!plain && at + 1 < end && text[at] == ' ' && !line.Profile.CapitalNouns)
    if (const size_t f = NoteNumberAt(text, at + 1, end)) at += 1 + f;
  p.At = at;
  if (at < end && !IsBlank(text[at])) return false;
  // The next word, behind whitespace and opening quotes and brackets.
  size_t next = at;
  while (next < end && IsBlank(text[next])) ++next;
  p.Opener = next;
  for (size_t o = 0; next < end && (o = line.Profile.OpenerAt(text, next, end)) != 0;) {
    next += o;
    while (next < end && text[next] == ' ') ++next;
    if (line.Profile.SpacedMarks)
      while (const size_t b = SpacingBlankAt(text, next, end)) next += b;
  }
  p.Next = next;
  p.Question = question;
  p.Ellipsis = ellipsis;
  p.Closed = closed;
  p.ClosedQuote = closedQuote;
  return true;
}

bool TExtendedRules::WordEndsSentence(const char* text, size_t start, size_t mark) const {
  size_t word = mark;
  while (word > start && IsLetter(text[word - 1])) --word;
  if (mark - word < 2 || (word > start && static_cast<unsigned char>(text[word - 1]) < 0x80 &&
                          !IsBlank(text[word - 1])))
    return false;
  const std::string_view withPeriod(text + word, mark + 1 - word);
  return !ClassOf(withPeriod) && !FProfile->NumberedAbbreviations.Holds(withPeriod) &&
         !IsDottedLetters(withPeriod, FMode);
}

std::optional<TExtendedRules::TDecision>
TExtendedRules::DecideUnspaced(const TLine& line, size_t start, size_t mark) const {
  const TLanguageProfile& profile = line.Profile;
  const char* text = line.Text;
  const size_t end = line.End;
  // The run of marks, and the quotes and brackets that close behind it
  // (the clean-up has set a bracket off by spaces).
  size_t at = mark;
  bool stop = false, question = false, closedQuote = false, closed = false;
  for (;;) {
    if (at >= end) break;
    if (IsEndMark(text[at])) {
      stop = true;
      question |= text[at] != '.';
      ++at;
    } else if (EllipsisCharAt(text, at, end)) {
      at += 3;
    } else if (const size_t w = profile.WideEndMarkAt(text, at, end); w > 1) {
      stop = question = true;
      at += w;
    } else if (text[at] == '"' && !line.OddQuotes(at)) {
      break; // a straight quote that opens the next sentence
    } else if (const size_t q = profile.ClosingQuotes.At(text, at, end)) {
      at += q;
      closedQuote = closed = true;
    } else if (const size_t b = profile.ClosingBrackets.At(text, at, end)) {
      at += b;
      closed = true;
    } else if (text[at] == ' ' && at + 1 < end && profile.ClosingBrackets.At(text, at + 1, end)) {
      at += 1 + profile.ClosingBrackets.At(text, at + 1, end);
      closed = true;
    } else {
      break; // a closing mark may have another end mark behind: «？」。»
    }
  }
  if (at < end && text[at] == ' ' && closed) ++at; // the space after a bracket
  if (at >= end || IsBlank(text[at])) return std::nullopt;
  // A period between two characters of an alphabet is the alphabet's:
  // «3.5», «www.x.org», «a.m.»; the general rules decide it.
  const auto alphabetic = [&](size_t i) { return IsLetter(text[i]) || IsDigit(text[i]); };
  if (!closed && at == mark + 1 && alphabetic(at) && mark > start && alphabetic(mark - 1)) {
    // Unless a word of the alphabet ends a sentence against the capital
    // of the next: «Klaus.Katherine».
    if (!(text[mark] == '.' && IsUpper(text[at]) && at + 1 < end && IsLower(text[at + 1]) &&
          WordEndsSentence(text, start, mark)))
      return std::nullopt;
  }
  TDecision d;
  d.At = at;
  // An ellipsis alone lets the sentence go on: «……»; so does the period
  // of an abbreviation of the alphabet: «3 p.m.开始».
  if (!stop) return d;
  if (at == mark + 1 && text[mark] == '.' && mark > start && IsLetter(text[mark - 1])) {
    size_t word = mark;
    while (word > start && (IsLetter(text[word - 1]) || text[word - 1] == '.')) --word;
    const std::string_view withPeriod(text + word, mark + 1 - word);
    if (IsDottedLetters(withPeriod.substr(0, withPeriod.size() - 1), line.Mode) ||
        ClassOf(withPeriod) || profile.NumberedAbbreviations.Holds(withPeriod)) {
      d.Rule = TRule::Abbreviation;
      return d;
    }
  }
  // Inside a quotation that closes further on, the quotation's sentences
  // are the sentence around it: «他说：「好。走吧。」».
  if (!closedQuote && InsideQuotation(line, mark)) {
    d.Rule = TRule::Continuation;
    return d;
  }
  // A quotation or an aside followed by what goes on with the sentence:
  // «「行くよ。」と言った», «“好。”，».
  if (closed && (text[at] == ',' || text[at] == ';' || text[at] == ':' ||
                 profile.QuoteGoesOnAt(text, at, end))) {
    d.Rule = TRule::Continuation;
    return d;
  }
  d.Cut = true;
  d.Rule = question ? TRule::QuestionOrExclamation : TRule::PlainWord;
  return d;
}

bool TExtendedRules::InsideQuotation(const TLine& line, size_t mark) {
  // Only a quotation that closes on the line holds the mark: an
  // unclosed quote would otherwise hold every sentence after it. A
  // straight quote opens or closes by turns.
  if (line.OddQuotes(mark))
    if (std::memchr(line.Text + mark, '"', line.End - mark) != nullptr) return true;
  return line.OpenQuotes(mark) > 0 && line.NextClosingQuote(mark) < line.End;
}

bool TExtendedRules::PlainWordBefore(const char* text, size_t start, size_t mark) const {
  size_t letters = 0;
  const size_t word = LowerRunStart(text, start, mark, FMode, letters);
  const std::string_view withPeriod(text + word, mark + 1 - word);
  return letters >= 2 && (word == start || IsBlank(text[word - 1])) &&
         !MayBeAbbreviation(withPeriod) &&
         !((text[word] == 'i' || text[word] == 'v' || text[word] == 'x') &&
           IsRomanNumeral(withPeriod.substr(0, withPeriod.size() - 1)));
}

bool TExtendedRules::GluedStart(const TLine& line, size_t start, size_t mark, size_t at) const {
  // A sentence written against the mark before it, «done?Yes it is», «late.I
  // think», where typing dropped the blank: a word in lower case after
  // its capital, or «I», that a blank or a mark follows (not «.NET», nor
  // a name in an address, «bo.Lee@x.org»). After a period only a word that
  // opens sentences counts, and only after a plain lower-case word.
  const TLanguageProfile& profile = line.Profile;
  const char* text = line.Text;
  const size_t end = line.End;
  size_t wordEnd = at + Unicode::DecodeAt(text, at, end, line.Mode).Length;
  while (wordEnd < end && (LowerAt(text, wordEnd, end, line.Mode) || text[wordEnd] == '\''))
    wordEnd += Unicode::DecodeAt(text, wordEnd, end, line.Mode).Length;
  if (wordEnd < end &&
      !(IsBlank(text[wordEnd]) || text[wordEnd] == ',' || text[wordEnd] == ';' ||
        ((IsEndMark(text[wordEnd])) && (wordEnd + 1 == end || IsBlank(text[wordEnd + 1])))))
    return false;
  const std::string_view word(text + at, wordEnd - at);
  const bool firstPerson = profile.FirstPerson.Holds(word);
  const bool period = text[mark] == '.';
  // A word of one letter only as a sentence starter after a period: «O»
  // and «A» open Portuguese sentences, «late.A new» as well.
  if (word.size() < 2 && !firstPerson && !(period && IsStarter(word))) return false;
  if (!period) return true;
  if (!firstPerson && !IsStarter(word)) return false;
  // The word before, in lower case: «ano.O», «informação.O».
  size_t letters = 0;
  const size_t before = LowerRunStart(text, start, mark, line.Mode, letters);
  if (letters < 2 || (before > start && !IsBlank(text[before - 1]))) return false;
  const std::string_view withPeriod(text + before, mark + 1 - before);
  return !ClassOf(withPeriod) && !profile.NumberedAbbreviations.Holds(withPeriod);
}

[[gnu::noinline]] TExtendedRules::TDecision TExtendedRules::DecideClause(const TLine& line,
                                                                         size_t mark) const {
  // The language writes the word behind its clause mark in lower case: a
  // sentence starter in capitals there opens a sentence, «… ao Sul; A
  // seca», as a name does not, «ao Sul; Lisboa e o Porto».
  const char* text = line.Text;
  const size_t end = line.End;
  TDecision d;
  d.At = mark + 1;
  if (d.At >= end || !IsBlank(text[d.At])) return d;
  d.Rule = TRule::ClauseMark;
  size_t next = d.At;
  while (next < end && IsBlank(text[next])) ++next;
  for (size_t o = 0; next < end && (o = line.Profile.OpenerAt(text, next, end)) != 0;) next += o;
  size_t wordEnd = next;
  while (wordEnd < end && !IsBlank(text[wordEnd])) ++wordEnd;
  // A starter that more words follow, «A seca», «Em 2004,», but not one
  // that ends the line.
  const bool more = wordEnd < end;
  while (wordEnd > next && (text[wordEnd - 1] == ',' || text[wordEnd - 1] == ':')) --wordEnd;
  d.Cut = more && UpperAt(text, next, end, line.Mode) &&
          IsStarter(std::string_view(text + next, wordEnd - next));
  return d;
}

TExtendedRules::TDecision TExtendedRules::Decide(const TLine& line, size_t start,
                                                 size_t mark) const {
  const char* text = line.Text;
  const size_t end = line.End;
  // In a language without blanks between sentences the common place is one
  // mark between two characters of its script, «了。她», decided as
  // DecideUnspaced would without reading the place twice.
  if (!line.Profile.BlankAfterMark && mark > start && mark + 1 < end &&
      static_cast<unsigned char>(text[mark - 1]) >= 0x80 &&
      static_cast<unsigned char>(text[mark + 1]) >= 0xC0 && IsEndMark(text[mark])) {
    const TLanguageProfile& p = line.Profile;
    const size_t next = mark + 1;
    if (p.ClosingQuotes.At(text, next, end) == 0 && p.ClosingBrackets.At(text, next, end) == 0 &&
        p.WideEndMarkAt(text, next, end) == 0 && !EllipsisCharAt(text, next, end)) {
      if (InsideQuotation(line, mark)) return {false, next, TRule::Continuation};
      return {true, next, text[mark] == '.' ? TRule::PlainWord : TRule::QuestionOrExclamation};
    }
  }
  // The common places, decided at once: one end mark, a closing quote or
  // none, a blank and a capital; after a period, behind a word of
  // lower-case letters that no list holds and that is no numeral: «sand.
  // The», «Stop! Go on.», «"at home." She». Every rule below would cut
  // there, but a speech tag after a quote («"Wait!" Ann cried.»), which
  // the general path decides with the rest.
  if (mark + 2 < end) {
    size_t after = mark + 1;
    bool quoted = false;
    if (text[after] != ' ')
      if (const size_t q = line.Profile.ClosingQuotes.At(text, after, end)) {
        after += q;
        quoted = true;
      }
    if (after + 1 < end && text[after] == ' ' && CapitalAt(text, after + 1, end, line.Mode) &&
        !(quoted && SpeechTagAt(line.Profile, text, after + 1, end))) {
      if (text[mark] == '!' || text[mark] == '?')
        return {true, after, TRule::QuestionOrExclamation};
      if (text[mark] == '.' && PlainWordBefore(text, start, mark))
        return {true, after, TRule::PlainWord};
    }
  }
  const TLanguageProfile& profile = line.Profile;
  TDecision d;
  TPlace place;
  if (!ReadPlace(line, mark, place)) {
    if (!profile.BlankAfterMark)
      if (const std::optional<TDecision> unspaced = DecideUnspaced(line, start, mark))
        return *unspaced;
    // The clause mark is no run of end marks: ReadPlace stops at it.
    if (text[mark] == line.Profile.ClauseMark && line.Profile.ClauseMark != 0)
      return DecideClause(line, mark);
    d.At = place.At; // «3.5», «U.S»: no place
    if (place.At < end && UpperAt(text, place.At, end, line.Mode) &&
        GluedStart(line, start, mark, place.At)) {
      d.Rule = text[mark] == '.' ? TRule::PlainWord : TRule::QuestionOrExclamation;
      d.Cut = true;
    }
    return d;
  }
  d.At = place.At;
  const size_t next = place.Next, opener = place.Opener;
  const bool question = place.Question, ellipsis = place.Ellipsis;
  const bool closed = place.Closed, closedQuote = place.ClosedQuote;
  // The next word itself, for the rules that look it up: «The,» is «The».
  const auto nextWord = [&] {
    size_t nextEnd = next;
    while (nextEnd < end && !IsBlank(text[nextEnd])) ++nextEnd;
    while (nextEnd > next && !(IsLetter(text[nextEnd - 1]) || IsDigit(text[nextEnd - 1]) ||
                               static_cast<unsigned char>(text[nextEnd - 1]) >= 0x80))
      --nextEnd;
    return std::string_view(text + next, nextEnd - next);
  };
  const char first = next < end ? text[next] : ' ';
  const Unicode::TClasses firstClasses =
      next < end ? Unicode::ClassesAt(text, next, end, line.Mode) : 0;
  const bool lower = (firstClasses & Unicode::Lower) != 0;
  const bool upper = (firstClasses & Unicode::Upper) != 0;
  const bool opens = upper || lower || IsDigit(first) ||
                     static_cast<unsigned char>(first) >= 0x80 || IsListSign(first);

  if ((closed && lower) || (closedQuote && upper && SpeechTagAt(profile, text, next, end))) {
    // A quotation or an aside that a lower-case word or a speech tag
    // follows is part of the sentence around it: «"Lunch!" she called.»,
    // «"Is it open?" I asked.», «(He had long planned to.) before
    // it closed».
    d.Rule = TRule::Continuation;
    return d;
  }
  if (closedQuote && opener < end && text[opener] == '(' && CitationAt(text, opener, end)) {
    // «"…enough." (Ruiz 40).»: the source that a quotation's sentence names
    // behind it, closed by the sentence's period.
    d.Rule = TRule::Citation;
    return d;
  }
  if (!lower && !profile.DialogueDashes.Marks().empty() &&
      DialogueDashAt(profile, line.Mode, text, next, end)) {
    // The narrator's words behind a line of dialogue: «¿Vienes?
    // —preguntó.», «Sim! -- disse ela.», «— Учил? — спросила она.».
    d.Rule = TRule::Continuation;
    return d;
  }
  if (question) {
    d.Rule = TRule::QuestionOrExclamation;
    d.Cut = opens && (!lower || line.IsCasual());
    return d;
  }
  if (ellipsis) {
    d.Rule = TRule::Ellipsis;
    const bool setOff = mark > start && IsBlank(text[mark - 1]);
    d.Cut = upper && !(setOff && profile.FirstPerson.Holds(nextWord()));
    return d;
  }
  // The word before the period, without its opening quotes and brackets.
  size_t word = Matchers::WordStart(text, start, mark);
  for (size_t o = 0; word < mark && (o = profile.OpenerAt(text, word, mark)) != 0;) word += o;
  if (static_cast<unsigned char>(text[word]) == 0xE2) word += BulletAt(text, word, mark); // «⁃9.»
  const std::string_view before(text + word, mark - word);
  const std::string_view withPeriod(text + word, mark + 1 - word);
  // A title written in the letters of a Roman numeral, French «MM.», is
  // the title.
  const bool numeral =
      IsNumber(before) || (IsRomanNumeral(before) && !profile.Titles.Holds(before));
  // A number or a single letter that opens the sentence, behind a bullet
  // or not, is a list item's mark: «1. Fill», «b. Sugar», «• 3. Plums».
  size_t opening = start;
  const bool oneLetter = IsOneLetter(before, line.Mode);
  if (numeral || oneLetter) {
    while (opening < mark && IsBlank(text[opening])) ++opening;
    if (const size_t b = BulletAt(text, opening, mark)) {
      opening += b;
      while (opening < mark && IsBlank(text[opening])) ++opening;
    }
    if (opening == word) {
      d.Rule = TRule::NumberedItem; // «IV. CONCLUSION» too
      return d;
    }
    // A colon opens a list of items in capitals as a sentence's start
    // does: «Menu: 1. Soup $5 2. Bread $2» (the next marker then
    // opens a sentence); «Bring: 1. gloves 2. rope» is one sentence. A
    // list opens at its first marker: «the score: 0. But» ends there.
    size_t colon = word;
    while (colon > start && IsBlank(text[colon - 1])) --colon;
    const bool firstMarker = before == "1" || before == "a" || before == "A";
    if (colon < word && colon > start && text[colon - 1] == ':' && !lower && firstMarker) {
      d.Rule = TRule::NumberedItem;
      d.Item = word;
      return d;
    }
  }
  if (numeral && profile.OrdinalPeriod && IsOrdinalFigure(before)) {
    // Where ordinals take a period, «am 3. Oktober», «im 19.
    // Jahrhundert», «Ludwig XIV. starb», «am 3. 10. 2020», only a
    // sentence starter opens a sentence after one, as after an initial;
    // a caption's label stays with its title.
    d.Rule = TRule::Number;
    d.Cut = IsStarter(nextWord()) && !IsCaptionLabel(profile, text, opening, word);
    return d;
  }
  if (numeral) {
    // «in 1998. Our», «in 2015. 40 boats», «8.2.5. for», «Bertil XII. was»;
    // a caption's label stays with its title: «Table 5. Rainfall by month».
    d.Rule = TRule::Number;
    d.Cut = !lower && !IsCaptionLabel(profile, text, opening, word);
    return d;
  }
  const bool oneCapital = IsOneCapital(before, line.Mode) ||
                          (MayBeCompoundInitial(before) && IsCompoundInitial(before, line.Mode));
  if (oneCapital && closed) {
    // No initial takes a closing quote or bracket: «(so was I.) Then».
    d.Rule = TRule::PlainWord;
    d.Cut = opens;
    return d;
  }
  if (oneCapital) {
    // A capital that a label names a thing by, «row C», «type A», is no
    // initial: a sentence may end with it. A caption keeps its title:
    // «Appendix D. Maps».
    // A title of one capital is no thing's letter: «le groupe M. Duval».
    if (LabelBefore(profile, text, start, word) && !profile.Titles.Holds(before)) {
      d.Rule = TRule::Number;
      d.Cut = !lower && opens && !IsCaptionLabel(profile, text, opening, word);
      return d;
    }
    // After an initial, a sentence starter opens the next sentence, but
    // no single capital: another initial, «K. L. Brandt», or a word of one
    // letter that opens a name as often as a sentence.
    // A title of one capital, «M. Dupont» in French, is no initial: no
    // sentence ends behind it.
    d.Rule = TRule::Initial;
    const std::string_view after = nextWord();
    d.Cut = after.size() > 1 &&
            (static_cast<unsigned char>(after[0]) < 0x80 || !IsOneLetter(after, line.Mode)) &&
            !profile.FirstPerson.Holds(after) && IsStarter(after) && !profile.Titles.Holds(before);
    return d;
  }
  // A counted abbreviation before a figure: «Sect. 4.2», «pp. 10», in any
  // letter case; before anything else the other rules decide.
  if (IsDigit(first) && profile.NumberedAbbreviations.Holds(withPeriod)) {
    d.Rule = TRule::Abbreviation;
    return d;
  }
  const std::optional<TClass> known = ClassOf(withPeriod);
  if (known || IsDottedLetters(before, line.Mode)) {
    const bool ends = !known || *known == TClass::Final;
    d.Rule = ends ? TRule::AbbreviationThatEnds : TRule::Abbreviation;
    const std::string_view after = nextWord();
    // «I» and a title open the next sentence, unless the abbreviation opens
    // its own («P.S. I was»), and a title unless it is still among the
    // sentence's first words: «By 7 a.m. Mr. Ozawa rang».
    if (ends) {
      const bool title = !IsStarter(after) && !profile.FirstPerson.Holds(after);
      d.Cut = (!title || profile.Titles.Holds(after)) &&
              MoreWordsThan(text, start, mark, title ? 3 : 1);
    }
    return d;
  }
  if (IsDigit(first) && profile.NumberedAbbreviations.Holds(withPeriod)) {
    d.Rule = TRule::Abbreviation;
    return d;
  }
  // Before a lower-case word a sentence ends after most words («here.
  // yep», as the web writes), but after one to three lower-case letters
  // only in a line written casually («him. is»): in edited prose such a
  // word that no list holds is a unit or a sum, «4 oz. of», «$7 mn.
  // according to».
  d.Rule = TRule::PlainWord;
  d.Cut = opens && (!lower || !IsShortLetters(before, line.Mode) || line.IsCasual());
  return d;
}

bool TExtendedRules::CitationAt(const char* text, size_t open, size_t end) {
  constexpr size_t Longest = 48;
  for (size_t i = open + 1; i < end && i <= open + Longest; ++i) {
    const char c = text[i];
    if (IsEndMark(c) || c == '(') return false;
    if (c == ')') {
      size_t after = i + 1;
      if (after < end && text[after] == ' ') ++after;
      return after < end && IsEndMark(text[after]) &&
             (after + 1 == end || IsBlank(text[after + 1]));
    }
  }
  return false;
}

void TExtendedRules::Cut(const char* text, size_t begin, size_t end, const TOffsets& marks,
                         TOffsets& cuts, bool wideForms, bool mailBytes, std::vector<TRule>* rules,
                         size_t* looked) const {
  const TLine line{*FProfile, FMode, text, begin, end};
  size_t start = begin, from = begin;
  auto cut = [&](size_t at, TRule rule) __attribute__((always_inline)) {
    cuts.Reserve(1);
    cuts.AddReserved(at);
    if (rules) rules->push_back(rule);
    start = at;
  };
  // ListItem: an inline list's next marker starts a sentence. A sentence
  // that opens with a marker looks for the next one on its line.
  std::optional<TextMarks::TItemMarker> item;
  std::optional<TextMarks::TItemSearch> items; // made when a sentence first opens with a marker
  auto nextItem = [&](const TextMarks::TItemMarker& marker) __attribute__((always_inline)) {
    if (!items) items.emplace(text, begin, end);
    return items->Next(marker.End, marker);
  };
  auto opensSentence = [&](size_t at) __attribute__((always_inline)) {
    while (at < end && IsBlank(text[at])) ++at;
    // Most sentences open with a word of two letters or more: no marker.
    if (at + 1 >= end || (IsLetter(text[at]) && (IsLetter(text[at + 1]) || text[at + 1] == '\'')))
      return;
    if (!(IsDigit(text[at]) || IsLetter(text[at]) || BulletAt(text, at, end))) return;
    if (const auto marker = ItemMarkerAt(text, at, end)) item = nextItem(*marker);
  };
  // The places without an end mark (MarklessRules.h): those a sentence's
  // opening makes, and the next of the others, which only a line whose
  // bytes allow one is searched for, or that an address's or a URL's
  // period inside a word makes.
  auto openingAt = [&](size_t at) __attribute__((always_inline)) {
    return Markless::MayOpenPhrase(text, at, end, *FProfile)
               ? Markless::AfterOpening(text, at, end, *FProfile)
               : Markless::TPlace{end, Markless::TKind::None};
  };
  Markless::TPlace opening = openingAt(begin);
  Markless::TPlace markless{end, Markless::TKind::None};
  Markless::TSearch search;
  auto findMarkless = [&]() __attribute__((always_inline)) {
    markless = mailBytes ? Markless::Next(search, text, start, from, end, *FProfile)
                         : Markless::TPlace{end, Markless::TKind::None};
  };
  findMarkless();
  // After a cut the search resumes at the place found before, not at the
  // cut, and a place that no start up to this one changes is not looked
  // at again: a line is searched once however many sentences it holds,
  // and a long run or URL at its end is not read again for each of them.
  auto refindMarkless = [&]() __attribute__((always_inline)) {
    if (!mailBytes) return;
    if (Markless::StampOpens(text, start, end)) {
      // The one place the new start can make before the one found.
      const Markless::TPlace stamp =
          Markless::OpeningStamp(search, text, start, from, end, *FProfile);
      if (stamp.Kind != Markless::TKind::None) {
        markless = stamp;
        return;
      }
      if (markless.Kind != Markless::TKind::None && markless.Word < from) {
        findMarkless();
        return;
      }
    }
    if (markless.Kind == Markless::TKind::None) return;
    if (start < markless.Holds && from <= markless.At) return;
    markless = Markless::Next(search, text, start, from, end, *FProfile, markless.Word);
  };
  // A sign-off's cut opens a sentence with its name (AfterName).
  auto marklessCut = [&](const Markless::TPlace& p, bool searched) {
    const bool signOff = p.Kind == Markless::TKind::SignOff;
    cut(p.At, RuleOf(p.Kind));
    from = p.At;
    opening = signOff ? Markless::AfterName(text, start, end, *FProfile) : openingAt(start);
    opensSentence(p.At);
    if (searched)
      findMarkless(); // behind the place: not yet searched
    else
      refindMarkless();
  };
  opensSentence(begin);
  // One walk over the places. Each source is at its next place: an inline
  // list's next marker, the sign-off or greeting the sentence opens with,
  // the next place without an end mark, and the next end mark or «…».
  // The earliest is taken; at one byte, in that order (each source asked
  // after the next overrides it on a tie).
  TEndMarkSource endMarks(text, begin, end, marks, wideForms, *FProfile);
  enum : int { Item, Opening, NoEndMark, EndMark };
  for (;;) {
    size_t next = endMarks.Next(from);
    int source = EndMark;
    const auto earlier = [&](size_t at, int s) {
      if (at <= next) {
        next = at;
        source = s;
      }
    };
    earlier(markless.At, NoEndMark);
    earlier(opening.At, Opening);
    if (item) earlier(item->At, Item);
    if (next >= end) break;
    if (source == Item) {
      const TextMarks::TItemMarker marker = *item;
      item.reset();
      if (marker.At > start) {
        cut(marker.At, TRule::ListItem);
        opening = openingAt(start);
        refindMarkless();
      }
      item = nextItem(marker);
    } else if (source != EndMark) {
      const bool openingFirst = source == Opening;
      const Markless::TPlace p = openingFirst ? opening : markless;
      if (openingFirst) opening = {end, Markless::TKind::None};
      if (p.At > start && p.At >= from) {
        marklessCut(p, !openingFirst);
      } else {
        from = std::max(from, p.At);
        if (!openingFirst) {
          from = std::max(from, p.At + 1);
          findMarkless();
        }
      }
    } else {
      const size_t place = next;
      // The line's last byte: whatever is decided there, no cut follows,
      // and every other source lies at the end.
      if (place + 1 == end && IsEndMark(text[place])) break;
      const TDecision d = Decide(line, start, place);
      from = std::max(d.At, place + 1);
      if (markless.At < from) findMarkless();
      if (d.Rule == TRule::None && place + 1 < end && text[place] == '.' &&
          !IsBlank(text[place + 1])) { // «bo@x.com», «www.x.org»
        const Markless::TPlace p =
            Markless::AddressAt(search, text, start, from, place, end, *FProfile);
        if (p.At < markless.At) markless = p;
      }
      if (opening.At < from) opening = {end, Markless::TKind::None};
      if (d.Item != 0 && !item)
        if (const auto marker = ItemMarkerAt(text, d.Item, end)) item = nextItem(*marker);
      if (!d.Cut || d.At >= end) continue;
      cut(d.At, d.Rule);
      opening = openingAt(start);
      opensSentence(d.At);
      refindMarkless();
    }
  }
  if (looked)
    *looked = search.Looked + line.Looked + endMarks.Looked + (items ? items->Looked() : 0);
}

bool TExtendedRules::CutsWithoutEndMark(TRule rule) {
  return rule == TRule::SignOff || rule == TRule::Stamp || rule == TRule::AddressOrUrl ||
         rule == TRule::Separator;
}

TExtendedRules::TRule TExtendedRules::RuleOf(Markless::TKind kind) {
  switch (kind) {
  case Markless::TKind::SignOff:
    return TRule::SignOff;
  case Markless::TKind::Stamp:
    return TRule::Stamp;
  case Markless::TKind::AddressOrUrl:
    return TRule::AddressOrUrl;
  case Markless::TKind::Separator:
    return TRule::Separator;
  case Markless::TKind::None:
    break;
  }
  return TRule::None;
}

std::string_view TExtendedRules::RuleName(TRule rule) {
  switch (rule) {
  case TRule::None:
    return "None";
  case TRule::Continuation:
    return "Continuation";
  case TRule::Citation:
    return "Citation";
  case TRule::QuestionOrExclamation:
    return "QuestionOrExclamation";
  case TRule::Ellipsis:
    return "Ellipsis";
  case TRule::NumberedItem:
    return "NumberedItem";
  case TRule::Number:
    return "Number";
  case TRule::Initial:
    return "Initial";
  case TRule::Abbreviation:
    return "Abbreviation";
  case TRule::AbbreviationThatEnds:
    return "AbbreviationThatEnds";
  case TRule::PlainWord:
    return "PlainWord";
  case TRule::ListItem:
    return "ListItem";
  case TRule::SignOff:
    return "SignOff";
  case TRule::Stamp:
    return "Stamp";
  case TRule::AddressOrUrl:
    return "AddressOrUrl";
  case TRule::Separator:
    return "Separator";
  case TRule::ClauseMark:
    return "ClauseMark";
  }
  return "None";
}
