// The character model (base/Unicode.h): every code point's classes held
// against ICU's character properties, the GB and single-byte code pages
// against ICU's converters, decoding in named rows, and stepping back
// against walking forward.
#include "TestSupport.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/uversion.h>

namespace {

using namespace Unicode;

// The classes as the header defines them, in ICU's terms.
TClasses OracleClasses(UChar32 c) {
  // The tests below are independent ifs, so one code point can gather several classes: K gets
  // Letter, Upper and Latin.
  TClasses classes = 0;
  const int8_t type = u_charType(c);
  // Sentence_Break has a single value per code point, so at most one of STerm, ATerm, Close and Sp
  // is set here.
  const int32_t sentence = u_getIntPropertyValue(c, UCHAR_SENTENCE_BREAK);
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) classes |= Letter;
  // ICU's Uppercase property leaves out titlecase letters, so they are added by general category.
  // U+01C5 gets Upper this way, as the row TitlecaseCountsAsUpper expects.
  if (u_hasBinaryProperty(c, UCHAR_UPPERCASE) || type == U_TITLECASE_LETTER) classes |= Upper;
  if (u_hasBinaryProperty(c, UCHAR_LOWERCASE)) classes |= Lower;
  if (type == U_DECIMAL_DIGIT_NUMBER) classes |= Digit;
  if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK)
    classes |= Mark;
  if (sentence == U_SB_STERM) classes |= STerm;
  if (sentence == U_SB_ATERM) classes |= ATerm;
  if (sentence == U_SB_CLOSE) classes |= Close;
  if (sentence == U_SB_SP) classes |= Sp;
  UErrorCode status = U_ZERO_ERROR;
  // Script is also a single value. Characters shared between scripts get no script class: U+1D400,
  // a mathematical bold capital, ends up with Letter and Upper but not Latin.
  const UScriptCode script = uscript_getScript(c, &status);
  if (script == USCRIPT_LATIN) classes |= Latin;
  if (script == USCRIPT_CYRILLIC) classes |= Cyrillic;
  if (script == USCRIPT_HAN) classes |= Han;
  if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) classes |= Kana;
  return classes;
}

// Encodes by range without checking the value, so a surrogate would come out as three bytes; the
// caller skips those. U+00C9 falls in the second range: C0 | 3 gives C3, and 80 | 9 gives 89.
std::string Utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // U+6C34 splits into 6, 30 and 34 in hex, which gives E6 B0 B4.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The table is made from Debian's unicode-data 15.0; an ICU of another
// Unicode version would disagree on the characters one of them lacks.
TEST(Unicode, OracleHasTheTablesUnicodeVersion) {
  // ICU fills four version fields; the major and minor ones are compared, so an update within 15.0
  // still passes.
  UVersionInfo version;
  u_getUnicodeVersion(version);
  EXPECT_EQ(version[0], 15);
  EXPECT_EQ(version[1], 0);
}

TEST(Unicode, EveryCodePointHasTheClassesUnicodeGivesIt) {
  // Counts all the mismatches while the loop reports no more than the first twenty, so a wrong
  // table does not flood the log but still fails with its full total.
  size_t wrong = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const TClasses expected = OracleClasses(c);
    const TClasses got = ClassesOf(static_cast<char32_t>(c));
    if (got != expected && ++wrong <= 20)
      ADD_FAILURE() << "U+" << std::hex << c << ": classes " << got << ", Unicode's " << expected;
  }
  EXPECT_EQ(wrong, 0u);
  // The two markers DecodeAt can return as a code have no classes of their own. A hanzi decoded as
  // Unknown therefore carries its classes in TChar::Classes, and they cannot be recovered by
  // passing its code to ClassesOf.
  for (const char32_t beyond : {char32_t{0x110000}, Malformed, Unknown})
    EXPECT_EQ(ClassesOf(beyond), 0) << std::hex << uint32_t{beyond};
}

// Every character with a case is a letter; the rules may ask IsUpper alone.
TEST(Unicode, EveryCasedCharacterIsALetter) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    if (ClassesOf(c) & (Upper | Lower)) {
      ASSERT_TRUE(IsLetter(c)) << std::hex << uint32_t{c};
    }
}

// Every scalar value written in UTF-8 reads back as itself, whole, with its
// classes, and stepping back from its end finds its start.
TEST(Unicode, EveryCodePointDecodesFromItsUtf8) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values and have no UTF-8 form; the rows HighSurrogate and
    // LowSurrogate expect their would-be bytes to be malformed.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string bytes = Utf8(c);
    // No mode is passed here or to StepBack below, so this test also relies on UTF-8 being the
    // default of both.
    const TChar got = DecodeAt(bytes.data(), 0, bytes.size());
    ASSERT_EQ(got.Code, c);
    ASSERT_EQ(got.Length, bytes.size()) << std::hex << uint32_t{c};
    ASSERT_EQ(got.Classes, ClassesOf(c)) << std::hex << uint32_t{c};
    ASSERT_EQ(StepBack(bytes.data(), 0, bytes.size()), 0u) << std::hex << uint32_t{c};
  }
}

// One row of the decoding table: the input, how to read it, and the TChar expected at offset 0.
// Name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  TTextMode Mode;
  // Malformed means the bytes form no character; Unknown means they do form one, but the model
  // gives it no code point.
  char32_t Code;
  // The bytes the character takes up, and so how far a walk advances. It is 0 when there is
  // nothing left to read.
  uint32_t Length;
  TClasses Classes;
  size_t End = std::string::npos; // where the text ends, if before its bytes do
};

// The malformed UTF-8 rows take one byte however long a form the lead announces, so the next byte
// gets its own chance: after C3 41 fails with length 1, 41 can still be read as A. Code page 936
// differs: B0 20 is malformed as a pair, and 94 33 8A, a four-byte form cut short, takes two
// bytes.
const TDecodeCase DecodeCases[] = {
    {"AsciiCapital", "K", TTextMode::Utf8, 'K', 1, Letter | Upper | Latin},
    {"AsciiDigit", "7", TTextMode::Utf8, '7', 1, Digit},
    {"AsciiFullStop", ".", TTextMode::Utf8, '.', 1, ATerm},
    {"AsciiQuestionMark", "?", TTextMode::Utf8, '?', 1, STerm},
    {"AsciiQuote", "\"", TTextMode::Utf8, '"', 1, Close},
    {"AsciiTab", "\t", TTextMode::Utf8, '\t', 1, Sp},
    {"AsciiHyphenHasNoClass", "-", TTextMode::Utf8, '-', 1, 0},
    {"NothingAtTheEnd", "", TTextMode::Utf8, Malformed, 0, 0},
    {"TwoByteCapitalEAcute", Bytes("C3 89"), TTextMode::Utf8, 0xC9, 2, Letter | Upper | Latin},
    {"TwoByteSmallAUmlaut", Bytes("C3 A4"), TTextMode::Utf8, 0xE4, 2, Letter | Lower | Latin},
    {"TwoByteCyrillicCapitalDe", Bytes("D0 94"), TTextMode::Utf8, 0x414, 2,
     Letter | Upper | Cyrillic},
    {"TitlecaseCountsAsUpper", Bytes("C7 85"), TTextMode::Utf8, 0x1C5, 2, Letter | Upper | Latin},
    {"CombiningAcuteIsAMark", Bytes("CC 81"), TTextMode::Utf8, 0x301, 2, Mark},
    {"ClosingGuillemet", Bytes("C2 BB"), TTextMode::Utf8, 0xBB, 2, Close},
    {"NoBreakSpace", Bytes("C2 A0"), TTextMode::Utf8, 0xA0, 2, Sp},
    {"ThreeByteIdeographicStop", Bytes("E3 80 82"), TTextMode::Utf8, 0x3002, 3, STerm},
    {"ThreeByteHanziHasNoCase", Bytes("E6 B0 B4"), TTextMode::Utf8, 0x6C34, 3, Letter | Han},
    {"ThreeByteDevanagariDigit", Bytes("E0 A5 AA"), TTextMode::Utf8, 0x96A, 3, Digit},
    {"ThreeByteRightDoubleQuote", Bytes("E2 80 9D"), TTextMode::Utf8, 0x201D, 3, Close},
    {"FourByteMathBoldCapital", Bytes("F0 9D 90 80"), TTextMode::Utf8, 0x1D400, 4, Letter | Upper},
    {"FourByteLastCodePoint", Bytes("F4 8F BF BF"), TTextMode::Utf8, 0x10FFFF, 4, 0},
    {"LeadAloneAtTheEnd", Bytes("C3"), TTextMode::Utf8, Malformed, 1, 0},
    {"ThreeByteCutShort", Bytes("E3 80"), TTextMode::Utf8, Malformed, 1, 0},
    {"FourByteCutShort", Bytes("F0 9D 90"), TTextMode::Utf8, Malformed, 1, 0},
    {"EndCutsAWholeCharacter", Bytes("C3 89"), TTextMode::Utf8, Malformed, 1, 0, 1},
    {"LeadBeforeAscii", Bytes("C3 41"), TTextMode::Utf8, Malformed, 1, 0},
    {"StrayContinuationByte", Bytes("89"), TTextMode::Utf8, Malformed, 1, 0},
    {"OverlongTwoByteSlash", Bytes("C0 AF"), TTextMode::Utf8, Malformed, 1, 0},
    {"OverlongTwoByteCapital", Bytes("C1 81"), TTextMode::Utf8, Malformed, 1, 0},
    {"OverlongThreeByte", Bytes("E0 80 AF"), TTextMode::Utf8, Malformed, 1, 0},
    {"OverlongFourByte", Bytes("F0 80 80 AF"), TTextMode::Utf8, Malformed, 1, 0},
    {"HighSurrogate", Bytes("ED A0 80"), TTextMode::Utf8, Malformed, 1, 0},
    {"LowSurrogate", Bytes("ED BF BF"), TTextMode::Utf8, Malformed, 1, 0},
    {"LastBeforeSurrogates", Bytes("ED 9F BF"), TTextMode::Utf8, 0xD7FF, 3, 0},
    {"AboveTheLastCodePoint", Bytes("F4 90 80 80"), TTextMode::Utf8, Malformed, 1, 0},
    {"LeadF5", Bytes("F5 80 80 80"), TTextMode::Utf8, Malformed, 1, 0},
    {"ByteFF", Bytes("FF"), TTextMode::Utf8, Malformed, 1, 0},

    {"GbFullWidthCapitalA", Bytes("A3 C1"), TTextMode::Cp936, 0xFF21, 2, Letter | Upper | Latin},
    {"GbFullWidthSmallZ", Bytes("A3 FA"), TTextMode::Cp936, 0xFF5A, 2, Letter | Lower | Latin},
    {"GbFullWidthDigitFive", Bytes("A3 B5"), TTextMode::Cp936, 0xFF15, 2, Digit},
    {"GbFullWidthExclamation", Bytes("A3 A1"), TTextMode::Cp936, 0xFF01, 2, STerm},
    {"GbFullWidthQuestionMark", Bytes("A3 BF"), TTextMode::Cp936, 0xFF1F, 2, STerm},
    {"GbFullWidthFullStop", Bytes("A3 AE"), TTextMode::Cp936, 0xFF0E, 2, ATerm},
    {"GbFullWidthClosingParenthesis", Bytes("A3 A9"), TTextMode::Cp936, 0xFF09, 2, Close},
    {"GbIdeographicStop", Bytes("A1 A3"), TTextMode::Cp936, 0x3002, 2, STerm},
    {"GbIdeographicSpace", Bytes("A1 A1"), TTextMode::Cp936, 0x3000, 2, Sp},
    {"GbClosingCornerBracket", Bytes("A1 B9"), TTextMode::Cp936, 0x300D, 2, Close},
    {"GbRightDoubleQuote", Bytes("A1 B1"), TTextMode::Cp936, 0x201D, 2, Close},
    {"GbGreekCapitalOmega", Bytes("A6 B8"), TTextMode::Cp936, 0x3A9, 2, Letter | Upper},
    {"GbGreekSmallSigma", Bytes("A6 D2"), TTextMode::Cp936, 0x3C3, 2, Letter | Lower},
    {"GbCyrillicCapitalYo", Bytes("A7 A7"), TTextMode::Cp936, 0x401, 2, Letter | Upper | Cyrillic},
    {"GbCyrillicCapitalZhe", Bytes("A7 A8"), TTextMode::Cp936, 0x416, 2, Letter | Upper | Cyrillic},
    {"GbCyrillicSmallYa", Bytes("A7 F1"), TTextMode::Cp936, 0x44F, 2, Letter | Lower | Cyrillic},
    {"GbRomanNumeralTwelve", Bytes("A2 FC"), TTextMode::Cp936, 0x216B, 2, Letter | Upper | Latin},
    {"GbPinyinSmallUWithDiaeresisAndCaron", Bytes("A8 B7"), TTextMode::Cp936, 0x1DA, 2,
     Letter | Lower | Latin},
    {"GbHiraganaNo", Bytes("A4 CE"), TTextMode::Cp936, 0x306E, 2, Letter | Kana},
    {"GbKatakanaSmallKe", Bytes("A5 F6"), TTextMode::Cp936, 0x30F6, 2, Letter | Kana},
    {"GbPastTheKatakanaRow", Bytes("A5 F7"), TTextMode::Cp936, Unknown, 2, 0},
    {"GbHanziOfGb2312", Bytes("CB AE"), TTextMode::Cp936, Unknown, 2, Letter | Han},
    {"GbHanziOfGbkOnly", Bytes("81 40"), TTextMode::Cp936, Unknown, 2, Letter | Han},
    {"GbHanziWithAsciiSecondByte", Bytes("B0 41"), TTextMode::Cp936, Unknown, 2, Letter | Han},
    {"GbBoxDrawingHasNoClass", Bytes("A9 A4"), TTextMode::Cp936, Unknown, 2, 0},
    {"GbAsciiLetter", "Q", TTextMode::Cp936, 'Q', 1, Letter | Upper | Latin},
    {"GbLeadAloneAtTheEnd", Bytes("B0"), TTextMode::Cp936, Malformed, 1, 0},
    {"GbLeadBeforeASpace", Bytes("B0 20"), TTextMode::Cp936, Malformed, 2, 0},
    {"GbByte80", Bytes("80"), TTextMode::Cp936, Malformed, 1, 0},
    {"GbFourByteSupplementary", Bytes("94 33 8A 32"), TTextMode::Cp936, 0x1D400, 4, Letter | Upper},
    {"GbFourByteBelowTheSupplementary", Bytes("81 30 81 30"), TTextMode::Cp936, Unknown, 4, 0},
    {"GbFourByteCutShort", Bytes("94 33 8A"), TTextMode::Cp936, Malformed, 2, 0},

    {"Latin1CapitalEAcute", Bytes("C9"), TTextMode::Latin1, 0xC9, 1, Letter | Upper | Latin},
    {"Latin9CapitalSCaron", Bytes("A6"), TTextMode::Latin9, 0x160, 1, Letter | Upper | Latin},
    {"Cp1252RightDoubleQuote", Bytes("94"), TTextMode::Cp1252, 0x201D, 1, Close},
    {"Cp1252UnusedByteIsAControl", Bytes("81"), TTextMode::Cp1252, 0x81, 1, 0},
    {"SingleByteKnowsNoCodePoint", Bytes("C9"), TTextMode::SingleByte, Unknown, 1, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TDecodeCase. Failures then show the row's name instead of a dump of the struct.
void PrintTo(const TDecodeCase& c, std::ostream* out) {
  *out << c.Name;
}

class DecodeTest : public testing::TestWithParam<TDecodeCase> {};

// Checks DecodeAt on a row first, then holds the single-question functions to the same expected
// classes, so that the shortcuts cannot drift from the full decode, even on malformed or unknown
// characters.
TEST_P(DecodeTest, ReadsTheCharacterAndItsClasses) {
  const TDecodeCase& c = GetParam();
  // The default End is npos, so the minimum is the whole text. EndCutsAWholeCharacter sets 1,
  // which leaves C3 alone out of C3 89 and makes it malformed.
  const size_t end = std::min(c.End, c.Bytes.size());
  // The bytes in a buffer of their own size, so that a read past the end
  // is one that the sanitized suite reports.
  const std::unique_ptr<char[]> text(new char[end == 0 ? 1 : end]);
  // The row's own string would hide a read one past the end, since a std::string keeps a readable
  // zero there. For the empty row nothing is copied and the single allocated byte stays unset.
  std::copy_n(c.Bytes.data(), end, text.get());
  const TChar got = DecodeAt(text.get(), 0, end, c.Mode);
  EXPECT_EQ(got.Code, c.Code);
  EXPECT_EQ(got.Length, c.Length);
  EXPECT_EQ(got.Classes, c.Classes);
  // For a hanzi such as CB AE the code is Unknown, yet IsLetterAt must still say yes: these
  // functions have to answer from the classes, not from the code.
  EXPECT_EQ(ClassesAt(text.get(), 0, end, c.Mode), c.Classes);
  EXPECT_EQ(IsUpperAt(text.get(), 0, end, c.Mode), (c.Classes & Upper) != 0);
  EXPECT_EQ(IsLowerAt(text.get(), 0, end, c.Mode), (c.Classes & Lower) != 0);
  EXPECT_EQ(IsLetterAt(text.get(), 0, end, c.Mode), (c.Classes & Letter) != 0);
  EXPECT_EQ(IsDigitAt(text.get(), 0, end, c.Mode), (c.Classes & Digit) != 0);
}

// The lambda names the instances after their rows, so a single row can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Rows, DecodeTest, testing::ValuesIn(DecodeCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// What ICU's converter makes of bytes: one code point, or nothing.
std::optional<UChar32> Converted(UConverter* converter, const std::string& bytes) {
  // One code point needs at most two units. A result that overflows the eight is an ICU error and
  // counts as nothing.
  UChar units[8];
  UErrorCode status = U_ZERO_ERROR;
  // Callers pass the same converter through many calls, so each conversion starts from the initial
  // state.
  ucnv_reset(converter);
  const int32_t n =
      ucnv_toUChars(converter, units, 8, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) || n == 0) return std::nullopt;
  UChar32 code = 0;
  int32_t i = 0;
  // Reads one code point and moves i past it, by two units for a surrogate pair. If i then falls
  // short of n, the bytes made more than one character.
  U16_NEXT(units, i, n, code);
  // U+FFFD and U+001A are substitutes for something that could not be converted, so they count as
  // no mapping.
  if (i != n || code == 0xFFFD || code == 0x1A) return std::nullopt;
  return code;
}

// Owns an ICU converter for the length of a test. Converted borrows the raw pointer, so this
// object has to outlive those calls.
struct TConverter {
  // A failed open leaves a null pointer, which the tests assert against before use. The stop
  // callback replaces ICU's default of substituting a character, so bytes without a mapping are
  // reported as an error that Converted turns into nothing.
  explicit TConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    FConverter = ucnv_open(name, &status);
    if (U_FAILURE(status))
      FConverter = nullptr;
    else
      ucnv_setToUCallBack(FConverter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  ~TConverter() {
    if (FConverter) ucnv_close(FConverter);
  }
  UConverter* FConverter = nullptr;
};

// Every double-byte character the model gives a code point has that code
// point in the code page, and every one it calls a hanzi is a letter
// without case there.
TEST(Unicode, GbDoubleBytesAgreeWithTheCodePage) {
  TConverter gbk("windows-936");
  ASSERT_NE(gbk.FConverter, nullptr);
  // The loop alone would pass a decoder that answered Unknown with no classes for every pair,
  // since such pairs are not compared with ICU. The totals checked at the end rule that out.
  size_t mapped = 0, hanzi = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      // 7F is no trail byte in this code page. That leaves 126 leads times 190 trails, or 23940
      // pairs, and each must decode with length 2 whether or not it is assigned.
      if (trail == 0x7F) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const TChar got = DecodeAt(bytes.data(), 0, 2, TTextMode::Cp936);
      ASSERT_EQ(got.Length, 2u);
      const auto expected = Converted(gbk.FConverter, bytes);
      if (got.Code != Unknown) {
        ++mapped;
        EXPECT_EQ(std::optional<UChar32>(static_cast<UChar32>(got.Code)), expected)
            << std::hex << lead << " " << trail;
      } else if (got.Classes != 0) {
        ++hanzi;
        EXPECT_EQ(got.Classes, Letter | Han) << std::hex << lead << " " << trail;
        // Has to be an assertion that stops the test, because the next line dereferences the
        // optional.
        ASSERT_TRUE(expected.has_value()) << std::hex << lead << " " << trail;
        EXPECT_EQ(u_charType(*expected), U_OTHER_LETTER) << std::hex << lead << " " << trail;
      }
    }
  }
  // The rows the header lists, and GB2312's and GBK's hanzi.
  EXPECT_EQ(mapped, 22u + 22 + 94 + 83 + 86 + 48 + 66 + 26);
  // The sums are 447 mapped characters and 20907 hanzi, so 2586 of the 23940 pairs are left with
  // neither a code point nor a class.
  EXPECT_EQ(hanzi, 6763u + 6080 + 8064);
}

TEST(Unicode, GbFourByteFormsAboveTheBmpAgreeWithTheCodePage) {
  TConverter gb18030("gb18030");
  ASSERT_NE(gb18030.FConverter, nullptr);
  for (const char32_t code : {0x10000, 0x1D400, 0x1F600, 0x20000, 0x10FFFF}) {
    // The four-byte form counted back from the code point.
    uint32_t linear = code - 0x10000 + (0x90 - 0x81) * 10 * 1260;
    // The form is a mixed-radix number whose bytes count by 126, 10, 126 and 10, with U+10000 at
    // 90 30 81 30, or 189000. U+1D400 is 54272 further, 243272, which yields 32, 8A, 33 and 94
    // from the last byte to the first: 94 33 8A 32, as in the decoding table.
    std::string bytes(4, '\0');
    // The remainder has to be taken before the division, and the last byte first, as it is the
    // least significant.
    bytes[3] = static_cast<char>(0x30 + linear % 10), linear /= 10;
    bytes[2] = static_cast<char>(0x81 + linear % 126), linear /= 126;
    bytes[1] = static_cast<char>(0x30 + linear % 10), linear /= 10;
    bytes[0] = static_cast<char>(0x81 + linear);
    // Checks the bytes built above against ICU first, so a slip in this arithmetic shows up apart
    // from one in DecodeAt.
    EXPECT_EQ(Converted(gb18030.FConverter, bytes), std::optional<UChar32>(code));
    const TChar got = DecodeAt(bytes.data(), 0, 4, TTextMode::Cp936);
    EXPECT_EQ(got.Code, code);
    EXPECT_EQ(got.Length, 4u);
  }
}

TEST(Unicode, SingleByteCodesetsAgreeWithTheirCodePages) {
  const struct {
    TTextMode Mode;
    const char* Converter;
  } codesets[] = {{TTextMode::Latin1, "ISO-8859-1"},
                  {TTextMode::Latin9, "ISO-8859-15"},
                  {TTextMode::Cp1252, "windows-1252"}};
  for (const auto& codeset : codesets) {
    TConverter converter(codeset.Converter);
    ASSERT_NE(converter.FConverter, nullptr) << codeset.Converter;
    // Starts at 80 because these code pages share ASCII below it and differ above.
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string bytes(1, static_cast<char>(b));
      const auto expected = Converted(converter.FConverter, bytes);
      const TChar got = DecodeAt(bytes.data(), 0, 1, codeset.Mode);
      // Where the converter gives nothing, the model is expected to say Unknown with no code point
      // made up.
      EXPECT_EQ(got.Code, expected ? static_cast<char32_t>(*expected) : Unknown)
          << codeset.Converter << " " << std::hex << b;
    }
  }
}

// The starts a walk of DecodeAt from the beginning finds.
std::vector<size_t> ForwardStarts(const std::string& text, TTextMode mode) {
  // Malformed bytes count as starts too. The walk ends only because DecodeAt returns a length of
  // at least 1 before the end of the text.
  std::vector<size_t> starts;
  for (size_t at = 0; at < text.size(); at += DecodeAt(text.data(), at, text.size(), mode).Length)
    starts.push_back(at);
  return starts;
}

std::vector<size_t> BackwardStarts(const std::string& text, TTextMode mode) {
  std::vector<size_t> starts;
  for (size_t at = text.size(); at > 0;) {
    // The start just found becomes the end for the next step, so StepBack must return less than it
    // was given or the loop would not finish. Inserting at the front keeps the starts ascending,
    // comparable with ForwardStarts.
    at = StepBack(text.data(), 0, at, mode);
    starts.insert(starts.begin(), at);
  }
  return starts;
}

// Stepping back finds the starts walking forward finds, on text dense in
// the bytes that make and break characters: leads, continuations, GB
// leads and trails, digits for GB18030's four-byte forms, ASCII.
TEST(Unicode, SteppingBackFindsTheStartsWalkingForwardFinds) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(29);
  const std::string alphabet =
      Bytes("41 20 2E 35 30 39 80 89 A0 BF C3 C0 E3 ED E0 F0 F4 F5 81 90 B0 A3 FE FF 40 7F");
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Texts have 1 to 16 bytes. About one byte in eight is drawn from the full range, the others
    // from the alphabet.
    for (size_t k = 1 + random() % 16; k > 0; --k)
      text += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                : alphabet[random() % alphabet.size()];
    // Code page 936 is the hard case, since a trail byte can also be a lead. B0 B0 B0 has starts 0
    // and 2, so stepping back from 3 must give 2, though the last two bytes look like a pair.
    // Latin1, one byte to a character, is the plain case.
    for (const TTextMode mode : {TTextMode::Utf8, TTextMode::Cp936, TTextMode::Latin1}) {
      ASSERT_EQ(BackwardStarts(text, mode), ForwardStarts(text, mode))
          << TextModeName(mode) << " on " << testing::PrintToString(text);
    }
  }
}

TEST(Unicode, SteppingBackStopsAtTheBeginning) {
  // The leading a keeps begin above zero, so the expected offsets show that begin, not the start
  // of the buffer, is the limit.
  const std::string text = "a" + Bytes("E6 B0 B4");
  EXPECT_EQ(StepBack(text.data(), 1, 4), 1u);
  EXPECT_EQ(StepBack(text.data(), 2, 4), 3u); // the start is before begin: a byte alone
  // With nothing between begin and the position, the result is begin itself and does not go below
  // it.
  EXPECT_EQ(StepBack(text.data(), 1, 1), 1u);
  const std::string gb = "a" + Bytes("CB AE CB AE");
  // AE CB in the middle would also pass as a pair, so the pairing has to be settled from begin:
  // characters start at 1 and 3, not at 2.
  EXPECT_EQ(StepBack(gb.data(), 1, 5, TTextMode::Cp936), 3u);
  EXPECT_EQ(StepBack(gb.data(), 1, 3, TTextMode::Cp936), 1u);
}

// Nothing past end is read, nor anything but a character's own bytes.
TEST(Unicode, NothingIsReadAtOrPastTheEnd) {
  const char text[] = "Ab";
  // The byte at 0 is a capital, so a function that read it despite the empty range would answer
  // true.
  EXPECT_FALSE(IsUpperAt(text, 0, 0));
  EXPECT_FALSE(IsLowerAt(text, 2, 2));
  // A position beyond end, not just equal to it, must also count as nothing to read.
  EXPECT_FALSE(IsLetterAt(text, 3, 2));
  EXPECT_EQ(DecodeAt(text, 2, 2).Length, 0u);
}

} // namespace
