#include "files/ExitSignals.h"

#include "base/ByteBuffer.h"
#include "files/FileLayer.h"
#include "files/MappedFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// Whether the program took SIGPIPE over (HandleExitSignals).
std::atomic<bool> PipeTakenOver{false};

} // namespace

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, as every lower one is open.
    // Standard output is opened for reading only: results written to it
    // then fail (EBADF) as they would on the closed descriptor, rather than
    // vanish.
    const int opened = open("/dev/null", fd <= 1 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
    if (opened != fd) _exit(127); // no /dev/null: nothing can be kept apart safely
  }
}

void HandleExitSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  sigset_t endings;
  sigemptyset(&endings);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endings, signal);
  pthread_sigmask(SIG_BLOCK, &endings, nullptr);
  try {
    std::thread([endings] {
      int signal = 0;
      while (sigwait(&endings, &signal) != 0) {
      }
      RemoveTemporariesForExit();
      // Ends by the signal itself, so that the caller sees what happened.
      std::signal(signal, SIG_DFL);
      pthread_sigmask(SIG_UNBLOCK, &endings, nullptr);
      raise(signal);
      _exit(128 + signal);
    }).detach();
  } catch (...) {
    pthread_sigmask(SIG_UNBLOCK, &endings, nullptr);
  }
}

void TakeOverProcessHelpers() {
  TMappedFile::RecoverCutFiles();
  TByteBuffer::KeepReleased(true);
}

namespace {

void OnBrokenPipe(int) {}

} // namespace

void TakeOverBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGPIPE, &action, nullptr) == 0) PipeTakenOver = true;
}

void StandardOutputBroken() noexcept {
  if (!PipeTakenOver) return;
  RemoveTemporariesForExit();
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}
