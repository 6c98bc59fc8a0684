#include "TestSupport.h"
#include "rules/ExtendedRules.h"
#include "rules/TextMarks.h"
#include "rules/unSentenceSegment.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using TRule = TExtendedRules::TRule;

// Each row: a line, its sentences under the extended rules, and the rule
// that decides the line's first place (the first end marks, or «…», that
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
    {"PronounIBeforeAClosingBracket",
     "We left (so did I.) Then it rained.",
     {"We left ( so did I. )", "Then it rained."},
     TRule::PlainWord},
    {"SignsThatOpenALine",
     "Prices rose sharply. $44m was spent.",
     {"Prices rose sharply.", "$44m was spent."},
     TRule::PlainWord},
    {"FileNameIsNoAbbreviation",
     "The file is report.pdf. Open it.",
     {"The file is report.pdf.", "Open it."},
     TRule::PlainWord},

    // Dialogue and asides.
    {"SpeechTagAfterAnExclamation",
     "\"Home!\" he cried.",
     {"\"Home!\" he cried."},
     TRule::Continuation},
    {"SpeechTagWithAName",
     "\"Are you here?\" I asked. \"No,\" Pete said.",
     {"\"Are you here?\" I asked.", "\"No,\" Pete said."},
     TRule::Continuation},
    {"QuoteBeforeASentenceOfReport",
     "\"We tried.\" Lee told the board so.",
     {"\"We tried.\"", "Lee told the board so."},
     TRule::PlainWord},
    {"SentenceInParenthesesInsideAnother",
     "She studied law (She had always wanted to.) before she moved abroad.",
     {"She studied law ( She had always wanted to. ) before she moved abroad."},
     TRule::Continuation},
    {"CitationAfterAQuotation",
     "\"It was clear.\" (Lee 12).",
     {"\"It was clear.\" ( Lee 12 ) ."},
     TRule::Citation},

    // ! and ?.
    {"ExclamationInAName",
     "The show was taped at the Jeopardy! studio in Culver City.",
     {"The show was taped at the Jeopardy! studio in Culver City."},
     TRule::QuestionOrExclamation},
    {"ExclamationBeforeLowerCaseInProse",
     "Ah! my dear fellow, you are late.",
     {"Ah! my dear fellow, you are late."},
     TRule::QuestionOrExclamation},
    {"ExclamationBeforeLowerCaseInCasualText",
     "Great place!! the staff is friendly.",
     {"Great place!!", "the staff is friendly."},
     TRule::QuestionOrExclamation},

    // Ellipses.
    {"SpacedEllipsisMidSentence",
     "He paused . . . and then went on.",
     {"He paused . . . and then went on."},
     TRule::Ellipsis},
    {"EllipsisCharacter",
     "He stopped… Then he ran.",
     {"He stopped…", "Then he ran."},
     TRule::Ellipsis},
    {"SetOffEllipsisBeforeI", "Well ... I think so.", {"Well ... I think so."}, TRule::Ellipsis},
    {"PeriodAndSpacedEllipsis",
     "It was over. . . . The next day began.",
     {"It was over. . . .", "The next day began."},
     TRule::Ellipsis},
    {"EllipsisInBracketsMidSentence",
     "The results [...] were clear.",
     {"The results [ ... ] were clear."},
     TRule::Continuation},

    // Inline lists.
    {"InlineNumberedList",
     "1. Preheat the oven 2. Mix the flour",
     {"1. Preheat the oven", "2. Mix the flour"},
     TRule::NumberedItem},
    {"InlineListWithBrackets",
     "1.) Buy milk 2.) Call Sam",
     {"1. ) Buy milk", "2. ) Call Sam"},
     TRule::NumberedItem},
    {"LetteredList",
     "a. Red b. Green c. Blue",
     {"a. Red", "b. Green", "c. Blue"},
     TRule::NumberedItem},
    {"BulletedNumberedList",
     "• 3. Apples • 4. Pears",
     {"• 3. Apples", "• 4. Pears"},
     TRule::NumberedItem},
    {"BulletsAlone", "• Apples • Pears", {"• Apples", "• Pears"}, TRule::None},
    {"ListWithoutPeriods",
     "1) The first item 2) The second item",
     {"1 ) The first item", "2 ) The second item"},
     TRule::None},
    {"NumbersInsideASentenceAreNoList",
     "You need: 1. flour 2. sugar",
     {"You need: 1. flour 2. sugar"},
     TRule::Number},

    // Numbers.
    {"NumberWithSeveralPeriods",
     "See N°. 12.4.7. for details.",
     {"See N°. 12.4.7. for details."},
     TRule::Abbreviation},
    {"NumberBeforeADigit",
     "It rose in 2003. 68 days later it fell.",
     {"It rose in 2003.", "68 days later it fell."},
     TRule::Number},
    {"RomanNumeral", "Louis XI. had aims.", {"Louis XI. had aims."}, TRule::Number},
    {"RomanNumeralHeading", "IV. CONCLUSION", {"IV. CONCLUSION"}, TRule::NumberedItem},
    {"CaptionLabel", "Table 2. Results by year", {"Table 2. Results by year"}, TRule::Number},
    {"NoteNumberStaysBehind",
     "It is protected by rights. 4 Even so, it fails.",
     {"It is protected by rights. 4", "Even so, it fails."},
     TRule::PlainWord},

    // Abbreviations that end sentences or open them.
    {"LowerCaseAbbreviationThatEnds",
     "Tom and co. arrived late.",
     {"Tom and co. arrived late."},
     TRule::AbbreviationThatEnds},
    {"ListedDottedCapitalsEnd",
     "He moved to the U.K. Then he left.",
     {"He moved to the U.K.", "Then he left."},
     TRule::AbbreviationThatEnds},
    {"TitleAfterAnAbbreviationThatEnds",
     "The talk ends at 5 P.M. Dr. Ray leads it.",
     {"The talk ends at 5 P.M.", "Dr. Ray leads it."},
     TRule::AbbreviationThatEnds},
    {"TitleEarlyInTheSentence",
     "At 5 a.m. Mr. Smith went to the bank.",
     {"At 5 a.m. Mr. Smith went to the bank."},
     TRule::AbbreviationThatEnds},
    {"AbbreviationOpeningItsSentence",
     "P.S. I am moving.",
     {"P.S. I am moving."},
     TRule::AbbreviationThatEnds},
    {"LegalCitation",
     "See Brown v. Board of Educ., 347 U.S. 483 (1954).",
     {"See Brown v. Board of Educ., 347 U.S. 483 ( 1954 ) ."},
     TRule::Abbreviation},
};

// The sentences of a line under the extended rules, by the whole
// segmenter with the list in abbrevFile.
Lines ExtendedSentences(const std::filesystem::path& abbrevFile, const std::string& line) {
  TSentenceSegment segmenter(abbrevFile, TTextMode::Utf8);
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SegmentBytes(line);
  return segmenter.SentenceList().ToVector();
}

class ExtendedTest : public testing::TestWithParam<TExtendedCase> {};

TEST_P(ExtendedTest, CutsAsTheRuleSays) {
  const TExtendedCase& c = GetParam();
  TScratchDir dir;
  // The user's list calls «U.K.» an abbreviation, as the shipped one does.
  WriteFile(dir / "abbrev.ini", "Mr.\nMrs.\nSt.\nU.K.\n");
  EXPECT_EQ(ExtendedSentences(dir / "abbrev.ini", c.Line), c.Sentences);

  CleanUp::TScratch scratch;
  const std::string cleaned(CleanUp::CleanLine(c.Line, TTextMode::Utf8, scratch));
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(ReadLineFile(dir / "abbrev.ini"));
  const TExtendedRules rules(std::move(list));
  TRule first = TRule::None;
  for (size_t mark = 0; mark < cleaned.size() && first == TRule::None; ++mark)
    if (std::string_view(".!?").find(cleaned[mark]) != std::string_view::npos ||
        cleaned.compare(mark, 3, "…") == 0)
      first = rules.Decide(cleaned.data(), 0, cleaned.size(), mark).Rule;
  EXPECT_EQ(TExtendedRules::RuleName(first), TExtendedRules::RuleName(c.FirstRule));
}

INSTANTIATE_TEST_SUITE_P(Rules, ExtendedTest, testing::ValuesIn(ExtendedCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Mail and web text ends sentences with no end mark: each row, a line, its
// sentences under the extended rules, and the rule of every cut made with
// no end mark before it (None: there must be no such cut). The lines go
// through the whole segmenter, and so through the cheap test of their
// bytes as well.
struct TMarklessCase {
  const char* Name;
  std::string Line;
  Lines Sentences;
  TRule Rule;
};

const TMarklessCase MarklessCases[] = {
    // SignOff: a sign-off and the name after it; a greeting and what follows.
    {"SignOffAndName", "Thanks, Anne", {"Thanks,", "Anne"}, TRule::SignOff},
    {"SignOffAfterASentence",
     "Let me know. Best regards, Dale Smith",
     {"Let me know.", "Best regards,", "Dale Smith"},
     TRule::SignOff},
    {"SignOffWithoutComma", "Regards Molly", {"Regards", "Molly"}, TRule::SignOff},
    {"SignOffNameThenASentence",
     "Thanks, Sharon I think they will call.",
     {"Thanks,", "Sharon", "I think they will call."},
     TRule::SignOff},
    {"GreetingWithAName",
     "Hi Mark, I spoke with Jeff yesterday.",
     {"Hi Mark,", "I spoke with Jeff yesterday."},
     TRule::SignOff},
    {"GreetingWithADash",
     "Hello - I spoke with Jeff.",
     {"Hello -", "I spoke with Jeff."},
     TRule::SignOff},
    {"RegardsInsideProse",
     "He sent his regards, and left.",
     {"He sent his regards, and left."},
     TRule::None},
    {"RegardsOpeningProse",
     "Regards, as he put it, were due.",
     {"Regards, as he put it, were due."},
     TRule::None},
    {"ThanksBeforeASentence",
     "Thanks, I will call you.",
     {"Thanks, I will call you."},
     TRule::None},
    {"ThanksToATitle", "Thank you, Mr. Chair", {"Thank you, Mr. Chair"}, TRule::None},
    {"ThanksInAQuotation",
     "\"Thanks, Tom,\" she said.",
     {"\"Thanks, Tom,\" she said."},
     TRule::None},
    {"GreetingBeforeLowerCase", "Hi Mark, how are you?", {"Hi Mark, how are you?"}, TRule::None},
    {"GreetingInDialogue",
     "Dear Glaucon, I said, you will not follow me.",
     {"Dear Glaucon, I said, you will not follow me."},
     TRule::None},
    {"BestBeforeAName", "Best Buy", {"Best Buy"}, TRule::None},

    // Stamp: a date and a time under a sender's name.
    {"StampAfterAName",
     "Kay Mann 09/20/2000 04:18 PM Thanks for the note.",
     {"Kay Mann", "09/20/2000 04:18 PM", "Thanks for the note."},
     TRule::Stamp},
    {"StampOpeningALine",
     "03/02/2001 10:46 AM what do you think?",
     {"03/02/2001 10:46 AM", "what do you think?"},
     TRule::Stamp},
    {"StampAfterOn",
     "Jo Lee on 03/02/2001 10:39:03 AM Currently we wait.",
     {"Jo Lee on 03/02/2001 10:39:03 AM", "Currently we wait."},
     TRule::Stamp},
    {"DateInsideASentence",
     "The meeting on 3/2/2001 10:46 AM was long.",
     {"The meeting on 3/2/2001 10:46 AM was long."},
     TRule::None},
    {"DateWithoutATime", "Kay Mann 09/20/2000 Thanks", {"Kay Mann 09/20/2000 Thanks"}, TRule::None},
    {"DateAfterALabel",
     "Date: 09/20/2000 04:18 PM and more",
     {"Date: 09/20/2000 04:18 PM and more"},
     TRule::None},

    // AddressOrUrl: an address or a URL, then a sentence.
    {"AddressBeforeASentence",
     "My address has changed to sean.cooper@elpaso.com He just rescheduled.",
     {"My address has changed to sean.cooper@elpaso.com", "He just rescheduled."},
     TRule::AddressOrUrl},
    {"AddressInAngleBrackets",
     "Ted Bockius <ted@ivita.com> Please call him.",
     {"Ted Bockius < ted@ivita.com >", "Please call him."},
     TRule::AddressOrUrl},
    {"UrlBeforeASentence",
     "See http://x.org/a.htm Please reply soon.",
     {"See http://x.org/a.htm", "Please reply soon."},
     TRule::AddressOrUrl},
    {"UrlWithoutASlash",
     "Our site is www.acme.com Please visit.",
     {"Our site is www.acme.com", "Please visit."},
     TRule::AddressOrUrl},
    {"AttachmentThenASentence",
     "Nancy << File: ENRON.XLS >> Please review it.",
     {"Nancy < < File: ENRON.XLS > >", "Please review it."},
     TRule::AddressOrUrl},
    {"AttachmentsInARow",
     "- a.xls << File: a.xls >> - b.xls << File: b.xls >>",
     {"- a.xls < < File: a.xls > >", "- b.xls < < File: b.xls > >"},
     TRule::AddressOrUrl},
    {"AttachmentBeforeLowerCase",
     "See << File: a.xls >> and the rest.",
     {"See < < File: a.xls > > and the rest."},
     TRule::None},
    {"ListOfLinks",
     "http://a.org/one.htm http://b.org/two.html",
     {"http://a.org/one.htm", "http://b.org/two.html"},
     TRule::AddressOrUrl},
    {"UrlInsideASentence",
     "Go to http://x.org/a.htm for the rest.",
     {"Go to http://x.org/a.htm for the rest."},
     TRule::None},
    {"UrlBeforeAComma",
     "At www.acme.com, The Times said.",
     {"At www.acme.com, The Times said."},
     TRule::None},
    {"AddressBeforeAName",
     "Claire Warwick c.warwick@durham.ac.uk Durham University",
     {"Claire Warwick c.warwick@durham.ac.uk Durham University"},
     TRule::None},
    {"AddressBeforeALabel",
     "Jo jo@x.org Email: jo@y.org",
     {"Jo jo@x.org Email: jo@y.org"},
     TRule::None},
    {"RowOfPictures",
     "http://i.imgur.com/a.jpg http://i.imgur.com/b.jpg",
     {"http://i.imgur.com/a.jpg http://i.imgur.com/b.jpg"},
     TRule::None},

    // Separator: runs of = - _ as lines of their own.
    {"SeparatorBetweenLines",
     "Kyle ========== NOTE: This is private.",
     {"Kyle", "= = = = = = = = = =", "NOTE: This is private."},
     TRule::Separator},
    {"HyphensAfterASentence",
     "See you then. ---------- Original Message",
     {"See you then.", "--- --- --- -", "Original Message"},
     TRule::Separator},
    {"UnderscoreSeparator",
     "Sara ____________________ Warning",
     {"Sara", "____________________", "Warning"},
     TRule::Separator},
    {"NameLeftOut",
     "We started from -------- in July.",
     {"We started from --- --- -- in July."},
     TRule::None},
    {"BlankToFill",
     "By conference call _______ No, I will not attend.",
     {"By conference call _______ No, I will not attend."},
     TRule::None},
    {"EdgeOfATable", "| ---------- |", {"| --- --- --- - |"}, TRule::None},
};

// The cleaned line's end marks: the places Cut is handed.
TOffsets EndMarksOf(std::string_view cleaned) {
  TOffsets marks;
  for (size_t i = 0; i < cleaned.size(); ++i)
    if (std::string_view(".!?").find(cleaned[i]) != std::string_view::npos) {
      marks.Reserve(1);
      marks.AddReserved(i);
    }
  return marks;
}

class MarklessTest : public testing::TestWithParam<TMarklessCase> {};

TEST_P(MarklessTest, CutsAsTheRuleSays) {
  const TMarklessCase& c = GetParam();
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "Mr.\n");
  EXPECT_EQ(ExtendedSentences(dir / "abbrev.ini", c.Line), c.Sentences);

  // The rules of the cuts that no end mark made.
  CleanUp::TScratch scratch;
  const std::string cleaned(CleanUp::CleanLine(c.Line, TTextMode::Utf8, scratch));
  const TOffsets marks = EndMarksOf(cleaned);
  TOffsets cuts;
  const TExtendedRules rules(std::make_shared<TAbbrevList>());
  std::vector<TRule> why;
  rules.Cut(cleaned.data(), 0, cleaned.size(), marks, cuts, true, true, &why);
  std::vector<std::string_view> markless;
  for (const TRule rule : why)
    if (TExtendedRules::CutsWithoutEndMark(rule))
      markless.push_back(TExtendedRules::RuleName(rule));
  if (c.Rule == TRule::None) {
    EXPECT_TRUE(markless.empty()) << markless.front();
  } else {
    EXPECT_FALSE(markless.empty());
    for (const std::string_view rule : markless) EXPECT_EQ(rule, TExtendedRules::RuleName(c.Rule));
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, MarklessTest, testing::ValuesIn(MarklessCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A separator the clean-up makes, of cp1252's em-dash pairs, is found
// though the line's own bytes hold no hyphen.
TEST(MarklessRules, SeparatorMadeByTheCleanUp) {
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "");
  TSentenceSegment segmenter(dir / "abbrev.ini", TTextMode::Cp1252);
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SegmentBytes("Kyle \x97\x97\x97\x97\x97\x97\x97\x97 NOTE: This is private.");
  EXPECT_EQ(segmenter.SentenceList().ToVector(),
            (Lines{"Kyle", "--- --- --- ---", "NOTE: This is private."}));
}

// A long line: many sentences, then what is written once after them.
// Each row's searches must go over the line a few times at most, however
// many sentences it holds; they once searched the rest of the line again
// for each new sentence (and read a run, a URL or a list's rest again),
// which took minutes on a line of some hundred megabytes.
struct TLongLineCase {
  const char* Name;
  std::string Sentence; // said over and over
  std::string Tail;     // written once after them
  Lines Last;           // the line's last sentences under the extended rules
};

const std::string LongRun = [] {
  std::string run;
  for (int i = 0; i < 20000; ++i) run += "= ";
  return run;
}();

const std::string Prose = "The pump stopped at noon. Nobody heard it. ";

const TLongLineCase LongLineCases[] = {
    {"Separator",
     Prose,
     "========== MINUTES",
     {"Nobody heard it.", "= = = = = = = = = =", "MINUTES"}},
    {"Stamp",
     Prose,
     "Ruth Ames 11/03/2001 09:12 AM Thanks.",
     {"Nobody heard it.", "Ruth Ames", "11/03/2001 09:12 AM", "Thanks."}},
    {"Url",
     Prose,
     "see http://files.example.org/minutes.htm Please",
     {"Nobody heard it.", "see http://files.example.org/minutes.htm", "Please"}},
    {"Address",
     Prose,
     "write to ruth@example.org Please call.",
     {"Nobody heard it.", "write to ruth@example.org", "Please call."}},
    {"SignOffs",
     "Thanks, Oscar I will call. ",
     "========== MINUTES",
     {"Oscar", "I will call.", "= = = = = = = = = =", "MINUTES"}},
    {"SentencesOpeningWithADate",
     "11/03/2001 was the day. ",
     "========== MINUTES",
     {"11/03/2001 was the day.", "= = = = = = = = = =", "MINUTES"}},
    {"LongRunAtTheEnd",
     Prose,
     LongRun + "MINUTES",
     {"Nobody heard it.", std::string(TrimBlanks(LongRun)), "MINUTES"}},
    {"LongUrlAtTheEnd",
     Prose,
     "see http://files.example.org/" + std::string(50000, 'm') + " Please",
     {"Nobody heard it.", "see http://files.example.org/" + std::string(50000, 'm'), "Please"}},
    {"SentencesOpeningWithAListMarker",
     "1. Drain the tank. ",
     "Done.",
     {"1. Drain the tank.", "Done."}},
    {"QuotesSetOff", "It broke. \" Fix it. \" ", "Done.", {"\" Fix it. \"", "Done."}},
    {"AngleBracketsInOneSentence", "route it > > ", "there", {}},
    {"PeriodsInOneWord", "w.", "w", {}},
};

class ExtendedLongLineTest : public testing::TestWithParam<TLongLineCase> {};

TEST_P(ExtendedLongLineTest, IsSearchedAFewTimesOver) {
  const TLongLineCase& c = GetParam();
  std::string line;
  while (line.size() < 200000) line += c.Sentence;
  line += c.Tail;
  CleanUp::TScratch scratch;
  const std::string cleaned(CleanUp::CleanLine(line, TTextMode::Utf8, scratch));
  const TOffsets marks = EndMarksOf(cleaned);
  TOffsets cuts;
  const TExtendedRules rules(std::make_shared<TAbbrevList>());
  size_t looked = 0;
  rules.Cut(cleaned.data(), 0, cleaned.size(), marks, cuts, true, true, nullptr, &looked);
  EXPECT_LE(looked, 8 * cleaned.size());

  Lines sentences;
  for (size_t k = 0, from = 0; k <= cuts.Count(); ++k) {
    const size_t to = k < cuts.Count() ? cuts[k] : cleaned.size();
    sentences.emplace_back(TrimBlanks(std::string_view(cleaned).substr(from, to - from)));
    from = to;
  }
  if (c.Last.empty()) {
    EXPECT_EQ(sentences.size(), 1u); // no place at all
  } else {
    ASSERT_GE(sentences.size(), c.Last.size());
    EXPECT_EQ(Lines(sentences.end() - static_cast<long>(c.Last.size()), sentences.end()), c.Last);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ExtendedLongLineTest, testing::ValuesIn(LongLineCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Only the one way of writing a value is a Roman numeral; English words
// spelled with its letters are words.
TEST(ExtendedRules, RomanNumeralsAreWrittenOneWay) {
  const std::pair<std::string_view, bool> cases[] = {
      {"XIV", true}, {"MCMXC", true}, {"ii", true},     {"xiv", true}, {"IIII", false},
      {"VX", false}, {"mix", false},  {"civil", false}, {"I", false},  {"Xi", false}};
  for (const auto& [word, numeral] : cases)
    EXPECT_EQ(TextMarks::IsRomanNumeral(word), numeral) << word;
}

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
