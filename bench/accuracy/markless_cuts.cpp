// The cuts the extended rules make with no end mark before them, by rule:
//   markless_cuts ABBREV TEXT               how many, and per MB of TEXT
//   markless_cuts ABBREV DATASET_DIR        how many, and how many are
//                                           the treebank's (raw.txt, gold.txt)
//   ... --show                              every such cut, in its context
// Lines are cleaned and cut one by one as the command line does without
// --paragraphs, in UTF-8 mode, with the cheap test of the line's bytes
// left out: every line is searched, so the counts are what the rules
// themselves do.
#include "cleanup/CleanUp.h"
#include "files/LineFile.h"
#include "rules/ExtendedRules.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using TRule = TExtendedRules::TRule;

size_t NonBlank(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += !(c == ' ' || c == '\t' || c == '\r' || c == '\n');
  return n;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: markless_cuts ABBREV TEXT|DATASET_DIR [--show]\n");
    return 2;
  }
  const bool show = argc > 3 && std::string(argv[3]) == "--show";
  const std::filesystem::path input = argv[2];
  const bool dataset = std::filesystem::is_directory(input);
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(ReadLineFile(std::string(argv[1])));
  const TExtendedRules rules(list);
  CleanUp::TScratch scratch;

  // The treebank's boundaries, as counts of non-blank bytes of cleaned text.
  std::set<size_t> gold;
  if (dataset) {
    std::ifstream in(input / "gold.txt", std::ios::binary);
    size_t at = 0;
    for (std::string sentence; std::getline(in, sentence);) {
      at += NonBlank(CleanUp::CleanLine(sentence, TTextMode::Utf8, scratch));
      gold.insert(at);
    }
  }
  std::ifstream in(dataset ? input / "raw.txt" : input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "markless_cuts: cannot read %s\n", input.c_str());
    return 1;
  }
  std::map<std::string_view, std::pair<size_t, size_t>> counts; // rule: cuts, in gold
  size_t bytes = 0, at = 0;
  TOffsets marks, cuts;
  std::vector<TRule> why;
  for (std::string raw; std::getline(in, raw);) {
    bytes += raw.size() + 1;
    const std::string line(CleanUp::CleanLine(raw, TTextMode::Utf8, scratch));
    marks.Clear();
    cuts.Clear();
    why.clear();
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '.' || line[i] == '!' || line[i] == '?') {
        marks.Reserve(1);
        marks.AddReserved(i);
      }
    rules.Cut(line.data(), 0, line.size(), marks, cuts, true, true, &why);
    for (size_t k = 0; k < cuts.Count(); ++k) {
      if (!TExtendedRules::CutsWithoutEndMark(why[k])) continue;
      const bool right = gold.count(at + NonBlank(std::string_view(line).substr(0, cuts[k]))) != 0;
      auto& [made, inGold] = counts[TExtendedRules::RuleName(why[k])];
      ++made;
      inGold += right;
      if (show) {
        const size_t from = cuts[k] > 60 ? cuts[k] - 60 : 0;
        std::printf("%-12s %s %s | %s\n", std::string(TExtendedRules::RuleName(why[k])).c_str(),
                    dataset ? (right ? "right" : "WRONG") : "",
                    line.substr(from, cuts[k] - from).c_str(), line.substr(cuts[k], 60).c_str());
      }
    }
    at += NonBlank(line);
  }
  size_t total = 0, right = 0;
  for (const auto& [rule, count] : counts) {
    total += count.first;
    right += count.second;
    if (dataset)
      std::printf("  %-14s %5zu cuts, %5zu of them right\n", std::string(rule).c_str(), count.first,
                  count.second);
    else
      std::printf("  %-14s %5zu cuts\n", std::string(rule).c_str(), count.first);
  }
  const double mb = static_cast<double>(bytes) / 1e6;
  if (dataset)
    std::printf("  %-14s %5zu cuts, %5zu of them right\n", "all", total, right);
  else
    std::printf("  %-14s %5zu cuts in %.1f MB: %.2f per MB\n", "all", total, mb,
                static_cast<double>(total) / mb);
  return 0;
}
