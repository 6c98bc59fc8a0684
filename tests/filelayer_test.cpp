// How results and the abbreviation file reach the disk, and what survives a
// failure: the results writer, the list's creation, reads that come up
// short.
#include "TestSupport.h"
#include "base/Errors.h"
#include "files/FileLayer.h"
#include "files/LineFile.h"
#include "files/MappedFile.h"
#include "run/unSentenceSegment.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Lines = std::vector<std::string>;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Files may grow to `bytes` only while it lives; a write past it fails
// with EFBIG, as on a disk that fills up.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    const rlimit limit{bytes, FOld.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int);
};

std::string ManySentences() {
  std::string text;
  while (text.size() < 100000) text += "It rained again. We stayed home all day.\n";
  return text;
}

// The probe as a traced command: the leak checker of a sanitized build
// cannot work under ptrace, and is turned off for it.
std::string Traced() {
  return std::string("env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '") + QUORVEL_PROBE + "'";
}

// The window's save used to empty the file first: a full disk then lost
// the earlier results as well as the new ones.
TEST(SaveResults, AFailedWriteKeepsTheEarlierResultsWhole) {
  TScratchDir dir;
  WriteFile(dir / "a.seg", "EARLIER RESULTS.\r\n");
  Lines messages;
  TSentenceSegment segmenter(TAbbrevList{}, TTextMode::Utf8,
                             [&](const std::string& m) { messages.push_back(m); });
  segmenter.SegmentBytes(ManySentences());
  {
    const TFileSizeLimit limit(4096);
    EXPECT_FALSE(segmenter.SaveResults(dir / "a.seg", false, false));
  }
  EXPECT_EQ(ReadFile(dir / "a.seg"), "EARLIER RESULTS.\r\n");
  EXPECT_EQ(messages, Lines{SaveResultsMessage(dir / "a.seg") + "\nFile too large"});
  EXPECT_EQ(Entries(dir.Path()), Lines{"a.seg"}); // no temporary left
}

TEST(ResultsFile, KeepsTheModeAndTheOwnerOfWhatItReplaces) {
  TScratchDir dir;
  const std::string target = dir / "a.seg";
  WriteFile(target, "old\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // Only root may give a file to someone else; others keep their own.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  TLineList lines;
  lines.Add("new");
  WriteLineFile(target, lines);
  EXPECT_EQ(ReadFile(target), "new\r\n");
  EXPECT_EQ(ModeOf(target), 0640u);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  // A new file gets what the process's umask allows.
  const mode_t mask = umask(022);
  WriteLineFile(dir / "fresh.seg", lines);
  umask(mask);
  EXPECT_EQ(ModeOf(dir / "fresh.seg"), 0644u);
}

// A part that names a folder already there («..») once ended the walk:
// the folders after it were never made.
TEST(MakeFolders, MakesEveryFolderAfterADotDot) {
  TScratchDir dir;
  const struct {
    const char* Name;
    const char* Made;
  } cases[] = {
      {"a/../b/c", "b/c"},
      {"a/b/../../d", "d"},
      {"./e/./f", "e/f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeFolders(dir / c.Name), 0) << c.Name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / c.Made)) << c.Name;
  }
}

TEST(ResultsFile, FitsTheLongestNameAFolderTakes) {
  TScratchDir dir;
  const std::string name = dir / (std::string(251, 'n') + ".seg"); // 255 bytes, the limit
  TLineList lines;
  lines.Add("Fits.");
  WriteLineFile(name, lines);
  EXPECT_EQ(ReadFile(name), "Fits.\r\n");
  EXPECT_EQ(Entries(dir.Path()).size(), 1u);
}

TEST(ResultsFile, LinksAreFollowedAndDevicesWrittenInPlace) {
  TScratchDir dir;
  TLineList lines;
  lines.Add("Through.");
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_symlink("real/target.seg", dir / "link.seg"); // dangling until written
  WriteLineFile(dir / "link.seg", lines);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.seg"));
  EXPECT_EQ(ReadFile(dir / "real/target.seg"), "Through.\r\n");

  // A device cannot be replaced: it is written as it is, and stays.
  std::filesystem::create_symlink("/dev/null", dir / "null.seg");
  WriteLineFile(dir / "null.seg", lines);
  std::filesystem::create_symlink("/dev/full", dir / "full.seg");
  EXPECT_THROW(WriteLineFile(dir / "full.seg", lines), EWriteError);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "full.seg"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  EXPECT_EQ(Entries(dir.Path()), (Lines{"full.seg", "link.seg", "null.seg", "real"}));
}

TEST(ResultsFile, RefusesWhatItMustNotReplace) {
  TScratchDir dir;
  WriteFile(dir / "input.txt", "Keep me.");
  std::filesystem::create_hard_link(dir / "input.txt", dir / "hard.seg");
  std::filesystem::create_directory(dir / "folder.seg");
  TFileId input;
  ASSERT_EQ(FileIdOf(dir / "input.txt", input), 0);
  TResultsFile file;
  EXPECT_EQ(file.Open(dir / "hard.seg", {input}), ResultsAreAnInput);
  EXPECT_EQ(file.Open(dir / "folder.seg"), EISDIR);
  EXPECT_EQ(file.Open(dir / "input.txt/a.seg"), ENOTDIR);
  EXPECT_EQ(file.Open(dir / "missing/a.seg"), ENOENT);
  EXPECT_EQ(ReadFile(dir / "input.txt"), "Keep me.");
  EXPECT_EQ(Entries(dir.Path()), (Lines{"folder.seg", "hard.seg", "input.txt"}));
}

// The results are flushed before they replace the earlier ones, and the
// folder after: a power cut at any point leaves one whole file or the other.
TEST(SaveResults, FlushesThenRenamesThenFlushesTheFolder) {
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "");
  WriteFile(dir / "in.txt", "It rained. We stayed home.\n");
  WriteFile(dir / "in.seg", "EARLIER.\r\n");
  const std::string command = "cd '" + dir.Path().string() +
                              "' && strace -qq -o trace -e "
                              "trace=fsync,linkat,rename,renameat,renameat2 " +
                              Traced() + " abbrev.ini in.txt in.seg > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream trace(ReadFile(dir / "trace"));
  Lines calls;
  for (std::string line; std::getline(trace, line);)
    calls.push_back(line.substr(0, line.find('(')));
  // The unnamed temporary gets its name only once it is whole.
  EXPECT_EQ(calls, (Lines{"fsync", "linkat", "renameat", "fsync"})) << ReadFile(dir / "trace");
  EXPECT_EQ(ReadFile(dir / "in.seg"), "It rained. \r\nWe stayed home.\r\n");
}

// A look at the list that fails (EIO, or ESTALE on a network folder) used
// to count as "missing", and the list was emptied by creating it anew.
// Killed at any moment before its results are whole, a writer leaves no
// name behind: its temporary has none until then. Killed in the moment
// between naming and renaming the whole results, or where the file system
// has no unnamed files, it leaves a hidden temporary that names it, and
// the next writer in that folder removes it. Both programs alike (the
// window's calls run here in segment_probe).
TEST(SaveResults, AKillLeavesNoTemporaryBehind) {
  const struct {
    const char* Name;
    std::string Program;
  } writers[] = {
      {"window", Traced() + " lists/abbrev.ini in.txt in.seg"},
      {"command line", std::string("'") + QUORVEL_CLI + "' -q -a lists/abbrev.ini in.txt"},
  };
  for (const auto& w : writers) {
    TScratchDir dir;
    std::filesystem::create_directory(dir / "lists");
    WriteFile(dir / "lists/abbrev.ini", "");
    WriteFile(dir / "in.txt", "It rained. We stayed home.\n");
    WriteFile(dir / "in.seg", "EARLIER.\r\n");
    const Lines before{"in.seg", "in.txt", "lists"};
    // SIGKILL as the whole results are flushed, before they have a name.
    const std::string killed = "cd '" + dir.Path().string() +
                               "' && strace -f -qq -o /dev/null -e inject=fsync:signal=SIGKILL " +
                               w.Program + " > /dev/null 2>&1";
    EXPECT_NE(std::system(killed.c_str()), 0) << w.Name;
    EXPECT_EQ(Entries(dir.Path()), before) << w.Name;
    EXPECT_EQ(ReadFile(dir / "in.seg"), "EARLIER.\r\n") << w.Name;

    // SIGKILL in the moment between naming the whole results and renaming
    // them: the marked name stays, and the next run removes it.
    const std::string renaming =
        "cd '" + dir.Path().string() +
        "' && strace -f -qq -o /dev/null -e inject=renameat:signal=SIGKILL " + w.Program +
        " > /dev/null 2>&1";
    EXPECT_NE(std::system(renaming.c_str()), 0) << w.Name;
    Lines left = Entries(dir.Path());
    ASSERT_EQ(left.size(), 4u) << w.Name;
    EXPECT_EQ(left[0].rfind(".in.seg.quorvel-", 0), 0u) << left[0];
    const std::string again = "cd '" + dir.Path().string() + "' && " + w.Program + " > /dev/null";
    EXPECT_EQ(std::system(again.c_str()), 0) << w.Name;
    EXPECT_EQ(Entries(dir.Path()), before) << w.Name;
    WriteFile(dir / "in.seg", "EARLIER.\r\n");

    // No unnamed files here (strace says so to the first try in the
    // folder, by its descriptor): a hidden, marked temporary; killed
    // before it is whole (as the writer looks through the folder), it
    // stays, and the next run removes it.
    const std::string fallback = "cd '" + dir.Path().string() +
                                 "' && strace -f -qq -o /dev/null -P '" + dir.Path().string() +
                                 "' -e inject=openat:error=EOPNOTSUPP:when=1 "
                                 "-e inject=getdents64:signal=SIGKILL " +
                                 w.Program + " > /dev/null 2>&1";
    EXPECT_NE(std::system(fallback.c_str()), 0) << w.Name;
    left = Entries(dir.Path());
    ASSERT_EQ(left.size(), 4u) << w.Name;
    EXPECT_EQ(left[0].rfind(".in.seg.quorvel-", 0), 0u) << left[0];
    EXPECT_EQ(std::system(again.c_str()), 0) << w.Name;
    EXPECT_EQ(Entries(dir.Path()), before) << w.Name;
    EXPECT_EQ(ReadFile(dir / "in.seg"), "It rained. \r\nWe stayed home.\r\n") << w.Name;
  }
}

// Only temporaries whose writer is gone are removed: one of another boot,
// or of a process that no longer runs; not one whose writer still runs,
// and nothing that is not ours.
TEST(ResultsFile, RemovesOnlyTemporariesWhoseWriterIsGone) {
  TScratchDir dir;
  const std::string boot = ReadFile("/proc/sys/kernel/random/boot_id").substr(0, 8);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale[] = {".a.seg.quorvel-00000000-123-abcdef",
                               ".a.seg.quorvel-" + boot + "-" + std::to_string(gone) + "-abcdef"};
  const std::string kept[] = {".a.seg.quorvel-" + boot + "-" + std::to_string(getpid()) + "-kept00",
                              ".a.seg.Xy12Ab", "notes.quorvel-00000000-1-abcdef"};
  for (const std::string& name : stale) WriteFile(dir / name, "stale");
  for (const std::string& name : kept) WriteFile(dir / name, "kept");
  TLineList lines;
  lines.Add("Results.");
  WriteLineFile(dir / "b.seg", lines);
  Lines expected(std::begin(kept), std::end(kept));
  expected.push_back("b.seg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.Path()), expected);
}

TEST(Create, AFailedLookNeverEmptiesTheList) {
  struct TCase {
    const char* Injection;
    const char* Said; // the probe's first line
  } cases[] = {
      {"inject=newfstatat:error=EIO", "Can't load \"abbrev.ini\"!"}, // every look fails
      {"inject=newfstatat:error=ESTALE:when=1", "entries: 1"},       // only the first
  };
  for (const TCase& c : cases) {
    TScratchDir dir;
    WriteFile(dir / "abbrev.ini", "Mr.\n");
    WriteFile(dir / "in.txt", "I saw Mr. Smith.\n");
    const std::string command = "cd '" + dir.Path().string() +
                                "' && strace -f -qq -o /dev/null -P abbrev.ini -e " + c.Injection +
                                " " + Traced() + " abbrev.ini in.txt in.seg > said";
    EXPECT_EQ(std::system(command.c_str()), 0) << c.Injection;
    EXPECT_EQ(ReadFile(dir / "abbrev.ini"), "Mr.\n") << c.Injection;
    const std::string said = ReadFile(dir / "said");
    EXPECT_EQ(said.substr(0, said.find('\n')), c.Said) << c.Injection;
  }
}

TEST(Create, MakesTheListOnlyWhereNothingIs) {
  TScratchDir dir;
  EXPECT_EQ(CreateExclusive(dir / "new.ini"), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "new.ini"));
  WriteFile(dir / "old.ini", "Mr.\n");
  EXPECT_EQ(CreateExclusive(dir / "old.ini"), EEXIST);
  EXPECT_EQ(ReadFile(dir / "old.ini"), "Mr.\n");
  std::filesystem::create_symlink("made.ini", dir / "link.ini");
  EXPECT_EQ(CreateExclusive(dir / "link.ini"), 0); // a dangling link gets its target
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "made.ini"));
}

// Lines read from a file that lost its end would pass for the whole file:
// the open error, and no results are saved. A file that cannot be mapped is
// read in ranges, and strace makes its second read find the end; a mapped one is cut
// while its mapping is made (strace holds the call back).
TEST(SegmentFile, AFileThatGetsShorterWhileReadIsAnError) {
  struct TCase {
    const char* Name;
    std::string Strace, Meanwhile;
  };
  const TCase cases[] = {
      {"read", "-e inject=mmap:error=ENODEV -e inject=pread64:retval=0:when=2", ""},
      {"mapped", "-e inject=mmap:delay_exit=1500000", "sleep 0.5; truncate -s 100 in.txt"},
  };
  for (const TCase& c : cases) {
    TScratchDir dir;
    WriteFile(dir / "abbrev.ini", "");
    std::string text;
    while (text.size() < (size_t{1} << 20)) text += "It rained again. We stayed home.\n";
    WriteFile(dir / "in.txt", text);
    const std::string command = "cd '" + dir.Path().string() +
                                "' && { strace -qq -o /dev/null -P '" + (dir / "in.txt") + "' " +
                                c.Strace + " " + Traced() + " abbrev.ini in.txt in.seg > said & " +
                                c.Meanwhile + "\n wait $!; }";
    EXPECT_NE(std::system(command.c_str()), 0) << c.Name;
    EXPECT_EQ(ReadFile(dir / "said"), "entries: 0\nCannot open file \"" + (dir / "in.txt") +
                                          "\". The file got shorter while it was read\n")
        << c.Name;
    EXPECT_FALSE(std::filesystem::exists(dir / "in.seg")) << c.Name;
  }
}

// A mapped file that another program cuts short reads as zeros from the
// first page it lost, and says it was cut; one cut inside a page it kept
// reads as zeros past its new end without a fault, which only its size
// tells. A bus error anywhere else still ends the program.
TEST(MappedFile, ACutFileReadsAsZerosAndSaysSo) {
  TScratchDir dir;
  const std::string path = dir / "in.txt";
  const std::string text(5 * 4096 + 100, 'x');
  WriteFile(path, text);
  const TDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  TMappedFile mapped;
  ASSERT_TRUE(mapped.Map(fd.Get(), text.size()));
  ASSERT_EQ(mapped.View(), text);
  EXPECT_FALSE(mapped.Cut());
  const volatile char* bytes = mapped.View().data();
  EXPECT_EQ(bytes[100], 'x'); // the first page is in memory now
  std::filesystem::resize_file(path, 50);
  EXPECT_EQ(bytes[49], 'x');
  EXPECT_EQ(bytes[60], '\0');
  EXPECT_FALSE(mapped.Cut());
  EXPECT_EQ(bytes[3 * 4096 + 5], '\0');
  EXPECT_TRUE(mapped.Cut());
  EXPECT_EQ(bytes[2 * 4096], '\0') << "pages before the fault are the file's";
  EXPECT_EQ(bytes[5 * 4096 + 99], '\0');

  TMappedFile other = std::move(mapped);
  EXPECT_FALSE(mapped.IsMapped());
  EXPECT_TRUE(other.Cut());
  other.Unmap();
  EXPECT_FALSE(other.IsMapped());
  EXPECT_FALSE(TMappedFile().Map(fd.Get(), 0));

  EXPECT_DEATH(raise(SIGBUS), ""); // as it would have: killed, or a sanitizer's report
}

} // namespace
