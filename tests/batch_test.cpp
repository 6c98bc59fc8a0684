// Whole runs cut into blocks and spread over threads: the bytes written must
// be those that SegmentFile and SaveResults write for the same inputs.
#include "TestSupport.h"
#include "files/OutputNames.h"
#include "run/BatchRun.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Contents whose line ends, NULs and long lines fall on block boundaries.
const struct {
  const char* Name;
  std::string Content;
} Contents[] = {
    {"mixed line ends",
     "It rained. We stayed. \"Why?\" Mr. Lee asked!\r\nNext one. And more.\rThird "
     "line? Yes.\n\nLast. Without end"},
    {"CR LF split anywhere", "A. B.\r\nC. D.\r\nE. F.\r\n\r\nG. H.\r\n"},
    {"lone CRs", "One. Two.\r\rThree. Four.\rFive."},
    {"a NUL ends the content", std::string("Before it. Yes.\nStill. In.\0After. It.\nNo.", 41)},
    {"a line longer than any block",
     std::string(3000, 'x') + ". " + std::string(2000, 'y') + ". Z.\nShort. One.\n"},
    {"full-width and brackets",
     "Tea\xA3\xAE Cake (big). One---two =x. \xA3\xA1 Go.\n\xE2\x80\x9CHi.\xE2\x80\x9D She left.\n"},
    {"empty", ""},
    {"only line ends", "\r\n\n\r\r\n"},
};

struct TSetup {
  TScratchDir Dir;
  std::vector<std::string> Inputs;

  TSetup() {
    WriteFile(Dir / "abbrev.ini", "Mr.\nDr.\n");
    for (size_t i = 0; i < std::size(Contents); ++i) {
      Inputs.push_back(Dir / ("in" + std::to_string(i) + ".txt"));
      WriteFile(Inputs.back(), Contents[i].Content);
    }
  }

  // What the window's calls write for one input.
  std::string Reference(const std::vector<std::string>& inputs, bool numbers, bool tags) {
    TSentenceSegment segmenter(Dir / "abbrev.ini", TTextMode::Cp936);
    for (const std::string& input : inputs) segmenter.SegmentFile(input);
    EXPECT_TRUE(segmenter.SaveResults(Dir / "reference", numbers, tags));
    return ReadFile(Dir / "reference");
  }

  // The list the reference segmenter reads.
  std::shared_ptr<const TAbbrevList> List() const {
    auto list = std::make_shared<TAbbrevList>();
    list->Assign(ReadLineFile(Dir / "abbrev.ini"));
    return list;
  }

  // A run with the reference segmenter's list and mode.
  bool Run(TBatchOptions options, std::vector<std::string>* messages = nullptr) {
    options.Mode = TTextMode::Cp936;
    options.Abbreviations = List();
    TBatchRun run(std::move(options), [messages](const std::string& m) {
      if (messages) messages->push_back(m);
    });
    return run.Run();
  }
};

// The lines of a content, by the line-file rules.
std::vector<std::string> Lines(std::string_view content) {
  std::vector<std::string> lines;
  TLineCursor cursor(content);
  for (std::string_view line; cursor.Next(line);) lines.emplace_back(line);
  return lines;
}

TEST(BlockReader, BlocksHoldExactlyTheContentsLines) {
  TScratchDir dir;
  for (const auto& c : Contents) {
    WriteFile(dir / "f", c.Content);
    for (size_t block : {1, 2, 3, 5, 8, 13, 64, 4096}) {
      const int fd = open((dir / "f").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      TBlockReader reader(fd, block);
      TByteBuffer buffer;
      std::vector<std::string> lines;
      int error = 0;
      while (reader.Next(buffer, error))
        for (std::string& line : Lines(buffer.View())) lines.push_back(std::move(line));
      close(fd);
      EXPECT_EQ(error, 0);
      EXPECT_EQ(lines, Lines(c.Content)) << c.Name << ", block " << block;
    }
  }
}

// Line-buffered, a line is given as soon as it has come, while the writer
// still holds the pipe open; without it, the reader would wait for a full
// block or the end (here: until the writer gives up, and says so).
TEST(BlockReader, LineBufferedGivesEachLineAsItComes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::atomic<bool> given{false}, gaveUp{false};
  std::thread writer([&] {
    ASSERT_EQ(write(fds[1], "One! Two!\nThr", 13), 13);
    for (int i = 0; i < 500 && !given; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gaveUp = !given;
    close(fds[1]);
  });
  TBlockReader reader(fds[0], 4096);
  reader.SetLineBuffered(true);
  TByteBuffer block;
  int error = 0;
  ASSERT_TRUE(reader.Next(block, error));
  given = true;
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(block.View(), "One! Two!\n");
  ASSERT_TRUE(reader.Next(block, error)); // the rest, at the end
  EXPECT_EQ(block.View(), "Thr");
  writer.join();
  close(fds[0]);
}

TEST(BlockReader, WithParagraphsBlocksEndBeforeABlankLine) {
  TScratchDir dir;
  const std::string content = "A. B.\r\nC.\n\nD. E.\n \t\nF.\rG.\r\rH. I.\n";
  WriteFile(dir / "f", content);
  for (size_t block : {1, 2, 5, 9, 4096}) {
    const int fd = open((dir / "f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    TBlockReader reader(fd, block);
    reader.SetParagraphs(true);
    TByteBuffer buffer;
    std::string all;
    int error = 0;
    while (reader.Next(buffer, error)) {
      EXPECT_EQ(reader.BlockStart(), all.size());
      all += buffer.View();
      // What follows a block is a blank line, or nothing.
      if (all.size() < content.size()) {
        EXPECT_TRUE(content[all.size()] == '\n' || content[all.size()] == '\r' ||
                    content[all.size()] == ' ')
            << "block " << block << " ends at " << all.size();
      }
    }
    close(fd);
    EXPECT_EQ(all, content) << "block " << block;
  }
}

TEST(BatchRun, PerFileResultsEqualTheWindowsAtAnyBlockSizeAndJobs) {
  TSetup s;
  for (size_t block : {1, 7, 64, 1 << 20})
    for (unsigned jobs : {1u, 3u})
      for (bool decorated : {false, true}) {
        TBatchOptions options;
        options.Inputs = s.Inputs;
        options.BlockSize = block;
        options.Jobs = jobs;
        options.LineNumbers = options.Tags = decorated;
        ASSERT_TRUE(s.Run(options));
        for (size_t i = 0; i < s.Inputs.size(); ++i)
          EXPECT_EQ(ReadFile(PerFileResultsName(s.Inputs[i])),
                    s.Reference({s.Inputs[i]}, decorated, decorated))
              << Contents[i].Name << ", block " << block << ", jobs " << jobs;
      }
}

TEST(BatchRun, OneFileKeepsTheInputOrderAndNumbersOn) {
  TSetup s;
  for (size_t block : {3, 1 << 20})
    for (unsigned jobs : {1u, 4u}) {
      TBatchOptions options;
      options.Inputs = s.Inputs;
      options.OneFile = true;
      options.OneFileName = s.Dir / "all.seg";
      options.BlockSize = block;
      options.Jobs = jobs;
      options.LineNumbers = options.Tags = true;
      ASSERT_TRUE(s.Run(options));
      EXPECT_EQ(ReadFile(s.Dir / "all.seg"), s.Reference(s.Inputs, true, true))
          << "block " << block << ", jobs " << jobs;
    }
}

TEST(BatchRun, AMissingInputIsReportedAndLeftOut) {
  TSetup s;
  const std::string missing = s.Dir / "missing.txt";
  const std::vector<std::string> inputs = {s.Inputs[4], missing, s.Inputs[4], missing,
                                           s.Inputs[4], missing, s.Inputs[1]};
  // The job that meets the missing file has read another file's range
  // before, and nothing of that may carry over.
  for (unsigned jobs : {1u, 2u, 3u, 4u}) {
    TBatchOptions options;
    options.Inputs = inputs;
    options.OneFile = true;
    options.OneFileName = s.Dir / "all.seg";
    options.Jobs = jobs;
    options.BlockSize = 5;
    std::vector<std::string> messages;
    EXPECT_FALSE(s.Run(options, &messages));
    EXPECT_EQ(messages, std::vector<std::string>(3, "Cannot open file \"" + missing +
                                                        "\". No such file or directory"));
    EXPECT_EQ(ReadFile(s.Dir / "all.seg"),
              s.Reference({s.Inputs[4], s.Inputs[4], s.Inputs[4], s.Inputs[1]}, false, false))
        << "jobs " << jobs;
  }
}

TEST(BatchRun, ResultsNeverReplaceAnInput) {
  TSetup s;
  // in0.seg is a link to in0.txt; in1.txt's results would land on in2's name.
  ASSERT_EQ(symlink("in0.txt", (s.Dir / "in0.seg").c_str()), 0);
  const std::string other = s.Dir / "in1.seg";
  WriteFile(other, "An input. Too.");
  TBatchOptions options;
  options.Inputs = {s.Inputs[0], s.Inputs[1], other};
  options.Jobs = 2;
  std::vector<std::string> messages;
  EXPECT_FALSE(s.Run(options, &messages));
  EXPECT_EQ(messages.size(), 2u);
  for (const std::string& m : messages) EXPECT_EQ(m.rfind("Can't save results to \"", 0), 0u);
  EXPECT_EQ(ReadFile(s.Inputs[0]), Contents[0].Content);
  EXPECT_EQ(ReadFile(other), "An input. Too.");
  EXPECT_EQ(ReadFile(s.Dir / "in1.seg.seg"), "An input. \r\nToo.\r\n");
}

TEST(BatchRun, AnUnwritableResultLeavesNoPartialFile) {
  TSetup s;
  std::filesystem::create_directory(s.Dir / "in0.seg");
  TBatchOptions options;
  options.Inputs = {s.Inputs[0], s.Inputs[1]};
  std::vector<std::string> messages;
  EXPECT_FALSE(s.Run(options, &messages));
  EXPECT_EQ(messages, std::vector<std::string>{"Can't save results to \"" + (s.Dir / "in0.seg") +
                                               "\", please check whether the folder is "
                                               "writable!"});
  EXPECT_TRUE(std::filesystem::is_directory(s.Dir / "in0.seg"));
  EXPECT_EQ(ReadFile(s.Dir / "in1.seg"), s.Reference({s.Inputs[1]}, false, false));
  for (const auto& entry : std::filesystem::directory_iterator(s.Dir.Path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(BatchRun, AFullDiskIsASaveFailureAndADeviceIsNeverReplaced) {
  TSetup s;
  // The results name leads to a device (/dev/full stands in for a full
  // disk): it is written in place, fails, and stays the device it was.
  ASSERT_EQ(symlink("/dev/full", (s.Dir / "all.seg").c_str()), 0);
  TBatchOptions options;
  options.Inputs = {s.Inputs[0]};
  options.OneFile = true;
  options.OneFileName = s.Dir / "all.seg";
  std::vector<std::string> messages;
  EXPECT_FALSE(s.Run(options, &messages));
  EXPECT_EQ(messages, std::vector<std::string>{"Can't save results to \"" + (s.Dir / "all.seg") +
                                               "\", please check whether the folder is "
                                               "writable!"});
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  EXPECT_TRUE(std::filesystem::is_symlink(s.Dir / "all.seg"));
}

// Lines read from a file that lost its end would pass for the whole file:
// the input is reported and gets no results, and earlier ones stay.
// A file read through a mapping loses its end either inside a page it
// keeps (the lost bytes read as zeros) or across pages (touching them
// faults); both are caught.
TEST(BatchRun, AnInputThatGetsShorterWhileReadGetsNoResults) {
  TSetup s;
  const std::string input = s.Dir / "shrinks.txt";
  WriteFile(s.Dir / "shrinks.seg", "EARLIER.\r\n");
  for (const bool mapped : {true, false})
    for (const size_t size : {4000, 40000})
      for (const bool oneFile : {false, true}) {
        std::string text;
        while (text.size() < size) text += "It rained. We stayed home.\n";
        WriteFile(input, text);
        TBatchOptions options;
        options.Inputs = {input, s.Inputs[1]};
        options.OneFile = oneFile;
        options.OneFileName = s.Dir / "all.seg";
        options.BlockSize = 256;
        options.MapFiles = mapped;
        std::vector<std::string> messages;
        bool cut = false;
        // The first block is written before the second is read: the file
        // loses its end in between.
        options.Mode = TTextMode::Cp936;
        options.Abbreviations = s.List();
        TBatchRun run(
            options, [&](const std::string& m) { messages.push_back(m); },
            [&](const TBatchProgress&) {
              if (!cut) std::filesystem::resize_file(input, 300);
              cut = true;
            });
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(messages, std::vector<std::string>{"Cannot open file \"" + input +
                                                     "\". The file got shorter while it was read"});
        EXPECT_EQ(ReadFile(s.Dir / "shrinks.seg"), "EARLIER.\r\n");
        if (oneFile) {
          EXPECT_EQ(ReadFile(s.Dir / "all.seg"), s.Reference({s.Inputs[1]}, false, false));
        }
      }
}

} // namespace

namespace {

// The line an offset lies in, counted from 1: LF, CR LF and a lone CR each
// end one.
uint64_t LineOf(const std::string& content, uint64_t offset) {
  uint64_t line = 1;
  for (uint64_t i = 0; i < offset; ++i)
    if (content[i] == '\n' ||
        (content[i] == '\r' && (i + 1 == content.size() || content[i + 1] != '\n')))
      ++line;
  return line;
}

TEST(BatchRun, OtherFormsAreTheSameAtAnyBlockSizeJobsAndReading) {
  TSetup s;
  for (TOutputFormat format : {TOutputFormat::Plain, TOutputFormat::Jsonl})
    for (bool paragraphs : {false, true}) {
      auto run = [&](size_t block, unsigned jobs, bool map) {
        TBatchOptions options;
        options.Inputs = s.Inputs;
        options.OneFile = true;
        options.OneFileName = s.Dir / "all";
        options.Format = format;
        options.Paragraphs = paragraphs;
        options.BlockSize = block;
        options.Jobs = jobs;
        options.MapFiles = map;
        EXPECT_TRUE(s.Run(options));
        return ReadFile(s.Dir / "all");
      };
      const std::string reference = run(1 << 20, 1, true);
      for (size_t block : {1, 7, 64})
        for (unsigned jobs : {1u, 3u})
          for (bool map : {true, false})
            EXPECT_EQ(run(block, jobs, map), reference)
                << "format " << int(format) << ", paragraphs " << paragraphs << ", block " << block
                << ", jobs " << jobs << ", mapped " << map;
      if (format != TOutputFormat::Jsonl) continue;
      // Each object's offsets lead to its text, and its line holds it.
      // {"file": "…", "line": N, "start": N, "end": N, "text": "…"}
      auto field = [](const std::string& line, const std::string& key, const std::string& next) {
        const size_t from = line.find(key);
        const size_t to = line.find(next, from == std::string::npos ? 0 : from + key.size());
        if (from == std::string::npos || to == std::string::npos) return std::string("?");
        return line.substr(from + key.size(), to - from - key.size());
      };
      size_t objects = 0;
      for (const std::string& line : Lines(reference)) {
        ASSERT_EQ(line.rfind("{\"file\": \"", 0), 0u) << line;
        ASSERT_EQ(line.substr(line.size() - 2), "\"}") << line;
        const std::string content = ReadFile(field(line, "{\"file\": \"", "\", \"line\": "));
        const uint64_t start = std::stoull(field(line, "\"start\": ", ",")),
                       end = std::stoull(field(line, "\"end\": ", ","));
        ASSERT_LE(end, content.size());
        const size_t text = line.find("\"text\": \"") + 9;
        std::string expected;
        SentenceFormats::AppendJsonText(expected, content.substr(start, end - start));
        EXPECT_EQ(line.substr(text, line.size() - 2 - text), expected);
        if (!paragraphs) {
          EXPECT_EQ(LineOf(content, start), std::stoull(field(line, "\"line\": ", ","))) << line;
        }
        ++objects;
      }
      EXPECT_GT(objects, 10u);
    }
}

} // namespace
