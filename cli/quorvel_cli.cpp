// quorvel-cli: segmentation from the command line, for batch work and
// pipelines. The same engine calls as the window's, so the results files
// are byte for byte the same; inputs are cut into blocks of whole lines and
// segmented on every core.
#include "BatchRun.h"
#include "Errors.h"
#include "RunTiming.h"
#include "TextMode.h"
#include "unSentenceSegment.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <unistd.h>

namespace {

constexpr const char* ProgramName = "quorvel-cli";
constexpr int ExitFailure = 1, ExitUsage = 2;

struct TOptions {
  std::vector<std::string> Files;
  std::string OneFile;
  bool LineNumbers = false;
  bool Tags = false;
  std::string Abbrev;
  std::string Encoding = "auto";
  unsigned Jobs = AvailableProcessors();
  bool Quiet = false;
};

// Standard error: messages, and the progress line when it is a terminal.
// Threads take turns.
class TConsole {
 public:
  explicit TConsole(bool showProgress) : FShowProgress(showProgress) {}

  void Say(const std::string& message) {
    std::lock_guard lock(FMutex);
    ClearLine();
    std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
    std::fflush(stderr);
  }

  // Redraws the progress line in place, at most ten times a second.
  void Progress(const TBatchProgress& p) {
    if (!FShowProgress) return;
    std::lock_guard lock(FMutex);
    const auto now = std::chrono::steady_clock::now();
    const bool last = p.FilesDone == p.FilesTotal;
    if (!last && FShown && now - FLastDraw < std::chrono::milliseconds(100)) return;
    FLastDraw = now;
    const double seconds = std::chrono::duration<double>(now - FStart).count();
    const double megabytes = static_cast<double>(p.BytesDone) / 1e6;
    const double rate = seconds > 0 ? megabytes / seconds : 0;
    char left[32] = "";
    if (p.BytesTotal > 0 && rate > 0) {
      const auto remaining = static_cast<long long>(
          static_cast<double>(p.BytesTotal - std::min(p.BytesDone, p.BytesTotal)) / 1e6 / rate);
      std::snprintf(left, sizeof left, ", %lld:%02lld left", remaining / 60, remaining % 60);
    }
    std::fprintf(stderr, "\r%s: %zu/%zu files, %.1f MB, %.1f MB/s%s\x1b[K", ProgramName,
                 p.FilesDone, p.FilesTotal, megabytes, rate, left);
    std::fflush(stderr);
    FShown = true;
  }

  void EndProgress() {
    std::lock_guard lock(FMutex);
    ClearLine();
  }

 private:
  void ClearLine() {
    if (!FShown) return;
    std::fputs("\r\x1b[K", stderr);
    FShown = false;
  }

  std::mutex FMutex;
  bool FShowProgress;
  bool FShown = false;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point FLastDraw;
};

int Run(const TOptions& options, TConsole& console) {
  const std::uint32_t startTick = TickCount();
  SetTextMode(options.Encoding == "auto" ? DetectTextMode() : *ParseTextMode(options.Encoding));
  auto say = [&console](const std::string& message) { console.Say(message); };

  // The first segmenter makes or reads the abbreviation file, as a run of
  // the window does; the run's other segmenters copy its list.
  TSentenceSegment first(options.Abbrev.empty() ? "abbrev.ini" : options.Abbrev, say);

  TBatchOptions batch;
  batch.Inputs = options.Files.empty() ? std::vector<std::string>{"-"} : options.Files;
  batch.OneFile = !options.OneFile.empty();
  batch.OneFileName = options.OneFile;
  batch.LineNumbers = options.LineNumbers;
  batch.Tags = options.Tags;
  batch.Jobs = options.Jobs;
  TBatchRun run(first.AbbrevList(), batch, say,
                [&console](const TBatchProgress& p) { console.Progress(p); });
  const bool ok = run.Run();
  console.EndProgress();
  if (!options.Quiet)
    console.Say(CompletionMessage(static_cast<long long>(batch.Inputs.size()),
                                  ElapsedSecondsText(startTick, TickCount())));
  return ok ? EXIT_SUCCESS : ExitFailure;
}

} // namespace

int main(int argc, char** argv) {
  TOptions options;
  CLI::App app{"Cuts English plain text into one sentence per line: each FILE gets its results\n"
               "beside it (a.txt gives a.seg); standard input (no FILE, or -) streams to output.",
               ProgramName};
  app.add_option("FILE", options.Files, "input text files")->type_name("");
  app.add_option("-o,--one-file", options.OneFile,
                 "all results into NAME.seg (- : standard output)")
      ->type_name("NAME");
  app.add_flag("-n,--line-numbers", options.LineNumbers, "number the sentences (\"1.<TAB>\")");
  app.add_flag("-t,--tags", options.Tags, "enclose each sentence in <s> and </s>");
  app.add_option("-a,--abbrev", options.Abbrev, "abbreviation file (default: ./abbrev.ini)")
      ->type_name("FILE")
      ->check(CLI::ExistingFile.description(""));
  app.add_option("-e,--encoding", options.Encoding,
                 "auto (from the locale), cp936, utf-8, single-byte")
      ->type_name("MODE")
      ->check(CLI::IsMember({"auto", "cp936", "utf-8", "single-byte"}).description(""))
      ->capture_default_str();
  app.add_option("-j,--jobs", options.Jobs, "segment on N threads (default: all cores)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u).description(""));
  app.add_flag("-q,--quiet", options.Quiet, "no progress line and no closing summary");
  app.set_version_flag("--version", std::string(ProgramName) + " " + QUORVEL_VERSION);
  app.footer("Examples:\n"
             "  quorvel-cli -n -t corpus/*.txt      numbered, tagged corpus/*.seg\n"
             "  zcat dump.txt.gz | quorvel-cli -q > dump.seg\n"
             "Exit status: 0 done, 1 an input or a result failed, 2 usage. See quorvel-cli(1).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << ProgramName << ": " << e.what() << "\n"
              << "Run with --help for more information." << std::endl;
    return ExitUsage;
  }
  TConsole console(!options.Quiet && isatty(STDERR_FILENO));
  try {
    return Run(options, console);
  } catch (...) {
    const std::string text = CurrentFailureText();
    try {
      console.Say(text);
    } catch (...) {
    }
    return ExitFailure;
  }
}
