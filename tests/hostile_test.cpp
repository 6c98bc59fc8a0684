// Inputs a corpus folder may hold that no one meant to segment: a gigabyte
// on one line, random binary bytes, and a run out of memory. Each is
// segmented or refused with a clear message, never with a crash, and within
// the memory the engine promises: a line is held whole, with its cleaned
// form, its pieces and its results, so at most five times the longest line
// beyond a fixed amount.
#include "TestSupport.h"
#include "cleanup/CleanUp.h"
#include "run/unSentenceSegment.h"
#include "scan/ByteClasses.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace {

#ifdef QUORVEL_SANITIZED
// The sanitizers' shadow memory and slowness make a gigabyte impractical;
// the same paths are taken with less. Their quarantine of freed memory and
// their red zones are no part of the engine's bound, which is therefore
// only checked without them.
constexpr size_t LongLineBytes = size_t{64} << 20;
constexpr bool MemoryIsChecked = false;
#else
constexpr size_t LongLineBytes = size_t{1} << 30;
constexpr bool MemoryIsChecked = true;
#endif
constexpr long FixedBytes = 256L << 20;

constexpr std::string_view Unit = "Rain fell. ";

// A folder in memory when the system has one, so the big files cost no
// disk.
std::filesystem::path BigFileFolder() {
  const std::filesystem::path shm = "/dev/shm";
  return access(shm.c_str(), W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
}

// A file of the given size made of repeated units, with no line end; it is
// removed with the object.
class TBigFile {
 public:
  TBigFile(size_t size, const std::function<void(std::string&)>& fill)
      : FPath(BigFileFolder() / ("quorvel-big-" + std::to_string(getpid()) + ".txt")) {
    std::ofstream out(FPath, std::ios::binary);
    std::string chunk;
    for (size_t written = 0; written < size; written += chunk.size()) {
      fill(chunk);
      chunk.resize(std::min(chunk.size(), size - written));
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    EXPECT_TRUE(out.good());
  }
  ~TBigFile() { std::filesystem::remove(FPath); }
  std::string Path() const { return FPath.string(); }

 private:
  std::filesystem::path FPath;
};

void FillWithUnits(std::string& chunk) {
  chunk.clear();
  while (chunk.size() < (size_t{1} << 20)) chunk += Unit;
}

// Random bytes, the same every run; without NULs when asked, so that the
// whole file counts as content.
std::function<void(std::string&)> RandomBytes(bool withNuls) {
  auto random = std::make_shared<std::mt19937_64>(7);
  return [random, withNuls](std::string& chunk) {
    chunk.resize(size_t{1} << 20);
    for (size_t i = 0; i < chunk.size(); i += 8) {
      const uint64_t v = (*random)();
      std::memcpy(chunk.data() + i, &v, 8);
    }
    if (!withNuls) std::replace(chunk.begin(), chunk.end(), '\0', '\x01');
  };
}

// The peak resident memory of this process since the last ResetPeak.
long PeakBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024L;
  return -1;
}

// Starts the peak over, so that each case measures only itself.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct TShellRun {
  int Status;
  long PeakBytes; // of the shell and everything it ran
};

// Runs a shell command in dir.
TShellRun Shell(const TScratchDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.Path().string() + "' && " + command;
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return {-1, -1};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
          usage.ru_maxrss * 1024L};
}

// Compares results of many megabytes without a line-by-line diff, which
// would take more memory than the results themselves.
testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
  if (got == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return testing::AssertionFailure() << "sizes " << got.size() << " and " << expected.size()
                                     << ", first difference at byte " << at;
}

std::string Cli() {
  return std::string("'") + QUORVEL_CLI + "'";
}

// A mapped file that another program writes to can change between the
// scan and the clean-up: the clean-up then walks bits that no longer fit
// the bytes, and must stay inside the line (the sanitizers watch) and give
// marks inside what it made.
TEST(Hostile, StaleBitsKeepTheCleanUpInsideTheLine) {
  struct TCase {
    const char* Name;
    std::string Scanned, Cleaned;
  };
  const TCase cases[] = {
      {"a hyphen triple that lost its end", "a b ---", "a b -xy"},
      {"a triple the line's end now cuts short", "ab---", "ab-"},
      {"a mark inside a full-width form", "\xEF.ab  c",
       "\xEF\xBC\x81"
       "b  c"},
      {"marks inside a bracket's spacing", "x.!?. (y)", "x(!?.)(y)"},
  };
  for (const TCase& c : cases) {
    ASSERT_GE(c.Scanned.size(), c.Cleaned.size()) << c.Name;
    for (const TTextMode mode : {TTextMode::Utf8, TTextMode::Cp936}) {
      std::vector<ByteClasses::TBitBlock> words(ByteClasses::BlocksFor(c.Scanned.size()));
      ByteClasses::Classify(c.Scanned.data(), c.Scanned.size(), mode, 0, words.size(),
                            words.data());
      CleanUp::TScratch scratch;
      const std::string line = c.Cleaned; // its own allocation, for the sanitizer
      const std::string_view cleaned = CleanUp::CleanLine(line, mode, {words.data(), 0}, scratch);
      EXPECT_LE(cleaned.size(), 3 * line.size()) << c.Name;
      if (cleaned.data() == line.data()) continue;
      for (size_t i = 0; i < scratch.Marks.Count(); ++i)
        EXPECT_LT(scratch.Marks[i], cleaned.size()) << c.Name;
    }
  }
}

TEST(Hostile, ALongLineWithoutALineEndInTheWindowsEngine) {
  const TBigFile big(LongLineBytes - LongLineBytes % Unit.size(), FillWithUnits);
  ResetPeak();
  TSentenceSegment segmenter(TAbbrevList{}, TTextMode::Utf8);
  segmenter.SegmentFile(big.Path());
  const TLineList& sentences = segmenter.SentenceList();
  ASSERT_EQ(sentences.Count(), LongLineBytes / Unit.size());
  EXPECT_EQ(sentences[0], Unit);
  EXPECT_EQ(sentences[sentences.Count() - 1], "Rain fell.");
  if (MemoryIsChecked) {
    EXPECT_LE(PeakBytes(), 5 * static_cast<long>(LongLineBytes) + FixedBytes);
  }
}

TEST(Hostile, ALongLineWithoutALineEndThroughTheCommandLine) {
  const size_t size = LongLineBytes - LongLineBytes % Unit.size();
  const TBigFile big(size, FillWithUnits);
  TScratchDir dir;
  const TShellRun run = Shell(dir, Cli() + " -q -j 2 -o - '" + big.Path() + "' | wc -c > count");
  ASSERT_EQ(run.Status, 0);
  // Every unit a line of its own, with CR LF; the last one trimmed.
  EXPECT_EQ(std::stoull(ReadFile(dir / "count")), size + 2 * (size / Unit.size()) - 1);
  if (MemoryIsChecked) {
    EXPECT_GT(run.PeakBytes, static_cast<long>(LongLineBytes)); // the line is held, and measured
    EXPECT_LE(run.PeakBytes, 5 * static_cast<long>(LongLineBytes) + FixedBytes);
  }
}

// Random bytes hold lone CRs, bytes 80-FF and every byte the clean-up and
// the passes act on; with NULs in them, the first one ends the content.
// Both front ends agree byte for byte.
class RandomBinary : public testing::TestWithParam<bool> {};

TEST_P(RandomBinary, IsSegmentedAlikeByBothFrontEnds) {
  const bool withNuls = GetParam();
  const TBigFile big(size_t{64} << 20, RandomBytes(withNuls));
  TScratchDir dir;
  ResetPeak();
  TSentenceSegment segmenter(TAbbrevList{}, TTextMode::SingleByte);
  segmenter.SegmentFile(big.Path());
  ASSERT_TRUE(segmenter.SaveResults(dir / "window.seg", true, true));
  const long enginePeak = PeakBytes(); // before the test reads results
  WriteFile(dir / "empty.ini", "");    // the window's segmenter above has no list either
  const TShellRun run = Shell(dir, Cli() + " -q -n -t -e single-byte -a empty.ini -o cli.seg '" +
                                       big.Path() + "' 2> err");
  ASSERT_EQ(run.Status, 0) << ReadFile(dir / "err");
  const std::string results = ReadFile(dir / "window.seg");
  EXPECT_TRUE(SameBytes(ReadFile(dir / "cli.seg"), results));
  // No line is longer than the file, and the results are about its size.
  const long fileBytes = long{64} << 20;
  if (MemoryIsChecked) {
    EXPECT_LE(enginePeak, 5 * fileBytes + FixedBytes);
    EXPECT_LE(run.PeakBytes, 5 * fileBytes + FixedBytes);
  }
  if (withNuls)
    EXPECT_LT(results.size(), size_t{64} << 10) << "content past the first NUL";
  else
    EXPECT_GT(results.size(), size_t{32} << 20);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RandomBinary, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "WithNuls" : "WithoutNuls";
                         });

// A named pipe among the inputs or the results names: nobody writes to the
// input and nobody reads the results, so waiting for either would be
// forever. The input reads as empty; the results are the save message.
TEST(Hostile, NamedPipesNeverMakeARunWait) {
  TScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "text.seg").c_str(), 0600), 0);
  WriteFile(dir / "text.txt", "It rained. We stayed home.\n");

  std::vector<std::string> messages;
  TSentenceSegment segmenter(TAbbrevList{}, TTextMode::Utf8,
                             [&messages](const std::string& m) { messages.push_back(m); });
  segmenter.SegmentFile(dir / "pipe.txt");
  EXPECT_EQ(segmenter.SentenceList().Count(), 0u);
  segmenter.SegmentFile(dir / "text.txt");
  EXPECT_FALSE(segmenter.SaveResults(dir / "text.seg", false, false));
  EXPECT_EQ(messages, std::vector<std::string>{SaveResultsMessage(dir / "text.seg") +
                                               "\nNo such device or address"});

  EXPECT_EQ(Shell(dir, Cli() + " -q pipe.txt text.txt 2> err").Status, 1);
  EXPECT_EQ(ReadFile(dir / "err"),
            "quorvel-cli: " + SaveResultsMessage("text.seg") + ": No such device or address\n");
  EXPECT_EQ(ReadFile(dir / "pipe.seg"), "");
}

// Memory running out is reported in the system's words; the run stops
// without a crash and leaves no partial results behind.
TEST(Hostile, RunningOutOfMemoryIsReportedNotACrash) {
#ifdef QUORVEL_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  TScratchDir dir;
  std::string line;
  while (line.size() < (size_t{96} << 20)) line += Unit;
  WriteFile(dir / "long.txt", line);
  // 256 MB of address space: the program starts, but cannot hold the line
  // several times over.
  EXPECT_EQ(Shell(dir, "prlimit --as=268435456 " + Cli() + " -q -j 1 long.txt 2> err").Status, 1);
  EXPECT_EQ(ReadFile(dir / "err"), "quorvel-cli: Cannot allocate memory\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(entry.path().extension(), ".seg") << entry.path();
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

} // namespace
