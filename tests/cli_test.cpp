// The command line, run as a user runs it, in scratch folders.
#include "CliSupport.h"
#include "TestSupport.h"
#include "quorvel/version.h"
#include "run/unSentenceSegment.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// With a standard descriptor closed, the first file the program opens
// would take its number, and a message for standard error would land in
// the results. Each closed one is opened on /dev/null first.
TEST(Cli, ClosedStandardDescriptorsNeverTakeResults) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "First one. It ends.\n");
  WriteFile(dir / "b.txt", "Second one. It ends too.\n");
  const struct {
    const char* Name;
    std::string Args, Results;
  } cases[] = {
      {"one file", "-q -o all.seg a.txt missing.txt b.txt", "all.seg"},
      {"per file, two jobs", "-q -j 2 missing.txt a.txt missing2.txt b.txt", "b.seg"},
  };
  for (const auto& c : cases) {
    for (const char* closed : {"2>&-", "<&- 2>&-", ">&- 2>&-"}) {
      std::filesystem::remove(dir / c.Results);
      const std::string command =
          "cd '" + dir.Path().string() + "' && '" QUORVEL_CLI "' " + c.Args + " " + closed;
      const int status = std::system(command.c_str());
      EXPECT_EQ(WEXITSTATUS(status), 1) << c.Name << " " << closed;
      const std::string results = ReadFile(dir / c.Results);
      EXPECT_EQ(results.find("Cannot open"), std::string::npos) << c.Name << " " << closed;
      EXPECT_NE(results.find("It ends"), std::string::npos) << c.Name << " " << closed;
    }
  }
}

TEST(Cli, PerFileResultsBesideEachInput) {
  TScratchDir dir;
  std::filesystem::create_directory(dir / "old.txt.d");
  const std::string text = "It rained. We stayed home.\n";
  for (const char* name : {"a.txt", "B.TXT", "old.txt.d/c.txt", "d.txt.txt", "notes"})
    WriteFile(dir / name, text);
  // Standard error is no terminal: neither progress nor summary.
  EXPECT_EQ(RunCli(dir, "a.txt B.TXT old.txt.d/c.txt d.txt.txt notes").Err, "");
  // With -v the summary comes, and counts only the files segmented.
  const TRun run = RunCli(dir, "-v a.txt missing.txt B.TXT old.txt.d/c.txt d.txt.txt notes");
  EXPECT_EQ(run.Status, 1) << run.Err;
  const std::string said = run.Err.substr(run.Err.rfind("quorvel-cli: I've"));
  const std::string head = "quorvel-cli: I've just segmented 5 file(s), and it costs ",
                    tail = " second(s) only!\n";
  ASSERT_GT(said.size(), head.size() + tail.size()) << run.Err;
  EXPECT_EQ(said.substr(0, head.size()), head);
  EXPECT_EQ(said.substr(said.size() - tail.size()), tail);
  const std::string seconds = said.substr(head.size(), said.size() - head.size() - tail.size());
  EXPECT_EQ(seconds.find_first_not_of("0123456789."), std::string::npos) << seconds;
  // No temporary file is left behind, and no abbreviation file is made.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            12);
  for (const char* name : {"a.seg", "B.seg", "old.txt.d/c.seg", "d.txt.seg", "notes.seg"})
    EXPECT_EQ(ReadFile(dir / name), "It rained. \r\nWe stayed home.\r\n") << name;
  EXPECT_EQ(ReadFile(dir / "a.txt"), text);
  EXPECT_FALSE(std::filesystem::exists(dir / "abbrev.ini"));
}

TEST(Cli, OneFileNumbersRunOnAcrossInputs) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "One. Two! Three.");
  WriteFile(dir / "b.txt", "Four? Five.");
  const TRun run = RunCli(dir, "-n -t -o out.seg a.txt b.txt");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(dir / "out.seg"), "1.\t<s>One. Two!</s>\r\n2.\t<s>Three.</s>\r\n"
                                       "3.\t<s>Four?</s>\r\n4.\t<s>Five.</s>\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.seg"));
}

// Results named after their input are named by their form: a jsonl run
// never replaces the .seg results of an earlier run. -o names its file
// exactly, in every form, as GNU tools take an output name.
TEST(Cli, ResultsAreNamedByTheirFormAndOneFileAsGiven) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "It rained. We left.");
  WriteFile(dir / "a.seg", "earlier results\r\n");
  const struct {
    const char* Name;
    const char* Args;
    const char* Written;
    const char* Holds;
  } cases[] = {
      {"jsonl beside", "-f jsonl a.txt", "a.jsonl", "{\"file\": \"a.txt\""},
      {"plain beside", "-f plain a.txt", "a.sent", "It rained.\nWe left.\n"},
      {"plain as .txt", "-f plain -o out.txt a.txt", "out.txt", "It rained.\nWe left.\n"},
      {"seg as .txt", "-o all.txt a.txt", "all.txt", "It rained. \r\nWe left.\r\n"},
      {"seg, no suffix", "-o all a.txt", "all", "It rained. \r\nWe left.\r\n"},
      {"jsonl, no suffix", "-f jsonl -o out a.txt", "out", "{\"file\""},
      {"plain as .seg", "-f PLAIN -o out.seg a.txt", "out.seg", "It rained.\nWe left.\n"},
  };
  for (const auto& c : cases) {
    const TRun run = RunCli(dir, c.Args);
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Err;
    EXPECT_EQ(ReadFile(dir / c.Written).rfind(c.Holds, 0), 0u) << c.Name;
  }
  EXPECT_EQ(ReadFile(dir / "a.seg"), "earlier results\r\n");
  EXPECT_EQ(Entries(dir.Path()),
            (std::vector<std::string>{".stderr", ".stdin", ".stdout", "a.jsonl", "a.seg", "a.sent",
                                      "a.txt", "all", "all.txt", "out", "out.seg", "out.txt"}));
}

// -R takes every text file below a folder, hidden ones and those in a
// folder named like a text file too, never through a link to a folder;
// --output-dir puts the results in a folder of their own, keeping the
// folders below, so that a corpus that cannot be written stays as it is.
TEST(Cli, RecursiveRunsIntoAnOutputFolder) {
  TScratchDir dir;
  for (const char* folder : {"c/sub", "c/x.txt", "d"})
    std::filesystem::create_directories(dir / folder);
  for (const char* name : {"c/a.txt", "c/B.TXT", "c/.hidden.txt", "c/sub/d.txt", "c/x.txt/y.txt"})
    WriteFile(dir / name, "It rained. We left.");
  WriteFile(dir / "c/notes.md", "Not text. Left out.");
  std::filesystem::create_directory_symlink("sub", dir / "c/link");
  std::filesystem::permissions(dir / "c", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);

  const TRun run = RunCli(dir, "-q -R --output-dir out/results c");
  EXPECT_EQ(run.Status, 0) << run.Err;
  for (const char* name : {"a.seg", "B.seg", ".hidden.seg", "sub/d.seg", "x.txt/y.seg"})
    EXPECT_EQ(ReadFile(dir / ("out/results/" + std::string(name))), "It rained. \r\nWe left.\r\n")
        << name;
  EXPECT_FALSE(std::filesystem::exists(dir / "out/results/link"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/results/notes.seg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "c/a.seg"));
  std::filesystem::permissions(dir / "c", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  // Two inputs of one name from two folders would share a results file:
  // the second is set aside, as any clash is.
  WriteFile(dir / "d/a.txt", "Other. Text.");
  const TRun clash = RunCli(dir, "-q --output-dir flat c/a.txt d/a.txt");
  EXPECT_EQ(clash.Status, 1);
  EXPECT_NE(clash.Err.find("were already written for"), std::string::npos) << clash.Err;
  EXPECT_EQ(ReadFile(dir / "flat/a.seg"), "It rained. \r\nWe left.\r\n");
  EXPECT_EQ(RunCli(dir, "--output-dir out -o all c/a.txt").Status, 2);
}

// A name from --files-from keeps its folders below --output-dir, as -R
// keeps those below a folder: a.txt and b/a.txt do not clash. A name
// that would lead out of the folder stays below it.
TEST(Cli, ListedNamesKeepTheirFoldersBelowTheOutputFolder) {
  TScratchDir dir;
  for (const char* folder : {"work/a", "work/b/c", "top"})
    std::filesystem::create_directories(dir / folder);
  const std::string text = "It rained. We left.";
  for (const char* name : {"work/notes.txt", "work/a/notes.txt", "work/b/c/notes.txt",
                           "work/b/c/deep.txt", "top/up.txt"})
    WriteFile(dir / name, text);
  const std::string absolute = dir / "work/b/c/deep.txt";
  const struct {
    const char* Name;
    std::string Listed, Written;
  } cases[] = {
      {"a bare name", "notes.txt", "notes.seg"},
      {"a folder kept", "a/notes.txt", "a/notes.seg"},
      {"two folders kept", "b/c/notes.txt", "b/c/notes.seg"},
      {"an absolute name", absolute, absolute.substr(1, absolute.size() - 5) + ".seg"},
      {"a .. out of the folder", "../top/up.txt", "top/up.seg"},
      {"a .. inside", "b/../a/./notes.txt", "a/notes.seg"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir / "out");
    WriteFile(dir / "work/list", c.Listed + "\n");
    const int status = RunShell(dir, "cd work && '" QUORVEL_CLI
                                     "' -q --files-from list --output-dir ../out 2> ../err");
    EXPECT_EQ(status, 0) << c.Name << ": " << ReadFile(dir / "err");
    EXPECT_EQ(ReadFile(dir / ("out/" + c.Written)), "It rained. \r\nWe left.\r\n") << c.Name;
  }
  for (const char* name : {"work/notes.seg", "top/up.seg", "up.seg"})
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;

  // -R below a listed folder keeps the folder's path too; a name given as
  // an argument goes by its file name, as cp puts it.
  WriteFile(dir / "work/list", "b\n");
  EXPECT_EQ(RunShell(dir, "cd work && '" QUORVEL_CLI "' -q -R --files-from list --output-dir "
                          "../tree a/notes.txt"),
            0);
  EXPECT_EQ(Entries(dir / "tree"), (std::vector<std::string>{"b", "notes.seg"}));
  EXPECT_EQ(Entries(dir / "tree/b/c"), (std::vector<std::string>{"deep.seg", "notes.seg"}));
}

// A folder given without -R is named as the user gave it, with the way to
// take its files; the other inputs are segmented.
TEST(Cli, AFolderWithoutRecursiveSuggestsIt) {
  TScratchDir dir;
  std::filesystem::create_directories(dir / "somedir/sub");
  WriteFile(dir / "a.txt", "It rained. We left.");
  WriteFile(dir / "list", "somedir/sub\n");
  const struct {
    const char* Name;
    const char* Args;
    const char* Said;
  } cases[] = {
      {"an argument", "somedir a.txt", "somedir"},
      {"with a slash", "somedir/ a.txt", "somedir/"},
      {"from a list", "--files-from list a.txt", "somedir/sub"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "a.seg");
    const TRun run = RunCli(dir, c.Args);
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Err, "quorvel-cli: " + std::string(c.Said) +
                           ": Is a folder; give -R to segment the .txt files below it\n")
        << c.Name;
    EXPECT_EQ(ReadFile(dir / "a.seg"), "It rained. \r\nWe left.\r\n") << c.Name;
  }
}

// --files-from reads the names of the inputs, a line each or, with -0,
// NUL-separated, from a file or standard input.
TEST(Cli, FilesFromAListOfNames) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "It rained. We left.");
  std::filesystem::create_directory(dir / "sub");
  WriteFile(dir / "sub/b b.txt", "It snowed. We stayed.");
  WriteFile(dir / "list", "a.txt\r\nsub/b b.txt\n\n");
  EXPECT_EQ(RunCli(dir, "-q -f plain --files-from list").Status, 0);
  EXPECT_EQ(ReadFile(dir / "a.sent"), "It rained.\nWe left.\n");
  EXPECT_EQ(ReadFile(dir / "sub/b b.sent"), "It snowed.\nWe stayed.\n");

  const char names[] = "a.txt\0sub/b b.txt\0";
  const TRun nul =
      RunCli(dir, "-q -0 --files-from - -o both.seg", std::string(names, sizeof names - 1));
  EXPECT_EQ(nul.Status, 0) << nul.Err;
  EXPECT_EQ(ReadFile(dir / "both.seg"), "It rained. \r\nWe left.\r\nIt snowed. \r\nWe stayed.\r\n");

  const TRun missing = RunCli(dir, "-q --files-from nowhere a.txt");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("Can't read the list of inputs \"nowhere\""), std::string::npos)
      << missing.Err;
}

TEST(Cli, StandardInputGivesTheResultsFileBytes) {
  TScratchDir dir;
  const std::string text = "Mr. Smith left. He said \"No.\" Then rain!\r\nNext line? Yes.\n";
  WriteFile(dir / "in.txt", text);
  WriteFile(dir / "abbrev.ini", "Mr.\n");
  ASSERT_EQ(RunCli(dir, "-n in.txt").Status, 0);
  const TRun piped = RunCli(dir, "-n", text);
  const TRun dash = RunCli(dir, "-n -", text);
  EXPECT_EQ(piped.Status, 0);
  EXPECT_EQ(piped.Out, ReadFile(dir / "in.seg"));
  EXPECT_EQ(dash.Out, piped.Out);
  EXPECT_EQ(RunCli(dir, "", std::string("A. B.\0C. D.", 11)).Out, "A. B.\r\n");
}

// The list a run reads: -a, then ./abbrev.ini, then the user's, then the
// shipped one (the repository's for the program in its build folder, the
// installed one beside an installed program), else none; -v says which. No
// list is ever created.
TEST(Cli, AbbreviationListIsFoundInOrder) {
  TScratchDir dir;
  // Each list keeps one of these together; the built-in list holds Mr.
  const std::string text =
      "I met Dr. Quill there, and Xy. Zed too, and Vv. Bo too, and Mr. Lee too.";
  WriteFile(dir / "given.ini", "Dr.\n");
  std::filesystem::create_directories(dir / ".data/quorvel");
  WriteFile(dir / ".data/quorvel/abbrev.ini", "Xy.\n");
  std::filesystem::create_directories(dir / "home/.local/share/quorvel");
  WriteFile(dir / "home/.local/share/quorvel/abbrev.ini", "Xy.\n");
  // A program copied anywhere needs no file for the built-in list.
  std::filesystem::copy_file(QUORVEL_CLI, dir / "bare-cli");
  const std::string build = QUORVEL_CLI, bare = dir / "bare-cli",
                    nowhere = "XDG_DATA_HOME=" + (dir / "none");
  struct TCase {
    const char* Name;
    std::string Args, Env, Program;
    bool ListHere; // ./abbrev.ini holds Vv.
    std::string Said, Kept;
  } cases[] = {
      {"given", "-a given.ini", "", build, true, "given.ini (given with -a)", "Dr. Quill"},
      {"current folder", "", "", build, true, "abbrev.ini (in the current folder)", "Vv. Bo"},
      {"user's", "", "", build, false, dir / ".data/quorvel/abbrev.ini (the user's list)",
       "Xy. Zed"},
      {"user's, by HOME", "", "XDG_DATA_HOME= HOME=" + (dir / "home"), build, false,
       dir / "home/.local/share/quorvel/abbrev.ini (the user's list)", "Xy. Zed"},
      {"built-in", "", nowhere, build, false,
       "abbreviations from the built-in list (no list file found)", "Mr. Lee"},
      {"built-in, anywhere", "", nowhere, bare, false,
       "abbreviations from the built-in list (no list file found)", "Mr. Lee"},
      {"none, said with an empty list", "-a /dev/null", nowhere, build, false, "/dev/null",
       "and Mr. \r\nLee"},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove(dir / "abbrev.ini");
    if (c.ListHere) WriteFile(dir / "abbrev.ini", "Vv.\n");
    const TRun run = RunCli(dir, "-v " + c.Args, text, "LC_ALL=C.UTF-8 " + c.Env, c.Program);
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << c.Name << ": " << run.Err;
    EXPECT_NE(run.Out.find(c.Kept), std::string::npos) << c.Name << ": " << run.Out;
    EXPECT_EQ(std::filesystem::exists(dir / "abbrev.ini"), c.ListHere) << c.Name;
  }
}

// -A adds its entries to whichever list the run would use otherwise, and
// may be given again; -v names each list.
TEST(Cli, AddedListsJoinTheListTheRunUses) {
  TScratchDir dir;
  const std::string text = "I met Dr. Quill there, and Qz. Pim too, and Wb. Tor too, and Mr. Lee.";
  WriteFile(dir / "given.ini", "Dr.\n");
  WriteFile(dir / "added.ini", "Qz.\n");
  WriteFile(dir / "more.ini", "Wb.\r\n");
  const std::string nowhere = "LC_ALL=C.UTF-8 XDG_DATA_HOME=" + (dir / "none");
  struct TCase {
    const char* Name;
    std::string Args;
    bool ListHere; // ./abbrev.ini holds Wb.
    std::vector<std::string> Kept, Cut;
  } cases[] = {
      {"to the built-in list",
       "-A added.ini",
       false,
       {"Dr. Quill", "Qz. Pim", "Mr. Lee"},
       {"Wb.\n"}},
      {"to the list given",
       "-a given.ini -A added.ini",
       false,
       {"Dr. Quill", "Qz. Pim"},
       {"Mr.\n", "Wb.\n"}},
      {"to ./abbrev.ini", "-A added.ini", true, {"Qz. Pim", "Wb. Tor"}, {"Mr.\n", "Dr.\n"}},
      {"to no list", "-a /dev/null -A added.ini", true, {"Qz. Pim"}, {"Mr.\n", "Wb.\n"}},
      {"two lists",
       "-A added.ini --add-abbreviations more.ini",
       false,
       {"Dr. Quill", "Qz. Pim", "Wb. Tor", "Mr. Lee"},
       {}},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove(dir / "abbrev.ini");
    if (c.ListHere) WriteFile(dir / "abbrev.ini", "Wb.\n");
    const TRun run = RunCli(dir, "-v -f plain " + c.Args, text, nowhere);
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Err;
    EXPECT_NE(run.Err.find("abbreviations added from added.ini (given with -A)"), std::string::npos)
        << c.Name << ": " << run.Err;
    for (const std::string& kept : c.Kept)
      EXPECT_NE(run.Out.find(kept), std::string::npos) << c.Name << ": " << run.Out;
    for (const std::string& cut : c.Cut)
      EXPECT_NE(run.Out.find(cut), std::string::npos) << c.Name << ": " << run.Out;
  }
  EXPECT_EQ(RunCli(dir, "-A missing.ini", text).Status, 2);
  WriteFile(dir / "unreadable.ini", "Qz.\n");
  std::filesystem::permissions(dir / "unreadable.ini", std::filesystem::perms::none);
  if (geteuid() != 0) {
    const TRun denied = RunCli(dir, "-A unreadable.ini", text);
    EXPECT_EQ(denied.Status, 1);
    EXPECT_EQ(denied.Err, "quorvel-cli: Can't load \"unreadable.ini\"! Permission denied\n");
  }
}

// --learn-abbreviations: one candidate a line, ENTRY<TAB>COUNT<TAB>EXAMPLE
// (-v adds the score and the uses without a period), so that cut -f1 gives
// abbrev.ini lines; the list the run uses is left out.
TEST(Cli, LearnedAbbreviationsAreLinesForTheList) {
  TScratchDir dir;
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "The pump moved qtrl. nine litres of water that morning. The crew walked home.\n"
            "Nobody stayed at home on a day like that.\n\n";
  WriteFile(dir / "log.txt", text);
  WriteFile(dir / "known.ini", "qtrl.\n");
  const TRun learned = RunCli(dir, "--learn-abbreviations log.txt");
  EXPECT_EQ(learned.Status, 0) << learned.Err;
  EXPECT_EQ(learned.Out, "qtrl.\t30\tmoved qtrl. nine\n");
  EXPECT_EQ(RunCli(dir, "--learn-abbreviations", text).Out, learned.Out);
  EXPECT_FALSE(std::filesystem::exists(dir / "log.seg"));
  EXPECT_EQ(RunShell(dir, "'" QUORVEL_CLI "' --learn-abbreviations log.txt | cut -f1 > new.ini"),
            0);
  EXPECT_EQ(ReadFile(dir / "new.ini"), "qtrl.\n");

  const TRun verbose = RunCli(dir, "-v --learn-abbreviations log.txt");
  EXPECT_EQ(std::count(verbose.Out.begin(), verbose.Out.end(), '\t'), 4) << verbose.Out;
  EXPECT_EQ(verbose.Out.rfind("qtrl.\t30\tmoved qtrl. nine\t", 0), 0u) << verbose.Out;
  EXPECT_EQ(RunCli(dir, "--learn-abbreviations -A known.ini log.txt").Out, "");
  EXPECT_EQ(RunCli(dir, "--learn-abbreviations -a known.ini log.txt").Out, "");

  EXPECT_EQ(RunCli(dir, "--learn-abbreviations -o all log.txt").Status, 2);
  const TRun missing = RunCli(dir, "--learn-abbreviations log.txt gone.txt");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("gone.txt"), std::string::npos) << missing.Err;
  EXPECT_EQ(missing.Out, learned.Out);
}

// A folder as ./abbrev.ini gave the built-in list, a named pipe an empty
// one (or a run that waited for ever for its writer), and -a /dev/zero a
// run that never ended: each stops the run, as a list that cannot be read
// does.
TEST(Cli, AListThatIsNoListStopsTheRun) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "Mr. Smith came. He left!");
  WriteFile(dir / "a.seg", "GOOD EARLIER RESULTS\r\n");
  const struct {
    const char* Name;
    std::string Make, Args, Said;
  } cases[] = {
      {"a folder here", "mkdir abbrev.ini", "", "\"abbrev.ini\"! Is a directory"},
      {"a named pipe here", "mkfifo abbrev.ini", "",
       "\"abbrev.ini\"! It is a named pipe, not a list"},
      {"a named pipe given", "mkfifo list.ini", "-a list.ini",
       "\"list.ini\"! It is a named pipe, not a list"},
      {"a folder for the user's list", "mkdir -p .data/quorvel/abbrev.ini", "",
       "\"" + (dir / ".data/quorvel/abbrev.ini") + "\"! Is a directory"},
      {"one that never ends", "", "-a /dev/zero",
       "\"/dev/zero\"! It holds more than 64 MB, which no list does"},
      {"64 MB and a byte", "truncate -s 67108865 big.ini", "-a big.ini",
       "\"big.ini\"! It holds more than 64 MB, which no list does"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir / "abbrev.ini");
    std::filesystem::remove_all(dir / ".data");
    ASSERT_EQ(RunShell(dir, c.Make.empty() ? "true" : c.Make), 0) << c.Name;
    const TRun run = RunCli(dir, "-q " + c.Args + " a.txt");
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Err, "quorvel-cli: Can't load " + c.Said + "\n") << c.Name;
    EXPECT_EQ(ReadFile(dir / "a.seg"), "GOOD EARLIER RESULTS\r\n") << c.Name;
  }
  // A pipe the shell makes is read as ever.
  std::filesystem::remove_all(dir / "abbrev.ini");
  EXPECT_EQ(RunShell(dir, "'" QUORVEL_CLI "' -q -a <(printf 'Mr.\\n') -o - a.txt > out"), 0);
  EXPECT_EQ(ReadFile(dir / "out"), "Mr. Smith came. \r\nHe left!\r\n");
}

// As in the window, the run goes on without a list that cannot be read;
// the status says the results are not the ones asked for.
// A list that is there but cannot be read stops the run before any input
// is read: good earlier results are never replaced by results cut without
// the list meant. The message gives the list and the system's reason.
TEST(Cli, AListThatCannotBeReadStopsTheRunFirst) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "Mr. Smith came. He left!");
  WriteFile(dir / "a.seg", "GOOD EARLIER RESULTS\r\n");
  const TRun run = RunCli(dir, "-q -a /proc/self/mem a.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: Can't load \"/proc/self/mem\"! Input/output error\n");
  EXPECT_EQ(ReadFile(dir / "a.seg"), "GOOD EARLIER RESULTS\r\n");
  // As a user who may not read the list in the current folder (root runs
  // the program as nobody for that).
  if (geteuid() == 0) {
    WriteFile(dir / "abbrev.ini", "Mr.\n");
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(dir / "abbrev.ini", std::filesystem::perms::none);
    const TRun denied = RunCli(dir, "-q a.txt", "",
                               "LC_ALL=C.UTF-8 setpriv --reuid=nobody "
                               "--regid=nogroup --clear-groups --");
    EXPECT_EQ(denied.Status, 1) << denied.Err;
    EXPECT_EQ(denied.Err, "quorvel-cli: Can't load \"abbrev.ini\"! Permission denied\n");
    EXPECT_EQ(ReadFile(dir / "a.seg"), "GOOD EARLIER RESULTS\r\n");
    std::filesystem::remove(dir / "abbrev.ini");
  }
  // A list that cannot even be looked at (stat fails with EIO) is the same
  // load failure, not a usage error saying that it is missing. (The leak
  // checker cannot work under strace.)
  WriteFile(dir / "list.ini", "Mr.\n");
  const std::string command = "cd '" + dir.Path().string() +
                              "' && strace -f -qq -o /dev/null -P '" + (dir / "list.ini") +
                              "' -e inject=newfstatat:error=EIO "
                              "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" +
                              QUORVEL_CLI + "' -q -a list.ini -o - a.txt > out 2> err";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_EQ(ReadFile(dir / "err"), "quorvel-cli: Can't load \"list.ini\"! Input/output error\n");
  EXPECT_EQ(ReadFile(dir / "out"), "");
}

// A list saved with a byte-order mark keeps its first entry; a NUL in a
// list ends it, and the command line says where.
TEST(Cli, AListsByteOrderMarkIsNoEntryAndItsNulIsReported) {
  TScratchDir dir;
  const std::string text = "I met Mr. Lee today. Dr. Quill came. Then St. Ives.\n";
  WriteFile(dir / "bom.ini", "\xEF\xBB\xBFMr.\r\nDr.\r\n");
  EXPECT_EQ(RunCli(dir, "-q -a bom.ini", text).Out,
            "I met Mr. Lee today. \r\nDr. Quill came. \r\nThen St. \r\nIves.\r\n");
  WriteFile(dir / "nul.ini", std::string("Mr.\nDr\0.\nSt.\n", 13));
  const TRun nul = RunCli(dir, "-q -a nul.ini", text);
  EXPECT_EQ(nul.Status, 0);
  EXPECT_EQ(nul.Err,
            "quorvel-cli: nul.ini: a NUL byte at offset 6 ends the text; the rest is not read\n");
}

TEST(Cli, EncodingFollowsTheLocaleOrTheOption) {
  TScratchDir dir;
  const std::string line = Bytes("E6 A3 BB") + " " + Bytes("E2 80 9C") + "Hi" + Bytes("E2 80 9D");
  EXPECT_EQ(RunCli(dir, "", line, "LC_ALL=C.UTF-8").Out, Bytes("E6 A3 BB") + " \"Hi\"\r\n");
  // High bytes under the C locale are taken for UTF-8, never broken apart.
  EXPECT_EQ(RunCli(dir, "", line, "LC_ALL=C").Out, Bytes("E6 A3 BB") + " \"Hi\"\r\n");
  EXPECT_EQ(RunCli(dir, "-e single-byte", Bytes("B0 A3 BB AF")).Out, Bytes("B0 3B AF") + "\r\n");
  EXPECT_EQ(RunCli(dir, "-e cp936", Bytes("B0 A3 BB AF")).Out, Bytes("B0 A3 BB AF") + "\r\n");
  EXPECT_EQ(RunCli(dir, "-e utf-8", Bytes("EF BC A1 EF BD 82")).Out, "Ab\r\n");
}

TEST(Cli, EncodingNamesTakeAnyCaseAndTheUsualAliases) {
  TScratchDir dir;
  const struct {
    const char* Names;
    std::string In, Out;
  } cases[] = {
      {"UTF-8 utf8 Utf_8", Bytes("EF BC A1 EF BD 82"), "Ab\r\n"},
      {"GBK gb18030 CP936 gb2312 EUC-CN", Bytes("B0 A3 BB AF"), Bytes("B0 A3 BB AF") + "\r\n"},
      {"SINGLE-BYTE single_byte", Bytes("B0 A3 BB AF"), Bytes("B0 3B AF") + "\r\n"},
      // Single-byte codesets without full-width forms: "Tom paid £µ for it."
      // keeps its pound sign (A3), which single-byte mode takes with the µ
      // (B5) for a full-width 5.
      {"latin1 ISO-8859-1 l1 iso-8859-15 Latin9 cp1252 WINDOWS-1252",
       "Tom paid " + Bytes("A3 B5") + " for it. Bye.",
       "Tom paid " + Bytes("A3 B5") + " for it. \r\nBye.\r\n"},
      {"latin1 cp1252", Bytes("A1 A3 BB A1 A4") + " (x)", Bytes("A1 A3 BB A1 A4") + " ( x )\r\n"},
  };
  for (const auto& c : cases) {
    std::istringstream names(c.Names);
    for (std::string name; names >> name;)
      EXPECT_EQ(RunCli(dir, "-e " + name, c.In).Out, c.Out) << name;
  }
}

// Rule sets, languages and forms are read by the engine's one parser, as
// Python's keywords are: any letter case, and a name it does not know is a
// usage error that lists those it does.
TEST(Cli, RuleAndFormatNamesTakeAnyCase) {
  TScratchDir dir;
  const std::string text = "He left at 5 p.m. Then we ate.\n";
  EXPECT_EQ(RunCli(dir, "-q -r EXTENDED -f Plain", text).Out,
            RunCli(dir, "-q -r extended -f plain", text).Out);
  const struct {
    const char* Args;
    const char* Said;
  } refused[] = {
      {"-r fancy", "--rules must be one of specified, extended, not \"fancy\""},
      {"-f xml", "--format must be one of seg, plain, jsonl, not \"xml\""},
      {"-l klingon", "--lang must be one of en, de, fr, es, pt, ru, zh, ja, auto, not \"klingon\""},
  };
  for (const auto& c : refused) {
    const TRun run = RunCli(dir, c.Args, text);
    EXPECT_EQ(run.Status, 2) << c.Args;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
  }
}

// The texts every door must cut alike (tests/fixtures): a German
// paragraph and a Chinese one.
std::string Fixture(const std::string& code) {
  return ReadFile(std::string(QUORVEL_FIXTURES) + "/language-" + code + ".txt");
}

// A language goes by any of its names, and every language but English is
// cut by the extended rules, with --rules or without.
TEST(Cli, ALanguageGoesByAnyOfItsNamesAndTakesTheExtendedRules) {
  TScratchDir dir;
  const struct {
    const char* Code;
    std::vector<const char*> Names;
  } languages[] = {
      {"de", {"DE", "de-AT", "de_CH", "german", "Deutsch"}},
      {"zh", {"ZH", "zh-CN", "chinese", "中文", "汉语"}},
  };
  for (const auto& language : languages) {
    const std::string code = language.Code, text = Fixture(code);
    const std::string cut = RunCli(dir, "-q -l " + code + " -r extended -f plain", text).Out;
    EXPECT_EQ(RunCli(dir, "-q -l " + code + " -f plain", text).Out, cut) << code;
    for (const char* name : language.Names)
      EXPECT_EQ(RunCli(dir, "-q -f plain --lang " + std::string(name), text).Out, cut) << name;
  }
  // What the rules cut right already, whatever the profiles come to hold.
  const std::string german = RunCli(dir, "-q -l de -f plain", Fixture("de")).Out;
  EXPECT_EQ(german.rfind("Am Montag traf sich der Verein im alten Rathaus.\n", 0), 0u) << german;
  EXPECT_TRUE(german.ends_with("\nWer bringt die Bänke mit?\nHerr Dr. Wolf hat schon zugesagt!\n"))
      << german;
  EXPECT_NE(RunCli(dir, "-v -l deutsch", "Ja.").Err.find("language German (de), rules extended"),
            std::string::npos);
}

// The specified rules cut English only: asked for with another language,
// they are a usage error that says why, as in every door.
TEST(Cli, TheSpecifiedRulesWithAnotherLanguageAreAUsageError) {
  TScratchDir dir;
  const struct {
    const char* Args;
    const char* Said;
  } refused[] = {
      {"-l de -r specified", "the specified rules cut English only; German text is cut by the "
                             "extended rules"},
      {"-r SPECIFIED --lang chinese", "the specified rules cut English only; Chinese text is cut "
                                      "by the extended rules"},
      {"-l auto -r specified", "the specified rules cut English only; with auto, text is cut by "
                               "the extended rules"},
  };
  for (const auto& c : refused) {
    const TRun run = RunCli(dir, c.Args, "Ja. Nein.");
    EXPECT_EQ(run.Status, 2) << c.Args;
    EXPECT_NE(run.Err.find(std::string("quorvel-cli: ") + c.Said), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "") << c.Args;
  }
  EXPECT_EQ(RunCli(dir, "-q -l en -r specified", "Ja. Nein.").Status, 0);
}

// A file's first NUL ends its text, as in the window, but the command line
// says where, so that the loss is never silent; the run still succeeds.
TEST(Cli, ANulThatEndsTheTextIsReported) {
  TScratchDir dir;
  const std::string text =
      std::string("First one. Second") + std::string(1, '\0') + " hidden. Third.\n";
  WriteFile(dir / "a.txt", text);
  const TRun file = RunCli(dir, "-q a.txt");
  EXPECT_EQ(file.Status, 0);
  EXPECT_EQ(file.Err, "quorvel-cli: a.txt: a NUL byte at offset 17 ends the text; the rest is "
                      "not read\n");
  EXPECT_EQ(ReadFile(dir / "a.seg"), "First one. \r\nSecond\r\n");
  const TRun piped = RunCli(dir, "-q -j 2", text);
  EXPECT_EQ(piped.Status, 0);
  EXPECT_EQ(piped.Err, "quorvel-cli: standard input: a NUL byte at offset 17 ends the text; the "
                       "rest is not read\n");
}

// In a sticky folder anyone may write to (/tmp), a results name that another
// user planted as a link to a file of root's is not followed: root's file
// stays, and the run fails with the reason. Links of the user's own, or
// outside such a folder, are followed as before.
TEST(Cli, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
  TScratchDir dir;
  const std::string shared = dir / "shared";
  std::filesystem::create_directory(shared);
  chmod(dir.Path().c_str(), 0755);
  chmod(shared.c_str(), 01777);
  WriteFile(dir / "victim", "ROOT'S FILE\n");
  WriteFile(shared + "/notes.txt", "It rained. We stayed home.\n");
  const std::string plant = "cd '" + shared +
                            "' && setpriv --reuid=nobody --regid=nogroup --clear-groups -- "
                            "ln -s '" +
                            (dir / "victim") + "' notes.seg";
  ASSERT_EQ(std::system(plant.c_str()), 0);
  const TRun run = RunCli(dir, "-q shared/notes.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: Can't save results to \"shared/notes.seg\", please check "
                     "whether the folder is writable!: It is a link another user made in a "
                     "shared folder, which is not followed\n");
  EXPECT_EQ(ReadFile(dir / "victim"), "ROOT'S FILE\n");
  EXPECT_TRUE(std::filesystem::is_symlink(shared + "/notes.seg"));
  // The user's own link there is followed.
  std::filesystem::remove(shared + "/notes.seg");
  std::filesystem::create_symlink(dir / "mine.seg", shared + "/notes.seg");
  EXPECT_EQ(RunCli(dir, "-q shared/notes.txt").Status, 0);
  EXPECT_EQ(ReadFile(dir / "mine.seg"), "It rained. \r\nWe stayed home.\r\n");
}

// A byte-order mark opens many files saved on other systems; it is no
// text, in files and pipes alike.
TEST(Cli, AByteOrderMarkIsNoText) {
  TScratchDir dir;
  const std::string text = Bytes("EF BB BF") + "Hello! World!\n";
  WriteFile(dir / "a.txt", text);
  EXPECT_EQ(RunCli(dir, "-q a.txt").Status, 0);
  EXPECT_EQ(ReadFile(dir / "a.seg"), "Hello!\r\nWorld!\r\n");
  EXPECT_EQ(RunCli(dir, "-q", text).Out, "Hello!\r\nWorld!\r\n");
  EXPECT_EQ(RunCli(dir, "-q -f jsonl -o - a.txt").Out.substr(0, 45),
            "{\"file\": \"a.txt\", \"line\": 1, \"start\": 3, \"end");
  // The window reads it the same way.
  TSentenceSegment segmenter(TAbbrevList{}, TTextMode::Utf8);
  segmenter.SegmentFile(dir / "a.txt");
  EXPECT_EQ(segmenter.SentenceList().ToVector(), (std::vector<std::string>{"Hello!", "World!"}));
  // Only at the start of the input, and only in utf-8 mode.
  EXPECT_EQ(RunCli(dir, "-q -e single-byte", text).Out, Bytes("EF BB BF") + "Hello!\r\nWorld!\r\n");
}

TEST(Cli, AnOptionGivenAgainOverridesTheEarlier) {
  TScratchDir dir;
  EXPECT_EQ(RunCli(dir, "-q -e cp936 -e utf-8 -n -n -f jsonl -f seg -j 3 -j 1",
                   Bytes("EF BC A1") + "! B!")
                .Out,
            "1.\tA!\r\n2.\tB!\r\n");
}

// -o writes into a named pipe where it stands.
TEST(Cli, ResultsGoIntoAnExistingNamedPipe) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "One! Two!");
  ASSERT_EQ(mkfifo((dir / "out").c_str(), 0600), 0);
  // The reader is there first, so the run never finds the pipe without one.
  const int reader = open((dir / "out").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(RunCli(dir, "-q -o out a.txt").Status, 0);
  char got[64];
  const ssize_t n = read(reader, got, sizeof got);
  close(reader);
  EXPECT_EQ(std::string(got, static_cast<size_t>(std::max<ssize_t>(n, 0))), "One!\r\nTwo!\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.seg"));
}

TEST(Cli, UnreadableInputIsReportedAndTheRestProcessed) {
  TScratchDir dir;
  WriteFile(dir / "b.txt", "Fine.");
  const TRun run = RunCli(dir, "-q missing.txt b.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: Cannot open file \"" + (dir / "missing.txt") +
                         "\". No such file or directory\n");
  EXPECT_EQ(ReadFile(dir / "b.seg"), "Fine.\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.seg"));
}

TEST(Cli, UnwritableResultIsReportedAndTheRestProcessed) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "A.");
  WriteFile(dir / "b.txt", "B.");
  std::filesystem::create_directory(dir / "a.seg");
  const TRun run = RunCli(dir, "-q a.txt b.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: Can't save results to \"a.seg\", please check whether the "
                     "folder is writable!: Is a directory\n");
  EXPECT_EQ(ReadFile(dir / "b.seg"), "B.\r\n");
}

TEST(Cli, OneFileNeverReplacesAnInput) {
  TScratchDir dir;
  WriteFile(dir / "a.seg", "Original. Text.");
  const TRun run = RunCli(dir, "-o a.seg a.seg");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ReadFile(dir / "a.seg"), "Original. Text.");
}

// Several megabytes of text, so that a run cuts it into several blocks.
std::string ManyLines() {
  std::string text;
  for (int i = 0; text.size() < (size_t{5} << 20); ++i)
    text += "Line " + std::to_string(i) + " has Mr. Lee in it. \"Really?\" he asked! Dr. Nye (" +
            std::to_string(i * 7) + ") agreed.\r\n" + (i % 5 == 0 ? "\n" : "");
  return text;
}

TEST(Cli, StreamsAndParallelRunsWriteTheSameBytes) {
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "Mr.\n");
  const std::string text = ManyLines();
  WriteFile(dir / "big.txt", text);
  WriteFile(dir / "small.txt", "Tiny one. File two.");
  ASSERT_EQ(RunCli(dir, "-q -j 1 -n -t big.txt").Status, 0);
  const std::string expected = ReadFile(dir / "big.seg");
  std::filesystem::remove(dir / "big.seg");
  ASSERT_EQ(RunCli(dir, "-q -j 3 -n -t big.txt small.txt").Status, 0);
  EXPECT_EQ(ReadFile(dir / "big.seg"), expected);
  EXPECT_EQ(ReadFile(dir / "small.seg"), "1.\t<s>Tiny one. </s>\r\n2.\t<s>File two.</s>\r\n");
  for (const char* jobs : {"1", "2"}) {
    // Standard input as the file itself, and through a pipe.
    const TRun streamed = RunCli(dir, std::string("-q -n -t -j ") + jobs, text);
    EXPECT_EQ(streamed.Status, 0);
    EXPECT_TRUE(streamed.Out == expected) << "standard input, -j " << jobs;
    const std::string piped = "cd '" + dir.Path().string() + "' && cat big.txt | '" + QUORVEL_CLI +
                              "' -q -n -t -j " + jobs + " > piped.out";
    ASSERT_EQ(std::system(piped.c_str()), 0);
    EXPECT_TRUE(ReadFile(dir / "piped.out") == expected) << "a pipe, -j " << jobs;
  }
  // Standard input already read up to some line: the rest is segmented.
  WriteFile(dir / "two.txt", "Skipped line. Yes.\nKept one. And two.\n");
  const std::string partly = "cd '" + dir.Path().string() + "' && { read -r line; '" + QUORVEL_CLI +
                             "' -q -j 2; } < two.txt > partly.out";
  ASSERT_EQ(std::system(partly.c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "partly.out"), "Kept one. \r\nAnd two.\r\n");
  // -o - puts the one-file result on standard output, numbered on.
  const TRun both = RunCli(dir, "-q -n -o - small.txt small.txt");
  EXPECT_EQ(both.Out, "1.\tTiny one. \r\n2.\tFile two.\r\n3.\tTiny one. \r\n4.\tFile two.\r\n");
  EXPECT_EQ(both.Err, "");
}

// The written forms, with and without paragraphs and the extended rules:
// the same bytes from a file at any number of jobs and from a pipe, whose
// objects name it "-".
TEST(Cli, WrittenFormsAreTheSameFromFilesPipesAndThreads) {
  TScratchDir dir;
  WriteFile(dir / "abbrev.ini", "Mr.\n");
  WriteFile(dir / "big.txt", ManyLines());
  for (const char* options : {"-f plain", "-f jsonl", "-f plain -p", "-f jsonl -p -r extended"}) {
    const std::string args = std::string("-q ") + options;
    const TRun one = RunCli(dir, args + " -j 1 -o - big.txt");
    ASSERT_EQ(one.Status, 0) << one.Err;
    const TRun three = RunCli(dir, args + " -j 3 -o - big.txt");
    EXPECT_TRUE(three.Out == one.Out) << options;
    std::string named;
    const std::string_view from = "\"file\": \"big.txt\"";
    size_t copied = 0;
    for (size_t at = 0; (at = one.Out.find(from, copied)) != std::string::npos;
         copied = at + from.size())
      named.append(one.Out, copied, at - copied).append("\"file\": \"-\"");
    named.append(one.Out, copied);
    const std::string piped = "cd '" + dir.Path().string() + "' && cat big.txt | '" + QUORVEL_CLI +
                              "' " + args + " -j 2 > piped.out";
    ASSERT_EQ(std::system(piped.c_str()), 0);
    EXPECT_TRUE(ReadFile(dir / "piped.out") == named) << options;
  }
  WriteFile(dir / "small.txt", "It is  tiny. File \"two\".");
  EXPECT_EQ(RunCli(dir, "-q -f jsonl -o - small.txt").Out,
            "{\"file\": \"small.txt\", \"line\": 1, \"start\": 0, \"end\": 12, \"text\": "
            "\"It is  tiny.\"}\n"
            "{\"file\": \"small.txt\", \"line\": 1, \"start\": 13, \"end\": 24, \"text\": "
            "\"File \\\"two\\\".\"}\n");
}

// What a terminal showed of a run, standard input, output and error on
// it unless the shell words in args send them elsewhere.
struct TTerminalRun {
  int Status;
  std::string Shown;
};

// Runs quorvel-cli in dir on a pseudo-terminal of its own; typed (whole
// lines) is typed at it, then end of file.
TTerminalRun RunOnTerminal(const TScratchDir& dir, const std::string& args,
                           const std::string& typed = "") {
  const std::string command = "cd '" + dir.Path().string() + "' && exec env XDG_DATA_HOME='" +
                              (dir / ".data") + "' LC_ALL=C.UTF-8 '" + QUORVEL_CLI + "' " + args;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
      modes.c_lflag &= ~static_cast<tcflag_t>(ECHO); // what is typed is not shown again
      tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) return {-1, ""};
  if (!typed.empty()) {
    const std::string keys = typed + "\x04"; // Ctrl-D: the end of the input
    if (write(terminal, keys.data(), keys.size()) < 0) return {-1, ""};
  }
  std::string shown;
  char buffer[4096];
  for (pollfd ready{terminal, POLLIN, 0}; poll(&ready, 1, 30000) > 0;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break; // EIO: the program and its terminal are gone
    shown.append(buffer, static_cast<size_t>(n));
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown};
}

// The progress line only where it cannot land among sentences printed to
// the terminal; the closing summary only when asked for.
TEST(Cli, ProgressOnATerminalOtherThanTheOutputsAndTheSummaryWithVerbose) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", ManyLines());
  const struct {
    const char* Name;
    const char* Args;
    bool Progress, Summary;
  } cases[] = {
      {"results to files, output on the terminal", "a.txt", false, false},
      {"output elsewhere", "a.txt > /dev/null", true, false},
      {"a pipe read to the terminal", "-f plain < a.txt", false, false},
      {"a pipe read to a file", "-f plain < a.txt > out.sent", true, false},
      {"verbose", "-v a.txt > /dev/null", true, true},
      {"verbose, output on the terminal", "-v a.txt", false, true},
      {"quiet", "-q -v a.txt > /dev/null", false, false},
      {"standard error no terminal", "-v a.txt > /dev/null 2> .err", false, false},
  };
  for (const auto& c : cases) {
    const TTerminalRun run = RunOnTerminal(dir, c.Args);
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Shown;
    EXPECT_EQ(run.Shown.find("\rquorvel-cli: 1/1 files, ") != std::string::npos, c.Progress)
        << c.Name << ": " << run.Shown;
    EXPECT_EQ(run.Shown.find("quorvel-cli: I've just segmented 1 file(s), and it costs ") !=
                  std::string::npos,
              c.Summary)
        << c.Name << ": " << run.Shown;
  }
  EXPECT_NE(ReadFile(dir / ".err").find("I've just segmented 1 file(s)"), std::string::npos);
  EXPECT_EQ(RunCli(dir, "a.txt").Err, "");
}

// A program that waits for a terminal's input says so, once, and only
// where the user is at that terminal.
TEST(Cli, WaitingForATerminalsInputIsSaid) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "It rained. We left.\n");
  const std::string hint = "quorvel-cli: reading standard input; --help for usage\r\n";
  const struct {
    const char* Name;
    const char* Args;
    bool Said;
  } cases[] = {
      {"no FILE", "-f plain", true},
      {"- given", "-f plain -", false},
      {"quiet", "-q -f plain", false},
      {"input from a file", "-f plain < a.txt", false},
      {"standard error no terminal", "-f plain 2> .err", false},
  };
  for (const auto& c : cases) {
    const TTerminalRun run = RunOnTerminal(dir, c.Args, "It rained. We left.\n");
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Shown;
    EXPECT_EQ(run.Shown.find(hint) != std::string::npos, c.Said) << c.Name << ": " << run.Shown;
    EXPECT_NE(run.Shown.find("It rained.\r\nWe left.\r\n"), std::string::npos)
        << c.Name << ": " << run.Shown;
  }
  EXPECT_EQ(ReadFile(dir / ".err"), "");
}

TEST(Cli, UsageErrorsExitWithTwo) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "It rained.");
  WriteFile(dir / "list", "a.txt\n-\n");
  const struct {
    const char* Name;
    const char* Args;
    const char* Said; // the first line, after «quorvel-cli: », or "" for any
  } cases[] = {
      {"a missing list", "-a missing.ini", ""},
      {"a text mode", "-e klingon", ""},
      {"an unknown option", "--no-such-option", ""},
      {"-o without a name", "-o", ""},
      {"no jobs", "-j 0", ""},
      {"jobs not a number", "-j abc", ""},
      {"numbers in plain", "-t -f plain", ""},
      {"a form", "-f xml", "--format must be one of seg, plain, jsonl, not \"xml\""},
      {"a rule set", "-r loose", "--rules must be one of specified, extended, not \"loose\""},
      {"-0 alone", "-0 a.txt", "-0 applies to --files-from only"},
      {"an output folder for standard input", "--output-dir out",
       "--output-dir is for files; the results of standard input go to standard output"},
      {"an output folder for -", "--output-dir out a.txt -",
       "--output-dir is for files; the results of standard input go to standard output"},
      {"an output folder for - in a list", "--output-dir out --files-from list",
       "--output-dir is for files; the results of standard input go to standard output"},
  };
  for (const auto& c : cases) {
    const TRun run = RunCli(dir, c.Args);
    EXPECT_EQ(run.Status, 2) << c.Name;
    EXPECT_EQ(run.Err.rfind("quorvel-cli: " + std::string(c.Said), 0), 0u)
        << c.Name << ": " << run.Err;
    if (*c.Said) {
      EXPECT_EQ(run.Err.find('\n'), 13 + strlen(c.Said)) << c.Name << ": " << run.Err;
    }
  }
  // Refused before the folder was made, which would stay empty.
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.seg"));
}

TEST(Cli, HelpAndVersion) {
  TScratchDir dir;
  const TRun help = RunCli(dir, "--help");
  EXPECT_EQ(help.Status, 0);
  // The form for pipelines, why seg is as it is, and where the rules are
  // described once installed.
  for (const char* said : {"Usage: quorvel-cli", "For pipelines, give\n-f plain", "CRLF line ends",
                           "/share/doc/quorvel/docs (docs/ in the source tree)"})
    EXPECT_NE(help.Out.find(said), std::string::npos) << said;
  const TRun version = RunCli(dir, "--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "quorvel-cli " QUORVEL_VERSION "\n");
}

// Two inputs whose results would be one file: the second would have
// replaced the first's results, and the run would have said all was well.
TEST(Cli, InputsWhoseResultsAreOneFileAreSetAside) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "In lower case. Written first.");
  WriteFile(dir / "a.TXT", "In upper case. Written never.");
  WriteFile(dir / "notes", "Without extension. Written first.");
  WriteFile(dir / "notes.txt", "With extension. Written never.");
  const TRun run = RunCli(dir, "-q -a /dev/null a.txt a.TXT notes notes.txt ./a.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "quorvel-cli: a.TXT: its results a.seg were already written for a.txt\n"
            "quorvel-cli: notes.txt: its results notes.seg were already written for notes\n"
            "quorvel-cli: ./a.txt: its results ./a.seg were already written for a.txt\n");
  EXPECT_EQ(ReadFile(dir / "a.seg"), "In lower case. \r\nWritten first.\r\n");
  EXPECT_EQ(ReadFile(dir / "notes.seg"), "Without extension. \r\nWritten first.\r\n");
}

// A name cannot fake a line of its own in a message, nor steer a terminal.
TEST(Cli, NamesInMessagesAreShownEscaped) {
  TScratchDir dir;
  const TRun run =
      RunCli(dir, "-q -a /dev/null \"$(printf 'gone\\nquorvel-cli: all fine\\033[2J.txt')\"");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: Cannot open file \"" + (dir / "gone\\nquorvel-cli: all fine") +
                         "\\x1B[2J.txt\". No such file or directory\n");
}

// A usage error's name was escaped where the message was made and again
// where it was printed: «x\y» came out as «x\\\\y».
TEST(Cli, UsageErrorsEscapeANameOnce) {
  TScratchDir dir;
  for (const char* option : {"-a", "-r", "-f", "-e"}) {
    const TRun run = RunCli(dir, std::string(option) + " 'x\\y'");
    EXPECT_EQ(run.Status, 2) << option;
    EXPECT_NE(run.Err.find("x\\\\y"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("x\\\\\\\\y"), std::string::npos) << run.Err;
  }
}

// Results written over ones that a user made read-only for the group keep
// those bits, and a name as long as a folder takes still gets written.
TEST(Cli, ResultsKeepTheirModeAndTakeTheLongestNames) {
  TScratchDir dir;
  const std::string stem(251, 'n'); // stem.seg is 255 bytes, the limit
  WriteFile(dir / (stem + ".txt"), "A long name. It fits.");
  WriteFile(dir / (stem + ".seg"), "EARLIER.\r\n");
  ASSERT_EQ(chmod((dir / (stem + ".seg")).c_str(), 0640), 0);
  const TRun run = RunCli(dir, "-q -a /dev/null " + stem + ".txt");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(dir / (stem + ".seg")), "A long name. \r\nIt fits.\r\n");
  struct stat info {};
  ASSERT_EQ(stat((dir / (stem + ".seg")).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file-size limit used to kill the run (status 153) and leave its
// temporary behind; the write now fails like any other.
TEST(Cli, AFileSizeLimitIsAWriteError) {
  TScratchDir dir;
  WriteFile(dir / "big.txt", ManyLines());
  WriteFile(dir / "big.seg", "EARLIER.\r\n");
  const TRun run =
      RunCli(dir, "-q -a /dev/null big.txt", "", "LC_ALL=C.UTF-8 prlimit --fsize=65536");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: " + SaveResultsMessage("big.seg") + ": File too large\n");
  EXPECT_EQ(ReadFile(dir / "big.seg"), "EARLIER.\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(entry.path().filename().string().rfind(".big.seg.", 0), 0u) << entry.path();
}

// Interrupted, hung up on or told to stop while results are being written,
// the run removes its temporary and ends by that signal, as before.
TEST(Cli, AnEndingSignalRemovesTheTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TScratchDir dir;
    // The input is a pipe that gives one block and then waits: the results
    // are half written when the signal comes.
    ASSERT_EQ(mkfifo((dir / "in.txt").c_str(), 0600), 0);
    WriteFile(dir / "in.seg", "EARLIER.\r\n");
    const int feed = open((dir / "in.txt").c_str(), O_RDWR);
    ASSERT_GE(feed, 0);
    const pid_t child = fork();
    if (child == 0) {
      close(feed);
      if (chdir(dir.Path().c_str()) != 0) _exit(126);
      execl(QUORVEL_CLI, QUORVEL_CLI, "-q", "-j", "1", "-a", "/dev/null", "in.txt",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // A block and a half: the run reads it all, writes the first block's
    // results and waits for the rest of the second.
    const std::string text = ManyLines().substr(0, size_t{3} << 20);
    fcntl(feed, F_SETFL, O_NONBLOCK);
    for (size_t done = 0; done < text.size();) {
      const ssize_t put = write(feed, text.data() + done, text.size() - done);
      if (put > 0) done += static_cast<size_t>(put);
      pollfd ready{feed, POLLOUT, 0};
      ASSERT_TRUE(put > 0 || (errno == EAGAIN && poll(&ready, 1, 30000) == 1))
          << "the run stopped reading";
    }
    // The results being written: an unnamed temporary the run holds open
    // in the folder (or, where the file system has none, a hidden one).
    auto writing = [&] {
      const std::string fds = "/proc/" + std::to_string(child) + "/fd";
      for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.rfind(dir.Path().string() + "/", 0) == 0 && target != dir / "in.txt")
          return true;
      }
      return false;
    };
    auto hidden = [&dir] {
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind(".in.seg.", 0) == 0) return true;
      return false;
    };
    for (int wait = 0; wait < 3000 && !writing(); ++wait) usleep(10000);
    ASSERT_TRUE(writing()) << "the run never began to write";
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(feed);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
    EXPECT_FALSE(hidden()) << "signal " << signal;
    EXPECT_EQ(ReadFile(dir / "in.seg"), "EARLIER.\r\n");
  }
}

} // namespace
