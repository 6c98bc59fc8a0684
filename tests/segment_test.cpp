/*
 * Takes the segmenter from its abbreviation file to its saved results, and fixes where it cuts,
 * which messages it shows and what ends up on disk. A line is first cut into pieces after ! and ?
 * and after quoted ends; the pieces are then cut at periods, where the abbreviation list can
 * prevent a cut. The piece list holds the last file only, while sentences gather until
 * ClearResults. Construction loads the list, segmenting fills the results and SaveResults writes
 * them, changing the held sentences when it numbers them. Most tests go through TFixture.
 */
#include "SegmentationChecks.h"
#include "TestSupport.h"
#include "base/Errors.h"
#include "rules/BuiltInLists.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

// A segmenter in a scratch folder whose abbreviation file holds the given
// entries, with the messages it shows collected.
struct TFixture {
  // Declared before Segmenter, so the folder and the message list outlive it: members are
  // destroyed in reverse order.
  TScratchDir Dir;
  Lines Messages;
  std::unique_ptr<TSentenceSegment> Segmenter;

  explicit TFixture(const std::string& abbrevContent = "Mr.\r\ne.g.\r\n",
                    TTextMode mode = TTextMode::SingleByte) {
    // Has to come before the segmenter is made. With no file there, construction would create one
    // from the shipped list, and the tests would cut by those entries instead of their own.
    WriteFile(Dir / "abbrev.ini", abbrevContent);
    // The callback holds this, so a fixture must stay at the address where it was made.
    Segmenter = std::make_unique<TSentenceSegment>(
        Dir / "abbrev.ini", mode, [this](const std::string& m) { Messages.push_back(m); });
  }
  // Returns the whole sentence list, not just what this call added; the tests call it once per
  // fixture.
  Lines Segment(const std::string& content) {
    Segmenter->SegmentBytes(content);
    return Segmenter->SentenceList().ToVector();
  }
};

struct TSplitCase {
  const char* Name;
  std::string Line;
  Lines Sentences;
};

const TSplitCase SplitCases[] = {
    {"ExclamationCuts", "Stop! Go on.", {"Stop!", "Go on."}},
    {"LowerCaseAfterMarkPrevents", "Wait! and then", {"Wait! and then"}},
    {"MarkAtLineEndNeedsNoCut", "Really?", {"Really?"}},
    {"DoubleMark", "What?! No way.", {"What?!", "No way."}},
    {"LoneMarkIsAPiece", "Hm! ? Odd", {"Hm!", "?", "Odd"}},
    {"QuotedPeriod", "It was 'fine.' Then rain.", {"It was 'fine.'", "Then rain."}},
    {"QuotedPeriodLowerCase", "It was 'fine.' then rain.", {"It was 'fine.' then rain."}},
    {"DoubleQuotedPeriod", "It was \"fine.\" Then rain.", {"It was \"fine.\"", "Then rain."}},
    {"TwoClosingQuotes", "He cried 'Run!'' Then silence.", {"He cried 'Run!''", "Then silence."}},
    {"ThreeClosingQuotesNoCut",
     "He cried 'Run!''' Then silence.",
     {"He cried 'Run!''' Then silence."}},
    {"OpeningQuoteStartsSentence", "Yes! 'Go' he said.", {"Yes!", "'Go' he said."}},
    {"QuotedAbbreviationStillCuts", "He said 'Mr.' Then left.", {"He said 'Mr.'", "Then left."}},
    {"PeriodCutKeepsTheSpace", "It rained. We stayed home.", {"It rained. ", "We stayed home."}},
    {"PeriodCutKeepsTheTab", "It ended.\tNext one.", {"It ended.\t", "Next one."}},
    {"PeriodCutKeepsTheFormFeed", "It ended.\fNext one.", {"It ended.\f", "Next one."}},
    {"TwoWhiteBytesNoCut", "It ended. \tNext one.", {"It ended. \tNext one."}},
    {"FirstWordIsNeverAToken", "Hi. There.", {"Hi. There."}},
    {"WordAfterACutIsNeverAToken", "One. Two. Three.", {"One. Two. ", "Three."}},
    {"WordAfterACutIsNeverATokenToo", "Go home. Now. Please.", {"Go home. ", "Now. Please."}},
    {"AbbreviationThenLaterCut",
     "I met Mr. Brown today. He smiled.",
     {"I met Mr. Brown today. ", "He smiled."}},
    {"WordAfterAbbreviationIsNeverAToken",
     "I saw Mr. Smith. He waved.",
     {"I saw Mr. Smith. He waved."}},
    {"LatinAbbreviation", "They met e.g. Tom. Fine.", {"They met e.g. Tom. Fine."}},
    {"LookupIsCaseSensitive", "A mr. B", {"A mr. ", "B"}},
    {"InnerPeriodsAreOneToken",
     "Raised in the U.S.A. She came back.",
     {"Raised in the U.S.A. ", "She came back."}},
    // A word longer than the sixteen bytes the word search looks at at once.
    {"LongWordBeforeAPeriod",
     "It was antidisestablishmentarianism. Then more.",
     {"It was antidisestablishmentarianism. ", "Then more."}},
    {"LongWordThatStartsThePiece",
     "Antidisestablishmentarianism. Then more.",
     {"Antidisestablishmentarianism. Then more."}},
    {"NoStartAfterPeriod", "See fig. and go.", {"See fig. and go."}},
    {"DigitStartsSentenceAfterMark", "Why? 42 is the answer.", {"Why?", "42 is the answer."}},
    {"DigitStartsSentenceAfterPeriod", "Price is 5. 50 left.", {"Price is 5. ", "50 left."}},
    {"HighByteStartsSentence", "I went home. " + Bytes("D6 D0"), {"I went home. ", Bytes("D6 D0")}},
    {"TokenIsTrimmedBeforeLookup",
     "I saw \x0BMr. Smith. He waved.",
     {"I saw \x0BMr. Smith. He waved."}},
    {"VerticalTabIsNotWhite", "It ended.\x0BNext one.", {"It ended.\x0BNext one."}},
    {"LinesNeverJoin", "It is\nlate.", {"It is", "late."}},
    {"BlankLinesAddNothing", "\n   \n\t\x01\n", {}},
};

class SplitTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitTest, CutsAsExpected) {
  TFixture f;
  EXPECT_EQ(f.Segment(GetParam().Line), GetParam().Sentences);
  {
    // Checks the same lines a second time through CheckSegmentation, where an empty string means
    // no complaint. Lines are trimmed first, and those with nothing left are skipped.
    TLineCursor cursor(GetParam().Line);
    for (std::string_view line; cursor.Next(line);) {
      const std::string_view trimmed = TComFunc::Trim(line);
      if (!trimmed.empty()) {
        EXPECT_EQ(CheckSegmentation(*f.Segmenter, trimmed, f.Segmenter->AbbrevList()), "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, SplitTest, testing::ValuesIn(SplitCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(SplitAtEndMarks, PiecesKeepMarkQuotesAndWhitespace) {
  TFixture f;
  TLineList pieces;
  f.Segmenter->SplitAtEndMarks("Hm! ? Odd 'Yes.'' No", pieces);
  // Pieces joined together give the line back, blanks included. The blanks after ! and ? go only
  // later, when pieces become sentences: SplitCases expects "Hm!" and "?" for the same start.
  EXPECT_EQ(pieces.ToVector(), (Lines{"Hm! ", "? ", "Odd 'Yes.'' ", "No"}));
}

// The line of the end-to-end example: full-width forms in code page 936.
std::string Cp936ExampleLine() {
  // The pairs come out as ASCII: A3CF A3EB A3AC ends up as "Ok,". The two blanks before Bye matter
  // as well, since they must shrink to one before the period stage, where two white bytes would
  // prevent the cut.
  return "He said" + Bytes("A3BA A1AE") + "Stop" + Bytes("A3A1 A1AF") + " Then Mr. Smith left" +
         Bytes("A3A8") + "quickly" + Bytes("A3A9") + ". " + Bytes("A3CF A3EB A3AC") + " fine.  Bye";
}

TEST(SegmentFile, EndToEndInDoubleByteMode) {
  TFixture f("Mr.\r\ne.g.\r\n", TTextMode::Cp936);
  WriteFile(f.Dir / "in.txt", Cp936ExampleLine() + "\r\n");
  f.Segmenter->SegmentFile(f.Dir / "in.txt");
  // The first stage cuts only after the quoted exclamation. The second then cuts after "fine." but
  // not after Mr., which is listed, nor after the period that stands alone behind the bracket.
  EXPECT_EQ(f.Segmenter->PieceList().ToVector(),
            (Lines{"He said:'Stop!' ", "Then Mr. Smith left ( quickly ) . Ok, fine. Bye"}));
  EXPECT_EQ(f.Segmenter->SentenceList().ToVector(),
            (Lines{"He said:'Stop!'", "Then Mr. Smith left ( quickly ) . Ok, fine. ", "Bye"}));
  // The first flag numbers the sentences and the second tags them. With both set, the number and
  // its tab stand outside the tags.
  ASSERT_TRUE(f.Segmenter->SaveResults(f.Dir / "in.seg", true, true));
  EXPECT_EQ(ReadFile(f.Dir / "in.seg"),
            "1.\t<s>He said:'Stop!'</s>\r\n"
            "2.\t<s>Then Mr. Smith left ( quickly ) . Ok, fine. </s>\r\n"
            "3.\t<s>Bye</s>\r\n");
}

TEST(SegmentFile, EndToEndWithoutTheAbbreviation) {
  // An empty file still counts as present, so the list stays empty instead of being filled with
  // the shipped entries, and "Then Mr. " is cut off.
  TFixture f("", TTextMode::Cp936);
  EXPECT_EQ(f.Segment(Cp936ExampleLine()),
            (Lines{"He said:'Stop!'", "Then Mr. ", "Smith left ( quickly ) . Ok, fine. ", "Bye"}));
}

TEST(SegmentFile, ResultsAccumulateUntilCleared) {
  TFixture f;
  WriteFile(f.Dir / "a.txt", "One. Two! Three.");
  WriteFile(f.Dir / "b.txt", "Four.\nFive? Six.");
  f.Segmenter->SegmentFile(f.Dir / "a.txt");
  f.Segmenter->SegmentFile(f.Dir / "b.txt");
  EXPECT_EQ(f.Segmenter->SentenceList().ToVector(),
            (Lines{"One. Two!", "Three.", "Four.", "Five?", "Six."}));
  // Only the second file's pieces are left, while the sentences of both files remain. "Five? "
  // still has the blank that its sentence has lost.
  EXPECT_EQ(f.Segmenter->PieceList().ToVector(), (Lines{"Four.", "Five? ", "Six."}));
  f.Segmenter->ClearResults();
  EXPECT_EQ(f.Segmenter->SentenceList().Count(), 0u);
}

TEST(SegmentFile, UnreadableFileLeavesTheResultsAsTheyWere) {
  TFixture f;
  f.Segment("Kept. Here.");
  const Lines before = f.Segmenter->SentenceList().ToVector();
  // Three ways to fail: no such file, a folder, and a file that opens but cannot be read. Each
  // must surface as the same exception type.
  EXPECT_THROW(f.Segmenter->SegmentFile(f.Dir / "missing.txt"), EFOpenError);
  EXPECT_THROW(f.Segmenter->SegmentFile(f.Dir.Path().string()), EFOpenError);
  // Opens, then fails on reading (even for root).
  EXPECT_THROW(f.Segmenter->SegmentFile("/proc/self/mem"), EFOpenError);
  EXPECT_EQ(f.Segmenter->SentenceList().ToVector(), before);
  // Only the sentences survive a failed call; the piece list is empty afterwards.
  EXPECT_EQ(f.Segmenter->PieceList().Count(), 0u);
}

// An empty list made behind the user's back would cut «Mr. Smith» apart
// from the first run on, and the command line would read it too.
TEST(Create, MissingAbbreviationFileIsCreatedWithTheShippedListSilently) {
  TScratchDir dir;
  // Makes the bare name "abbrev.ini" below resolve inside the scratch folder. Declared after dir,
  // so it ends before the folder does.
  TInDirectory in(dir.Path());
  Lines messages;
  TSentenceSegment segmenter("abbrev.ini", TTextMode::Utf8,
                             [&](const std::string& m) { messages.push_back(m); });
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "abbrev.ini"));
  EXPECT_EQ(ReadFile(dir / "abbrev.ini"), std::string(ShippedAbbreviations));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(segmenter.AbbrevList().Count(), ShippedAbbrevList()->Count());
  EXPECT_GE(segmenter.AbbrevList().IndexOf("Mr."), 0);
}

TEST(Create, UncreatableAbbreviationFileFailsConstruction) {
  TScratchDir dir;
  // A folder under the list's own name makes creating the file fail. That ends construction with
  // an exception, unlike a list that exists but cannot be read, which is only reported.
  std::filesystem::create_directory(dir / "abbrev.ini");
  try {
    TSentenceSegment segmenter(dir / "abbrev.ini", TTextMode::Utf8);
    FAIL() << "constructed";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + (dir / "abbrev.ini") + "\". Is a directory");
  }
  // The missing parent folder is not created either.
  EXPECT_THROW(TSentenceSegment(dir / "none/abbrev.ini", TTextMode::Utf8), EFCreateError);
}

TEST(Create, UnreadableAbbreviationFileIsReportedAndLeftEmpty) {
  // This file exists but every read of it fails, even for root.
  Lines messages;
  TSentenceSegment segmenter("/proc/self/mem", TTextMode::Utf8,
                             [&](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(messages, (Lines{"Can't load \"/proc/self/mem\"!"}));
  // The shipped list does not stand in for a file that fails to load.
  EXPECT_EQ(segmenter.AbbrevList().Count(), 0u);
}

TEST(AbbrevList, EntriesAreWholeLinesComparedExactly) {
  // Six entries, numbered from 0: "Mr.", "Mr. ", the empty line, "[Dr.]", "Mr." and " e.g.".
  // Blanks at either end belong to an entry, brackets have no special meaning, and the final line
  // end adds no entry.
  TFixture f("Mr.\nMr. \n\n[Dr.]\nMr.\n e.g.\n");
  const TAbbrevList& list = f.Segmenter->AbbrevList();
  EXPECT_EQ(list.Count(), 6u);
  EXPECT_EQ(list.IndexOf("Mr."), 4); // the last of equal entries
  EXPECT_EQ(list.IndexOf("mr."), -1);
  EXPECT_EQ(list.IndexOf("MR."), -1);
  EXPECT_EQ(list.IndexOf("[Dr.]"), 3);
  EXPECT_EQ(list.IndexOf("e.g."), -1);
  TFixture spaced("Mr. \n");
  // The word is looked up as "Mr." without its blank, which the entry "Mr. " does not equal, so
  // the cut is made.
  EXPECT_EQ(spaced.Segment("I saw Mr. Smith."), (Lines{"I saw Mr. ", "Smith."}));
}

TEST(SaveResults, DecorationStaysInTheList) {
  TFixture f;
  f.Segment("One. Two. Three.");
  ASSERT_TRUE(f.Segmenter->SaveResults(f.Dir / "out.seg", true, false));
  EXPECT_EQ(f.Segmenter->SentenceList().ToVector(), (Lines{"1.\tOne. Two. ", "2.\tThree."}));
  // Numbering is off this time, yet the numbers of the first save are still in the list and now
  // end up inside the tags.
  ASSERT_TRUE(f.Segmenter->SaveResults(f.Dir / "out.seg", false, true));
  EXPECT_EQ(ReadFile(f.Dir / "out.seg"), "<s>1.\tOne. Two. </s>\r\n<s>2.\tThree.</s>\r\n");
}

TEST(SaveResults, EmptyResultsGiveAnEmptyFile) {
  TFixture f;
  WriteFile(f.Dir / "out.seg", "old");
  ASSERT_TRUE(f.Segmenter->SaveResults(f.Dir / "out.seg", true, true));
  // Saving no sentences still replaces the old content, and leaves not even a line end.
  EXPECT_EQ(ReadFile(f.Dir / "out.seg"), "");
}

TEST(SaveResults, FailureIsAMessageWithThePathAsPassed) {
  TFixture f;
  f.Segment("Text.");
  // The detour through ".." shows whether the message repeats the path as given or a tidied form
  // of it.
  const std::string target = f.Dir / "missing/../missing/out.seg";
  EXPECT_FALSE(f.Segmenter->SaveResults(target, false, false));
  EXPECT_EQ(f.Messages, (Lines{"Can't save results to \"" + target +
                               "\", please check whether the folder is writable!\n"
                               "No such file or directory"}));
  // This device opens for writing but reports a full disk once data is written, so errors after a
  // successful open must count as failures too.
  EXPECT_FALSE(f.Segmenter->SaveResults("/dev/full", false, false));
  EXPECT_EQ(f.Messages.size(), 2u);
}

TEST(SaveResults, NeverReplacesAFileItSegmented) {
  TFixture f;
  const std::string input = f.Dir / "a.txt";
  WriteFile(input, "Keep me. Intact.\n");
  // Both links reach the input's bytes under other names. A hard link has no target path to
  // resolve, so comparing names is not enough to recognise it.
  std::filesystem::create_symlink(input, f.Dir / "link.seg");
  std::filesystem::create_hard_link(input, f.Dir / "hard.seg");
  // Has to run before the saves, since a file is refused as a target because it was segmented.
  f.Segmenter->SegmentFile(input);
  EXPECT_FALSE(f.Segmenter->SaveResults(f.Dir / "link.seg", false, false));
  EXPECT_FALSE(f.Segmenter->SaveResults(f.Dir / "hard.seg", false, false));
  EXPECT_FALSE(f.Segmenter->SaveResults(input, false, false));
  EXPECT_EQ(ReadFile(input), "Keep me. Intact.\n");
  EXPECT_EQ(f.Messages.size(), 3u);
  // The refusals do not stop a later save to a name of its own.
  EXPECT_TRUE(f.Segmenter->SaveResults(f.Dir / "a.seg", false, false));
}

} // namespace
