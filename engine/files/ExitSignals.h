// What a program, unlike a library caller, takes over for its whole
// process: how it ends on a signal, without leaving the temporaries of
// results being written behind, and the process-wide helpers that make its
// runs faster.
#pragma once

// The very first call of main, before anything opens a file: each of the
// standard descriptors 0, 1 and 2 that is closed is opened on /dev/null.
// Otherwise the first file the program opens would take its number, and a
// message meant for standard error would land inside it (results included).
// Standard output is opened for reading only, so that results written to
// it fail as on a closed descriptor (EBADF) and are reported, as cat does.
void OpenStandardDescriptors();

// Call once at the start of main, before any other thread exists (threads
// started later inherit what it sets):
//  - SIGXFSZ is ignored, so a file-size limit makes the write fail with
//    EFBIG, which is then reported like any failed write;
//  - SIGINT, SIGTERM and SIGHUP are blocked in every thread and taken by a
//    thread of their own, which removes every temporary of the results
//    writers (RemoveTemporariesForExit) and then ends the process by that
//    same signal, as it would have ended without this.
// Processes started afterwards inherit the blocked signals, so a program
// that starts others must not use this. When the thread cannot be started
// the signals keep their usual effect.
void HandleExitSignals();

// Call once at the start of main, before any other thread exists: mapped
// files that get cut read as shortened rather than ending the process with
// SIGBUS (TMappedFile::RecoverCutFiles), so regular files are mapped, and
// large released buffers are pooled (TByteBuffer::KeepReleased). The
// library never does this for its caller.
void TakeOverProcessHelpers();

// Call once at the start of main, before any other thread exists: a write
// to a pipe whose reader has quit fails with EPIPE rather than ending the
// process by SIGPIPE, so that a named pipe for results that nobody reads
// any more is a failed save of that one file, and the run goes on. The
// signal is caught by a handler that does nothing, not ignored, so that
// programs started later (the window opens folders) get it as usual.
void TakeOverBrokenPipes();

// For a write to standard output that failed with EPIPE: in a program that
// called TakeOverBrokenPipes, removes the temporaries and ends the process
// by SIGPIPE, as a pipeline expects of a program whose reader quit (yes |
// head). Anywhere else (a library's caller) it returns, and the write is a
// failure like any.
void StandardOutputBroken() noexcept;
