/*
 * Checks the names a run works with: where results go, how words given as settings are read, which
 * results names meet in one file, and how a name is shown in a message. Most tests are tables of a
 * given text and the expected one, and each failure prints the row it came from. The suffix rules
 * work on the text of a name alone, while the search for equal results needs real folders and
 * links, made in a scratch folder that the test enters first.
 */
#include "TestSupport.h"
#include "base/Errors.h"
#include "base/TextMode.h"
#include "files/OutputNames.h"
#include "run/RunSettings.h"

#include <gtest/gtest.h>

namespace {

struct TNameCase {
  const char* Given;
  const char* Expected;
};

// Only one .txt at the very end is replaced, in any case, so a.txt.txt becomes a.txt.seg and a
// folder called old.txt.d is untouched. Any other ending stays and .seg is added, which keeps the
// results of a.seg from falling on a.seg itself.
TEST(OutputNames, PerFileNameIsBesideTheInputAndEndsInSeg) {
  const TNameCase cases[] = {
      {"/c/a.txt", "/c/a.seg"},
      {"/c/A.TXT", "/c/A.seg"},
      {"/c/old.txt.d/a.txt", "/c/old.txt.d/a.seg"},
      {"/c/a.txt.txt", "/c/a.txt.seg"},
      {"/c/notes", "/c/notes.seg"},
      {"/c/a.seg", "/c/a.seg.seg"},
      {"/c/x.txt/readme", "/c/x.txt/readme.seg"},
      {"a.Txt", "a.seg"},
  };
  for (const auto& c : cases) EXPECT_EQ(PerFileResultsName(c.Given), c.Expected) << c.Given;
}

TEST(OutputNames, OneFileNameAppendsSegUnlessPresentInExactCase) {
  const TNameCase cases[] = {
      {"/d/out", "/d/out.seg"},
      {"/d/out.seg", "/d/out.seg"},
      {"/d/out.SEG", "/d/out.SEG.seg"},
      {"/d/out.txt", "/d/out.txt.seg"},
      {"/d/x.seg/out", "/d/x.seg/out.seg"},
      {"/d/x.seg/out.seg", "/d/x.seg/out.seg"},
  };
  for (const auto& c : cases) EXPECT_EQ(OneFileResultsName(c.Given), c.Expected) << c.Given;
}

// A listed name below an output folder: its folders kept, never leading
// out of the folder.
TEST(OutputNames, ANameBelowAFolderNeverLeadsOut) {
  // Parts are taken from left to right, and ".." removes the last part kept or, with none left,
  // nothing. In a/../../b.txt the first ".." removes a, the second finds nothing, and b.txt
  // remains. A name with no part left gives an empty string. Only a part that is exactly ".."
  // counts, so "..a" is an ordinary name.
  const TNameCase cases[] = {
      {"a.txt", "a.txt"},
      {"a/b/c.txt", "a/b/c.txt"},
      {"/srv/a.txt", "srv/a.txt"},
      {"//srv//a.txt", "srv/a.txt"},
      {"./a/./b.txt", "a/b.txt"},
      {"../x/a.txt", "x/a.txt"},
      {"../../a.txt", "a.txt"},
      {"a/../../b.txt", "b.txt"},
      {"a/b/../c.txt", "a/c.txt"},
      {"..", ""},
      {"/", ""},
      {"a/..", ""},
      {"..a/b..", "..a/b.."},
  };
  for (const auto& c : cases) EXPECT_EQ(NameBelowFolder(c.Given), c.Expected) << c.Given;
}

TEST(OutputNames, EachFormHasItsSuffix) {
  EXPECT_EQ(ResultsSuffix(TOutputFormat::Seg), ".seg");
  EXPECT_EQ(ResultsSuffix(TOutputFormat::Jsonl), ".jsonl");
  EXPECT_EQ(ResultsSuffix(TOutputFormat::Plain), ".sent");
  EXPECT_EQ(PerFileResultsName("/c/A.TXT", ".jsonl"), "/c/A.jsonl");
  // The per-file rule takes off .txt and nothing else, so an input that already ends in the
  // results suffix gets it twice.
  EXPECT_EQ(PerFileResultsName("/c/a.sent", ".sent"), "/c/a.sent.sent");
  EXPECT_EQ(OneFileResultsName("/d/out.jsonl", ".jsonl"), "/d/out.jsonl");
  EXPECT_EQ(OneFileResultsName("/d/out.seg", ".sent"), "/d/out.seg.sent");
}

TEST(TextMode, CodesetsMapToModes) {
  const std::pair<const char*, TTextMode> cases[] = {
      {"GBK", TTextMode::Cp936},
      {"GB2312", TTextMode::Cp936},
      {"GB18030", TTextMode::Cp936},
      {"CP936", TTextMode::Cp936},
      {"EUC-CN", TTextMode::Cp936},
      {"UTF-8", TTextMode::Utf8},
      {"utf8", TTextMode::Utf8},
      // The C locale's: high bytes there are almost always UTF-8.
      {"ANSI_X3.4-1968", TTextMode::Utf8},
      {"US-ASCII", TTextMode::Utf8},
      {"", TTextMode::Utf8},
      {"ISO-8859-1", TTextMode::SingleByte},
      {"KOI8-R", TTextMode::SingleByte},
  };
  for (const auto& [codeset, mode] : cases)
    EXPECT_EQ(TextModeFromCodeset(codeset), mode) << codeset;
}

// The names every door lists in its messages are the names it takes.
TEST(TextMode, EveryListedNameIsTaken) {
  for (const std::string_view name : TextModeNames())
    EXPECT_TRUE(ParseTextMode(name).has_value()) << name;
  for (const std::string_view name : RuleSetNames())
    EXPECT_TRUE(ParseRuleSet(name).has_value()) << name;
  for (const std::string_view name : OutputFormatNames())
    EXPECT_TRUE(ParseOutputFormat(name).has_value()) << name;
  EXPECT_EQ(ParseRuleSet("Extended"), TRuleSet::Extended);
  EXPECT_EQ(ParseOutputFormat("JSONL"), TOutputFormat::Jsonl);
  // Case is ignored, but a name cut short is not accepted.
  EXPECT_FALSE(ParseRuleSet("extend").has_value());
}

// Results names of one run that lead to one file: only the first may be
// written.
TEST(EarlierSameResults, FindsTheSameFileUnderAnyName) {
  TScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory_symlink(dir / "real", dir / "link");
  // The file must exist before it can get a hard link; the two names share no folder or spelling,
  // so only the file itself can show they are one.
  WriteFile(dir / "real/old.seg", "");
  std::filesystem::create_hard_link(dir / "real/old.seg", dir / "hard.seg");
  TInDirectory in(dir.Path());
  const std::vector<std::string> names = {"a.seg",        "./a.seg",  "real/b.seg",    "link/b.seg",
                                          "real/old.seg", "hard.seg", "real/../a.seg", "",
                                          "c.seg",        "",         "link/../c.seg"};
  // Each entry is the index of the first earlier name for the same file, or -1 if there is none.
  // Names 0, 1 and 6 are all a.seg, so 1 and 6 give 0; link/b.seg gives 2 through the symlink,
  // though b.seg does not exist yet. Empty names never match each other: 7 and 9 both give -1.
  EXPECT_EQ(EarlierSameResults(names), (std::vector<long>{-1, 0, -1, 2, -1, 4, 0, -1, -1, -1, 8}));
}

// No name can start a line, steer a terminal, or pass for another name in
// a message (the tests run in the C locale, whose high bytes are UTF-8).
TEST(ShownName, WhatCouldSteerOrMisleadIsWrittenOut) {
  const struct {
    const char* Name;
    std::string Given, Shown;
  } cases[] = {
      {"plain", "plain name.txt", "plain name.txt"},
      {"a line end", "two\nlines.txt", "two\\nlines.txt"},
      {"C0 and DEL", std::string("tab\tcr\rnul\0esc\x1b[31mdel\x7f", 23),
       "tab\\tcr\\rnul\\x00esc\\x1B[31mdel\\x7F"},
      // Else «a\nb.txt» would read as the name holding a line end.
      {"a backslash", "a\\nb.txt", "a\\\\nb.txt"},
      {"UTF-8 stays", "caf\xC3\xA9 \xE4\xB8\xAD.txt", "caf\xC3\xA9 \xE4\xB8\xAD.txt"},
      {"not UTF-8", "latin\xE9.txt \xC3", "latin\\xE9.txt \\xC3"},
      {"C1 control",
       "a\xC2\x9B"
       "31m.txt",
       "a\\u009B31m.txt"},
      {"bidi override", "invoice\xE2\x80\xAEtxt.exe", "invoice\\u202Etxt.exe"},
      {"bidi isolate", "x\xE2\x81\xA6y", "x\\u2066y"},
      // These draw nothing or pass for a blank: two names that differ by
      // one looked alike.
      {"zero-width space", "a\xE2\x80\x8B.txt", "a\\u200B.txt"},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a.txt",
       "\\uFEFFa.txt"},
      {"no-break space",
       "a\xC2\xA0"
       "b.txt",
       "a\\u00A0b.txt"},
      {"line separator",
       "a\xE2\x80\xA8"
       "b.txt",
       "a\\u2028b.txt"},
      {"paragraph separator",
       "a\xE2\x80\xA9"
       "b.txt",
       "a\\u2029b.txt"},
      {"soft hyphen",
       "a\xC2\xAD"
       "b.txt",
       "a\\u00ADb.txt"},
      {"ideographic space",
       "a\xE3\x80\x80"
       "b.txt",
       "a\\u3000b.txt"},
      {"a tag, beyond FFFF",
       "a\xF3\xA0\x80\x81"
       "b",
       "a\\U000E0001b"},
      {"a letter beyond FFFF stays",
       "a\xF0\x9F\x98\x80"
       "b",
       "a\xF0\x9F\x98\x80"
       "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.Given), c.Shown) << c.Name;
}

} // namespace
