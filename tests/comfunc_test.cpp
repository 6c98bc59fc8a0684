/*
 * Checks the TComFunc text helpers byte for byte: turning full-width forms into half-width ones
 * under a given TTextMode, replacing byte strings and patterns, collapsing spaces and trimming.
 * Non-ASCII input is mostly spelled in hex through Bytes, so the expected bytes do not depend on
 * how the source is encoded. Two tables feed parameterized tests, one row to a test, and the plain
 * tests cover what a row cannot: generated rows, reading at the end of memory, and a raised error.
 */
#include "TestSupport.h"
#include "cleanup/ComFunc.h"
#include "pattern/RegExpr.h"

#include <gtest/gtest.h>

namespace {

// Name becomes the last part of the test's name, so it must be unique in the table and hold
// nothing but letters, digits and underscores.
struct THalfWidthCase {
  const char* Name;
  TTextMode Mode;
  std::string Input, Expected;
};

// Gives exactly what Bytes gives. It marks a row's hex as UTF-8 for the reader and does not check
// that it is.
std::string Utf8(const char* hex) {
  return Bytes(hex);
}

// The mode decides which bytes pair up. A1 A3 BB read by double-byte characters is A1A3, the full
// stop, and a lone BB, hence 2E BB. Read as single bytes, the pair A3BB is replaced before A1A3,
// hence A1 3B. Em dashes are taken two at a time from the left, so three of them give one " --- "
// and leave the last as it was.
const THalfWidthCase HalfWidthCases[] = {
    {"EmDashPairBecomesTripleHyphen", TTextMode::Cp936, Bytes("A1AA A1AA"), " --- "},
    {"SingleEmDashStays", TTextMode::Cp936, Bytes("A1AA"), Bytes("A1AA")},
    {"ThreeEmDashesLeaveOne", TTextMode::Cp936, Bytes("A1AA A1AA A1AA"), " --- " + Bytes("A1AA")},
    {"IdeographicSpaceAndFullStopStay", TTextMode::Cp936, Bytes("A1A1 A3AE"), Bytes("A1A1 A3AE")},
    {"LettersAndDigits", TTextMode::Cp936, Bytes("A3C1 A3E2 A3B3"), "Ab3"},
    {"RowTwoBeforeRowNineInSingleByte", TTextMode::SingleByte, Bytes("A1 A3 BB"), Bytes("A1 3B")},
    {"TrailByteSkippedInDoubleByte", TTextMode::Cp936, Bytes("A1 A3 BB"), Bytes("2E BB")},
    {"AlignedPairsUntouchedInDoubleByte", TTextMode::Cp936, Bytes("B0 A3 BB AF"),
     Bytes("B0 A3 BB AF")},
    {"MisalignedPairTakenInSingleByte", TTextMode::SingleByte, Bytes("B0 A3 BB AF"),
     Bytes("B0 3B AF")},
    {"BracketsGetSpaces", TTextMode::Cp936, Bytes("41 A3A8 42 A3A9 A1BE 43 A1BF"),
     "A ( B )  [ C ] "},
    {"QuotesAndPunctuation", TTextMode::Cp936,
     Bytes("A1AE A1B0 A1B1 A1AF A3AC A1A3 A3BF A1A2 A3A1 A3BA A3BB"), "'\"\"',.?,!:;"},
    {"AsciiUnchanged", TTextMode::Cp936, "Plain (text) -- here.", "Plain (text) -- here."},
    // The fault the UTF-8 mode mends: U+68FB is E6 A3 BB, which holds row 2's pair.
    {"Utf8CharacterHoldingAPairStays", TTextMode::Utf8, Bytes("E6 A3 BB"), Bytes("E6 A3 BB")},
    {"SingleByteBreaksThatCharacter", TTextMode::SingleByte, Bytes("E6 A3 BB"), Bytes("E6 3B")},
    {"Utf8EmDashPair", TTextMode::Utf8, Utf8("E28094 E28094"), " --- "},
    {"Utf8SingleEmDashStays", TTextMode::Utf8, Utf8("E28094"), Utf8("E28094")},
    {"Utf8CurlyQuotes", TTextMode::Utf8, Utf8("E2809C 48 69 E2809D E28098 E28099"), "\"Hi\"''"},
    {"Utf8FullWidthForms", TTextMode::Utf8,
     Utf8("EFBC9B EFBD81 EFBCBA EFBC90 EFBC99 EFBC88 EFBC89"), ";aZ09 (  ) "},
    {"Utf8IdeographicPunctuation", TTextMode::Utf8, Utf8("E38082 E38081 E38090 E38091"),
     "., [  ] "},
    {"Utf8InvalidBytesStay", TTextMode::Utf8, Bytes("FF EFBC 41 80 E28094"),
     Bytes("FF EFBC 41 80 E28094")},
    {"Utf8Cp936PairsStay", TTextMode::Utf8, Bytes("A3 C1"), Bytes("A3 C1")},
    // Latin-1 has no full-width forms: A3 is the pound sign, A1 the
    // inverted exclamation mark, and none of them pairs with the next byte.
    {"Latin1PoundSignStays", TTextMode::Latin1, Bytes("A3 B5 A1 A3 A3 C1"),
     Bytes("A3 B5 A1 A3 A3 C1")},
    {"Latin9EuroSignStays", TTextMode::Latin9, Bytes("A4 35 A3 BB"), Bytes("A4 35 A3 BB")},
    // Windows-1252 has the table's em dash and curly quotes, as single bytes.
    {"Cp1252QuotesAndDashes", TTextMode::Cp1252, Bytes("93 48 69 94 91 92 97 97 A1 B0 97"),
     "\"Hi\"'' --- " + Bytes("A1 B0 97")},
};

class ToHalfWidthTest : public testing::TestWithParam<THalfWidthCase> {};

TEST_P(ToHalfWidthTest, Converts) {
  EXPECT_EQ(TComFunc::ToHalfWidth(GetParam().Input, GetParam().Mode), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToHalfWidthTest, testing::ValuesIn(HalfWidthCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Every letter and digit row, in each mode's own encoding.
TEST(ToHalfWidth, AllLetterAndDigitRows) {
  std::string cp936, utf8, ascii;
  // Appends one run of characters to all three strings in step, so that the whole of cp936 and the
  // whole of utf8 must convert to the same ascii.
  auto add = [&](int first, int last, unsigned firstCodePoint) {
    for (int b = first; b <= last; ++b) {
      cp936 += static_cast<char>(0xA3);
      cp936 += static_cast<char>(b);
      const unsigned cp = firstCodePoint + static_cast<unsigned>(b - first);
      // The three-byte UTF-8 form, which fits code points 0800 to FFFF. For FF41 the bytes are
      // E0|F = EF, 80|3D = BD and 80|01 = 81.
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
      // The second byte less 80 is the ASCII character: E1 gives 61, "a".
      ascii += static_cast<char>(b - 0x80);
    }
  };
  add(0xE1, 0xFA, 0xFF41);
  add(0xC1, 0xDA, 0xFF21);
  add(0xB0, 0xB9, 0xFF10);
  EXPECT_EQ(TComFunc::ToHalfWidth(cp936, TTextMode::Cp936), ascii);
  // Single-byte walking gives the same result here because no second byte in these rows is itself
  // A1 or A3, so no pair can start in the middle of a character.
  EXPECT_EQ(TComFunc::ToHalfWidth(cp936, TTextMode::SingleByte), ascii);
  EXPECT_EQ(TComFunc::ToHalfWidth(utf8, TTextMode::Utf8), ascii);
}

// A lead byte as the last byte has no second byte: the walk stepped past
// the end of the text and read beyond it.
TEST(ToHalfWidth, LeadByteAtTheVeryEndIsNotReadPast) {
  // Places a line so that it ends where readable memory ends; a read one byte too far then faults
  // instead of passing unnoticed.
  TGuardedBytes guard;
  for (TTextMode mode : {TTextMode::Cp936, TTextMode::SingleByte, TTextMode::Utf8})
    for (const std::string& line : {Bytes("41 A3"), Bytes("A3 C1 A3"), Bytes("E2 80"), Bytes("FE")})
      EXPECT_EQ(TComFunc::ToHalfWidth(guard.Place(line), mode),
                TComFunc::ToHalfWidthByRows(line, mode));
}

// Without a mode the table's own code page is walked by double-byte
// characters.
TEST(ToHalfWidth, DefaultsToTheDoubleByteMode) {
  // This line tells the modes apart: single-byte walking would find A3 BB in the middle and give
  // B0 3B AF.
  EXPECT_EQ(TComFunc::ToHalfWidth(Bytes("B0 A3 BB AF")), Bytes("B0 A3 BB AF"));
  EXPECT_EQ(TComFunc::ToHalfWidth(Bytes("A3C1 A3E2")), "Ab");
}

// A1 A1 AA holds the pair at its second byte, but read by characters it is A1A1 followed by AA, so
// nothing is replaced in Cp936 mode.
TEST(ReplaceAll, TrailByteParityCountsFromTheRest) {
  // An even run of lead bytes before the pair: it starts a character.
  EXPECT_EQ(TComFunc::ReplaceAll(Bytes("A1 A1 A1 AA"), Bytes("A1 AA"), "x", TTextMode::Cp936),
            Bytes("A1 A1") + "x");
  // An odd run: the pair's first byte is a trail byte and is passed over.
  EXPECT_EQ(TComFunc::ReplaceAll(Bytes("A1 A1 AA"), Bytes("A1 AA"), "x", TTextMode::Cp936),
            Bytes("A1 A1 AA"));
  // After a replacement the count starts again behind it.
  EXPECT_EQ(TComFunc::ReplaceAll(Bytes("A1 AA A1 AA"), Bytes("A1 AA"), "x", TTextMode::Cp936),
            "xx");
  // Inserted bytes are not searched again, and occurrences do not overlap.
  EXPECT_EQ(TComFunc::ReplaceAll("aaaa", "aa", "a", TTextMode::SingleByte), "aa");
  EXPECT_EQ(TComFunc::ReplaceAll("abc", "x", "y", TTextMode::SingleByte), "abc");
}

struct TRegReplaceCase {
  const char* Name;
  std::string Input, Pattern, Replacement;
  bool CaseSensitive;
  std::string Expected;
};

// Must stay above the table that copies it, since globals of one source file are initialized in
// the order they are defined. The alternative "---" takes three hyphens at once, so "----" gives "
// --- " and "-".
const std::string Brackets = "(\\[|\\]|\\(|\\)|<|>|=|---)";

// Results come back trimmed, and neighbouring matches both bring their blanks, hence the two
// blanks in ")  =". Group 0 and empty braces stand for the whole match. A number is read to its
// last digit, so "$10" is group ten, not group one and a zero, and inserts nothing here. Group 14
// is the highest one that inserts text.
const TRegReplaceCase RegReplaceCases[] = {
    {"SplitterSpacesBracketsAndEquals", "f(x)=y", Brackets, " $1 ", false, "f ( x )  = y"},
    {"SplitterSquareBrackets", "[a]", Brackets, " $1 ", false, "[ a ]"},
    {"SplitterFourHyphens", "----", Brackets, " $1 ", false, "--- -"},
    {"SplitterAngles", "a<b>c", Brackets, " $1 ", false, "a < b > c"},
    {"EmptyInput", "", Brackets, " $1 ", false, ""},
    {"NoMatchIsTrimmedOnly", "\t plain text \x01", Brackets, " $1 ", false, "plain text"},
    {"WholeMatch", "abc", "b", "[$&]", true, "a[b]c"},
    {"WholeMatchInBraces", "abc", "b", "[${&}${}]", true, "a[bb]c"},
    {"GroupInBraces", "abc", "(b)", "<${1}>", true, "a<b>c"},
    {"EscapedDollar", "abc", "b", "\\$1", true, "a$1c"},
    {"DollarAtEnd", "abc", "b", "x$", true, "ax$c"},
    {"DollarBeforeOtherByte", "abc", "b", "$x", true, "a$xc"},
    {"UnclosedBraceIsLiteral", "abc", "(b)", "${1", true, "a${1c"},
    {"BracesWithLetters", "abc", "(b)", "${a}", true, "a${a}c"},
    {"BackslashEscapesAnyByte", "abc", "b", "\\\\\\x", true, "a\\xc"},
    {"TrailingBackslashCopied", "abc", "b", "x\\", true, "ax\\c"},
    {"DigitsReadAsFarAsTheyGo", "abc", "(b)", "$10", true, "ac"},
    {"LeadingZerosCountForNothing", "abc", "(b)", "<${00000000}$0001>", true, "a<bb>c"},
    {"HugeGroupNumbersInsertNothing", "abc", "(b)",
     "<${99999999999999999999}$99999999999999999999>", true, "a<>c"},
    {"GroupThatTookNoPart", "ac", "a(x)?c", "[$1]", true, "[]"},
    {"GroupFifteenIsEmpty", "abcdefghijklmnop", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)(p)",
     "$14$15$16", true, "n"},
    {"CaseInsensitiveWhenAsked", "ABC", "b", "x", false, "AxC"},
    {"CaseSensitiveWhenAsked", "ABC", "b", "x", true, "ABC"},
    {"EmptyMatchesStepOneByte", "ab", "x*", "-", true, "-a-b-"},
};

class RegReplaceTest : public testing::TestWithParam<TRegReplaceCase> {};

TEST_P(RegReplaceTest, Rewrites) {
  const auto& c = GetParam();
  EXPECT_EQ(TComFunc::RegReplace(c.Input, c.Pattern, c.Replacement, c.CaseSensitive), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, RegReplaceTest, testing::ValuesIn(RegReplaceCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(RegReplace, BadPatternRaisesTheEngineError) {
  try {
    TComFunc::RegReplace("a.txt", "*.txt", "x", true);
    // Reached when nothing was thrown. An exception of another type is not caught here, and the
    // test framework reports it as a failure.
    FAIL() << "no error raised";
  } catch (const ERegExpr& e) {
    EXPECT_STREQ(e.what(), "TRegExpr(comp): ?+*{ Follows Nothing (pos 1)");
  }
}

TEST(RemoveExtraSpaces, CollapsesRunsOfSpacesOnly) {
  // Runs shrink to one blank but are not trimmed away at the ends. A tab breaks a run, so 20 09 20
  // 20 keeps a blank on both sides of the tab.
  EXPECT_EQ(TComFunc::RemoveExtraSpaces("a    b"), "a b");
  EXPECT_EQ(TComFunc::RemoveExtraSpaces("  a  "), " a ");
  EXPECT_EQ(TComFunc::RemoveExtraSpaces(Bytes("61 20 09 20 20 62")), Bytes("61 20 09 20 62"));
  EXPECT_EQ(TComFunc::RemoveExtraSpaces(Bytes("E9 20 20 41")), Bytes("E9 20 41"));
  EXPECT_EQ(TComFunc::RemoveExtraSpaces(""), "");
}

TEST(Trim, RemovesControlBytesAndSpacesButNotHighBytes) {
  // The NUL in front shows that the text is taken by length, not as a C string. A0 must stay:
  // compared as a signed char it would be negative and pass for a control byte.
  EXPECT_EQ(TComFunc::Trim(Bytes("00 01 20 41 A0 20 1F")), Bytes("41 A0"));
  EXPECT_EQ(TComFunc::Trim(" \t "), "");
}

} // namespace
