// Places where mail and web text ends a sentence with no end mark before
// it, for the extended rules (ExtendedRules.h), over the same cleaned
// lines. Each kind is a shape that running prose hardly ever takes, and
// each rule asks for more than the shape where prose could take it:
//
//   rule          cuts (| is a cut)                    never cuts
//   SignOff       «Thanks, | Priya»                    «Thanks, I will send it.»
//                 «Best regards, | Owen Hartley»       «"Thanks, Ivo," she said.»
//                 «Thanks, | Greta | I agree.»         «She sent her regards, and hung up.»
//                 «Regards | Tamsin» (the line's end)  «Thank you, Mr. Mayor»
//                 «Hi Tomas, | I spoke with Rhea.»     «Hi Tomas, is it done?»
//   Stamp         «Lena Voss | 11/07/2003 02:35 PM |   «on 5/9/2004 08:12 AM the
//                  Thanks for the map.»                  pump stopped»
//   AddressOrUrl  «< bo@x.com > | Please write back.»  «mail bo@x.com or call»
//                 «see http://x.org/a.htm | Please»    «at http://x.org/ for the list»
//                 «< < File: a.xls > > | Please»       «bo@x.com Fenwick College»
//   Separator     «Nils | = = = = = = = = = = | NOTE»  «from -------- in June»
//                                                      «sign _______ Date»
//
// What they know was learnt from the treebanks' training text
// (bench/accuracy/markless.py): the sign-offs and greetings that open
// mail, and the shapes of the stamps mail programs write above a quoted
// message.
#pragma once

#include "rules/LanguageProfile.h"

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
  // For a place Next found: Next finds it again, and nothing before it,
  // for a sentence that opens before Holds, as long as from has not
  // passed At (0: not known, as for AddressAt's).
  size_t Holds = 0;
};

// What the searches of one line keep between calls, so that the line is
// looked at a bounded number of times however many sentences it holds:
// the last «< <» (an attachment's opening) found, the last word AddressAt
// looked at, and how many bytes the searches went over. A line takes a
// new one.
struct TSearch {
  size_t Looked = 0; // bytes the searches went over, for tests to hold to the line's length
  // No «< <» lies in text[AnglesFrom, AnglesTo); the first behind it is
  // at Angles (SIZE_MAX: not searched yet).
  size_t AnglesFrom = 0, AnglesTo = 0, Angles = SIZE_MAX;
  // The word text[AddressWord, AddressEnd) AddressAt looked at last, and
  // the place it makes before from is weighed.
  size_t AddressWord = 0, AddressEnd = 0;
  TPlace Address;
};

// The first place after from (a place at from itself, before the first
// byte of a word, counts) in the cleaned line text[.., end), whose
// current sentence opened at start (start <= from): stamps, addresses and
// URLs with a '/' or an '@', attachments, and separator runs. Each needs
// a '/' (a stamp's date, the URL), an '_', '<' '=' '>', or "---" (the
// Mail class of ByteClasses.h, MailBytes): the extended rules search only lines
// whose bytes have one. (An address or a URL is found at its periods
// too: AddressAt.)
// profile is the language's. search is the line's, and
// start and from never move back between calls on it.
//
// Given scanFrom, the Word of the place a search for an earlier start or
// from found, the search starts there, not at from: a later start rules
// out, before that word, only what was no place already, but for a stamp
// that now opens its sentence (StampOpens, OpeningStamp).
TPlace Next(TSearch& search, const char* text, size_t start, size_t from, size_t end,
            const TLanguageProfile& profile, size_t scanFrom = SIZE_MAX);

// The place the stamp whose date opens the sentence at start makes
// (StampOpens), when from has not passed the date: what Next would find
// there, the one place a later start can make before an earlier search's.
TPlace OpeningStamp(TSearch& search, const char* text, size_t start, size_t from, size_t end,
                    const TLanguageProfile& profile);

// Whether text[0, size) holds a byte Next needs: one of MailBytes or
// "---", the Mail class of ByteClasses.h. For a line the
// clean-up has changed (a full-width «／» becomes '/'); other lines are
// told by the byte scan's Mail flag.
bool MayHoldPlaces(const char* text, size_t size);

// Whether a stamp's date opens the sentence at start, which may make a
// place of it that the search for an earlier start passed over.
bool StampOpens(const char* text, size_t start, size_t end);

// The sign-off or greeting that the sentence at start opens with, «Thanks,
// Priya», «Hi Tomas, I», and that a name or a new sentence follows: the
// place behind its comma (or dash); none when the sentence opens otherwise.
// A name is none of the profile's starters.
TPlace AfterOpening(const char* text, size_t start, size_t end, const TLanguageProfile& profile);

// Whether the sentence at start may open with a sign-off or a greeting:
// the cheap test AfterOpening begins with, which «The», «He» and nearly
// every other sentence fails at its first or second byte.
[[gnu::always_inline]] inline bool MayOpenPhrase(const char* text, size_t start, size_t end,
                                                 const TLanguageProfile& profile) {
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  if (end - start < 3) return false;
  return profile.MayOpenPhrase(static_cast<unsigned char>(text[start]),
                               static_cast<unsigned char>(text[start + 1]),
                               static_cast<unsigned char>(text[start + 2]));
}

// The sentence at start follows a sign-off's cut: the place behind the
// name it opens with, when a sentence follows the name: «Greta | Sending
// the notes again.»
TPlace AfterName(const char* text, size_t start, size_t end, const TLanguageProfile& profile);

// The place that the word around text[at], a period inside it, makes when
// it is an address or a URL, «bo@x.com», «www.x.org»: Next does not look
// at periods (most end sentences), so the extended rules ask at each
// period inside a word instead, in every line, in order: a word with many
// periods is looked at once.
TPlace AddressAt(TSearch& search, const char* text, size_t start, size_t from, size_t at,
                 size_t end, const TLanguageProfile& profile);

} // namespace Markless
