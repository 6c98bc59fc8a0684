// Places where mail and web text ends a sentence with no end mark before
// it, for the extended rules (ExtendedRules.h), over the same cleaned
// lines. Each kind is a shape that running prose hardly ever takes, and
// each rule asks for more than the shape where prose could take it:
//
//   rule          cuts (| is a cut)                     never cuts
//   SignOff       «Thanks, | Anne»                     «Thanks, I will.»
//                 «Best regards, | Dale | Attached is»  «"Regards, Tom," he wrote»
//                 «Hi Mark, | I spoke with Jeff»        «He sent his regards, and left.»
//   Stamp         «Kay Mann | 09/20/2000 04:18 PM |     «on 3/2/2001 10:46 AM the
//                  Thanks for the note.»                  system failed»
//   AddressOrUrl  «< bo@x.com > | Sorry about that.»   «mail bo@x.com or call»
//                 «see http://x.org/a.htm | Beth has»   «at http://x.org/ for the rest»
//   Separator     «Mike | ===== | NOTE: The»            «Lady ---- was there»
//                 «call _______ | No, I will not»
//
// What they know was learnt from the treebanks' training text
// (bench/accuracy/markless.py): the sign-offs and greetings that open
// mail, and the shapes of the stamps mail programs write above a quoted
// message.
#pragma once

#include "rules/AbbrevList.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Markless {

enum class TKind : unsigned char { None, SignOff, Stamp, AddressOrUrl, Separator };

// A place, At being where the sentence before it ends; Kind None when
// there is none, and At then the line's end.
struct TPlace {
  size_t At = 0;
  TKind Kind = TKind::None;
  size_t Word = 0; // the word that made it, for Next's scanFrom
};

// The first place after from (a place at from itself, before the first
// byte of a word, counts) in the cleaned line text[.., end), whose
// current sentence opened at start (start <= from): stamps, addresses and
// URLs with a '/' or an '@', attachments, and separator runs. Each needs
// a '/' (a stamp's date, the URL), an '_', '<' '=' '>', or "---" (the
// Mail class of ByteClasses.h): the extended rules search only lines
// whose bytes have one. (An address or a URL is found at its periods
// too: AddressAt.)
// starters are the words that open sentences.
//
// The search starts at scanFrom when that is before from: a place found
// for an earlier start is looked at again from its Word once the
// sentence has opened later. That is all a later start can change:
// nothing it rules out before that word becomes a place, but for a stamp
// that now opens its sentence (StampOpens).
TPlace Next(const char* text, size_t start, size_t from, size_t end, const TAbbrevList& starters,
            size_t scanFrom = SIZE_MAX);

// Whether a stamp's date opens the sentence at start, which may make a
// place of it that the search for an earlier start passed over.
bool StampOpens(const char* text, size_t start, size_t end);

// The sign-off or greeting that the sentence at start opens with, «Thanks,
// Anne», «Hi Mark, I», and that a name or a new sentence follows: the
// place behind its comma (or dash); none when the sentence opens otherwise.
// starters are the words that open sentences: a name is none of them.
TPlace AfterOpening(const char* text, size_t start, size_t end, const TAbbrevList& starters);

// A sentence's first three bytes as one of 27 * 27 * 27 keys: a to z (the
// first in either case), and 26 for anything else.
constexpr size_t PhraseKey(char a, char b, char c) {
  const auto symbol = [](char x) { return x >= 'a' && x <= 'z' ? size_t(x - 'a') : size_t(26); };
  const char first = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
  return (symbol(first) * 27 + symbol(b)) * 27 + symbol(c);
}
inline constexpr size_t PhraseKeyWords = (27 * 27 * 27 + 63) / 64;
// The keys of the first words of the sign-offs and greetings.
extern const std::array<uint64_t, PhraseKeyWords> PhraseKeys;

// Whether the sentence at start may open with a sign-off or a greeting:
// the cheap test AfterOpening begins with, which «The», «He» and nearly
// every other sentence fails.
inline bool MayOpenPhrase(const char* text, size_t start, size_t end) {
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  if (end - start < 3) return false;
  const size_t key = PhraseKey(text[start], text[start + 1], text[start + 2]);
  return (PhraseKeys[key / 64] >> (key % 64) & 1) != 0;
}

// The sentence at start follows a sign-off's cut: the place behind the
// name it opens with, when a sentence follows the name: «Sharon | Thought
// you might like to know.»
TPlace AfterName(const char* text, size_t start, size_t end, const TAbbrevList& starters);

// The place that the word around text[at], a period inside it, makes when
// it is an address or a URL, «bo@x.com», «www.x.org»: Next does not look
// at periods (most end sentences), so the extended rules ask at each
// period inside a word instead, in every line.
TPlace AddressAt(const char* text, size_t start, size_t from, size_t at, size_t end,
                 const TAbbrevList& starters);

} // namespace Markless
