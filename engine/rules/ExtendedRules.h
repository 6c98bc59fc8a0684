// The extended rules: an opt-in set of cut rules, more accurate than the
// two passes, over the same cleaned lines. Every place after a run of end
// marks (. ! ? and the ellipsis in every form: ... . . . …, and closing
// quotes, brackets and a footnote mark after them) that whitespace follows
// is a possible cut; each rule below decides one kind of place, and the
// first that applies decides. The rules look at the word before the marks,
// the word after the whitespace, and at the line only where those two
// cannot tell. Inline lists cut before their markers, marks or none.
//
//   rule                  cuts?                   example (| is a cut)
//   ClosingMarks          closing quotes and      «(See page 9.) | Next»
//                         brackets stay before    «"Sit." | He sat.»
//                         the cut; with spaced    «fini. » | Puis»
//                         marks, behind a blank
//                         too (no-break or not)
//   FootnoteMark          «[ 12 ]» stays before   «harvest. [ 14 ] | Still»
//                         (a bare figure, where   «genossen. | 7 Tage»
//                         the profile writes
//                         nouns with capitals,
//                         counts a noun)
//   Continuation          never before lower      «"Lunch!" she called.»
//                         case after a closing    «shop (He had planned to.)
//                         quote or bracket, or     before it closed»
//                         a dialogue dash and     «¿Vienes? —preguntó.»
//                         lower case              «— Учил? — спросила она.»
//   Citation              never between a quote   «"… enough." (Ruiz 40).»
//                         and the source named
//                         behind it
//   QuestionOrExclamation after ! ?; before lower «Wait! | Sit down.»
//                         case only in a line     «the Bazoom! stand»
//                         written casually        «any news? | cheers»
//   Ellipsis              before a capital, not   «... | Then rain.»
//                         «I» after a set-off     «So ... I guess . . .
//                         one, never in [...]      not today.»
//   NumberedItem          a number or letter      «1. Fill the jar.»
//                         opening a sentence is   «a. Salt | b. Sugar»
//                         a list mark
//   ListItem              before the next marker  «1. Sweep the porch |
//                         of a list a sentence     2. Wash the steps»
//                         opened with             «• 3. Plums | • 4. Figs»
//   Number                after a number, an      «in 1998. | Our» «No. 8»
//                         ordinal («13º») or a    «8.2.5. for details»
//                         Roman numeral, before   «Bertil XII. had land»
//                         an upper-case start;    «no 13º. lugar»
//                         after an ordinal, where «am 3. Oktober»
//                         the profile writes them «im Jahr 1998. | Die»
//                         with a period, before   «nur 14. | Die»
//                         a sentence starter
//   Initial               no cut after one        «J. Rosa Vidal»
//                         capital («J.-P.» too),  «M. Le Goff» (a title)
//                         but before a
//                         sentence starter; never
//                         after a title of one
//   Abbreviation          never after one that    «Mr. and Mrs. Okafor»
//                         does not end sentences «Pruitt v. Lomax»
//   AbbreviationThatEnds  after «Co.», «st.»,     «Tolva Inc. | The firm»
//                         «U.K.», «P.M.» only      «Tolva Inc. said»
//                         before a sentence       «at 7 P.M. | Dr. Oduya»
//                         starter or a title
//   PlainWord             after any other word,   «Sure. | Fine.»
//                         lower case or not       «two. | we were»
//   ClauseMark            after the profile's     «al sur; | Las islas»
//                         clause mark («;»), only «al sur; Lisboa y»
//                         before a sentence
//                         starter; none in English
//
// Mail and web text also ends sentences with no end mark: after a
// sign-off or a greeting, around a mail stamp, after an address or a URL,
// around a separator line (SignOff, Stamp, AddressOrUrl, Separator: see
// MarklessRules.h); Cut visits those places in order with the others.
//
// Languages that write no blank between sentences (Chinese, Japanese:
// the profile's blank-after-mark is no) also end one where a character
// follows the marks and what closes behind them: «他来了。|她走了。», but
// not inside a quotation that closes further on, nor before what goes on
// with the sentence after a quotation («「…。」と言った»), nor at a period
// of the Latin alphabet («3.5», «p.m.»): DecideUnspaced.
//
// Every word the rules look up comes from the language's profile
// (LanguageProfile.h): abbreviations by kind, titles, starters, speech
// verbs, casual words, sign-offs; the user's list adds abbreviations.
// Some of the profile's lists are learned from treebank training text
// (bench/accuracy/learn_lists.py).
#pragma once

#include "base/TextMode.h"
#include "formats/Offsets.h"
#include "rules/AbbrevList.h"
#include "rules/LanguageProfile.h"
#include "rules/MarklessRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Which rule set a segmenter cuts by.
enum class TRuleSet {
  Specified, // the two passes
  Extended,  // the rules above
};

class TExtendedRules {
 public:
  // The rules for the language profile's language (English when none is
  // given), with the user's abbreviations besides the profile's. The
  // user's list and the profile are shared, not copied: a list of
  // millions of entries costs its memory once. Throws
  // std::invalid_argument for a null profile. The text mode says how the
  // characters of the lines are read (base/Unicode.h).
  explicit TExtendedRules(
      std::shared_ptr<const TAbbrevList> userList,
      std::shared_ptr<const TLanguageProfile> profile = TLanguageProfile::BuiltIn("en"),
      TTextMode mode = TTextMode::Utf8);

  // Rules that know no language and no list: cheap, for a segmenter that
  // has not chosen them yet.
  TExtendedRules();

  const TLanguageProfile& Profile() const { return *FProfile; }

  // The rule that decided a place, for explaining cuts.
  enum class TRule {
    None, // no place: no whitespace after the marks
    Continuation,
    Citation,
    QuestionOrExclamation,
    Ellipsis,
    NumberedItem,
    Number,
    Initial,
    Abbreviation,
    AbbreviationThatEnds,
    PlainWord,
    ListItem, // an inline list's next marker
    // Places with no end mark (MarklessRules.h).
    SignOff,
    Stamp,
    AddressOrUrl,
    Separator,
    // A sentence starter in capitals behind the profile's clause mark, «;».
    ClauseMark,
  };
  struct TDecision {
    bool Cut = false;
    size_t At = 0; // where the sentence would end: behind the marks, closers and footnote
    TRule Rule = TRule::None;
    size_t Item = 0; // a list's first marker after a colon, where its search starts
  };

  // The place whose marks (. ! ? or «…») start at mark, in the cleaned line
  // text[start, end), where the current sentence begins at start.
  TDecision Decide(const char* text, size_t start, size_t end, size_t mark) const;

  // Appends the ends of the sentences of the cleaned, trimmed line
  // text[begin, end) to cuts, given the places of its marks (. ! ?),
  // ascending; the last sentence ends at end, which is not appended.
  // Without wideForms the line holds no «…» (it is no UTF-8, or holds no
  // byte above 7F), and is not searched for one; without mailBytes it
  // holds none of the bytes a stamp, an address, a URL or a separator run
  // needs (Markless::Next), and is not searched for them; the periods
  // inside its words are still looked at for addresses and URLs. When
  // rules is given, the rule of each cut is appended to it; when looked
  // is, it is set to the bytes the searches of the line went over (places
  // with no end mark, «…», the next item of a list, quotes, casual
  // writing), which a line's length bounds, times a few, however many
  // sentences it holds.
  void Cut(const char* text, size_t begin, size_t end, const TOffsets& marks, TOffsets& cuts,
           bool wideForms = true, bool mailBytes = true, std::vector<TRule>* rules = nullptr,
           size_t* looked = nullptr) const;

  static std::string_view RuleName(TRule rule);
  // Whether the rule cuts where no end mark is (MarklessRules.h).
  static bool CutsWithoutEndMark(TRule rule);

 private:
  enum class TClass : unsigned char { Inner, Final };
  std::shared_ptr<const TAbbrevList> FUser;
  TAbbrevList FUserTrimmed; // the user's entries that had trailing blanks, without them
  std::shared_ptr<const TLanguageProfile> FProfile;
  TTextMode FMode = TTextMode::Utf8;
  // By first byte, bit (length mod 64) is set when an abbreviation of
  // any list ClassOf asks (the user's, the profile's) has that length.
  std::array<uint64_t, 256> FMayBeAbbreviation{};
  bool MayBeAbbreviation(std::string_view withPeriod) const {
    return (FMayBeAbbreviation[static_cast<unsigned char>(withPeriod[0])] >>
                (withPeriod.size() % 64) &
            1) != 0;
  }

  struct TLine;
  TDecision Decide(const TLine& line, size_t start, size_t mark) const;
  // What a place is made of: the marks and what closes behind them, and
  // the next word.
  struct TPlace {
    size_t At = 0;     // behind the marks, closers and footnotes
    size_t Next = 0;   // the next word, behind blanks and openers
    size_t Opener = 0; // its first opener, or Next
    bool Question = false, Ellipsis = false, Closed = false, ClosedQuote = false;
  };
  // Reads the place whose marks start at mark in the line; false when
  // something other than whitespace follows them.
  static bool ReadPlace(const TLine& line, size_t mark, TPlace& p);
  // Whether text[open] opens a short note in brackets that the sentence's
  // end mark follows: «(Ruiz 40).», «( Ruiz 40 ) .».
  static bool CitationAt(const char* text, size_t open, size_t end);

  // Whether the word before the period at mark is two or more lower-case
  // letters, of any script, that no list holds and no numeral: a period
  // after it ends a sentence before a capital.
  bool PlainWordBefore(const char* text, size_t start, size_t mark) const;
  // Whether a sentence opens at text[at], right behind the marks at mark
  // with no blank between.
  bool GluedStart(const TLine& line, size_t start, size_t mark, size_t at) const;
  // A place in a language written without blanks between sentences
  // (LanguageProfile::BlankAfterMark off) where a character follows the
  // marks and what closes behind them: cut there, unless a quotation goes
  // on, or the marks are an alphabet's period («3.5»), which the general
  // rules decide (nothing returned, as for a blank after the marks).
  std::optional<TDecision> DecideUnspaced(const TLine& line, size_t start, size_t mark) const;
  // Whether the word of the alphabet before the period at mark, set off
  // from what is before it, is a word no list holds: «Klaus.».
  bool WordEndsSentence(const char* text, size_t start, size_t mark) const;
  // Whether the mark lies inside a quotation opened before it on the line
  // that closes further on.
  static bool InsideQuotation(const TLine& line, size_t mark);
  // The place of the profile's clause mark at mark: a cut behind it when
  // whitespace and a sentence starter follow, «… ao Sul; A seca».
  TDecision DecideClause(const TLine& line, size_t mark) const;
  static TRule RuleOf(Markless::TKind kind);
  std::optional<TClass> ClassOf(std::string_view withPeriod) const;
  bool IsStarter(std::string_view word) const;
};
