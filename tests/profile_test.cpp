/*
 * Checks the word lists and marks that tell the extended rules about a language, and how those
 * rules use them. Built-in profiles are fetched by language code; others are read from a map of
 * file names to texts, so nothing here needs the disk. Good texts are checked through the sets and
 * settings they fill, bad ones through the error they raise. The last tests join a profile to a
 * user's abbreviation list and look at the decision made at one period.
 */
#include "rules/ExtendedRules.h"
#include "rules/LanguageProfile.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using TFiles = std::map<std::string, std::string_view, std::less<>>;

TEST(LanguageProfile, EnglishIsBuiltInWithEveryKind) {
  const auto english = TLanguageProfile::BuiltIn("en");
  ASSERT_NE(english, nullptr);
  // The pointers themselves are compared, so a second profile with equal content would fail.
  EXPECT_EQ(TLanguageProfile::BuiltIn("en"), english) << "read once and shared";
  EXPECT_EQ(TLanguageProfile::BuiltIn("xx"), nullptr);
  // An empty set would be a silent loss, as no lookup in it would ever match, so each kind must
  // hold at least one word.
  for (const TWordSet* kind :
       {&english->EndingAbbreviations, &english->InnerAbbreviations,
        &english->NumberedAbbreviations, &english->Titles, &english->Starters,
        &english->FirstPerson, &english->SpeechVerbs, &english->CasualWords, &english->SignOffs,
        &english->Greetings, &english->Labels, &english->ClockWords})
    EXPECT_GT(kind->Count(), 0u);
  for (const char* mark : {".", "!", "?"}) EXPECT_TRUE(english->EndMarks.Holds(mark)) << mark;
  EXPECT_TRUE(english->ClosingQuotes.Holds("”"));
  EXPECT_TRUE(english->OpeningQuotes.Holds("«"));
  EXPECT_TRUE(english->ClosingBrackets.Holds(")"));
  EXPECT_TRUE(english->BlankAfterMark);
  EXPECT_EQ(english->DateOrder, TDateOrder::MonthDayYear);
}

// A kind file that folds case matches a word in any case; the others
// only as written.
TEST(LanguageProfile, NumberedAbbreviationsMatchInAnyCase) {
  const auto english = TLanguageProfile::BuiltIn("en");
  for (const char* word : {"pp.", "Pp.", "PP.", "sect.", "SECT."})
    EXPECT_TRUE(english->NumberedAbbreviations.Holds(word)) << word;
  // Titles are matched as written and without their period, unlike the numbered abbreviations
  // above, whose period belongs to the entry.
  EXPECT_FALSE(english->Titles.Holds("mr"));
  EXPECT_TRUE(english->Titles.Holds("Mr"));
}

// Capitals beyond ASCII fold too: Latin-1's and Cyrillic's.
TEST(LanguageProfile, FoldedKindsMatchCapitalsOfOtherScripts) {
  // Folding must work on characters, not bytes, and by more than one distance: Р (U+0420) lies 32
  // below its small letter, Ё (U+0401) 80 below. The entries are in small letters, so it is the
  // looked-up word that has to be folded.
  const TLanguageProfile p = TLanguageProfile::Read(
      "xx", TFiles{{"abbreviations-numbered.txt", "рис.\nёл.\n"}, {"labels.txt", "übung\n"}});
  for (const char* word : {"рис.", "Рис.", "РИС.", "Ёл.", "ЁЛ."})
    EXPECT_TRUE(p.NumberedAbbreviations.Holds(word)) << word;
  for (const char* word : {"Übung", "ÜBUNG"}) EXPECT_TRUE(p.Labels.Holds(word)) << word;
  EXPECT_FALSE(p.NumberedAbbreviations.Holds("рис"));
}

TEST(LanguageProfile, GermanAndRussianAreBuiltIn) {
  const auto german = TLanguageProfile::BuiltIn("de");
  const auto russian = TLanguageProfile::BuiltIn("ru");
  ASSERT_NE(german, nullptr);
  ASSERT_NE(russian, nullptr);
  EXPECT_TRUE(german->OrdinalPeriod && german->CapitalNouns);
  EXPECT_FALSE(russian->OrdinalPeriod || russian->CapitalNouns);
  EXPECT_TRUE(russian->DialogueDashes.Holds("—"));
  EXPECT_TRUE(german->InnerAbbreviations.Holds("bzw."));
  EXPECT_TRUE(russian->EndingAbbreviations.Holds("г."));
  const auto english = TLanguageProfile::BuiltIn("en");
  EXPECT_FALSE(english->OrdinalPeriod || english->CapitalNouns);
  EXPECT_TRUE(english->DialogueDashes.Marks().empty());
}

TEST(LanguageProfile, ReadsMarksAndSettings) {
  // A setting is a name, a tab and its value, with several marks parted by blanks and lines
  // starting with # skipped. In a pair of quotes the first mark opens and the second closes, so „“
  // puts „ among the opening quotes and “ among the closing ones.
  const TLanguageProfile p = TLanguageProfile::Read(
      "xx", TFiles{{"marks.txt", "# comment\nend-marks\t. ? ¡\nquotes\t„“ «»\n"
                                 "brackets\t()\ndate-order\tday-month-year\n"
                                 "blank-after-mark\tno\nopening-marks\t¿\n"
                                 "ordinal-period\tyes\ncapital-nouns\tyes\n"
                                 "spaced-marks\tyes\ndialogue-dashes\t— --\nclause-mark\t;\n"}});
  EXPECT_TRUE(p.EndMarks.Holds("¡"));
  EXPECT_TRUE(p.OpeningQuotes.Holds("„"));
  EXPECT_TRUE(p.ClosingQuotes.Holds("“"));
  EXPECT_EQ(p.DateOrder, TDateOrder::DayMonthYear);
  EXPECT_FALSE(p.BlankAfterMark);
  EXPECT_TRUE(p.OrdinalPeriod);
  EXPECT_TRUE(p.CapitalNouns);
  EXPECT_TRUE(p.SpacedMarks);
  const std::string dashes = "a -- b";
  // The answer is the length in bytes of the mark at that offset: "--" starts at 2 and takes 2.
  EXPECT_EQ(p.DialogueDashes.At(dashes.data(), 2, dashes.size()), 2u);
  EXPECT_TRUE(p.DialogueDashes.Holds("—") && p.DialogueDashes.Holds("--"));
  EXPECT_EQ(p.ClauseMark, ';');
  const std::string text = "x¿„y";
  // Offsets and lengths are in bytes: x is at 0, ¿ takes 1 and 2, „ takes 3 to 5. Both count as
  // openers, one from opening-marks and the other from the quotes; at a letter the length is 0.
  EXPECT_EQ(p.OpenerAt(text.data(), 1, text.size()), 2u);
  EXPECT_EQ(p.OpenerAt(text.data(), 3, text.size()), 3u);
  EXPECT_EQ(p.OpenerAt(text.data(), 0, text.size()), 0u);
}

struct TBadProfile {
  const char* Name;
  std::string File;
  std::string Text;
  const char* Said; // part of the error's text
};

// Yes-or-no settings take those words only, so even 1 is refused. A quotes entry of a single mark
// is refused because it does not say which mark opens and which closes.
const TBadProfile BadProfiles[] = {
    {"UnknownKind", "verbs.txt", "said\n", "no such kind of entry"},
    {"UnknownSetting", "marks.txt", "colour\tblue\n", "no setting \"colour\""},
    {"PairOfOneMark", "marks.txt", "quotes\t\"\n", "no pair of two marks"},
    {"UnknownDateOrder", "marks.txt", "date-order\tsometimes\n", "no date order"},
    {"BlankAfterMarkNeitherYesNorNo", "marks.txt", "blank-after-mark\tmaybe\n", "yes or no"},
    {"OrdinalPeriodNeitherYesNorNo", "marks.txt", "ordinal-period\tsome\n", "yes or no"},
    {"CapitalNounsNeitherYesNorNo", "marks.txt", "capital-nouns\t1\n", "yes or no"},
    {"SpacedMarksNeitherYesNorNo", "marks.txt", "spaced-marks\tsome\n", "yes or no"},
    {"ClauseMarkOfTwo", "marks.txt", "clause-mark\t; :\n", "one ASCII mark"},
};

class BadProfileTest : public testing::TestWithParam<TBadProfile> {};

TEST_P(BadProfileTest, IsRefusedWithTheFileNamed) {
  const TBadProfile& c = GetParam();
  try {
    TLanguageProfile::Read("xx", TFiles{{c.File, c.Text}});
    FAIL() << "read";
  } catch (const EProfile& e) {
    const std::string said = e.what();
    // Both parts are needed: the file's name tells the writer of a profile where to look, the
    // reason what to change.
    EXPECT_NE(said.find(c.File), std::string::npos) << said;
    EXPECT_NE(said.find(c.Said), std::string::npos) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadProfileTest, testing::ValuesIn(BadProfiles),
                         [](const auto& row) { return std::string(row.param.Name); });

// A file, not the order of lookups, says of which kind a word is.
TEST(LanguageProfile, AWordOfTwoAbbreviationKindsIsRefused) {
  EXPECT_THROW(TLanguageProfile::Read("xx", TFiles{{"abbreviations-ending.txt", "Co.\n"},
                                                   {"abbreviations-inner.txt", "Co.\n"}}),
               EProfile);
}

// The user's list says whether a word is an abbreviation; the profile says
// of which kind, and an entry it does not know never ends a sentence.
TEST(LanguageProfile, TheUsersEntryTakesTheProfilesKind) {
  // Two entries the user's list treats alike: the built-in profile knows "Inc." as one that may
  // end a sentence and does not know "Blvd.".
  TLineList entries;
  entries.Add("Inc.");
  entries.Add("Blvd.");
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(std::move(entries));
  const TExtendedRules rules(list);
  const auto decide = [&](const std::string& line) {
    // The line is given as a pointer with its start, its end and the mark's offset. The first
    // period is the abbreviation's own, at 11 in the "Inc." line and 12 in the "Blvd." one.
    return rules.Decide(line.data(), 0, line.size(), line.find('.'));
  };
  EXPECT_EQ(decide("Fenwick Inc. Then came more.").Rule,
            TExtendedRules::TRule::AbbreviationThatEnds);
  EXPECT_EQ(decide("On Mill Blvd. Then came more.").Rule, TExtendedRules::TRule::Abbreviation);
  // The same capitalised "Then" follows as after "Inc.", so the missing kind alone keeps the
  // sentence whole.
  EXPECT_FALSE(decide("On Mill Blvd. Then came more.").Cut);
}

TEST(LanguageProfile, RulesNeedAProfile) {
  // The list is empty but present, so the null profile is the one cause of the error, raised on
  // construction rather than at the first decision.
  EXPECT_THROW(TExtendedRules(std::make_shared<TAbbrevList>(), nullptr), std::invalid_argument);
}

} // namespace
