// The one-pass byte scan at every vector width against the classes written
// out byte by byte.
#include "TestSupport.h"
#include "scan/ByteClasses.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using ByteClasses::TBitBlock;

// What each class holds, byte by byte, as the scan's header says.
TBitBlock Expected(std::string_view text, TTextMode mode, size_t word) {
  TBitBlock expected;
  // Past the end this gives -1, which equals no byte, so a text ending in two hyphens never looks
  // like three. The unsigned cast matters: a signed 0xFF would also be -1.
  auto at = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : -1; };
  for (size_t i = word * 64; i < std::min(text.size(), word * 64 + 64); ++i) {
    const int b = at(i);
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (b == 0x00 || b == 0x0A || b == 0x0D) expected.LineEnds |= bit;
    // Only the first byte is tested, so in Utf8 mode any character starting with 0xE2 is marked,
    // the euro sign (E2 82 AC) included.
    const bool fullWidth = mode == TTextMode::Utf8 ? (b == 0xE2 || b == 0xE3 || b == 0xEF)
                           : mode == TTextMode::Cp1252
                               ? (b >= 0x91 && b <= 0x94) || b == 0x97
                               : HasFullWidthForms(mode) && (b == 0xA1 || b == 0xA3);
    // Each space followed by another is marked, so a run of n spaces gives n-1 bits and the last
    // stays clear; four hyphens mark the first two. The look-ahead crosses words: spaces at 63 and
    // 64 set bit 63 of word 0.
    if (std::string_view("()[]<>=").find(static_cast<char>(b)) != std::string_view::npos ||
        fullWidth || (b == ' ' && at(i + 1) == ' ') ||
        (b == '-' && at(i + 1) == '-' && at(i + 2) == '-'))
      expected.Changes |= bit;
    if (std::string_view("!?.\"'").find(static_cast<char>(b)) != std::string_view::npos)
      expected.Marks |= bit;
    // Hyphens at 63, 64 and 65 fill word 0 but not word 1, as the run counts where it starts.
    if (std::string_view("/_<=>").find(static_cast<char>(b)) != std::string_view::npos ||
        (b == '-' && at(i + 1) == '-' && at(i + 2) == '-'))
      expected.Mail = ~uint64_t{0}; // the whole block
  }
  return expected;
}

TEST(ByteClasses, EveryWidthSortsEveryByteAsTheRulesSay) {
  // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::mt19937 random(11);
  // Dense in the bytes that matter, runs of spaces and hyphens across word
  // boundaries, every byte value now and then.
  const std::string alphabet =
      std::string("  --.!?\"'()[]<>=/_\r\n\tab") + '\0' + "\xA1\xA3\xE2\xE3\xEF\x80";
  const int widest = ByteClasses::Width();
  for (const int width : {32, 16, 8}) {
    // Going on after another answer would report results under the wrong width.
    if (ByteClasses::SetWidth(width) != width) continue; // not on this processor
    for (int round = 0; round < 300; ++round) {
      std::string text;
      // Lengths run from 0 to 299, so empty texts and partly filled last blocks occur.
      for (size_t k = random() % 300; k > 0; --k)
        text += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                  : alphabet[random() % alphabet.size()];
      for (const TTextMode mode : {TTextMode::Utf8, TTextMode::Cp936, TTextMode::SingleByte,
                                   TTextMode::Latin1, TTextMode::Cp1252}) {
        std::vector<TBitBlock> words(ByteClasses::BlocksFor(text.size()));
        std::vector<TBitBlock> withoutMail(words.size());
        std::vector<uint64_t> marks(words.size());
        ByteClasses::Classify(text.data(), text.size(), mode, 0, words.size(), words.data(), true);
        // Without the last argument Mail must stay zero while Changes is unaffected.
        ByteClasses::Classify(text.data(), text.size(), mode, 0, words.size(), withoutMail.data());
        ByteClasses::ClassifyMarks(text.data(), text.size(), 0, marks.size(), marks.data());
        for (size_t w = 0; w < words.size(); ++w) {
          const TBitBlock expected = Expected(text, mode, w);
          ASSERT_EQ(words[w].LineEnds, expected.LineEnds) << "width " << width << ", word " << w;
          ASSERT_EQ(words[w].Changes, expected.Changes) << "width " << width << ", word " << w;
          ASSERT_EQ(words[w].Marks, expected.Marks) << "width " << width << ", word " << w;
          ASSERT_EQ(words[w].Mail, expected.Mail) << "width " << width << ", word " << w;
          ASSERT_EQ(withoutMail[w].Mail, 0u) << "width " << width << ", word " << w;
          ASSERT_EQ(withoutMail[w].Changes, expected.Changes)
              << "width " << width << ", word " << w;
          ASSERT_EQ(marks[w], expected.Marks) << "width " << width << ", word " << w;
        }
      }
    }
  }
  // The width outlives this test, so the one found at the start is put back.
  ByteClasses::SetWidth(widest);
}

TEST(ByteClasses, BitsAreFoundInRanges) {
  // The set bits are 0, 63 and 132 (2 * 64 + 4).
  const uint64_t words[] = {0x8000000000000001ULL, 0, 0x10};
  std::vector<size_t> found;
  // Starting at 1 leaves out bit 0.
  ByteClasses::ForEachBit(words, 1, 1, 192, [&](size_t i) { found.push_back(i); });
  EXPECT_EQ(found, (std::vector<size_t>{63, 132}));
  EXPECT_TRUE(ByteClasses::AnyBit(words, 1, 63, 64));
  // The end of a range is excluded: 132 is set but not seen.
  EXPECT_FALSE(ByteClasses::AnyBit(words, 1, 64, 132));
  EXPECT_EQ(ByteClasses::NextBit(words, 1, 64, 192), 132u);
  // With no bit set in the range, the end itself comes back.
  EXPECT_EQ(ByteClasses::NextBit(words, 1, 64, 100), 100u);
}

} // namespace
