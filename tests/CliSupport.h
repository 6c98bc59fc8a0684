// quorvel-cli run as a user runs it, for the tests of the command line.
#pragma once

#include "TestSupport.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

struct TRun {
  int Status;
  std::string Out, Err;
};

// Runs quorvel-cli (or another copy of it) with the arguments (shell
// words) in dir, standard input from the given bytes. The user's own
// abbreviation list is looked for in dir/.data, which holds none unless a
// test puts one there.
inline TRun RunCli(const TScratchDir& dir, const std::string& args, const std::string& input = "",
                   const std::string& env = "LC_ALL=C.UTF-8",
                   const std::string& program = QUORVEL_CLI) {
  WriteFile(dir / ".stdin", input);
  const std::string command = "cd '" + dir.Path().string() + "' && env XDG_DATA_HOME='" +
                              (dir / ".data") + "' " + env + " '" + program + "' " + args +
                              " < .stdin > .stdout 2> .stderr";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), ReadFile(dir / ".stdout"), ReadFile(dir / ".stderr")};
}

// Runs a shell command in dir (bash, for <(...)): its exit status.
inline int RunShell(const TScratchDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.Path().string() + "' && " + command;
  const std::string quoted = "bash -c '" + [&] {
    std::string escaped;
    for (const char c : line) escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return escaped;
  }() + "'";
  const int status = std::system(quoted.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
