/*
 * Reads the raw arguments and the environment, and tries a throwaway X connection, so that main
 * can stop before it constructs the application. AnswerOptions acts on the first option it knows;
 * main asks it first, so the help needs no display. DisplayProblem then returns a reason only when
 * X is the platform to expect.
 */
#include "StartUp.h"

#include "quorvel/version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <xcb/xcb.h>

namespace StartUp {
namespace {

// A variable set to nothing counts as unset.
const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::optional<int> AnswerOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("quorvel %s\n", QUORVEL_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf("Usage: quorvel [Qt options]\n"
                  "The window of the Quorvel sentence segmenter: choose English plain-text\n"
                  "files and get one sentence per line beside each. It reads abbrev.ini from\n"
                  "the folder it starts in. For batch work and servers, see quorvel-cli.\n"
                  "  --version  print the version and exit\n"
                  "  --help     print this help and exit\n"
                  "See quorvel(1).\n");
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<std::string> DisplayProblem(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      return std::nullopt;
  if (const char* platform = Environment("QT_QPA_PLATFORM")) {
    // Only the start is compared, so "xcb:name" is still probed while "offscreen" is not. Being
    // set, the variable also outranks WAYLAND_DISPLAY.
    if (std::string_view(platform).substr(0, 3) != "xcb") return std::nullopt;
  } else if (Environment("WAYLAND_DISPLAY") != nullptr) {
    return std::nullopt;
  }
  const char* display = Environment("DISPLAY");
  if (display == nullptr) return std::string("DISPLAY is not set");
  // xcb_connect returns a connection object even on failure, so the error is asked for separately
  // and the object is released either way.
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) return "no X server answers at DISPLAY=" + std::string(display);
  return std::nullopt;
}

} // namespace StartUp
