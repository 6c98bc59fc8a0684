// The extended rules: an opt-in set of cut rules, more accurate than the
// two passes, over the same cleaned lines. Every place after a run of end
// marks (. ! ?, and closing quotes, brackets and a footnote mark after
// them) that whitespace follows is a possible cut; each rule below decides
// one kind of place, and the first that applies decides. The rules only
// look at the word before the marks and the word after the whitespace.
//
//   rule                  cuts?                   example (| is a cut)
//   QuestionOrExclamation after ! ? unless        «Stop! | Go on.»
//                         lower case follows      «Wait! and then»
//   Ellipsis              after ... only before   «... | The end.»
//                         a sentence starter      «well... You know»
//   ClosingMarks          closing quotes and      «(See note 3.) | Then»
//                         brackets stay before    «"Go." | He went.»
//                         the cut
//   FootnoteMark          «[ 12 ]» stays before   «research. [ 12 ] | Indeed»
//   NumberedItem          a number opening a      «1. Open the box.»
//                         sentence is a list mark
//   Number                after a number, before  «in 2010. | The» «No. 5»
//                         an upper-case start
//   Initial               no cut after one        «A. Noel Kramer»
//                         capital, but before a
//                         sentence starter
//   Abbreviation          never after one that    «Mr. and Mrs. Jones»
//                         does not end sentences «Wade v. Jacobs»
//   AbbreviationThatEnds  after «Co.», «Inc.»,    «Acme Inc. | The firm»
//                         «U.S.», «etc.» only      «Acme Inc. said»
//                         before a starter
//   PlainWord             after any other word,   «Yeah. | Yes.»
//                         lower case or not       «one. | they are»
//
// Abbreviations come from the user's list, the learned list and a few
// built in; starters and the learned abbreviations are learned from
// treebank training text (bench/accuracy/learn_lists.py).
#pragma once

#include "formats/Offsets.h"
#include "rules/AbbrevList.h"

#include <cstddef>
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
  // The rules with the user's abbreviations added to the learned ones. The
  // user's list is shared, not copied: a list of millions of entries costs
  // its memory once.
  explicit TExtendedRules(std::shared_ptr<const TAbbrevList> userList);

  // The rule that decided a place, for explaining cuts.
  enum class TRule {
    None, // no place: no whitespace after the marks
    QuestionOrExclamation,
    Ellipsis,
    NumberedItem,
    Number,
    Initial,
    Abbreviation,
    AbbreviationThatEnds,
    PlainWord,
  };
  struct TDecision {
    bool Cut = false;
    size_t At = 0; // where the sentence would end: behind the marks, closers and footnote
    TRule Rule = TRule::None;
  };

  // The place whose marks start at mark, in the cleaned line
  // text[start, end), where the current sentence begins at start.
  TDecision Decide(const char* text, size_t start, size_t end, size_t mark) const;

  // Appends the ends of the sentences of the cleaned, trimmed line
  // text[begin, end) to cuts, given the places of its marks (. ! ?),
  // ascending; the last sentence ends at end, which is not appended.
  void Cut(const char* text, size_t begin, size_t end, const TOffsets& marks, TOffsets& cuts) const;

  static std::string_view RuleName(TRule rule);

 private:
  enum class TClass : unsigned char { Inner, Final };
  // Looked up as the splitter looks up the user's list: most words are
  // turned away by their first byte and length alone. The learned list and
  // the abbreviations that end sentences have a class each; an entry of
  // the user's that ends in a period (trailing blanks aside) and that they
  // do not know is an inner one.
  TAbbrevList FAbbreviations;
  std::vector<TClass> FClasses; // by entry
  std::shared_ptr<const TAbbrevList> FUser;
  TAbbrevList FUserTrimmed; // the user's entries that had trailing blanks, without them
  TAbbrevList FStarters;

  std::optional<TClass> ClassOf(std::string_view withPeriod) const;
  bool IsStarter(std::string_view word) const;
};
