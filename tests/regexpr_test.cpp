/*
 * Pins the dialect that TRegExpr gives its callers: the options a fresh engine starts with, how
 * matches and groups are reported, and how bad patterns fail. Each test makes its own engine, so a
 * modifier set in one cannot reach another. SetExpression takes the pattern, Exec searches a
 * subject, and ExecNext and the Match calls go on from that search.
 */
#include "pattern/RegExpr.h"

#include <gtest/gtest.h>

namespace {

struct TMatchCase {
  const char* Name;
  std::string Pattern, Subject;
  bool Matches;
};

// Several rows fix a rule from both sides. \s takes the form feed \x0C but not the vertical tab
// \x0B, so \S and [a\S] must take \x0B, while [^\S], which means white again, must take \x0C.
const TMatchCase MatchCases[] = {
    {"CaseSensitiveByDefault", "b", "ABC", false},
    {"InlineCaseInsensitive", "(?i)b", "ABC", true},
    {"DotMatchesLineEnds", "a.b", "a\nb", true},
    {"DollarOnlyAtTheVeryEnd", "a$", "a\n", false},
    {"CaretOnlyAtTheVeryStart", "^b", "a\nb", false},
    {"InlineMultiline", "(?m)^b", "a\nb", true},
    {"BlankIsLiteral", "a b", "ab", false},
    {"HashIsLiteral", "a#b", "a#b", true},
    {"WhiteIsNotVerticalTab", "\\s", "\x0B", false},
    {"WhiteInBracketsIsNotVerticalTab", "[\\s]", "\x0B", false},
    {"NonWhiteTakesVerticalTab", "\\S", "\x0B", true},
    {"NonWhiteInBrackets", "[a\\S]", "\x0B", true},
    {"NonWhiteInNegatedBrackets", "[^\\S]", "\x0C", true},
    {"WhiteIsNotNextLine", "\\s", "\x85", false},
    {"WhiteIsNotNoBreakSpace", "\\s", "\xA0", false},
    {"WhiteTakesFormFeed", "\\s", "\x0C", true},
    {"WordIsAsciiOnly", "\\w", "\xE9", false},
    {"RangeIsBytes", "[^a-z\\s]", "\xE9", true},
    {"QuotedStretchIsLiteral", "\\Q\\s\\E", "\\s", true},
    {"GreedinessModifierAccepted", "(?-g)a+b", "aab", true},
};

class DefaultsTest : public testing::TestWithParam<TMatchCase> {};

TEST_P(DefaultsTest, Matches) {
  TRegExpr re;
  re.SetExpression(GetParam().Pattern);
  EXPECT_EQ(re.Exec(GetParam().Subject), GetParam().Matches);
}

INSTANTIATE_TEST_SUITE_P(FreshEngine, DefaultsTest, testing::ValuesIn(MatchCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Counting from 1, "abbc bc" has its first match, bbc, at 2 and the next, bc, at 6. The optional
// (x) takes no part, which shows as position -1.
TEST(RegExpr, PositionsAreOneBasedWithAbsentGroups) {
  TRegExpr re;
  re.SetExpression("(b+)(x)?c");
  ASSERT_TRUE(re.Exec("abbc bc"));
  EXPECT_EQ(re.MatchPos(0), 2);
  EXPECT_EQ(re.MatchLen(0), 3);
  EXPECT_EQ(re.MatchPos(1), 2);
  EXPECT_EQ(re.MatchLen(1), 2);
  EXPECT_EQ(re.MatchPos(2), -1);
  EXPECT_EQ(re.Match(1), "bb");
  ASSERT_TRUE(re.ExecNext());
  EXPECT_EQ(re.MatchPos(0), 6);
  EXPECT_FALSE(re.ExecNext());
}

TEST(RegExpr, GreedyByDefaultLazyOnRequest) {
  TRegExpr re;
  re.SetExpression("a+");
  ASSERT_TRUE(re.Exec("aaa"));
  EXPECT_EQ(re.MatchLen(0), 3);
  re.SetExpression("(?-g)a+");
  ASSERT_TRUE(re.Exec("aaa"));
  EXPECT_EQ(re.MatchLen(0), 1);
}

TEST(RegExpr, ModifierIAppliesToTheNextSearch) {
  TRegExpr re;
  re.SetExpression("abc");
  EXPECT_FALSE(re.Exec("ABC"));
  // Set after a search has run, with no new SetExpression: a compiled pattern kept unchanged from
  // the first Exec would still miss ABC.
  re.SetModifierI(true);
  EXPECT_TRUE(re.Exec("ABC"));
}

struct TErrorCase {
  const char* Name;
  std::string Pattern, Message;
};

const TErrorCase ErrorCases[] = {
    {"StarFollowsNothing", "*.txt", "TRegExpr(comp): ?+*{ Follows Nothing (pos 1)"},
    {"NestedQuantifier", "a**", "TRegExpr(comp): Nested *?+ (pos 3)"},
    {"UnclosedGroup", "(abc", "TRegExpr(comp): ParseReg Unmatched () (pos 4)"},
    {"UnopenedGroup", "abc)", "TRegExpr(comp): ParseReg Unmatched () (pos 4)"},
    {"UnclosedBracket", "[abc", "TRegExpr(comp): Unmatched [] (pos 4)"},
    {"ReversedRange", "[z-a]", "TRegExpr(comp): Invalid [] Range (pos 4)"},
    {"TrailingBackslash", "abc\\", "TRegExpr(comp): Trailing \\ (pos 4)"},
    {"BracesOutOfOrder", "a{3,2}", "TRegExpr(comp): BRACE Min Param Greater then Max (pos 6)"},
    {"UnknownModifier", "(?q)", "TRegExpr(comp): Urecognized Modifier (pos 3)"},
    // \s is widened for the engine; the position still counts pattern characters.
    {"PositionAfterWhiteClass", "\\s\\s+*", "TRegExpr(comp): Nested *?+ (pos 6)"},
};

class ErrorTest : public testing::TestWithParam<TErrorCase> {};

TEST_P(ErrorTest, RaisesTheDialectText) {
  TRegExpr re;
  // Stands outside the try: a bad pattern has to pass here and raise its error only at Exec.
  re.SetExpression(GetParam().Pattern);
  try {
    re.Exec("subject");
    FAIL() << "no error raised";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().Message);
  }
}

INSTANTIATE_TEST_SUITE_P(Compile, ErrorTest, testing::ValuesIn(ErrorCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(RegExpr, RunawayBacktrackingEndsWithAnError) {
  TRegExpr re;
  // The nested plus can split 40 letters in 2^39 ways, and the b makes $ fail for each, so the
  // engine has to give up with an error instead of trying them all.
  re.SetExpression("(a+)+$");
  EXPECT_THROW(re.Exec(std::string(40, 'a') + "b"), ERegExpr);
}

} // namespace
