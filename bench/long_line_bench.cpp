// Throughput of SegmentBytes on one line of 1, 10 and 50 MB, under both
// rule sets, for each kind of place the extended rules find with no end
// mark: sentences alone, and sentences followed by a separator run, a mail
// stamp, or an address and a URL. The time a line takes should grow with
// its length alone, so each row's MB/s should stay flat from 1 to 50 MB.
//   long_line_bench [benchmark options]
#include "base/TextMode.h"
#include "rules/ExtendedRules.h"
#include "run/unSentenceSegment.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

struct TKind {
  const char* Name;
  const char* Tail; // written once, after the sentences
};

constexpr TKind Kinds[] = {
    {"sentences", ""},
    {"separator", " ========== NOTE"},
    {"stamp", " Ruth Ames 11/03/2001 09:12 AM Thanks for the update."},
    {"url", " mail ruth@example.org or see http://files.example.org/minutes.htm Please"},
};

constexpr size_t Megabytes[] = {1, 10, 50};

// Sentences of prose until the line holds megabytes million bytes with the
// tail, then the tail and the line's end.
std::string LongLine(size_t megabytes, const std::string& tail) {
  static const std::string prose = "The van left the depot at dawn. Rain slowed it down on the "
                                   "hill. Nobody minded the delay! Was the driver tired? ";
  std::string line;
  line.reserve(megabytes * 1000000 + 1);
  while (line.size() + prose.size() + tail.size() < megabytes * 1000000) line += prose;
  line += tail;
  line += '\n';
  return line;
}

std::shared_ptr<const TAbbrevList> Abbreviations() {
  TLineList lines;
  for (const char* entry : {"Mr.", "Mrs.", "Dr.", "e.g.", "U.S."}) lines.Add(entry);
  auto list = std::make_shared<TAbbrevList>();
  list->Assign(std::move(lines));
  return list;
}

// MB/s by rule set, kind and size, the best of the runs of each (the
// benchmark library runs each a few times to settle on a count), for the
// table: on a shared machine the best shows what one core can do.
double Rates[2][std::size(Kinds)][std::size(Megabytes)];

void SegmentLine(benchmark::State& state, size_t rules, size_t kind, size_t size) {
  const std::string line = LongLine(Megabytes[size], Kinds[kind].Tail);
  TSentenceSegment segmenter(Abbreviations(), TTextMode::Utf8);
  segmenter.SetRuleSet(rules == 0 ? TRuleSet::Specified : TRuleSet::Extended);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    segmenter.SegmentBytes(line);
    segmenter.ClearResults();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Rates[rules][kind][size] =
      std::max(Rates[rules][kind][size], static_cast<double>(line.size()) / 1e6 *
                                             static_cast<double>(state.iterations()) / seconds);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(line.size()) / 1e6 *
                                                  static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
  // Buffers of a line above malloc's mmap threshold would go back to the
  // kernel after each iteration and come back as fresh pages: kept, each
  // iteration measures the segmenting alone, at every size alike.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  constexpr const char* RuleNames[] = {"specified", "extended"};
  for (size_t rules = 0; rules < 2; ++rules)
    for (size_t kind = 0; kind < std::size(Kinds); ++kind)
      for (size_t size = 0; size < std::size(Megabytes); ++size) {
        const std::string name = std::string("LongLine/") + RuleNames[rules] + "/" +
                                 Kinds[kind].Name + "/" + std::to_string(Megabytes[size]) + "MB";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [rules, kind, size](benchmark::State& s) { SegmentLine(s, rules, kind, size); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
      }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf(
      "\nBest MB/s on one line (flat along a row: the time grows with the line's length)\n");
  std::printf("%-10s %-10s", "rules", "kind");
  for (const size_t megabytes : Megabytes) std::printf(" %7zu MB", megabytes);
  std::printf("\n");
  for (size_t rules = 0; rules < 2; ++rules)
    for (size_t kind = 0; kind < std::size(Kinds); ++kind) {
      std::printf("%-10s %-10s", RuleNames[rules], Kinds[kind].Name);
      for (size_t size = 0; size < std::size(Megabytes); ++size)
        if (Rates[rules][kind][size] > 0)
          std::printf(" %10.0f", Rates[rules][kind][size]);
        else
          std::printf(" %10s", "-");
      std::printf("\n");
    }
  return 0;
}
