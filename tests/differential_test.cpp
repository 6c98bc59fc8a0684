// The hand-written matchers against the pattern engine running the real
// patterns, step for step as the splitter's rules describe them, over many
// generated lines.
#include "ReferenceSegmenter.h"
#include "SegmentationChecks.h"
#include "TestSupport.h"
#include "cleanup/ComFunc.h"
#include "files/LineFile.h"
#include "rules/Matchers.h"
#include "run/unSentenceSegment.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Reference::Clean;
using Reference::Lines;

// Lines made mostly of the bytes the patterns care about: end marks,
// quotes, the five whitespace bytes and 0B, case, brackets, hyphens, bytes
// 80-FF and the table's own sequences.
class TLineGenerator {
 public:
  // plain: only bytes the clean-up leaves alone, as most lines of prose.
  // longest: lines hold up to this many atoms.
  TLineGenerator(uint32_t seed, bool plain = false, int longest = 24)
      : FRandom(seed), FPlain(plain), FLongest(longest) {}

  std::string Next(bool withLineEnds) {
    static const std::vector<std::string> PlainAtoms = {
        ".",  ".",    "!",    "?",    "\"", "'",    " ", " ",   " ",  "\t",
        "\f", "\x0B", "a",    "z",    "b",  "A",    "Z", "M",   "7",  "-",
        "--", "Mr.",  "e.g.", "U.S.", "x.", "\x01", ",", "not", "Yes"};
    static const std::vector<std::string> Atoms = {".",
                                                   ".",
                                                   "!",
                                                   "?",
                                                   "\"",
                                                   "'",
                                                   " ",
                                                   " ",
                                                   " ",
                                                   " ",
                                                   "\t",
                                                   "\f",
                                                   "\x0B",
                                                   "a",
                                                   "z",
                                                   "b",
                                                   "A",
                                                   "Z",
                                                   "M",
                                                   "7",
                                                   "(",
                                                   ")",
                                                   "[",
                                                   "]",
                                                   "<",
                                                   ">",
                                                   "=",
                                                   "-",
                                                   "---",
                                                   "Mr.",
                                                   "e.g.",
                                                   "U.S.",
                                                   "x.",
                                                   "\xE9",
                                                   "\x80",
                                                   "\xFF",
                                                   "\xA1\xAA",
                                                   "\xA3\xBB",
                                                   "\xA1\xAF",
                                                   "\xA3\xA1",
                                                   "\xA3\xA8",
                                                   "\xA3\xC1",
                                                   "\xE2\x80\x9D",
                                                   "\xEF\xBC\x81",
                                                   "\xE2\x80\x94",
                                                   "\x01",
                                                   "  "};
    const auto& atoms = FPlain ? PlainAtoms : Atoms;
    std::string line;
    const int length = Pick(FLongest);
    for (int i = 0; i < length; ++i) {
      if (withLineEnds && Pick(40) == 0)
        line += Pick(2) ? "\r" : "\n";
      else if (!FPlain && Pick(10) == 0)
        line += static_cast<char>(1 + Pick(255));
      else
        line += atoms[static_cast<size_t>(Pick(static_cast<int>(atoms.size())))];
    }
    return line;
  }

 private:
  int Pick(int n) { return static_cast<int>(FRandom() % static_cast<uint32_t>(n)); }
  std::mt19937 FRandom;
  bool FPlain;
  int FLongest;
};

class DifferentialTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(FDir / "abbrev.ini", "Mr.\ne.g.\nU.S.\nx.\n\x0BM.\n");
    for (TTextMode mode : {TTextMode::Cp936, TTextMode::Utf8})
      FSegmenters.emplace_back(std::make_unique<TSentenceSegment>(FDir / "abbrev.ini", mode));
  }
  TScratchDir FDir;
  std::vector<std::unique_ptr<TSentenceSegment>> FSegmenters;
};

TEST_F(DifferentialTest, CleanUpMatchesTheEngineInEveryMode) {
  TLineGenerator generator(1);
  CleanUp::TScratch scratch;
  TGuardedBytes guard; // each line ends where readable memory ends
  for (TTextMode mode : {TTextMode::Cp936, TTextMode::SingleByte, TTextMode::Utf8}) {
    for (int i = 0; i < 60000; ++i) {
      const std::string line = generator.Next(false);
      ASSERT_EQ(std::string(CleanUp::CleanLine(guard.Place(line), mode, scratch)),
                Clean(line, mode))
          << "line «" << line << "» in mode " << TextModeName(mode);
    }
  }
}

// The one-walk table against the rows applied one by one, on lines dense in
// the table's bytes, well-formed or not.
TEST(HalfWidthDifferential, WalkEqualsTheRowsInOrder) {
  std::mt19937 random(3);
  TGuardedBytes guard; // each line ends where readable memory ends
  static const std::vector<std::string> Atoms = {
      "\xA1",         "\xA3",     "\xAA",         "\xBB",     "\xA1\xAA",
      "\xA3\xBB",     "\xA1\xA3", "\xA3\xC1",     "\xB0",     "\x81",
      "\xFE",         "\xFF",     "\x80",         "a",        " ",
      "\xE2\x80\x94", "\xE2\x80", "\xEF\xBC\x81", "\xEF\xBD", "\x9B",
      "\xE3\x80\x82", "\xE6"};
  for (int i = 0; i < 100000; ++i) {
    std::string line;
    for (size_t k = random() % 16; k > 0; --k) line += Atoms[random() % Atoms.size()];
    for (TTextMode mode : {TTextMode::Cp936, TTextMode::SingleByte, TTextMode::Utf8})
      ASSERT_EQ(TComFunc::ToHalfWidth(guard.Place(line), mode),
                TComFunc::ToHalfWidthByRows(line, mode))
          << "mode " << TextModeName(mode) << ", line «" << line << "»";
  }
}

// Whole lines through SegmentBytes (clean-up and both passes, on whichever
// path the line takes) against the engine's reference steps.
TEST_F(DifferentialTest, SegmentingMatchesTheEngine) {
  // Long lines too: the 32-byte scan only starts on lines of 34 bytes.
  TLineGenerator generator(4, false, 80), plain(5, true, 120);
  TGuardedBytes guard;
  const int widest = ByteClasses::Width();
  for (const auto& segmenter : FSegmenters) {
    const TTextMode mode = segmenter->TextMode();
    // The 16-byte scan in one mode, the 32-byte one in the other.
    ByteClasses::SetWidth(mode == TTextMode::Utf8 ? 32 : 16);
    for (int i = 0; i < 60000; ++i) {
      std::string line = (i % 3 ? plain : generator).Next(false);
      for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0') c = 'x'; // a read line holds none of these
      const Lines expected = Reference::Sentences(line, mode, segmenter->AbbrevList());
      segmenter->SegmentBytes(guard.Place(line)); // ends where readable memory ends
      ASSERT_EQ(segmenter->SentenceList().ToVector(), expected) << "line «" << line << "»";
      segmenter->ClearResults();
    }
  }
  ByteClasses::SetWidth(widest);
}

TEST_F(DifferentialTest, PassesMatchTheEngine) {
  TLineGenerator generator(2);
  TGuardedBytes guard; // each line ends where readable memory ends
  TSentenceSegment& segmenter = *FSegmenters.front();
  for (int i = 0; i < 120000; ++i) {
    const std::string line = std::string(TComFunc::Trim(generator.Next(true)));
    if (line.empty()) continue;
    TLineList pieces;
    segmenter.SplitAtEndMarks(guard.Place(line), pieces);
    ASSERT_EQ(pieces.ToVector(), Reference::EndMarks(line)) << "line «" << line << "»";
    ASSERT_EQ(CheckSegmentation(segmenter, line, segmenter.AbbrevList()), "");
    for (size_t p = 0; p < pieces.Count(); ++p) {
      const std::string piece(TComFunc::Trim(pieces[p]));
      if (piece.empty()) continue;
      TLineList sentences;
      segmenter.SplitAtPeriods(guard.Place(piece), sentences, segmenter.AbbrevList());
      ASSERT_EQ(sentences.ToVector(), Reference::Periods(piece, segmenter.AbbrevList()))
          << "piece «" << piece << "»";
    }
  }
}

} // namespace
