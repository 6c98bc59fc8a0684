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

#include <cstddef>

namespace Markless {

enum class TKind : unsigned char { None, SignOff, Stamp, AddressOrUrl, Separator };

// A place, At being where the sentence before it ends; Kind None when
// there is none, and At then the line's end.
struct TPlace {
  size_t At = 0;
  TKind Kind = TKind::None;
};

// The first place after from (a place at from itself, before the first
// byte of a word, counts) in the cleaned line text[.., end), whose
// current sentence opened at start (start <= from): stamps, addresses and
// URLs, and separator runs. Each needs a '/' (a stamp's date, most URLs),
// an '_', a byte the clean-up acts on (the '<' '>' around an address, the
// '=' and "---" of a run), or a period inside a word (an address, a URL);
// the extended rules search only lines whose bytes have one of these.
// starters are the words that open sentences.
TPlace Next(const char* text, size_t start, size_t from, size_t end, const TAbbrevList& starters);

// The sign-off or greeting that the sentence at start opens with, «Thanks,
// Anne», «Hi Mark, I», and that a name or a new sentence follows: the
// place behind its comma (or dash); none when the sentence opens otherwise.
// starters are the words that open sentences: a name is none of them.
TPlace AfterOpening(const char* text, size_t start, size_t end, const TAbbrevList& starters);

// The sentence at start follows a sign-off's cut: the place behind the
// name it opens with, when a sentence follows the name: «Sharon | Thought
// you might like to know.»
TPlace AfterName(const char* text, size_t start, size_t end, const TAbbrevList& starters);

// Whether the word around text[at] (a period inside it) is a mail address
// or a URL: «bo@x.com», «www.x.org». The extended rules ask at each period
// inside a word of a line that the cheap test did not let through.
bool InAddress(const char* text, size_t begin, size_t at, size_t end);

} // namespace Markless
