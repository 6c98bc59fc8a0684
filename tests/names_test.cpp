#include "OutputNames.h"
#include "TextMode.h"

#include <gtest/gtest.h>

namespace {

struct TNameCase {
  const char* Given;
  const char* Expected;
};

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

TEST(TextMode, CodesetsMapToModes) {
  const std::pair<const char*, TTextMode> cases[] = {
      {"GBK", TTextMode::Cp936},
      {"GB2312", TTextMode::Cp936},
      {"GB18030", TTextMode::Cp936},
      {"CP936", TTextMode::Cp936},
      {"EUC-CN", TTextMode::Cp936},
      {"UTF-8", TTextMode::Utf8},
      {"utf8", TTextMode::Utf8},
      {"ANSI_X3.4-1968", TTextMode::SingleByte},
      {"ISO-8859-1", TTextMode::SingleByte},
      {"", TTextMode::SingleByte},
  };
  for (const auto& [codeset, mode] : cases)
    EXPECT_EQ(TextModeFromCodeset(codeset), mode) << codeset;
}

} // namespace
