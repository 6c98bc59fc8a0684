// The abbreviation learner on small texts of its own: what it finds, what
// it leaves out, and that pieces cut anywhere learn what the whole does.
#include "rules/AbbrevLearner.h"
#include "rules/AbbrevList.h"

#include <gtest/gtest.h>

namespace {

// Thirty short paragraphs of a log: «qtrl.» (a made-up shortening) always
// within a sentence, before a word in lower case; «home.» and «rested.»
// end sentences, and «home» is written without a period as often. word
// stands in for «qtrl» in some rows.
std::string Log(std::string_view word = "qtrl") {
  const char* const amounts[] = {"nine", "twelve", "four", "eleven", "six"};
  std::string text;
  for (int i = 0; i < 30; ++i) {
    text += "The pump moved ";
    text += word;
    text += ". ";
    text += amounts[i % 5];
    text += " litres of water that morning. After the shift the crew walked home.\n";
    text += "Nobody stayed at home on a day like that. Then they rested. The end came late.\n\n";
  }
  return text;
}

std::vector<std::string> Entries(const std::vector<TAbbrevCandidate>& found) {
  std::vector<std::string> entries;
  for (const TAbbrevCandidate& c : found) entries.push_back(c.Entry);
  return entries;
}

struct TLearnCase {
  const char* Name;
  std::string Text;
  TTextMode Mode;
  std::vector<std::string> Known;
  std::vector<std::string> Expected;
};

class LearnTest : public testing::TestWithParam<TLearnCase> {};

TEST_P(LearnTest, FindsWhatTheTextsSuggest) {
  const TLearnCase& c = GetParam();
  TLineList lines;
  for (const std::string& entry : c.Known) lines.Add(entry);
  const TAbbrevList known(std::move(lines));
  TAbbrevLearner whole(c.Mode);
  whole.Add(c.Text);
  EXPECT_EQ(Entries(whole.Candidates(&known)), c.Expected);
  // Pieces that end within words and lines learn the same.
  TAbbrevLearner pieces(c.Mode);
  for (size_t at = 0; at < c.Text.size(); at += 7)
    pieces.Add(std::string_view(c.Text).substr(at, 7));
  EXPECT_EQ(Entries(pieces.Candidates(&known)), c.Expected);
}

const TLearnCase LearnCases[] = {
    {"AShorteningUsedWithinSentencesIsFound", Log(), TTextMode::Utf8, {}, {"qtrl."}},
    {"AnEntryTheListHoldsIsLeftOut", Log(), TTextMode::Utf8, {"qtrl."}, {}},
    {"AWordWithDigitsIsNoCandidate", Log("q2"), TTextMode::Utf8, {}, {}},
    {"ASignIsNoCandidate", Log("q/r"), TTextMode::Utf8, {}, {}},
    {"InnerPeriodsStayInTheEntry", Log("q.tr"), TTextMode::Utf8, {}, {"q.tr."}},
    {"ALetterOfTheTextModeIsALetter", Log("abr\xE9v"), TTextMode::Latin1, {}, {"abr\xE9v."}},
    {"TooLittleTextSuggestsNothing", "The pump moved qtrl. nine litres.", TTextMode::Utf8, {}, {}},
};
INSTANTIATE_TEST_SUITE_P(Learner, LearnTest, testing::ValuesIn(LearnCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// What a candidate says of itself: its counts, and a use in its context.
TEST(Learner, ACandidateCarriesItsCountsAndAnExample) {
  TAbbrevLearner learner;
  learner.Add(Log() + Log());
  learner.Add("Again qtrl without its period.\n");
  const std::vector<TAbbrevCandidate> found = learner.Candidates();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Count, 60u);
  EXPECT_EQ(found[0].Without, 1u);
  EXPECT_GT(found[0].Score, 0);
  EXPECT_EQ(found[0].Example, "moved qtrl. nine");
}

// The sentence-final words of the log, seen with a period every time, are
// still no candidates: a sentence starter follows them.
TEST(Learner, ACommonSentenceFinalWordIsNoCandidate) {
  TAbbrevLearner learner;
  learner.Add(Log());
  for (const TAbbrevCandidate& c : learner.Candidates())
    EXPECT_TRUE(c.Entry != "home." && c.Entry != "rested." && c.Entry != "morning.") << c.Entry;
}

} // namespace
