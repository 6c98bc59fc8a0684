/*
 * Checks the extended sentence rules from two sides. The whole segmenter is run on a line and its
 * sentences compared; then the line is cleaned by hand and TExtendedRules is asked directly,
 * through Decide or Cut, which rule was at work or how much text was searched. Offsets always
 * refer to the cleaned line, so the clean-up has to come before the search for end marks and
 * before the rules. Tables of lines drive the parameterized tests, and a few single tests cover
 * Roman numerals, a separator made by the clean-up and switching between rule sets.
 */
#include "TestSupport.h"
#include "rules/ExtendedRules.h"
#include "rules/TextMarks.h"
#include "run/unSentenceSegment.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using TRule = TExtendedRules::TRule;

// Each row: a line, its sentences under the extended rules, and the rule
// that decides the line's first place (the first end marks, or «…», that
// whitespace, or the line's end, follows).
struct TExtendedCase {
  // Used as the test's name, so it must be unique within the table and made of letters, digits and
  // underscores.
  const char* Name;
  std::string Line;
  // Written as the clean-up leaves the text, not as Line spells it: "[Read item 6.]" is expected
  // as "[ Read item 6. ]", with blanks around the brackets.
  Lines Sentences;
  // Names the rule that decided, whether or not it cut: "so... never mind." stays whole, yet its
  // rule is Ellipsis. None means that no mark in the line was a place, even where bullets or list
  // numbers did cut it.
  TRule FirstRule;
};

// Many rows come in pairs that share a rule and differ in its answer, so a change to one rule
// should be checked against both. Number cuts "in 1958. The" but not "Rows 3. and". PlainWord
// keeps "4 oz. of chocolate" together but cuts "i asked him. he said no", where the line itself
// opens in lower case. AbbreviationThatEnds cuts "Inc. The firm" but not "Inc. Ohio agreed".
// QuestionOrExclamation cuts "hotel!! the beds" but not "Oh! my old friend".
const TExtendedCase ExtendedCases[] = {
    {"PeriodAfterTheFirstWord", "Wait. Sit down.", {"Wait.", "Sit down."}, TRule::PlainWord},
    {"QuestionBeforeLowerCase",
     "Which bus? i forgot to check.",
     {"Which bus?", "i forgot to check."},
     TRule::QuestionOrExclamation},
    {"QuestionBeforeAComma",
     "A new bike ( shiny? ) , and a helmet.",
     {"A new bike ( shiny? ) , and a helmet."},
     TRule::QuestionOrExclamation},
    {"EllipsisBeforeUpperCase",
     "The kettle hissed... Then it boiled.",
     {"The kettle hissed...", "Then it boiled."},
     TRule::Ellipsis},
    {"EllipsisBeforeLowerCase", "so... never mind.", {"so... never mind."}, TRule::Ellipsis},
    {"ClosingBracketStays",
     "[Read item 6.] Then we voted.",
     {"[ Read item 6. ]", "Then we voted."},
     TRule::Number},
    {"ClosingBracketAfterPeriodStays",
     "(See Chart 4). A dog barked.",
     {"( See Chart 4 ) .", "A dog barked."},
     TRule::PlainWord},
    {"ClosingQuoteStays",
     "The coach said \"Run.\" We ran.",
     {"The coach said \"Run.\"", "We ran."},
     TRule::PlainWord},
    {"FootnoteMarksStay",
     "It is widely cited. [ 4 ] [ 5 ] Still, it is wrong.",
     {"It is widely cited. [ 4 ] [ 5 ]", "Still, it is wrong."},
     TRule::PlainWord},
    {"NoteInBracketsStays",
     "The fort stood here. [date unknown] Now it is gone.",
     {"The fort stood here. [ date unknown ]", "Now it is gone."},
     TRule::PlainWord},
    {"NumberedItem",
     "1. Lift the lid. 2. Remove the tray.",
     {"1. Lift the lid.", "2. Remove the tray."},
     TRule::NumberedItem},
    {"NumberEndsASentence",
     "The dam opened in 1958. The valley flooded.",
     {"The dam opened in 1958.", "The valley flooded."},
     TRule::Number},
    {"NumberBeforeLowerCase",
     "Rows 3. and 4. are blank.",
     {"Rows 3. and 4. are blank."},
     TRule::Number},
    {"CountedNoun",
     "Check No. 9 and Fig. 4 too.",
     {"Check No. 9 and Fig. 4 too."},
     TRule::Abbreviation},
    {"Initial",
     "The board elected R. Tamsin Ortega.",
     {"The board elected R. Tamsin Ortega."},
     TRule::Initial},
    {"InitialBeforeAStarter",
     "The maps were drawn by Lena K. The tables come next.",
     {"The maps were drawn by Lena K.", "The tables come next."},
     TRule::Initial},
    {"Abbreviations",
     "Mr. and Mrs. Pellow drove to St. Brannock. They stayed a week.",
     {"Mr. and Mrs. Pellow drove to St. Brannock.", "They stayed a week."},
     TRule::Abbreviation},
    {"LearnedAbbreviation",
     "The match Harlow vs. Penn ran late.",
     {"The match Harlow vs. Penn ran late."},
     TRule::Abbreviation},
    {"AbbreviationThatEndsBeforeAStarter",
     "She works at Larkspur Inc. The firm builds greenhouses.",
     {"She works at Larkspur Inc.", "The firm builds greenhouses."},
     TRule::AbbreviationThatEnds},
    {"AbbreviationThatEndsBeforeAName",
     "Larkspur Inc. Ohio agreed.",
     {"Larkspur Inc. Ohio agreed."},
     TRule::AbbreviationThatEnds},
    {"DottedLetters",
     "She trained in the U.K. We hired her.",
     {"She trained in the U.K.", "We hired her."},
     TRule::AbbreviationThatEnds},
    {"FirstWordOfALine",
     "Okay. Sure. Go ahead.",
     {"Okay.", "Sure.", "Go ahead."},
     TRule::PlainWord},
    {"PlainWordBeforeLowerCase",
     "i had a bike once. it was bright red.",
     {"i had a bike once.", "it was bright red."},
     TRule::PlainWord},
    {"NoPlaceWithoutWhitespace",
     "The tank holds 2.5 litres. Good",
     {"The tank holds 2.5 litres.", "Good"},
     TRule::PlainWord},
    {"NotBeforePunctuation",
     "Nice work. : ) thanks.",
     {"Nice work. : ) thanks."},
     TRule::PlainWord},
    {"PronounIBeforeAClosingBracket",
     "They laughed (and so did I.) Then we ate.",
     {"They laughed ( and so did I. )", "Then we ate."},
     TRule::PlainWord},
    {"SignsThatOpenALine",
     "Costs doubled overnight. $12m went on repairs.",
     {"Costs doubled overnight.", "$12m went on repairs."},
     TRule::PlainWord},
    {"FileNameIsNoAbbreviation",
     "The form is claim.docx. Sign it.",
     {"The form is claim.docx.", "Sign it."},
     TRule::PlainWord},

    // Dialogue and asides.
    {"SpeechTagAfterAnExclamation",
     "\"Faster!\" she yelled.",
     {"\"Faster!\" she yelled."},
     TRule::Continuation},
    {"SpeechTagWithAName",
     "\"Is it raining?\" I asked. \"Yes,\" Ansel said.",
     {"\"Is it raining?\" I asked.", "\"Yes,\" Ansel said."},
     TRule::Continuation},
    {"QuoteBeforeASentenceOfReport",
     "\"It failed.\" Okafor told the council so.",
     {"\"It failed.\"", "Okafor told the council so."},
     TRule::PlainWord},
    {"SentenceInParenthesesInsideAnother",
     "He trained as a pilot (He had dreamed of it for years.) before he joined the airline.",
     {"He trained as a pilot ( He had dreamed of it for years. ) before he joined the airline."},
     TRule::Continuation},
    {"CitationAfterAQuotation",
     "\"The tide was late.\" (Harrow 88).",
     {"\"The tide was late.\" ( Harrow 88 ) ."},
     TRule::Citation},

    // ! and ?.
    {"ExclamationInAName",
     "The quiz was filmed at the Buzzword! studio in Harlow Bay.",
     {"The quiz was filmed at the Buzzword! studio in Harlow Bay."},
     TRule::QuestionOrExclamation},
    {"ExclamationBeforeLowerCaseInProse",
     "Oh! my old friend, you have come back.",
     {"Oh! my old friend, you have come back."},
     TRule::QuestionOrExclamation},
    {"ExclamationBeforeLowerCaseInCasualText",
     "Lovely hotel!! the beds are soft.",
     {"Lovely hotel!!", "the beds are soft."},
     TRule::QuestionOrExclamation},

    // Ellipses.
    {"SpacedEllipsisMidSentence",
     "She hesitated . . . and then signed.",
     {"She hesitated . . . and then signed."},
     TRule::Ellipsis},
    {"EllipsisCharacter",
     "The engine coughed… Then it died.",
     {"The engine coughed…", "Then it died."},
     TRule::Ellipsis},
    {"SetOffEllipsisBeforeI", "Hmm ... I suppose so.", {"Hmm ... I suppose so."}, TRule::Ellipsis},
    {"PeriodAndSpacedEllipsis",
     "The harvest was in. . . . The rains came later.",
     {"The harvest was in. . . .", "The rains came later."},
     TRule::Ellipsis},
    {"EllipsisInBracketsMidSentence",
     "The survey [...] found little change.",
     {"The survey [ ... ] found little change."},
     TRule::Continuation},

    // Inline lists.
    {"InlineNumberedList",
     "1. Sand the board 2. Wipe off the dust",
     {"1. Sand the board", "2. Wipe off the dust"},
     TRule::NumberedItem},
    {"InlineListWithBrackets",
     "1.) Feed the cat 2.) Water the ferns",
     {"1. ) Feed the cat", "2. ) Water the ferns"},
     TRule::NumberedItem},
    {"LetteredList",
     "a. North b. South c. East",
     {"a. North", "b. South", "c. East"},
     TRule::NumberedItem},
    {"BulletedNumberedList",
     "• 3. Carrots • 4. Leeks",
     {"• 3. Carrots", "• 4. Leeks"},
     TRule::NumberedItem},
    {"BulletsAlone", "• Hammers • Nails", {"• Hammers", "• Nails"}, TRule::None},
    {"ListWithoutPeriods",
     "1) Load the trailer 2) Tie down the tarp",
     {"1 ) Load the trailer", "2 ) Tie down the tarp"},
     TRule::None},
    {"NumbersInsideASentenceAreNoList",
     "Pack: 1. socks 2. maps",
     {"Pack: 1. socks 2. maps"},
     TRule::Number},
    // Cause: a number after a colon was taken for a sentence's end.
    {"ColonBeforeAScoreIsNoList",
     "Final tally: 0. Nobody scored at all.",
     {"Final tally: 0.", "Nobody scored at all."},
     TRule::Number},
    {"ColonOpensAListInCapitals",
     "Fares: 1. Adults $9.40 2. Children $4.70",
     {"Fares: 1. Adults $9.40", "2. Children $4.70"},
     TRule::NumberedItem},

    // Numbers.
    {"NumberWithSeveralPeriods",
     "Consult N°. 8.3.2. for the wiring.",
     {"Consult N°. 8.3.2. for the wiring."},
     TRule::Abbreviation},
    {"NumberBeforeADigit",
     "The well dried up in 1987. 40 years later it ran again.",
     {"The well dried up in 1987.", "40 years later it ran again."},
     TRule::Number},
    {"RomanNumeral",
     "Aldric III. built a harbour.",
     {"Aldric III. built a harbour."},
     TRule::Number},
    {"RomanNumeralHeading", "VI. APPENDIX", {"VI. APPENDIX"}, TRule::NumberedItem},
    {"CaptionLabel", "Table 5. Rainfall by month", {"Table 5. Rainfall by month"}, TRule::Number},
    // Cause: a capital after a label was taken for an initial.
    {"LetterALabelNamesEnds",
     "Our seats were in row F. Nobody sat near us.",
     {"Our seats were in row F.", "Nobody sat near us."},
     TRule::Number},
    {"CaptionLabelWithALetter",
     "Annex D. Costs by region",
     {"Annex D. Costs by region"},
     TRule::Number},
    // Cause: a counted abbreviation unknown to the lists, or in another
    // case, was cut from its figure.
    {"CountedAbbreviationBeforeAFigure",
     "The proof is given in Sect. 7.1 of the report.",
     {"The proof is given in Sect. 7.1 of the report."},
     TRule::Abbreviation},
    {"CountedAbbreviationInCapitals",
     "The index starts on PP. 310 and runs on.",
     {"The index starts on PP. 310 and runs on."},
     TRule::Abbreviation},
    {"NoteNumberStaysBehind",
     "The rule was never enforced. 9 Even so, it stands.",
     {"The rule was never enforced. 9", "Even so, it stands."},
     TRule::PlainWord},

    // Cause: a short word no list holds ended the sentence before a
    // lower-case word.
    {"UnknownUnitBeforeALowerCaseWord",
     "Melt 4 oz. of chocolate over water.",
     {"Melt 4 oz. of chocolate over water."},
     TRule::PlainWord},
    {"UnknownSumBeforeALowerCaseWord",
     "Sales reached $3.1 bn. according to the firm.",
     {"Sales reached $3.1 bn. according to the firm."},
     TRule::PlainWord},
    {"ShortWordInACasualLine",
     "i asked him. he said no",
     {"i asked him.", "he said no"},
     TRule::PlainWord},
    // Cause: the rules knew the case of ASCII letters alone.
    {"EllipsisBeforeAnAccentedCapital",
     "We waited... Émile never came.",
     {"We waited...", "Émile never came."},
     TRule::Ellipsis},
    {"NumberBeforeAnAccentedLowerCaseWord",
     "The rate was 4. élan did the rest.",
     {"The rate was 4. élan did the rest."},
     TRule::Number},
    {"InitialInCyrillic", "Сказал Д. Петров.", {"Сказал Д. Петров."}, TRule::Initial},
    // Cause: with no blank after its mark a sentence was never cut.
    {"QuestionWithoutABlank",
     "Was it late?Yes it was.",
     {"Was it late?", "Yes it was."},
     TRule::QuestionOrExclamation},
    {"PeriodWithoutABlankBeforeI",
     "We waited an hour.I left then.",
     {"We waited an hour.", "I left then."},
     TRule::PlainWord},
    {"PeriodInsideANameIsNoPlace",
     "The site runs on ASP.NET today.",
     {"The site runs on ASP.NET today."},
     TRule::PlainWord},

    // Abbreviations that end sentences or open them.
    {"LowerCaseAbbreviationThatEnds",
     "Rosalind and co. missed the ferry.",
     {"Rosalind and co. missed the ferry."},
     TRule::AbbreviationThatEnds},
    {"ListedDottedCapitalsEnd",
     "They toured the U.K. It rained every day.",
     {"They toured the U.K.", "It rained every day."},
     TRule::AbbreviationThatEnds},
    {"TitleAfterAnAbbreviationThatEnds",
     "The concert starts at 7 P.M. Dr. Oyelaran conducts it.",
     {"The concert starts at 7 P.M.", "Dr. Oyelaran conducts it."},
     TRule::AbbreviationThatEnds},
    {"TitleEarlyInTheSentence",
     "At 7 a.m. Mrs. Okoro unlocked the depot.",
     {"At 7 a.m. Mrs. Okoro unlocked the depot."},
     TRule::AbbreviationThatEnds},
    {"AbbreviationOpeningItsSentence",
     "P.S. I found your keys.",
     {"P.S. I found your keys."},
     TRule::AbbreviationThatEnds},
    {"LegalCitation",
     "See Pruett v. Ashby Board of Transp., 519 U.S. 301 (1997).",
     {"See Pruett v. Ashby Board of Transp., 519 U.S. 301 ( 1997 ) ."},
     TRule::Abbreviation},
};

// The sentences of a line under the extended rules, by the whole
// segmenter with the list in abbrevFile.
Lines ExtendedSentences(const std::filesystem::path& abbrevFile, const std::string& line) {
  // A new segmenter for each call, so no sentences or settings are carried over from another line.
  TSentenceSegment segmenter(abbrevFile, TTextMode::Utf8);
  // Has to come before SegmentBytes, because a new segmenter starts with the default rules.
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SegmentBytes(line);
  // The returned strings are copies, so they outlive the segmenter, which is destroyed here.
  return segmenter.SentenceList().ToVector();
}

class ExtendedTest : public testing::TestWithParam<TExtendedCase> {};

TEST_P(ExtendedTest, CutsAsTheRuleSays) {
  const TExtendedCase& c = GetParam();
  TScratchDir dir;
  // The user's list calls «U.K.» an abbreviation, as the shipped one does.
  WriteFile(dir / "abbrev.ini", "Mr.\nMrs.\nSt.\nU.K.\n");
  // The first check sees the result alone. A line can be cut correctly by the wrong rule, which is
  // why the rule is asked for separately below.
  EXPECT_EQ(ExtendedSentences(dir / "abbrev.ini", c.Line), c.Sentences);

  CleanUp::TScratch scratch;
  // Decide is given the cleaned text, as the rows expect it. Copying it into a string of its own
  // frees the rest of the test from the scratch buffers.
  const std::string cleaned(CleanUp::CleanLine(c.Line, TTextMode::Utf8, scratch));
  // Filled from the same file as the segmenter's list, so that both checks know the same
  // abbreviations.
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(ReadLineFile(dir / "abbrev.ini"));
  // The list is moved into the rules, so the local pointer is empty from here on.
  const TExtendedRules rules(std::move(list));
  TRule first = TRule::None;
  // Asks at one mark after another until a rule other than None answers. In "The tank holds 2.5
  // litres. Good" the period inside 2.5 is no place, so the search goes on to the one after
  // "litres", which gives PlainWord. The ellipsis character takes three bytes in UTF-8, hence the
  // comparison of three; near the end of the text compare simply takes the fewer bytes that are
  // left.
  for (size_t mark = 0; mark < cleaned.size() && first == TRule::None; ++mark)
    if (std::string_view(".!?").find(cleaned[mark]) != std::string_view::npos ||
        cleaned.compare(mark, 3, "…") == 0)
      first = rules.Decide(cleaned.data(), 0, cleaned.size(), mark).Rule;
  // Names are compared instead of enum values, so that a failure prints which rule was found and
  // which was expected.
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
  // One rule has to account for all cuts made without an end mark. A row whose line needs two such
  // rules cannot be expressed here and must be split.
  TRule Rule;
};

const TMarklessCase MarklessCases[] = {
    // SignOff: a sign-off and the name after it; a greeting and what follows.
    {"SignOffAndName", "Thanks, Delia", {"Thanks,", "Delia"}, TRule::SignOff},
    {"SignOffAfterASentence",
     "Talk soon. Best regards, Orla Byrne",
     {"Talk soon.", "Best regards,", "Orla Byrne"},
     TRule::SignOff},
    {"SignOffWithoutComma", "Regards Tobias", {"Regards", "Tobias"}, TRule::SignOff},
    {"SignOffNameThenASentence",
     "Thanks, Imogen I hope the parcel comes.",
     {"Thanks,", "Imogen", "I hope the parcel comes."},
     TRule::SignOff},
    {"GreetingWithAName",
     "Hi Tobias, I met with Rowena this morning.",
     {"Hi Tobias,", "I met with Rowena this morning."},
     TRule::SignOff},
    {"GreetingWithADash",
     "Hello - I called the printer.",
     {"Hello -", "I called the printer."},
     TRule::SignOff},
    {"RegardsInsideProse",
     "She passed on her regards, and hung up.",
     {"She passed on her regards, and hung up."},
     TRule::None},
    {"RegardsOpeningProse",
     "Regards, she decided, could wait.",
     {"Regards, she decided, could wait."},
     TRule::None},
    {"ThanksBeforeASentence", "Thanks, I got the file.", {"Thanks, I got the file."}, TRule::None},
    {"ThanksToATitle", "Thank you, Mr. Mayor", {"Thank you, Mr. Mayor"}, TRule::None},
    {"ThanksInAQuotation",
     "\"Thanks, Wendel,\" he said.",
     {"\"Thanks, Wendel,\" he said."},
     TRule::None},
    {"GreetingBeforeLowerCase",
     "Hi Tobias, did the van start?",
     {"Hi Tobias, did the van start?"},
     TRule::None},
    {"GreetingInDialogue",
     "Dear Osric, I replied, the tide will not wait.",
     {"Dear Osric, I replied, the tide will not wait."},
     TRule::None},
    {"BestBeforeAName", "Best Kitchens", {"Best Kitchens"}, TRule::None},

    // Stamp: a date and a time under a sender's name.
    {"StampAfterAName",
     "Orla Byrne 05/11/2003 02:37 PM Thanks for the draft.",
     {"Orla Byrne", "05/11/2003 02:37 PM", "Thanks for the draft."},
     TRule::Stamp},
    {"StampOpeningALine",
     "08/14/2002 09:05 AM any news on the lease?",
     {"08/14/2002 09:05 AM", "any news on the lease?"},
     TRule::Stamp},
    {"StampAfterOn",
     "Ben Ruiz on 08/14/2002 09:01:47 AM Sadly the lease fell through.",
     {"Ben Ruiz on 08/14/2002 09:01:47 AM", "Sadly the lease fell through."},
     TRule::Stamp},
    {"DateInsideASentence",
     "The call on 6/9/2004 11:20 AM ran over.",
     {"The call on 6/9/2004 11:20 AM ran over."},
     TRule::None},
    {"DateWithoutATime",
     "Orla Byrne 05/11/2003 Thanks",
     {"Orla Byrne 05/11/2003 Thanks"},
     TRule::None},
    {"DateAfterALabel",
     "Date: 05/11/2003 02:37 PM and the rest",
     {"Date: 05/11/2003 02:37 PM and the rest"},
     TRule::None},

    // AddressOrUrl: an address or a URL, then a sentence.
    {"AddressBeforeASentence",
     "My address is now orla.byrne@example.com We moved offices.",
     {"My address is now orla.byrne@example.com", "We moved offices."},
     TRule::AddressOrUrl},
    {"AddressInAngleBrackets",
     "Ben Ruiz <ben@example.org> Please ring him.",
     {"Ben Ruiz < ben@example.org >", "Please ring him."},
     TRule::AddressOrUrl},
    {"UrlBeforeASentence",
     "Read http://example.org/plan.htm Please comment by Friday.",
     {"Read http://example.org/plan.htm", "Please comment by Friday."},
     TRule::AddressOrUrl},
    {"UrlWithoutASlash",
     "Our shop is www.example.com Please drop by.",
     {"Our shop is www.example.com", "Please drop by."},
     TRule::AddressOrUrl},
    {"AttachmentThenASentence",
     "Delia << File: BUDGET.XLS >> Please check it.",
     {"Delia < < File: BUDGET.XLS > >", "Please check it."},
     TRule::AddressOrUrl},
    {"AttachmentsInARow",
     "- q1.xls << File: q1.xls >> - q2.xls << File: q2.xls >>",
     {"- q1.xls < < File: q1.xls > >", "- q2.xls < < File: q2.xls > >"},
     TRule::AddressOrUrl},
    {"AttachmentBeforeLowerCase",
     "Open << File: q1.xls >> and the notes.",
     {"Open < < File: q1.xls > > and the notes."},
     TRule::None},
    {"ListOfLinks",
     "http://example.org/north.htm http://example.net/south.html",
     {"http://example.org/north.htm", "http://example.net/south.html"},
     TRule::AddressOrUrl},
    {"UrlInsideASentence",
     "Look at http://example.org/plan.htm for the rest.",
     {"Look at http://example.org/plan.htm for the rest."},
     TRule::None},
    {"UrlBeforeAComma",
     "At www.example.com, The Courier reported.",
     {"At www.example.com, The Courier reported."},
     TRule::None},
    {"AddressBeforeAName",
     "Hedda Lunn h.lunn@example.ac.uk Exbridge College",
     {"Hedda Lunn h.lunn@example.ac.uk Exbridge College"},
     TRule::None},
    {"AddressBeforeALabel",
     "Ben ben@example.org Email: ben@example.net",
     {"Ben ben@example.org Email: ben@example.net"},
     TRule::None},
    {"RowOfPictures",
     "http://img.example.com/a.jpg http://img.example.com/b.jpg",
     {"http://img.example.com/a.jpg http://img.example.com/b.jpg"},
     TRule::None},

    // Separator: runs of = - _ as lines of their own.
    {"SeparatorBetweenLines",
     "Orla ========== NOTE: Internal only.",
     {"Orla", "= = = = = = = = = =", "NOTE: Internal only."},
     TRule::Separator},
    {"HyphensAfterASentence",
     "Speak soon. ---------- Original Message",
     {"Speak soon.", "--- --- --- -", "Original Message"},
     TRule::Separator},
    {"UnderscoreSeparator",
     "Tobias ____________________ Notice",
     {"Tobias", "____________________", "Notice"},
     TRule::Separator},
    {"NameLeftOut",
     "They drove from -------- in March.",
     {"They drove from --- --- -- in March."},
     TRule::None},
    {"BlankToFill",
     "By video link _______ No, I cannot join.",
     {"By video link _______ No, I cannot join."},
     TRule::None},
    {"EdgeOfATable", "| ---------- |", {"| --- --- --- - |"}, TRule::None},
};

// The cleaned line's end marks: the places Cut is handed.
TOffsets EndMarksOf(std::string_view cleaned) {
  // Offsets are collected in ascending order. Looking at single bytes is enough even in UTF-8,
  // where the bytes of a longer character are all 80 or above and cannot be mistaken for a mark.
  // The ellipsis character is not collected.
  TOffsets marks;
  for (size_t i = 0; i < cleaned.size(); ++i)
    if (std::string_view(".!?").find(cleaned[i]) != std::string_view::npos) {
      // Room for one more offset is asked for before AddReserved is called; the two calls belong
      // together.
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
  // This goes through the whole segmenter, with "Mr." in its list. The direct call to Cut below
  // repeats the work just to learn the rules.
  EXPECT_EQ(ExtendedSentences(dir / "abbrev.ini", c.Line), c.Sentences);

  // The rules of the cuts that no end mark made.
  CleanUp::TScratch scratch;
  const std::string cleaned(CleanUp::CleanLine(c.Line, TTextMode::Utf8, scratch));
  // Taken from the cleaned text, since Cut reads the marks as offsets into the very bytes it is
  // given.
  const TOffsets marks = EndMarksOf(cleaned);
  TOffsets cuts;
  // The list is empty here, unlike the segmenter's above, so cuts at end marks may differ between
  // the two. That does no harm to the check, as the rules of such cuts are filtered out below.
  const TExtendedRules rules(std::make_shared<TAbbrevList>());
  std::vector<TRule> why;
  rules.Cut(cleaned.data(), 0, cleaned.size(), marks, cuts, true, true, &why);
  // Holds views, not copies, so the text that RuleName returns has to outlive the call.
  std::vector<std::string_view> markless;
  for (const TRule rule : why)
    if (TExtendedRules::CutsWithoutEndMark(rule))
      markless.push_back(TExtendedRules::RuleName(rule));
  if (c.Rule == TRule::None) {
    // The message is evaluated only when the expectation fails, that is, when there is a first
    // element; front() is therefore not called on an empty vector.
    EXPECT_TRUE(markless.empty()) << markless.front();
  } else {
    // Needed beside the loop below, which would pass without checking anything if no such cut had
    // been made.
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
  // The user's list is empty here, but the segmenter is still given a file that exists.
  WriteFile(dir / "abbrev.ini", "");
  TSentenceSegment segmenter(dir / "abbrev.ini", TTextMode::Cp1252);
  segmenter.SetRuleSet(TRuleSet::Extended);
  // Eight bytes 97 are four pairs of em dashes, and each pair becomes " --- ", which gives the
  // four groups expected below. A test of the raw bytes for "=", "-" or "_" would see nothing in
  // this line. The blank after the last 97 also ends the hex escape, which would otherwise take in
  // any hex digit that followed.
  segmenter.SegmentBytes("Orla \x97\x97\x97\x97\x97\x97\x97\x97 NOTE: Internal only.");
  EXPECT_EQ(segmenter.SentenceList().ToVector(),
            (Lines{"Orla", "--- --- --- ---", "NOTE: Internal only."}));
}

// A long line: many sentences, then what is written once after them.
// Each row's searches must go over the line a few times at most, however
// many sentences it holds; they once searched the rest of the line again
// for each new sentence (and read a run, a URL or a list's rest again),
// which took minutes on a line of some hundred megabytes.
struct TLongLineCase {
  const char* Name;
  // Carries its own blank at the end where the repeats are to be separate words; "w." has none, so
  // all its repeats form a single word.
  std::string Sentence; // said over and over
  std::string Tail;     // written once after them
  // Compared with the end of the result alone. An empty list means that the line must not be cut
  // anywhere.
  Lines Last;           // the line's last sentences under the extended rules
};

// 20000 times "= ", 40000 bytes in all. It is already spaced as the clean-up would space it, so
// the expected sentence is the run itself without its last blank. It must be defined before the
// table that copies it.
const std::string LongRun = [] {
  std::string run;
  for (int i = 0; i < 20000; ++i) run += "= ";
  return run;
}();

// Two sentences in 43 bytes. The test repeats them 4652 times to pass 200000 bytes, which makes
// over 9000 sentences ahead of the tail.
const std::string Prose = "The boiler failed at dawn. Nobody noticed. ";

// The rows differ in what could make a search start over. With Prose the thing searched for comes
// once, at the very end, behind thousands of sentences. Other rows repeat the trigger itself, such
// as a sign-off, a date or a list marker, in sentence after sentence. Two rows end in one very
// long item, a run of 40000 bytes and a URL of over 50000. The last two have no place to cut at
// all, though they are full of angle brackets or periods: "w." gives 100000 marks inside one word.
const TLongLineCase LongLineCases[] = {
    {"Separator", Prose, "========== AGENDA", {"Nobody noticed.", "= = = = = = = = = =", "AGENDA"}},
    {"Stamp",
     Prose,
     "Mira Holt 04/22/2005 07:48 AM Thanks.",
     {"Nobody noticed.", "Mira Holt", "04/22/2005 07:48 AM", "Thanks."}},
    {"Url",
     Prose,
     "see http://docs.example.org/agenda.htm Please",
     {"Nobody noticed.", "see http://docs.example.org/agenda.htm", "Please"}},
    {"Address",
     Prose,
     "write to mira@example.org Please call.",
     {"Nobody noticed.", "write to mira@example.org", "Please call."}},
    {"SignOffs",
     "Thanks, Edwin I will ring. ",
     "========== AGENDA",
     {"Edwin", "I will ring.", "= = = = = = = = = =", "AGENDA"}},
    {"SentencesOpeningWithADate",
     "04/22/2005 was the deadline. ",
     "========== AGENDA",
     {"04/22/2005 was the deadline.", "= = = = = = = = = =", "AGENDA"}},
    {"LongRunAtTheEnd",
     Prose,
     LongRun + "AGENDA",
     {"Nobody noticed.", std::string(TrimBlanks(LongRun)), "AGENDA"}},
    {"LongUrlAtTheEnd",
     Prose,
     "see http://docs.example.org/" + std::string(50000, 'a') + " Please",
     {"Nobody noticed.", "see http://docs.example.org/" + std::string(50000, 'a'), "Please"}},
    {"SentencesOpeningWithAListMarker",
     "1. Bleed the radiator. ",
     "Done.",
     {"1. Bleed the radiator.", "Done."}},
    {"QuotesSetOff", "It leaks. \" Patch it. \" ", "Done.", {"\" Patch it. \"", "Done."}},
    {"AngleBracketsInOneSentence", "pipe it > > ", "below", {}},
    {"PeriodsInOneWord", "w.", "w", {}},
};

class ExtendedLongLineTest : public testing::TestWithParam<TLongLineCase> {};

TEST_P(ExtendedLongLineTest, IsSearchedAFewTimesOver) {
  const TLongLineCase& c = GetParam();
  std::string line;
  while (line.size() < 200000) line += c.Sentence;
  line += c.Tail;
  CleanUp::TScratch scratch;
  // Cleaned once, up front, so that the count below covers the work of the rules alone.
  const std::string cleaned(CleanUp::CleanLine(line, TTextMode::Utf8, scratch));
  const TOffsets marks = EndMarksOf(cleaned);
  TOffsets cuts;
  const TExtendedRules rules(std::make_shared<TAbbrevList>());
  size_t looked = 0;
  // The rules behind the cuts are not wanted here, hence the null pointer; the last argument
  // receives the amount of text searched.
  rules.Cut(cleaned.data(), 0, cleaned.size(), marks, cuts, true, true, nullptr, &looked);
  // A count is used instead of a clock, so the result does not depend on the machine or its load.
  // For a line of 200000 bytes the limit is about 1.6 million. Searching the rest of the line
  // again for each of some 9000 sentences would come to about 900 million, far beyond it.
  EXPECT_LE(looked, 8 * cleaned.size());

  Lines sentences;
  // Runs one step past the last cut, because n cuts make n + 1 sentences; with no cuts the single
  // piece is the whole line.
  for (size_t k = 0, from = 0; k <= cuts.Count(); ++k) {
    // The last piece has no cut after it and runs to the end of the text. The offsets must ascend,
    // or the length to - from would wrap around.
    const size_t to = k < cuts.Count() ? cuts[k] : cleaned.size();
    sentences.emplace_back(TrimBlanks(std::string_view(cleaned).substr(from, to - from)));
    from = to;
  }
  if (c.Last.empty()) {
    EXPECT_EQ(sentences.size(), 1u); // no place at all
  } else {
    // Must stop the test, not just record a failure: with fewer sentences than expected, the
    // iterator below would point before the start of the vector.
    ASSERT_GE(sentences.size(), c.Last.size());
    EXPECT_EQ(Lines(sentences.end() - static_cast<long>(c.Last.size()), sentences.end()), c.Last);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ExtendedLongLineTest, testing::ValuesIn(LongLineCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Only the one way of writing a value is a Roman numeral; English words
// spelled with its letters are words.
TEST(ExtendedRules, RomanNumeralsAreWrittenOneWay) {
  // "mix" is the case to watch: it is a well-formed 1009, yet it must be taken for the word. The
  // same goes for "I", the pronoun. "IIII" and "VX" are not the standard way to write a number,
  // "civil" is no numeral in any reading, and "Xi" mixes upper and lower case, while "ii" and
  // "XIV" keep to one.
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
  // Ends in a line feed, unlike the lines of the tables, and the last sentence is still expected
  // without it.
  const std::string text = "Hi. There. I met Mr. Pellow. He nodded.\n";
  segmenter.SegmentBytes(text);
  // Copied out before the results are cleared, to be compared with the third run at the end.
  const Lines specified = segmenter.SentenceList().ToVector();
  // Cleared between runs, so that the list compared next holds the sentences of one run alone.
  segmenter.ClearResults();
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SegmentBytes(text);
  EXPECT_EQ(segmenter.SentenceList().ToVector(),
            (Lines{"Hi.", "There.", "I met Mr. Pellow.", "He nodded."}));
  segmenter.ClearResults();
  // The same segmenter object is switched back instead of building a new one, so anything the
  // extended run left behind would show up in the comparison.
  segmenter.SetRuleSet(TRuleSet::Specified);
  segmenter.SegmentBytes(text);
  EXPECT_EQ(segmenter.SentenceList().ToVector(), specified);
}

} // namespace
