#include "TestSupport.h"
#include "rules/ExtendedRules.h"
#include "rules/unSentenceSegment.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using TRule = TExtendedRules::TRule;

// Each row: a line, its sentences under the extended rules, and the rule
// that decides the line's first place (the first end marks that
// whitespace, or the line's end, follows).
struct TExtendedCase {
  const char* Name;
  std::string Line;
  Lines Sentences;
  TRule FirstRule;
};

const TExtendedCase ExtendedCases[] = {
    {"PeriodAfterTheFirstWord", "Stop. Go on.", {"Stop.", "Go on."}, TRule::PlainWord},
    {"QuestionBeforeLowerCase",
     "Where now? i have no idea.",
     {"Where now?", "i have no idea."},
     TRule::QuestionOrExclamation},
    {"QuestionBeforeAComma",
     "A tiny dog ( sweet? ) , and salsa.",
     {"A tiny dog ( sweet? ) , and salsa."},
     TRule::QuestionOrExclamation},
    {"EllipsisBeforeUpperCase",
     "We waited... Then it came.",
     {"We waited...", "Then it came."},
     TRule::Ellipsis},
    {"EllipsisBeforeLowerCase", "well... you know.", {"well... you know."}, TRule::Ellipsis},
    {"ClosingBracketStays",
     "[See note 3.] Then we left.",
     {"[ See note 3. ]", "Then we left."},
     TRule::Number},
    {"ClosingBracketAfterPeriodStays",
     "(See Figure 2). A cat.",
     {"( See Figure 2 ) .", "A cat."},
     TRule::PlainWord},
    {"ClosingQuoteStays",
     "He said \"Go.\" He went.",
     {"He said \"Go.\"", "He went."},
     TRule::PlainWord},
    {"FootnoteMarksStay",
     "It is known. [ 7 ] [ 8 ] Indeed it is.",
     {"It is known. [ 7 ] [ 8 ]", "Indeed it is."},
     TRule::PlainWord},
    {"NoteInBracketsStays",
     "It was here. [citation needed] Then gone.",
     {"It was here. [ citation needed ]", "Then gone."},
     TRule::PlainWord},
    {"NumberedItem",
     "1. Open the box. 2. Take it out.",
     {"1. Open the box.", "2. Take it out."},
     TRule::NumberedItem},
    {"NumberEndsASentence",
     "It was 2010. The year went by.",
     {"It was 2010.", "The year went by."},
     TRule::Number},
    {"NumberBeforeLowerCase",
     "Items 1. and 2. are here.",
     {"Items 1. and 2. are here."},
     TRule::Number},
    {"CountedNoun",
     "See No. 5 and Fig. 2 there.",
     {"See No. 5 and Fig. 2 there."},
     TRule::Abbreviation},
    {"Initial",
     "Bush nominated A. Noel Kramer.",
     {"Bush nominated A. Noel Kramer."},
     TRule::Initial},
    {"InitialBeforeAStarter",
     "It is in Appendix B. The rest follows.",
     {"It is in Appendix B.", "The rest follows."},
     TRule::Initial},
    {"Abbreviations",
     "Mr. and Mrs. Jones went to St. Louis. They liked it.",
     {"Mr. and Mrs. Jones went to St. Louis.", "They liked it."},
     TRule::Abbreviation},
    {"LearnedAbbreviation",
     "The case Wade vs. Jacobs went on.",
     {"The case Wade vs. Jacobs went on."},
     TRule::Abbreviation},
    {"AbbreviationThatEndsBeforeAStarter",
     "He works at Acme Inc. The firm is big.",
     {"He works at Acme Inc.", "The firm is big."},
     TRule::AbbreviationThatEnds},
    {"AbbreviationThatEndsBeforeAName",
     "Acme Inc. Texas said so.",
     {"Acme Inc. Texas said so."},
     TRule::AbbreviationThatEnds},
    {"DottedLetters",
     "Born in the U.K. We met there.",
     {"Born in the U.K.", "We met there."},
     TRule::AbbreviationThatEnds},
    {"FirstWordOfALine",
     "Yeah. Yes. Well, fine.",
     {"Yeah.", "Yes.", "Well, fine."},
     TRule::PlainWord},
    {"PlainWordBeforeLowerCase",
     "i used to have one. they are great dogs.",
     {"i used to have one.", "they are great dogs."},
     TRule::PlainWord},
    {"NoPlaceWithoutWhitespace",
     "It costs 3.5 dollars. Yes",
     {"It costs 3.5 dollars.", "Yes"},
     TRule::PlainWord},
    {"NotBeforePunctuation", "Keep going. : ) ok.", {"Keep going. : ) ok."}, TRule::PlainWord},
};

class ExtendedTest : public testing::TestWithParam<TExtendedCase> {};

TEST_P(ExtendedTest, CutsAsTheRuleSays) {
  const TExtendedCase& c = GetParam();
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "Mr.\nMrs.\nSt.\n");
  TSentenceSegment segmenter(dir / "abbrev.ini", TTextMode::Utf8);
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SegmentBytes(c.Line);
  EXPECT_EQ(segmenter.SentenceList().ToVector(), c.Sentences);

  CleanUp::TScratch scratch;
  const std::string cleaned(CleanUp::CleanLine(c.Line, TTextMode::Utf8, scratch));
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(ReadLineFile(dir / "abbrev.ini"));
  const TExtendedRules rules(std::move(list));
  TRule first = TRule::None;
  for (size_t mark = cleaned.find_first_of(".!?");
       mark != std::string::npos && first == TRule::None;
       mark = cleaned.find_first_of(".!?", mark + 1))
    first = rules.Decide(cleaned.data(), 0, cleaned.size(), mark).Rule;
  EXPECT_EQ(TExtendedRules::RuleName(first), TExtendedRules::RuleName(c.FirstRule));
}

INSTANTIATE_TEST_SUITE_P(Rules, ExtendedTest, testing::ValuesIn(ExtendedCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The default rules are untouched by the extended ones being there: the
// same lines give what the two passes give.
TEST(ExtendedRules, SwitchingBackGivesTheTwoPassesAgain) {
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "Mr.\n");
  TSentenceSegment segmenter(dir / "abbrev.ini", TTextMode::Utf8);
  const std::string text = "Hi. There. I saw Mr. Smith. He waved.\n";
  segmenter.SegmentBytes(text);
  const Lines specified = segmenter.SentenceList().ToVector();
  segmenter.ClearResults();
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SegmentBytes(text);
  EXPECT_EQ(segmenter.SentenceList().ToVector(),
            (Lines{"Hi.", "There.", "I saw Mr. Smith.", "He waved."}));
  segmenter.ClearResults();
  segmenter.SetRuleSet(TRuleSet::Specified);
  segmenter.SegmentBytes(text);
  EXPECT_EQ(segmenter.SentenceList().ToVector(), specified);
}

} // namespace
