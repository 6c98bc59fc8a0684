// The command line, run as a user runs it, in scratch folders.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TRun {
  int Status;
  std::string Out, Err;
};

// Runs quorvel-cli with the arguments (shell words) in dir, standard input
// from the given bytes.
TRun RunCli(const TScratchDir& dir, const std::string& args, const std::string& input = "",
            const std::string& env = "LC_ALL=C.UTF-8") {
  WriteFile(dir / ".stdin", input);
  const std::string command = "cd '" + dir.Path().string() + "' && env " + env + " '" +
                              QUORVEL_CLI + "' " + args + " < .stdin > .stdout 2> .stderr";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), ReadFile(dir / ".stdout"), ReadFile(dir / ".stderr")};
}

TEST(Cli, PerFileResultsBesideEachInput) {
  TScratchDir dir;
  std::filesystem::create_directory(dir / "old.txt.d");
  const std::string text = "It rained. We stayed home.\n";
  for (const char* name : {"a.txt", "B.TXT", "old.txt.d/c.txt", "d.txt.txt", "notes"})
    WriteFile(dir / name, text);
  const TRun run = RunCli(dir, "a.txt B.TXT old.txt.d/c.txt d.txt.txt notes");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  for (const char* name : {"a.seg", "B.seg", "old.txt.d/c.seg", "d.txt.seg", "notes.seg"})
    EXPECT_EQ(ReadFile(dir / name), "It rained. \r\nWe stayed home.\r\n") << name;
  EXPECT_EQ(ReadFile(dir / "a.txt"), text);
  EXPECT_EQ(std::filesystem::file_size(dir / "abbrev.ini"), 0u); // created empty
}

TEST(Cli, OneFileNumbersRunOnAcrossInputs) {
  TScratchDir dir;
  WriteFile(dir / "a.txt", "One. Two! Three.");
  WriteFile(dir / "b.txt", "Four? Five.");
  const TRun run = RunCli(dir, "-n -t -o out a.txt b.txt");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(dir / "out.seg"), "1.\t<s>One. Two!</s>\r\n2.\t<s>Three.</s>\r\n"
                                       "3.\t<s>Four?</s>\r\n4.\t<s>Five.</s>\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.seg"));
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

TEST(Cli, AbbreviationFileOption) {
  TScratchDir dir;
  WriteFile(dir / "list.txt", "Dr.\n");
  const std::string text = "See Dr. Who and go. Then rest.";
  EXPECT_EQ(RunCli(dir, "-a list.txt", text).Out, "See Dr. Who and go. \r\nThen rest.\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "abbrev.ini"));
  EXPECT_EQ(RunCli(dir, "", text).Out, "See Dr. \r\nWho and go. \r\nThen rest.\r\n");
}

TEST(Cli, EncodingFollowsTheLocaleOrTheOption) {
  TScratchDir dir;
  const std::string line = Bytes("E6 A3 BB") + " " + Bytes("E2 80 9C") + "Hi" + Bytes("E2 80 9D");
  EXPECT_EQ(RunCli(dir, "", line, "LC_ALL=C.UTF-8").Out, Bytes("E6 A3 BB") + " \"Hi\"\r\n");
  EXPECT_EQ(RunCli(dir, "", line, "LC_ALL=C").Out, RunCli(dir, "-e single-byte", line).Out);
  EXPECT_EQ(RunCli(dir, "-e single-byte", Bytes("B0 A3 BB AF")).Out, Bytes("B0 3B AF") + "\r\n");
  EXPECT_EQ(RunCli(dir, "-e cp936", Bytes("B0 A3 BB AF")).Out, Bytes("B0 A3 BB AF") + "\r\n");
  EXPECT_EQ(RunCli(dir, "-e utf-8", Bytes("EF BC A1 EF BD 82")).Out, "Ab\r\n");
}

TEST(Cli, UnreadableInputIsReportedAndTheRestProcessed) {
  TScratchDir dir;
  WriteFile(dir / "b.txt", "Fine.");
  const TRun run = RunCli(dir, "missing.txt b.txt");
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
  const TRun run = RunCli(dir, "a.txt b.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "quorvel-cli: Can't save results to \"a.seg\", please check whether the "
                     "folder is writable!\n");
  EXPECT_EQ(ReadFile(dir / "b.seg"), "B.\r\n");
}

TEST(Cli, OneFileNeverReplacesAnInput) {
  TScratchDir dir;
  WriteFile(dir / "a.seg", "Original. Text.");
  const TRun run = RunCli(dir, "-o a.seg a.seg");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ReadFile(dir / "a.seg"), "Original. Text.");
}

TEST(Cli, UsageErrorsExitWithTwo) {
  TScratchDir dir;
  for (const char* args : {"-a missing.ini", "-e latin1", "--no-such-option", "-o"}) {
    const TRun run = RunCli(dir, args);
    EXPECT_EQ(run.Status, 2) << args;
    EXPECT_EQ(run.Err.rfind("quorvel-cli: ", 0), 0u) << run.Err;
  }
}

TEST(Cli, HelpAndVersion) {
  TScratchDir dir;
  const TRun help = RunCli(dir, "--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: quorvel-cli"), std::string::npos);
  const TRun version = RunCli(dir, "--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "quorvel-cli 1.0.0\n");
}

} // namespace
