// Hard-wrapped text read as paragraphs cuts as well as the same text with a
// paragraph on each line: the development sets' raw text, wrapped at 72
// columns with blank lines between paragraphs, against the unwrapped text.
#include "Scorer.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Each line (a paragraph) wrapped at width columns between words, the
// paragraphs apart by a blank line.
std::string Wrapped(const std::string& raw, size_t width) {
  std::string out;
  size_t at = 0;
  while (at < raw.size()) {
    size_t eol = raw.find('\n', at);
    if (eol == std::string::npos) eol = raw.size();
    size_t column = 0;
    for (size_t w = at; w < eol;) {
      while (w < eol && raw[w] == ' ') ++w;
      size_t e = w;
      while (e < eol && raw[e] != ' ') ++e;
      if (e == w) break;
      if (column > 0 && column + 1 + (e - w) > width) {
        out += '\n';
        column = 0;
      } else if (column > 0) {
        out += ' ';
        ++column;
      }
      out.append(raw, w, e - w);
      column += e - w;
      w = e;
    }
    out += "\n\n";
    at = eol + 1;
  }
  return out;
}

std::string Segmented(const TScratchDir& dir, const std::string& args, const std::string& text) {
  WriteFile(dir / "in.txt", text);
  const std::string command = "'" + std::string(QUORVEL_CLI) + "' -q -e utf-8 -a '" +
                              QUORVEL_SOURCE_DIR + "/abbrev.ini' " + args + " -o - '" +
                              (dir / "in.txt") + "' > '" + (dir / "out.txt") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadFile(dir / "out.txt");
}

TEST(Paragraphs, WrappedTextCutsAsWellAsOneParagraphALine) {
  const std::string gold = QUORVEL_SOURCE_DIR "/../shared/gold";
  for (const char* set : {"ewt-dev", "gum-dev"}) {
    const std::string folder = gold + "/" + set;
    if (!std::filesystem::exists(folder + "/raw.txt")) GTEST_SKIP() << "no " << folder;
    const std::string raw = ReadFile(folder + "/raw.txt");
    const TSentences truth = ReadSentences(ReadFile(folder + "/gold.txt"));
    const std::vector<size_t> ends = ParagraphEnds(raw);
    TScratchDir dir;
    for (const char* rules : {"specified", "extended"}) {
      const std::string args = std::string("-r ") + rules;
      const double lines = Score(ReadSentences(Segmented(dir, args, raw)), truth, ends).All.F1();
      const double wrapped =
          Score(ReadSentences(Segmented(dir, args + " -p", Wrapped(raw, 72))), truth, ends)
              .All.F1();
      std::printf("%s, %s rules: F1 %.4f a paragraph a line, %.4f wrapped\n", set, rules, lines,
                  wrapped);
      EXPECT_LE(std::fabs(lines - wrapped), 0.003) << set << ", " << rules;
    }
  }
}

} // namespace
