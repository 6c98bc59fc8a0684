#include "files/ExitSignals.h"

#include "base/ByteBuffer.h"
#include "files/FileLayer.h"
#include "files/MappedFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, as every lower one is open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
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
