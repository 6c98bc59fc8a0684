// Scores one system output against a data set:
//   score_boundaries OUTPUT DATASET_DIR [NAME]            one table row
//   score_boundaries OUTPUT DATASET_DIR --errors ABBREV   the wrong boundaries by cause
//   score_boundaries OUTPUT DATASET_DIR --counts          right cuts, wrong cuts, missed
// DATASET_DIR holds raw.txt (one paragraph per line) and gold.txt (one
// sentence per line); OUTPUT holds one sentence per line.
#include "Scorer.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(
        stderr, "usage: score_boundaries OUTPUT DATASET_DIR [NAME | --counts | --errors ABBREV]\n");
    return 2;
  }
  try {
    const std::string dir = argv[2];
    const TSentences system = ReadSentences(ReadWhole(argv[1]));
    const TSentences gold = ReadSentences(ReadWhole(dir + "/gold.txt"));
    const std::vector<size_t> paragraphs = ParagraphEnds(ReadWhole(dir + "/raw.txt"));
    if (argc >= 5 && std::string(argv[3]) == "--errors") {
      const auto errors = WrongBoundaries(system, gold, Lines(ReadWhole(argv[4])));
      std::map<std::string, size_t> counts;
      for (const TError& e : errors)
        ++counts[std::string(e.Missed ? "missed: " : "spurious: ") + e.Cause];
      for (const auto& [group, n] : counts) std::printf("%5zu  %s\n", n, group.c_str());
      std::string heading;
      for (const TError& e : errors) {
        const std::string group = std::string(e.Missed ? "Missed" : "Spurious") + ", " + e.Cause;
        if (group != heading) std::printf("\n== %s\n", (heading = group).c_str());
        std::printf("  %60s | %s\n", e.Before.c_str(), e.After.c_str());
      }
      return 0;
    }
    const TAccuracy a = Score(system, gold, paragraphs);
    if (argc >= 4 && std::string(argv[3]) == "--counts") {
      std::printf("%zu %zu %zu\n", a.All.Matched, a.All.System - a.All.Matched,
                  a.All.Gold - a.All.Matched);
      return 0;
    }
    std::printf("%-26s %6.4f %6.4f %6.4f   %6.4f %6.4f %6.4f   %6.4f\n",
                argc >= 4 ? argv[3] : argv[1], a.All.Precision(), a.All.Recall(), a.All.F1(),
                a.Inner.Precision(), a.Inner.Recall(), a.Inner.F1(),
                double(a.ExactSentences) / double(a.GoldSentences));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "score_boundaries: %s\n", e.what());
    return 1;
  }
}
