// What the window program does before it needs a display: its own
// options, and a clear word when there is no display to open, instead of
// Qt's abort.
#pragma once

#include <optional>
#include <string>

namespace StartUp {

// --version and --help, answered on standard output: the exit status when
// one was given (0), nothing otherwise.
std::optional<int> AnswerOptions(int argc, char** argv);

// Why the X display the window would open cannot be opened, for the line
// «quorvel: cannot open a display (WHY); on a server use quorvel-cli», or
// nothing when it can be opened or another platform is asked for
// (QT_QPA_PLATFORM, -platform, a Wayland session).
std::optional<std::string> DisplayProblem(int argc, char** argv);

} // namespace StartUp
