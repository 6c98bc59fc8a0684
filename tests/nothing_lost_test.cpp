// Paths on which the command line once lost results or text without a
// word, or wrote where it must not: each run as an unlucky user would run
// it, and each checked for what is on the disk afterwards.
#include "CliSupport.h"
#include "TestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

std::string ManySentences(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "It rained again. We stayed home all day.\n";
  return text;
}

// Names ended by NUL, read as lines, ran together into one name that the
// system cut at its first NUL: x/one.txt was read and its sentences
// written over y/two.txt, with exit status 0.
TEST(NothingLost, NulSeparatedNamesReadAsLinesAreAUsageError) {
  TScratchDir dir;
  std::filesystem::create_directory(dir / "x");
  std::filesystem::create_directory(dir / "y");
  WriteFile(dir / "x/one.txt", "One is here. It ends.\n");
  WriteFile(dir / "y/two.txt", "TWO'S OWN TEXT\n");
  const std::string list("x/one.txt\0y/two.txt\0", 20);
  WriteFile(dir / "names", list);
  const struct {
    const char* Name;
    std::string Args, Input, Said;
  } cases[] = {
      {"standard input", "--files-from - --output-dir y", list,
       "quorvel-cli: The list of inputs on standard input holds a NUL byte, which no file name "
       "can; for names ended by NUL, give -0\n"},
      {"a list file", "--files-from names --output-dir y", "",
       "quorvel-cli: The list of inputs \"names\" holds a NUL byte, which no file name can; for "
       "names ended by NUL, give -0\n"},
  };
  for (const auto& c : cases) {
    const TRun run = RunCli(dir, "-q " + c.Args, c.Input);
    EXPECT_EQ(run.Status, 2) << c.Name;
    EXPECT_EQ(run.Err, c.Said) << c.Name;
    EXPECT_EQ(ReadFile(dir / "y/two.txt"), "TWO'S OWN TEXT\n") << c.Name;
    EXPECT_EQ(Entries(dir / "y"), Lines{"two.txt"}) << c.Name;
  }
  // With -0 they are the two names they are, their folders kept.
  const TRun run = RunCli(dir, "-q -0 --files-from names --output-dir out");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Entries(dir / "out"), (Lines{"x", "y"}));
  EXPECT_EQ(ReadFile(dir / "out/y/two.seg"), "TWO'S OWN TEXT\r\n");
}

// A one-file run whose inputs all failed replaced the earlier results with
// an empty file.
TEST(NothingLost, AOneFileRunThatReadsNoInputKeepsTheEarlierResults) {
  TScratchDir dir;
  std::filesystem::create_directory(dir / "folder.txt");
  WriteFile(dir / "a.txt", "Read this. It is here.\n");
  const std::string folder =
      "quorvel-cli: folder.txt: Is a folder; give -R to segment the .txt files below it\n";
  const struct {
    const char* Name;
    std::string Args, Results, Said;
  } cases[] = {
      {"a missing input", "-o all.seg missing.txt", "all.seg",
       "quorvel-cli: No input could be read; all.seg is left as it was\n"},
      {"a folder", "-o all.seg folder.txt", "all.seg", folder},
      {"two, on two threads", "-j 2 -o all.seg missing.txt folder.txt", "all.seg",
       "quorvel-cli: No input could be read; all.seg is left as it was\n"},
      {"jsonl", "-f jsonl -o all.jsonl missing.txt", "all.jsonl",
       "quorvel-cli: No input could be read; all.jsonl is left as it was\n"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / c.Results, "EARLIER\r\n");
    const TRun run = RunCli(dir, "-q " + c.Args);
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(ReadFile(dir / c.Results), "EARLIER\r\n") << c.Name;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << c.Name << ": " << run.Err;
    std::filesystem::remove(dir / c.Results);
    EXPECT_EQ(RunCli(dir, "-q " + c.Args).Status, 1) << c.Name;
    EXPECT_FALSE(std::filesystem::exists(dir / c.Results)) << c.Name << ": none is made";
  }
  // With one input read, its results are written, and the failure named.
  WriteFile(dir / "all.seg", "EARLIER\r\n");
  const TRun some = RunCli(dir, "-q -o all.seg missing.txt a.txt");
  EXPECT_EQ(some.Status, 1);
  EXPECT_EQ(ReadFile(dir / "all.seg"), "Read this. \r\nIt is here.\r\n");
  EXPECT_NE(some.Err.find("missing.txt"), std::string::npos) << some.Err;
}

// Results for a closed standard output went to nothing, with exit status 0.
TEST(NothingLost, AClosedStandardOutputIsAFailedWrite) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "One. Two.\n");
  const std::string said = "quorvel-cli: Cannot write standard output. Bad file descriptor\n";
  for (const std::string command :
       {"'" QUORVEL_CLI "' -q -o - a.txt >&- 2> err", "'" QUORVEL_CLI "' -q < a.txt >&- 2> err"}) {
    EXPECT_EQ(RunShell(dir, command), 1) << command;
    EXPECT_EQ(ReadFile(dir / "err"), said) << command;
  }
  // Nothing to write is no failure, as with cat.
  EXPECT_EQ(RunShell(dir, "'" QUORVEL_CLI "' -q < /dev/null >&- 2> err"), 0);
}

// A NUL in piped text silently ended it; only a file redirected into the
// program was told of.
TEST(NothingLost, ANulInPipedTextIsToldAsInAFile) {
  TScratchDir dir;
  const std::string make = "printf 'It rained. We stayed.\\0More.\\n'";
  const struct {
    const char* Name;
    std::string Command, Who;
  } cases[] = {
      {"a pipe", make + " | '" QUORVEL_CLI "' -q", "standard input"},
      {"a pipe, line by line", make + " | '" QUORVEL_CLI "' -q -b -j 2", "standard input"},
      {"/dev/stdin", make + " | '" QUORVEL_CLI "' -q -o - /dev/stdin", "/dev/stdin"},
      {"process substitution", "'" QUORVEL_CLI "' -q -o - <(" + make + ")", "/dev/fd/"},
      {"a file", make + " > nul.txt; '" QUORVEL_CLI "' -q < nul.txt", "standard input"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunShell(dir, c.Command + " > out 2> err"), 0) << c.Name;
    EXPECT_EQ(ReadFile(dir / "out"), "It rained. \r\nWe stayed.\r\n") << c.Name;
    const std::string err = ReadFile(dir / "err");
    EXPECT_EQ(err.rfind("quorvel-cli: " + c.Who, 0), 0u) << c.Name << ": " << err;
    EXPECT_NE(err.find(": a NUL byte at offset 21 ends the text; the rest is not read\n"),
              std::string::npos)
        << c.Name << ": " << err;
  }
}

// A named pipe for results whose reader quit ended the whole run by
// SIGPIPE (status 141, no message), and the later inputs' results were
// never written; the window was ended the same way. Standard output's
// reader quitting still ends the command line so.
TEST(NothingLost, AResultsPipeWhoseReaderQuitsFailsThatInputAlone) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", ManySentences(400 << 10)); // more than a pipe holds
  WriteFile(dir / "b.txt", "Bee is here. It ends.\n");
  WriteFile(dir / "empty.ini", "");
  ASSERT_EQ(mkfifo((dir / "a.seg").c_str(), 0644), 0);
  const struct {
    const char* Name;
    std::string Command, Said;
  } writers[] = {
      {"command line", "'" QUORVEL_CLI "' -q a.txt b.txt 2> err",
       "quorvel-cli: Can't save results to \"a.seg\", please check whether the folder is "
       "writable!: Broken pipe\n"},
      // The window's engine calls, in a program that starts as the window does.
      {"window", "'" QUORVEL_PROBE "' empty.ini a.txt a.seg > err",
       "entries: 0\nCan't save results to \"a.seg\", please check whether the folder is "
       "writable!\nBroken pipe\n"},
  };
  for (const auto& w : writers) {
    // The reader is there before the program opens the pipe, reads a
    // little once the results come, and quits.
    const int reader = open((dir / "a.seg").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    int status = -1;
    std::thread run([&] { status = RunShell(dir, w.Command); });
    pollfd ready{reader, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 20000), 1) << w.Name;
    char some[16];
    EXPECT_GT(read(reader, some, sizeof some), 0) << w.Name;
    close(reader);
    run.join();
    EXPECT_EQ(status, 1) << w.Name;
    EXPECT_EQ(ReadFile(dir / "err"), w.Said) << w.Name;
  }
  EXPECT_EQ(ReadFile(dir / "b.seg"), "Bee is here. \r\nIt ends.\r\n");

  EXPECT_EQ(RunShell(dir, "'" QUORVEL_CLI "' -q -o - a.txt | head -c 10 > /dev/null; "
                          "exit ${PIPESTATUS[0]}"),
            128 + SIGPIPE);
}

// A file system that keeps no modes (FAT through FUSE) said «Function not
// implemented» to fchmod, and no results could be saved there.
TEST(NothingLost, AFileSystemThatKeepsNoModesStillTakesResults) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "It rained. We stayed home.\n");
  for (const char* error : {"ENOSYS", "EPERM", "EOPNOTSUPP"}) {
    for (const bool earlier : {false, true}) {
      if (earlier)
        WriteFile(dir / "a.seg", "EARLIER\r\n");
      else
        std::filesystem::remove(dir / "a.seg");
      const std::string command =
          "strace -f -qq -o /dev/null -e inject=fchmod:error=" + std::string(error) +
          " env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" QUORVEL_CLI "' -q a.txt 2> err";
      EXPECT_EQ(RunShell(dir, command), 0) << error << ": " << ReadFile(dir / "err");
      EXPECT_EQ(ReadFile(dir / "a.seg"), "It rained. \r\nWe stayed home.\r\n") << error;
    }
  }
}

} // namespace
