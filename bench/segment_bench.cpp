// Throughput of SegmentFile plus SaveResults on one core, and the peak
// memory of one such run, for each corpus in a data folder:
//   segment_bench DATA_DIR [benchmark options]
// DATA_DIR holds mixed-100mb.txt (segmented in cp936 mode), ascii-100mb.txt
// (single-byte mode), optionally gutenberg-100mb.txt (utf-8 mode), and
// abbrev.ini. bench/run.sh makes them and runs this. Results are written to
// /dev/shm (or to QUORVEL_BENCH_OUT, a folder, when set). Each benchmark
// runs 5 times and reports the median: on a shared virtual machine single
// runs vary by a fifth.
#include "base/TextMode.h"
#include "files/LineFile.h"
#include "run/unSentenceSegment.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TCorpus {
  std::string Name, Path;
  TTextMode Mode;
  double Megabytes;
};

struct TSetup {
  std::string Abbrev, Output;
};

// One file after another as a per-file run does them: one segmenter, and
// for each file SegmentFile, SaveResults and ClearResults.
void SegmentAndSave(benchmark::State& state, const TCorpus& corpus, const TSetup& setup) {
  TSentenceSegment segmenter(setup.Abbrev, corpus.Mode);
  // One file untimed first: it faults in the buffers, which the files after
  // it reuse, as in a run over many files.
  segmenter.SegmentFile(corpus.Path);
  segmenter.SaveResults(setup.Output, false, false);
  segmenter.ClearResults();
  for (auto _ : state) {
    segmenter.SegmentFile(corpus.Path);
    if (!segmenter.SaveResults(setup.Output, false, false)) state.SkipWithError("save failed");
    segmenter.ClearResults();
  }
  state.counters["MB/s"] = benchmark::Counter(
      corpus.Megabytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The splitting alone, from memory, without reading or writing a file.
void SegmentInMemory(benchmark::State& state, const TCorpus& corpus, const TSetup& setup) {
  const TByteBuffer content = ReadFileBytes(corpus.Path);
  TSentenceSegment segmenter(setup.Abbrev, corpus.Mode);
  for (auto _ : state) {
    segmenter.SegmentBytes(content.View());
    segmenter.ClearResults();
  }
  state.counters["MB/s"] = benchmark::Counter(
      corpus.Megabytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct TFreshRun {
  long PeakKb = -1;
  double Seconds = 0;
};

// A fresh process that segments and saves the corpus once, as a run over a
// single file does: its peak resident memory and its time, which includes
// faulting in every page the run touches.
TFreshRun FreshRun(const TCorpus& corpus, const TSetup& setup) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    TSentenceSegment segmenter(setup.Abbrev, corpus.Mode);
    segmenter.SegmentFile(corpus.Path);
    _exit(segmenter.SaveResults(setup.Output, false, false) ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0) return {};
  return {usage.ru_maxrss,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// Eleven files in a row as a per-file run does them, each timed on its own
// (the first, which faults in the buffers, not counted): the best and the
// median in MB/s. On a shared machine the best shows what one core can do.
void PrintBestOfRuns(const TCorpus& corpus, const TSetup& setup) {
  TSentenceSegment segmenter(setup.Abbrev, corpus.Mode);
  std::vector<double> seconds;
  for (int i = 0; i < 11; ++i) {
    const auto start = std::chrono::steady_clock::now();
    segmenter.SegmentFile(corpus.Path);
    segmenter.SaveResults(setup.Output, false, false);
    segmenter.ClearResults();
    if (i > 0)
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("  %-16s best %6.1f MB/s   median %6.1f MB/s\n", corpus.Name.c_str(),
              corpus.Megabytes / seconds.front(), corpus.Megabytes / seconds[seconds.size() / 2]);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: segment_bench DATA_DIR [benchmark options]\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  // Results go to memory-backed storage where there is some, so the figure
  // is the program's and not the disk's write-back.
  const std::filesystem::path outputDir =
      std::getenv("QUORVEL_BENCH_OUT") ? std::filesystem::path(std::getenv("QUORVEL_BENCH_OUT"))
      : std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                  : data;
  const TSetup setup{(data / "abbrev.ini").string(),
                     (outputDir / ("quorvel-bench-" + std::to_string(getpid()) + ".seg")).string()};
  std::printf("Results written to %s\n", outputDir.c_str());
  std::vector<TCorpus> corpora;
  for (const auto& [name, mode] :
       {std::pair{"mixed-100mb", TTextMode::Cp936}, std::pair{"ascii-100mb", TTextMode::SingleByte},
        std::pair{"gutenberg-100mb", TTextMode::Utf8}}) {
    const auto path = data / (std::string(name) + ".txt");
    if (!std::filesystem::exists(path)) continue;
    corpora.push_back(
        {name, path.string(), mode, static_cast<double>(std::filesystem::file_size(path)) / 1e6});
  }

  // Measured first, while this process is still small: each child starts
  // from the same few megabytes.
  std::printf("A fresh process segmenting and saving one file (best of 3):\n");
  for (const auto& corpus : corpora) {
    TFreshRun best;
    for (int i = 0; i < 3; ++i) {
      const TFreshRun run = FreshRun(corpus, setup);
      if (best.PeakKb < 0 || run.Seconds < best.Seconds) best = run;
    }
    const double peakMb = static_cast<double>(best.PeakKb) / 1000.0;
    std::printf("  %-16s %6.1f MB/s   peak memory %6.1f MB for a %.1f MB file (%.2f x)\n",
                corpus.Name.c_str(), corpus.Megabytes / best.Seconds, peakMb, corpus.Megabytes,
                peakMb / corpus.Megabytes);
  }
  std::printf("\n");
  std::fflush(stdout);

  // Each benchmark: five repetitions of at least a second, wall time, median.
  auto add = [](const std::string& name, auto run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  };
  for (const auto& corpus : corpora) {
    add("SegmentFile+SaveResults/" + corpus.Name,
        [&](benchmark::State& s) { SegmentAndSave(s, corpus, setup); });
    add("SegmentInMemory/" + corpus.Name,
        [&](benchmark::State& s) { SegmentInMemory(s, corpus, setup); });
  }
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nSegmentFile + SaveResults, 10 files in a row, each timed:\n");
  for (const auto& corpus : corpora) PrintBestOfRuns(corpus, setup);
  benchmark::Shutdown();
  std::filesystem::remove(setup.Output);
  return 0;
}
