// The accuracy scorer on small hand-made cases.
#include "Scorer.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct TScoreCase {
  const char* Name;
  const char* Raw;    // one paragraph per line
  const char* Gold;   // one sentence per line
  const char* System; // one sentence per line
  // Matched counts the sentence ends found in both texts; System_ and Gold_ count those of each
  // text alone. The Inner counts leave out ends that are also paragraph ends.
  size_t Matched, System_, Gold_;
  size_t InnerMatched, InnerSystem, InnerGold;
  size_t Exact;
};

class ScoreTest : public ::testing::TestWithParam<TScoreCase> {};

TEST_P(ScoreTest, CountsBoundaries) {
  const TScoreCase& c = GetParam();
  // The system's sentences go first and the gold ones second; swapped, the System and Gold counts
  // would change places.
  const TAccuracy a = Score(ReadSentences(c.System), ReadSentences(c.Gold), ParagraphEnds(c.Raw));
  EXPECT_EQ(a.All.Matched, c.Matched);
  EXPECT_EQ(a.All.System, c.System_);
  EXPECT_EQ(a.All.Gold, c.Gold_);
  EXPECT_EQ(a.Inner.Matched, c.InnerMatched);
  EXPECT_EQ(a.Inner.System, c.InnerSystem);
  EXPECT_EQ(a.Inner.Gold, c.InnerGold);
  EXPECT_EQ(a.ExactSentences, c.Exact);
}

// The last row, traced: gold ends after One., Two. and Three., the system after Two. and Three.,
// so 2 ends match, out of 2 and 3. The end of Three. also ends the paragraph, which leaves 1, 1
// and 2 inside. Only Three. is the same sentence in both, so Exact is 1. Other rows show that
// blanks are ignored, even before a period.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTest,
    ::testing::Values(TScoreCase{"Perfect", "A b. C d.\nE f.\n", "A b.\nC d.\nE f.\n",
                                 "A b.\nC d.\nE f.\n", 3, 3, 3, 1, 1, 1, 3},
                      TScoreCase{"MissedBoundary", "A b. C d.\n", "A b.\nC d.\n", "A b. C d.\n", 1,
                                 1, 2, 0, 0, 1, 0},
                      TScoreCase{"SpuriousBoundary", "I met Mr. Lee.\n", "I met Mr. Lee.\n",
                                 "I met Mr.\nLee.\n", 1, 2, 1, 0, 1, 0, 0},
                      TScoreCase{"WhitespaceDoesNotCount", "It rained.  We  stayed.\n",
                                 "It rained.\nWe stayed.\n", "It  rained .\r\n\r\n\tWe stayed.\r\n",
                                 2, 2, 2, 1, 1, 1, 2},
                      TScoreCase{"CurlyQuotesMeetTheirAsciiForms",
                                 "\xE2\x80\x9CHi.\xE2\x80\x9D She left.\n",
                                 "\xE2\x80\x9CHi.\xE2\x80\x9D\nShe left.\n", "\"Hi.\"\nShe left.\n",
                                 2, 2, 2, 1, 1, 1, 2},
                      TScoreCase{"OneOfThreeReproducedExactly", "One. Two. Three.\n",
                                 "One.\nTwo.\nThree.\n", "One. Two.\nThree.\n", 2, 2, 3, 1, 1, 2,
                                 1}),
    [](const auto& row) { return std::string(row.param.Name); });

// With b against c, the ends in one text have no counterpart in the other, so the scorer throws
// instead of returning counts.
TEST(Score, TextsThatDifferCannotBeAligned) {
  EXPECT_THROW(Score(ReadSentences("A b.\n"), ReadSentences("A c.\n"), ParagraphEnds("A c.\n")),
               std::runtime_error);
}

TEST(WrongBoundaries, EachGetsItsCause) {
  const std::string gold = "Title\nHe said no.\nand left.\nI met Dr.\nLee came.\n"
                           "( Laughter ) .\nThen Mr. Smith spoke.\n";
  const std::string system = "Title He said no. and left.\nI met Dr. Lee came.\n( Laughter )\n"
                             ".\nThen Mr.\nSmith spoke.\n";
  // Only Dr. is in the list passed, yet the cut after Mr. must also be put down to an
  // abbreviation. The order is checked too: the misses come first, and the extra cut after Mr.
  // precedes the one after the bracket, which stands earlier in the text.
  const auto errors = WrongBoundaries(ReadSentences(system), ReadSentences(gold), {"Dr."});
  std::vector<std::pair<bool, std::string>> causes;
  for (const TError& e : errors) causes.emplace_back(e.Missed, e.Cause);
  const std::vector<std::pair<bool, std::string>> expected = {
      {true, CauseNoEndMark},     // after "Title"
      {true, CauseLowerCase},     // "no." before "and"
      {true, CauseAbbreviation},  // the listed "Dr." kept the cut
      {false, CauseAbbreviation}, // "Mr." is no sentence end
      {false, CauseOther},        // after ")", inside "( Laughter ) ."
  };
  EXPECT_EQ(causes, expected);
  EXPECT_EQ(errors[0].Before, "Title");
  // Searching backwards from position 0 tests for a prefix, so After may run on past this
  // sentence.
  EXPECT_EQ(errors[0].After.rfind("He said no.", 0), 0u);
}

TEST(WrongBoundaries, ALonePeriodIsNamed) {
  const auto errors = WrongBoundaries(ReadSentences("It ended ( so ) .\nMore came.\n"),
                                      ReadSentences("It ended ( so ) . More came.\n"), {});
  // Stops the test before errors[0] could be read from an empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors[0].Missed);
  EXPECT_EQ(errors[0].Cause, CauseLonePeriod);
}

} // namespace
