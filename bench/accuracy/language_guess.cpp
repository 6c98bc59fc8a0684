// How often the language guess (rules/LanguageGuess.h) names a paragraph's
// language, on data sets of the shape raw.txt (a paragraph a line):
//   language_guess CODE=DATASET_DIR...            the table
//   language_guess --errors CODE=DATASET_DIR...   and every paragraph missed
//   language_guess --mixed CODE=DATASET_DIR...    and the sets' paragraphs
//                                                 interleaved
// A paragraph counts when it holds MinChars characters or more. «alone» is
// the share the guess names right by itself (an empty guess is a miss);
// «in turn» the share a run of --lang auto gets, where the language of
// the paragraph before is the likely one (English at a file's start), and
// a paragraph the guess leaves empty takes it, every paragraph of the
// file taking part. --mixed adds a document made of all the sets'
// paragraphs in runs of one to four from a set drawn at random (a fixed
// seed): «in turn» on it, and on the first paragraph of each run, where
// the language changes, is what the likely language costs.
#include "rules/LanguageGuess.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t MinChars = 50;

size_t CharCount(std::string_view line) {
  size_t n = 0;
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

struct TTotals {
  size_t Paragraphs = 0, Alone = 0, InTurn = 0, Empty = 0;
};

void PrintRow(const std::string& name, const TTotals& t, const std::string& wrong,
              bool alone = true) {
  const auto share = [&](size_t n) {
    return t.Paragraphs ? 100.0 * static_cast<double>(n) / static_cast<double>(t.Paragraphs) : 0.0;
  };
  if (alone)
    std::printf("%-16s %6zu %8.2f%% %8.2f%% %6zu  %s\n", name.c_str(), t.Paragraphs, share(t.Alone),
                share(t.InTurn), t.Empty, wrong.c_str());
  else
    std::printf("%-16s %6zu %9s %8.2f%% %6s\n", name.c_str(), t.Paragraphs, "-", share(t.InTurn),
                "-");
}

} // namespace

int main(int argc, char** argv) {
  bool errors = false, mixed = false;
  std::vector<std::pair<std::string, std::string>> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--errors" || arg == "--mixed") {
      (arg == "--errors" ? errors : mixed) = true;
      continue;
    }
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "usage: language_guess [--errors] CODE=DATASET_DIR...\n");
      return 2;
    }
    sets.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
  }
  std::printf("%-16s %6s %9s %9s %6s  %s\n", "set", "paras", "alone", "in turn", "empty",
              "wrong guesses");
  TTotals all;
  // Every set's paragraphs, for --mixed.
  std::vector<std::vector<std::pair<std::string, std::string>>> byParagraph;
  for (const auto& [code, dir] : sets) {
    byParagraph.emplace_back();
    std::ifstream in(dir + "/raw.txt", std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "language_guess: cannot read %s/raw.txt\n", dir.c_str());
      return 1;
    }
    TTotals t;
    std::map<std::string, size_t> wrong;
    std::string before = "en";
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      byParagraph.back().emplace_back(code, line);
      const std::string guess(LanguageGuess::Guess(line, TTextMode::Utf8));
      const std::string_view inTurn = LanguageGuess::Guess(line, TTextMode::Utf8, before);
      if (!inTurn.empty()) before = inTurn;
      if (CharCount(line) < MinChars) continue;
      ++t.Paragraphs;
      t.Alone += guess == code;
      t.InTurn += before == code;
      t.Empty += guess.empty();
      if (!guess.empty() && guess != code) ++wrong[guess];
      if (errors && guess != code)
        std::printf("  %s as \"%s\": %s\n", code.c_str(), guess.c_str(), line.c_str());
    }
    std::string wrongText;
    for (const auto& [g, n] : wrong) wrongText += g + " " + std::to_string(n) + " ";
    std::string name = dir.substr(dir.find_last_of('/') + 1);
    PrintRow(name, t, wrongText);
    all.Paragraphs += t.Paragraphs;
    all.Alone += t.Alone;
    all.InTurn += t.InTurn;
    all.Empty += t.Empty;
  }
  PrintRow("all", all, "");
  if (!mixed) return 0;

  std::mt19937 random(20240601);
  std::vector<size_t> next(byParagraph.size(), 0);
  TTotals inTurn, switches;
  std::string before = "en";
  for (size_t left = sets.size(); left > 0;) {
    const size_t set = std::uniform_int_distribution<size_t>(0, sets.size() - 1)(random);
    if (next[set] == byParagraph[set].size()) continue;
    const size_t run = std::uniform_int_distribution<size_t>(1, 4)(random);
    for (size_t i = 0; i < run && next[set] < byParagraph[set].size(); ++i) {
      const auto& [code, line] = byParagraph[set][next[set]++];
      if (next[set] == byParagraph[set].size()) --left;
      const std::string_view guess = LanguageGuess::Guess(line, TTextMode::Utf8, before);
      const bool switched = code != before;
      if (!guess.empty()) before = guess;
      if (CharCount(line) < MinChars) continue;
      ++inTurn.Paragraphs;
      inTurn.InTurn += before == code;
      if (switched) {
        ++switches.Paragraphs;
        switches.InTurn += before == code;
        if (errors && before != code)
          std::printf("  switch to %s as \"%s\": %s\n", code.c_str(), before.c_str(), line.c_str());
      }
    }
  }
  PrintRow("mixed", inTurn, "", false);
  PrintRow("mixed switches", switches, "", false);
  return 0;
}
