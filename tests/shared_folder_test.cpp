// A sticky folder that anyone may write to (like /tmp), where a second
// user, nobody, plants what an attacker would: links, files and named
// pipes that root's runs must neither write through nor read. Run as root
// (CI is), since only root can act as two users.
#include "CliSupport.h"
#include "TestSupport.h"
#include "base/Errors.h"
#include "files/LineFile.h"
#include "run/unSentenceSegment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

uid_t OwnerOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_uid;
}

const std::string LinkRefused = "It is a link another user made in a shared folder, which is not "
                                "followed";
const std::string FileRefused = "It is a file another user owns in a shared folder, which is left "
                                "alone";

// dir (root's, 0755) holds shared (1777) and victim, a folder of root's
// with a file in it that no run may touch.
class SharedFolder : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant files as another user";
    chmod(Dir.Path().c_str(), 0755);
    std::filesystem::create_directory(Shared);
    chmod(Shared.c_str(), 01777);
    std::filesystem::create_directory(Dir / "victim");
    WriteFile(Dir / "victim/precious", "ROOT'S FILE\n");
    WriteFile(Dir / "src.txt", "It rained. We stayed home.\n");
  }

  // Runs command in the shared folder as nobody.
  void Plant(const std::string& command) {
    const std::string line =
        "cd '" + Shared + "' && setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh -c '" +
        command + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  }

  void ExpectVictimUntouched(const std::string& name) {
    EXPECT_EQ(Entries(Dir / "victim"), Lines{"precious"}) << name;
    EXPECT_EQ(ReadFile(Dir / "victim/precious"), "ROOT'S FILE\n") << name;
  }

  TScratchDir Dir;
  const std::string Shared = Dir / "shared";
};

// Only the last component of a name was checked: through a link planted in
// the middle of it, results went into root's folder.
TEST_F(SharedFolder, ALinkInTheMiddleOfANameIsNotFollowed) {
  Plant("ln -s '" + (Dir / "victim") + "' dlink");
  const struct {
    const char* Name;
    std::string Args, Said;
  } cases[] = {
      {"one file", "-o shared/dlink/precious.seg src.txt",
       "quorvel-cli: Can't save results to \"shared/dlink/precious.seg\", please check whether the "
       "folder is writable!: " +
           LinkRefused + "\n"},
      {"an output folder", "--output-dir shared/dlink src.txt",
       "quorvel-cli: Can't make the folder \"shared/dlink\" for the results: " + LinkRefused +
           "\n"},
      {"a folder made below it", "--output-dir shared/dlink/new src.txt",
       "quorvel-cli: Can't make the folder \"shared/dlink/new\" for the results: " + LinkRefused +
           "\n"},
      {"a list read through it", "-a shared/dlink/precious -o - src.txt",
       "quorvel-cli: Can't load \"shared/dlink/precious\"! " + LinkRefused + "\n"},
  };
  for (const auto& c : cases) {
    const TRun run = RunCli(Dir, "-q " + c.Args);
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Err, c.Said) << c.Name;
    ExpectVictimUntouched(c.Name);
  }
  // The window's writer, and the library's, by the same walk.
  TLineList lines;
  lines.Add("Results.");
  EXPECT_THROW(WriteLineFile(Shared + "/dlink/precious", lines), EFCreateError);
  ExpectVictimUntouched("the window's writer");

  // A link of root's own there is followed, as anywhere.
  std::filesystem::create_symlink(Dir / "victim", Shared + "/mine");
  EXPECT_EQ(RunCli(Dir, "-q -o shared/mine/out.seg src.txt").Status, 0);
  EXPECT_EQ(ReadFile(Dir / "victim/out.seg"), "It rained. \r\nWe stayed home.\r\n");
}

// Root's results went into a file or named pipe another user owned in a
// shared folder, which kept that user as its owner, and its mode.
TEST_F(SharedFolder, AnotherUsersFileThereIsNeitherReplacedNorWrittenInto) {
  Plant("printf MINE > notes.seg && chmod 666 notes.seg && mkfifo -m 666 pipe.seg");
  WriteFile(Shared + "/notes.txt", "Root's own text. It ends.\n");
  const struct {
    const char* Name;
    std::string Args, Results;
  } cases[] = {
      {"beside the input", "shared/notes.txt", "shared/notes.seg"},
      {"one file", "-o shared/notes.seg src.txt", "shared/notes.seg"},
      {"a named pipe", "-o shared/pipe.seg src.txt", "shared/pipe.seg"},
  };
  for (const auto& c : cases) {
    const TRun run = RunCli(Dir, "-q " + c.Args);
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Err, "quorvel-cli: Can't save results to \"" + c.Results +
                           "\", please check whether the folder is writable!: " + FileRefused +
                           "\n")
        << c.Name;
  }
  EXPECT_EQ(ReadFile(Shared + "/notes.seg"), "MINE");
  EXPECT_EQ(OwnerOf(Shared + "/notes.seg"), 65534u);
  TLineList lines;
  lines.Add("Results.");
  EXPECT_THROW(WriteLineFile(Shared + "/notes.seg", lines), EFCreateError);
  EXPECT_EQ(ReadFile(Shared + "/notes.seg"), "MINE");

  // Root's own results there are replaced as anywhere.
  WriteFile(Shared + "/own.seg", "EARLIER\r\n");
  EXPECT_EQ(RunCli(Dir, "-q -o shared/own.seg src.txt").Status, 0);
  EXPECT_EQ(ReadFile(Shared + "/own.seg"), "It rained. \r\nWe stayed home.\r\n");
}

// A list another user planted in a shared folder was read, and a named
// pipe or a link to /dev/zero there kept the run waiting or spinning.
TEST_F(SharedFolder, AListAnotherUserPlantedThereIsNotRead) {
  WriteFile(Shared + "/a.txt", "I met Mr. Lee. He left.\n");
  const struct {
    const char* Name;
    std::string Plant, Reason;
  } cases[] = {
      {"a file", "printf \"Mr.\\n\" > abbrev.ini", FileRefused},
      {"a named pipe", "mkfifo -m 666 abbrev.ini", FileRefused},
      {"a link to /dev/zero", "ln -s /dev/zero abbrev.ini", LinkRefused},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Shared + "/abbrev.ini");
    Plant(c.Plant);
    EXPECT_EQ(RunShell(Dir, "cd shared && env XDG_DATA_HOME=/nonexistent '" QUORVEL_CLI
                            "' -q -o - a.txt > ../out 2> ../err"),
              1)
        << c.Name;
    EXPECT_EQ(ReadFile(Dir / "err"), "quorvel-cli: Can't load \"abbrev.ini\"! " + c.Reason + "\n")
        << c.Name;
    EXPECT_EQ(ReadFile(Dir / "out"), "") << c.Name;
    // The window's run goes on without it, as with any list it cannot load.
    const TInDirectory in(Shared);
    std::vector<std::string> said;
    TSentenceSegment segmenter("abbrev.ini", TTextMode::Utf8,
                               [&said](const std::string& message) { said.push_back(message); });
    EXPECT_EQ(said, Lines{"Can't load \"abbrev.ini\"!"}) << c.Name;
    EXPECT_EQ(segmenter.AbbrevList().Count(), 0u) << c.Name;
  }
}

// A named pipe for results was looked at, then opened by its name, which
// followed a link swapped in between and cut a file of root's to nothing.
// The look is held for two seconds (strace), and the pipe swapped for such
// a link meanwhile; the test waits a fixed time for the look to begin,
// since it shows that something does not happen: on a slow machine the
// swap may come first, which the walk refuses as well.
TEST_F(SharedFolder, APipeSwappedForALinkIsNotWrittenThrough) {
  ASSERT_EQ(mkfifo((Shared + "/out.seg").c_str(), 0666), 0); // root's own, so it is used
  const int reader = open((Shared + "/out.seg").c_str(), O_RDWR | O_CLOEXEC); // holds it open
  ASSERT_GE(reader, 0);
  int status = -1;
  std::thread run([&] {
    status = RunShell(Dir, "strace -f -qq -o /dev/null -P '" + Shared +
                               "' -e inject=newfstatat:delay_exit=2000000:when=1 "
                               "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" QUORVEL_CLI
                               "' -q -o shared/out.seg src.txt 2> err");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  std::filesystem::remove(Shared + "/out.seg");
  Plant("ln -s \"" + (Dir / "victim/precious") + "\" out.seg");
  run.join();
  close(reader);
  EXPECT_EQ(status, 1) << ReadFile(Dir / "err");
  EXPECT_NE(ReadFile(Dir / "err").find(LinkRefused), std::string::npos) << ReadFile(Dir / "err");
  ExpectVictimUntouched("swapped");
}

} // namespace
