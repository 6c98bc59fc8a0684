// Each language's hard places, as named rows in tests/languages/CODE.txt:
//
//   name<TAB>first sentence | second sentence|third sentence
//
// A « | » is a cut with one blank between the sentences in the input, a
// «|» with no blank around it a cut where the language writes none
// (Chinese, Japanese). A row without «|» is one sentence. The input is
// the row with the cuts taken out; it is cut by the extended rules with
// the file's language and the shipped abbreviation list, and the
// sentences are compared as written in the input (their spans).
#include "files/LineFile.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TLanguageCase {
  std::string Language, Name, Row;
};

// Named in a failure by its language and name, not by its bytes.
void PrintTo(const TLanguageCase& c, std::ostream* out) {
  *out << c.Language << " " << c.Name;
}

std::vector<TLanguageCase> ReadCases() {
  std::vector<TLanguageCase> cases;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_LANGUAGE_CASES))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      cases.push_back({file.stem().string(), line.substr(0, tab), line.substr(tab + 1)});
    }
  }
  return cases;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

class LanguageCases : public testing::TestWithParam<TLanguageCase> {};

TEST_P(LanguageCases, CutAsTheLanguageWrites) {
  const TLanguageCase& c = GetParam();
  // « | » is one blank in the input, «|» nothing.
  std::string input;
  for (size_t i = 0; i < c.Row.size(); ++i) {
    if (c.Row.compare(i, 3, " | ") == 0) {
      input += ' ';
      i += 2;
    } else if (c.Row[i] != '|') {
      input += c.Row[i];
    }
  }
  std::vector<std::string> expected;
  for (size_t from = 0;;) {
    const size_t bar = c.Row.find('|', from);
    expected.push_back(Trimmed(std::string_view(c.Row).substr(from, bar - from)));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  TSentenceSegment segmenter(ShippedAbbrevList(), TTextMode::Utf8);
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SetLanguage(c.Language);
  segmenter.SetKeepSpans(true);
  segmenter.SegmentBytes(input + "\n");
  std::vector<std::string> got;
  for (const auto& span : segmenter.Spans())
    got.push_back(input.substr(span.Start, span.End - span.Start));
  EXPECT_EQ(got, expected) << c.Language << " " << c.Name << ": " << input;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageCases, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<TLanguageCase>& param) {
                           std::string name = param.param.Language + "_" + param.param.Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

} // namespace
