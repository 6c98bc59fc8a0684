// The one way this program reaches files: a descriptor that closes itself,
// one read and one write that go on after a signal interrupts them, a
// file's identity, the line-end rules every line reader follows, the walk
// that every name written to (or read as a list) takes, and the results
// writer. Every door reaches the disk only through here.
//
// Names are walked one folder at a time (ResolveName), each folder opened
// relative to the one before it, and every file is then made, opened and
// renamed relative to its folder's descriptor, never by its name again: a
// folder swapped for a link after it was looked at cannot redirect a write.
// Symbolic links are followed, in the middle of a name as at its end, by
// the rule the kernel's protected_symlinks applies: in a sticky folder
// that anyone may write to (/tmp), a link is followed only when it belongs
// to this user or to the folder's owner; otherwise nothing is written or
// read (UnsafeLink). In such a folder a file that neither this user nor
// the folder's owner owns is never replaced, written into or read as a
// list either (ForeignFile), the rule of protected_regular and
// protected_fifos. A name that holds a NUL byte is refused (NameHoldsNul).
//
// How results reach the disk: the bytes go to a new temporary file in the
// results' folder that has no name (O_TMPFILE), the file is flushed to the
// disk (fsync), given a hidden name and at once renamed over the results
// name, and then the folder is flushed too. A failure or a crash at any
// point therefore leaves either the earlier results whole or the new ones
// whole, never an empty or a cut file. The hidden name marks its writer
// (its machine, boot and process, always within the folder's name limit):
// a kill in the moment between naming and renaming leaves it, and so does
// a kill at any moment where the file system has no unnamed files and the
// temporary has that name from the start. A failed write removes it, and a
// later writer in that folder removes those whose writer is gone (another
// boot of this machine, or a process that no longer runs); a temporary of
// another machine is left to that machine's writers. The new file keeps
// the permission bits of the one it replaces, and its owner and group
// where the process may set them (where the file system cannot keep them
// at all, it keeps what it gives). A symbolic link at the results name
// stays a link, the file it leads to replaced. A results name that is a
// device or a named pipe is written in place, since it cannot be replaced.
#pragma once

#include "base/ByteBuffer.h"
#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Owns one open descriptor and closes it when destroyed; the destructor
// never throws and ignores a failed close. Close() says whether closing
// worked, which matters after writing.
class TDescriptor {
 public:
  TDescriptor() = default;
  explicit TDescriptor(int fd) : FFd(fd) {}
  ~TDescriptor() { Close(); }
  TDescriptor(TDescriptor&& other) noexcept : FFd(other.Release()) {}
  TDescriptor& operator=(TDescriptor&& other) noexcept;
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

  int Get() const { return FFd; }
  bool IsOpen() const { return FFd >= 0; }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }
  // Closes it: 0, or the errno of a failed close. Closing nothing is 0.
  int Close() noexcept;

 private:
  int FFd = -1;
};

// read(), or pread() at offset `at` when at >= 0, going on after EINTR:
// the bytes read, 0 at the end, or -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, size_t count, off_t at = -1);

// Writes all of bytes, going on after partial writes and EINTR: 0, or the
// errno of the write that failed.
int WriteAll(int fd, std::string_view bytes);

// Appends everything readable from fd up to its end: 0, or the errno of the
// read that failed. With expectedSize >= 0 (a regular file's size when it
// was opened), ending short of it is the failure FileShrank.
int ReadAll(int fd, TByteBuffer& out, off_t expectedSize = -1);

// A file's identity: two names with equal ids are the same file, whether
// through a hard link or a symbolic link.
struct TFileId {
  unsigned long long Device = 0, Inode = 0;
  bool operator==(const TFileId&) const = default;
  static TFileId Of(const struct stat& info) {
    return {static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino)};
  }
};

// The id of the file a name leads to, following symbolic links: 0, or the
// errno of stat (ENOENT or ENOTDIR when there is no such file).
int FileIdOf(const Text& fileName, TFileId& id);

// Whether a stat errno means that no file of that name exists, as opposed
// to not knowing (EIO, ESTALE, EACCES, ...).
bool IsMissing(int error);

// Creates a file of that name holding content, never touching one that
// exists: 0, EEXIST when something of that name exists, or the errno of the
// failure, which leaves no file behind. A dangling symbolic link gets its
// target made, as opening through it would, unless it may not be followed
// (UnsafeLink, see the top of this header); a link that leads to a file is
// EEXIST like the file.
int CreateExclusive(const Text& fileName, std::string_view content = {});

// A name walked to the folder that holds its last component (see the top
// of this header): every symbolic link on the way followed by the shared
// folder rule, the last component's too.
struct TResolvedName {
  TDescriptor Folder; // the folder, opened with O_PATH
  Text Leaf;          // the last component's name in it
  bool Exists = false;
  struct stat Info {}; // when it exists: its status, never that of a symbolic link
  // A link the kernel makes that names no file (/proc/self/fd/N of a pipe,
  // as /dev/stdout and <(...) give): Info is what it leads to, which only
  // opening Leaf through the kernel reaches.
  bool KernelLink = false;
};

// Walks name: 0, or UnsafeLink, NameHoldsNul, ELOOP, ENOENT or ENOTDIR
// for a missing folder on the way, EISDIR for a name that ends in a folder
// ("a/", "."), or the errno of a look that failed. A missing last
// component is no failure: Exists says so.
int ResolveName(const Text& name, TResolvedName& resolved);

// Opens an existing file for reading, walked as ResolveName walks (a named
// pipe without waiting for a writer), and fills info with what was opened.
// Nothing is open when it fails, and error says why: ResolveName's
// failure, ENOENT, ForeignFile, or the errno of open.
TDescriptor OpenWalked(const Text& name, int& error, struct stat& info);

// mkdir -p, walked as ResolveName walks: 0, or the failure (ENOTDIR where
// something else has a folder's name).
int MakeFolders(const Text& path);

// A hidden name beside target, marked as this process's temporary in the
// way the results writer marks its own (see the top of this header), with
// tail at its end: a later writer in that folder removes the file once
// this process is gone. Fits the folder's name limit however long target
// is; tail (at most 32 bytes, no '-' or '/') should make it unique.
Text MarkedTemporaryName(const Text& target, std::string_view tail);

// open() that never waits on a named pipe: opening one for reading with no
// writer gives a pipe that reads as empty, and opening one for writing with
// no reader fails with ENXIO, where a plain open() would block until the
// other side came. Once open, the descriptor blocks as usual. -1 and errno
// on failure.
int OpenWithoutWaiting(const Text& fileName, int flags, mode_t mode = 0);

// Line ends. An LF, a CR LF and a lone CR each end a line, and the first
// NUL ends the content: 61 0D 0A 62, 61 0D 62 and 61 0A 62 each hold the
// lines «a» and «b», 61 0A 0D 62 holds «a», «» and «b», and 61 00 0A 62
// holds «a» alone. Every reader of lines finds them with these two calls.
namespace LineEnds {

struct TLineEnd {
  size_t Stop = 0;   // where the line's bytes end: its first 00, 0A or 0D, or the end
  size_t Next = 0;   // where the next line starts (Stop at a NUL or at the end)
  bool Nul = false;  // a NUL stopped the line: the content ends at Stop
  bool Known = true; // false when bytes still to come may change the answer
};

// The end of the line that starts at or before from, searching from from.
// final: no bytes follow these. Without it, a line with no end yet, or a
// CR as the very last byte (maybe the first half of a CR LF), is not Known.
TLineEnd Find(std::string_view bytes, size_t from, bool final);

// Just after the last line end among bytes[from, end) that no later byte
// can change (an LF, or a CR that is not the last byte), or 0 when there is
// none: the end of the last whole line.
size_t LastBoundary(std::string_view bytes, size_t from);

// Where the last whole blank line (no byte above 20) of bytes begins, bytes
// starting at a line's start; 0 when none does past their start.
// Paragraphs never span it.
size_t LastParagraphBoundary(std::string_view bytes);

// Where the first blank line that starts at or after from (a line's start)
// begins; when bytes end first: their end if final, and otherwise nothing
// (more bytes may tell); SIZE_MAX when a NUL ends the content first. So
// the place found for a later line start is never before the one found for
// an earlier line start, unless it is the same.
// Lines that start past last are not looked at: when none up to it is
// blank, the start of the first line past it is the answer.
std::optional<size_t> NextParagraphBoundary(std::string_view bytes, size_t from, bool final,
                                            size_t last = SIZE_MAX);

// Where the block of whole lines of text that starts at a line's start,
// at, ends: after the last line end within its first `block` bytes, or
// else after the line that runs past them (at a NUL, the NUL itself). All
// of text is there: its end is the end.
size_t BlockEnd(std::string_view text, size_t at, size_t block);

} // namespace LineEnds

// Writes one results file as told at the top of this header. Call Open,
// then Write as often as needed, then Commit; Discard (or the destructor)
// throws away what a failed or abandoned write made. Each call returns 0 or
// the errno of the failure.
class TResultsFile {
 public:
  TResultsFile() = default;
  ~TResultsFile() { Discard(); }
  TResultsFile(const TResultsFile&) = delete;
  TResultsFile& operator=(const TResultsFile&) = delete;

  // Gets ready to write the results name: walks it (ResolveName), then
  // makes the temporary beside the file it leads to, or opens a device or
  // a named pipe in place (a pipe with no reader fails with ENXIO), by its
  // descriptor checked to be what was looked at. A name that leads to one
  // of the protected files fails with ResultsAreAnInput (Errors.h), a
  // folder with EISDIR, a regular file the process may not write with
  // EACCES, another user's file in a shared folder with ForeignFile, and a
  // name whose file cannot be told apart from an error (stat failing with
  // EIO, say) with that error. Nothing on the disk changes when it fails.
  int Open(const Text& name, const std::vector<TFileId>& protectedFiles = {});
  int Write(std::string_view bytes);
  // Cuts what was written back to its first size bytes (not in place).
  int Truncate(off_t size);
  // Makes the written bytes the results: flushes and renames the temporary
  // into place and flushes the folder, or closes the device. On failure the
  // temporary is gone and the earlier results are as they were, except when
  // only flushing the folder failed: the new results are then in place, but
  // a crash may still undo the rename.
  int Commit();
  // Removes the temporary, if any, and closes. Never throws.
  void Discard() noexcept;

  bool InPlace() const { return FTemp.empty(); }

 private:
  int OpenInPlace(const TResolvedName& resolved);
  int MakeTemporary(const struct stat* replaced);

  TDescriptor FFd;
  TDescriptor FFolder; // the folder the results go to
  Text FTarget;        // the name there that the temporary replaces
  // The temporary's name in the folder, or the pattern of one while it has
  // none; "" when written in place.
  Text FTemp;
  bool FUnnamed = false; // made with O_TMPFILE, not linked yet
};

// Removes every temporary file that a results writer of this process holds
// at this moment, and keeps any further one from being made or renamed:
// for a process about to end by a signal. Takes a lock that it never gives
// back.
void RemoveTemporariesForExit() noexcept;
