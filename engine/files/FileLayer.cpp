#include "files/FileLayer.h"

#include "base/Errors.h"
#include "scan/ByteScan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <unistd.h>

TDescriptor& TDescriptor::operator=(TDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    FFd = other.Release();
  }
  return *this;
}

int TDescriptor::Close() noexcept {
  if (FFd < 0) return 0;
  // Not retried on EINTR: Linux frees the descriptor either way, and a
  // second close could hit one another thread has just been given.
  const int result = ::close(Release());
  return result == 0 ? 0 : errno;
}

ssize_t ReadSome(int fd, char* buffer, size_t count, off_t at) {
  for (;;) {
    const ssize_t got = at >= 0 ? pread(fd, buffer, count, at) : read(fd, buffer, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    p += put;
    left -= static_cast<size_t>(put);
  }
  return 0;
}

int ReadAll(int fd, TByteBuffer& out, off_t expectedSize) {
  const size_t start = out.Size();
  for (;;) {
    if (out.Capacity() - out.Size() < 65536)
      out.Reserve(std::max(out.Size() + 65536, out.Capacity() + out.Capacity() / 2));
    const ssize_t got = ReadSome(fd, out.Data() + out.Size(), out.Capacity() - out.Size());
    if (got < 0) return errno;
    if (got == 0) break;
    out.Resize(out.Size() + static_cast<size_t>(got));
  }
  if (expectedSize >= 0 && out.Size() - start < static_cast<size_t>(expectedSize))
    return FileShrank;
  return 0;
}

int FileIdOf(const Text& fileName, TFileId& id) {
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0) return errno;
  id = TFileId::Of(info);
  return 0;
}

bool IsMissing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

int OpenWithoutWaiting(const Text& fileName, int flags, mode_t mode) {
  TDescriptor fd(open(fileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode));
  if (!fd.IsOpen()) return -1;
  const int status = fcntl(fd.Get(), F_GETFL);
  if (status < 0 || fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int error = errno;
    fd.Close();
    errno = error;
    return -1;
  }
  return fd.Release();
}

namespace LineEnds {

TLineEnd Find(std::string_view bytes, size_t from, bool final) {
  const size_t size = bytes.size();
  TLineEnd end;
  end.Stop = from + ByteScan::FindAnyOf4(bytes.data() + from, size - from, '\n', '\r', '\0', '\n');
  end.Next = end.Stop;
  if (end.Stop == size) {
    end.Known = final;
    return end;
  }
  switch (bytes[end.Stop]) {
  case '\0':
    end.Nul = true;
    break;
  case '\n':
    end.Next = end.Stop + 1;
    break;
  default: // CR, alone or the first half of CR LF
    end.Next = end.Stop + 1;
    if (end.Next < size)
      end.Next += bytes[end.Next] == '\n';
    else
      end.Known = final;
  }
  return end;
}

size_t LastBoundary(std::string_view bytes, size_t from) {
  // Any line end serves, so the last LF is taken when there is one: text
  // has one near the end of any stretch, and the search stops there.
  const char* data = bytes.data();
  const size_t size = bytes.size();
  if (from >= size) return 0;
  if (const void* lf = memrchr(data + from, '\n', size - from))
    return static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
  if (const void* cr = memrchr(data + from, '\r', size - 1 - from))
    return static_cast<size_t>(static_cast<const char*>(cr) - data) + 1;
  return 0;
}

namespace {

bool IsBlankLine(std::string_view bytes, size_t from, size_t stop) {
  for (size_t i = from; i < stop; ++i)
    if (!IsBlank(bytes[i])) return false;
  return true;
}

} // namespace

size_t LastParagraphBoundary(std::string_view bytes) {
  size_t last = 0;
  for (size_t at = 0; at < bytes.size();) {
    const TLineEnd end = Find(bytes, at, false);
    if (!end.Known || end.Nul || end.Next == end.Stop) break; // no whole line more
    if (IsBlankLine(bytes, at, end.Stop)) last = at;
    at = end.Next;
  }
  return last;
}

std::optional<size_t> NextParagraphBoundary(std::string_view bytes, size_t from, bool final,
                                            size_t last) {
  for (size_t at = from;;) {
    if (at > last) return at;
    if (at >= bytes.size()) break;
    const TLineEnd end = Find(bytes, at, final);
    if (!end.Known) return std::nullopt;
    if (end.Nul) return SIZE_MAX; // the content ends here
    if (IsBlankLine(bytes, at, end.Stop)) return at;
    if (end.Next == end.Stop) return bytes.size(); // its last line, and final
    at = end.Next;
  }
  if (final) return bytes.size();
  return std::nullopt;
}

size_t BlockEnd(std::string_view text, size_t at, size_t block) {
  if (text.size() - at <= block) return text.size();
  if (const size_t end = LastBoundary(text.substr(0, at + block), at); end > 0) return end;
  return Find(text, at + block, true).Next; // one line longer than a block
}

} // namespace LineEnds

namespace {

// The temporaries results writers hold, so that a process ending by a
// signal can remove them. Making or renaming one happens under the lock,
// so none is ever outside the list while it exists under its name.
struct TTemporaries {
  std::mutex Lock;
  std::vector<std::string> Names;

  void Forget(const std::string& name) {
    const auto found = std::find(Names.begin(), Names.end(), name);
    if (found != Names.end()) Names.erase(found);
  }
};

TTemporaries& Temporaries() {
  static auto* temporaries = new TTemporaries; // never destroyed: a signal may come at any time
  return *temporaries;
}

// The permissions a newly created file gets: what open() would give it.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

Text FolderOf(const Text& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the link whose status is link, in folder, may be followed to
// write a file: the rule the kernel's protected_symlinks applies to
// opening. In a sticky folder that anyone may write to (/tmp), a link
// another user planted could aim this program's writes at any file it may
// write; there only a link of this user's or of the folder's owner is
// followed.
bool MayFollow(const struct stat& link, const std::string& folder) {
  struct stat holder {};
  if (stat(folder.c_str(), &holder) != 0) return false;
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == holder.st_uid;
}

// Follows symbolic links from name to the file they lead to, which need
// not exist. Gives the final path and, when it exists, its status. A link
// that may not be followed (MayFollow) is UnsafeLink.
int FollowLinks(const Text& name, Text& path, struct stat& info, bool& exists) {
  path = name;
  for (int hop = 0; hop < 40; ++hop) {
    if (lstat(path.c_str(), &info) != 0) {
      if (!IsMissing(errno)) return errno;
      exists = false;
      return errno == ENOTDIR ? ENOTDIR : 0; // a missing file can be made, not one under a file
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      return 0;
    }
    if (!MayFollow(info, FolderOf(path))) return UnsafeLink;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    target.resize(static_cast<size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  return ELOOP;
}

// A named temporary's name marks its writer: «.NAME.quorvel-BOOT-PID-XXXXXX»,
// BOOT the first eight characters of this boot's id and PID the process's.
// A later run in the folder can then tell one whose writer is gone.
constexpr std::string_view TemporaryMark = ".quorvel-";

std::string BootId() {
  static const std::string id = [] {
    char text[9] = "00000000";
    if (const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC); fd >= 0) {
      if (read(fd, text, 8) != 8) std::memcpy(text, "00000000", 8);
      close(fd);
    }
    return std::string(text, 8);
  }();
  return id;
}

// A hidden name beside target for its temporary, with six places at its end
// for mkostemp or a random name to fill; it fits the folder's name limit
// however long the target's name is.
Text TemporaryPattern(const Text& target) {
  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const std::string mark =
      std::string(TemporaryMark) + BootId() + "-" + std::to_string(getpid()) + "-XXXXXX";
  const size_t frame = 1 + mark.size(); // the leading dot and the mark
  const size_t keep = std::min(base.size(), static_cast<size_t>(std::max<long>(limit, 64)) - frame);
  const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  return prefix + "." + base.substr(0, keep) + mark;
}

// Whether the process that wrote a temporary of that name is gone: it ran
// before this boot, or no process has its id now.
bool WriterIsGone(std::string_view name) {
  const size_t at = name.rfind(TemporaryMark);
  if (name.empty() || name[0] != '.' || at == std::string_view::npos) return false;
  const std::string_view rest = name.substr(at + TemporaryMark.size()); // BOOT-PID-XXXXXX
  const size_t dash = rest.find('-'), last = rest.rfind('-');
  if (dash != 8 || last <= dash + 1 || rest.size() - last != 7) return false;
  if (rest.substr(0, 8) != BootId()) return true;
  pid_t pid = 0;
  for (const char c : rest.substr(dash + 1, last - dash - 1)) {
    if (c < '0' || c > '9' || pid > 99999999) return false;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the named temporaries in folder whose writer is gone (killed, or
// the machine stopped, before it could remove them): this user's regular
// files only. Each folder is looked at once per process.
void RemoveStaleTemporaries(const std::string& folder) {
  static std::mutex lock;
  static auto* seen = new std::set<std::string>; // never destroyed, like the temporaries
  {
    std::lock_guard guard(lock);
    if (!seen->insert(folder).second) return;
  }
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int at = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!WriterIsGone(entry->d_name)) continue;
    struct stat info {};
    if (fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid())
      unlinkat(at, entry->d_name, 0);
  }
  closedir(listing);
}

// A name that does not exist yet, by the pattern, for linking an unnamed
// temporary to: its six places filled at random.
Text FreshName(const Text& pattern) {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  std::string name = pattern;
  std::lock_guard guard(lock);
  for (size_t i = name.size() - 6; i < name.size(); ++i) name[i] = Letters[random() % 62];
  return name;
}

} // namespace

int CreateExclusive(const Text& fileName, std::string_view content) {
  std::string path;
  struct stat info {};
  bool exists = false;
  if (const int error = FollowLinks(fileName, path, info, exists); error != 0) {
    // A link that may not be followed is left alone; one that leads to a
    // file is that file, there already.
    struct stat there {};
    return error == UnsafeLink && stat(fileName.c_str(), &there) == 0 ? EEXIST : error;
  }
  if (exists) return EEXIST;
  // O_EXCL: whatever came into being since the look is left alone.
  TDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.IsOpen()) return errno;
  int error = WriteAll(fd.Get(), content);
  if (error == 0 && !content.empty() && fsync(fd.Get()) != 0) error = errno;
  if (const int closed = fd.Close(); error == 0) error = closed;
  // The file is ours, made just now: a part of it is worse than none.
  if (error != 0) unlink(path.c_str());
  return error;
}

int TResultsFile::Open(const Text& name, const std::vector<TFileId>& protectedFiles) {
  Discard();
  std::string target;
  struct stat info {};
  bool exists = false;
  if (const int error = FollowLinks(name, target, info, exists); error != 0) return error;
  if (exists) {
    if (std::find(protectedFiles.begin(), protectedFiles.end(), TFileId::Of(info)) !=
        protectedFiles.end())
      return ResultsAreAnInput;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) {
      // A device or a named pipe cannot be replaced: it is written as it is.
      const int fd = OpenWithoutWaiting(target, O_WRONLY | O_TRUNC);
      if (fd < 0) return errno;
      FFd = TDescriptor(fd);
      FTarget = target;
      return 0;
    }
    // Results the user made read-only stay as they are, as a plain write
    // would leave them, though a rename could replace them.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  }

  const std::string folder = FolderOf(target);
  std::string temp = TemporaryPattern(target);
  // Unnamed until it is whole: a crash at any moment before Commit leaves
  // no name behind. Where the file system cannot, a hidden temporary that
  // names its writer, so that a later run may remove it.
  if (const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); fd >= 0) {
    FFd = TDescriptor(fd);
    FUnnamed = true;
  } else {
    TTemporaries& temporaries = Temporaries();
    std::lock_guard lock(temporaries.Lock);
    temporaries.Names.reserve(temporaries.Names.size() + 1);
    const int named = mkostemp(temp.data(), O_CLOEXEC);
    if (named < 0) return errno;
    FFd = TDescriptor(named);
    temporaries.Names.push_back(temp); // room was made, so this cannot throw
  }
  FTemp = std::move(temp);
  FTarget = std::move(target);
  RemoveStaleTemporaries(folder);

  // The owner first: changing it clears set-id bits that the mode then
  // puts back.
  int error = 0;
  if (exists && (info.st_uid != geteuid() || info.st_gid != getegid()) &&
      fchown(FFd.Get(), info.st_uid, info.st_gid) != 0) {
    error = errno;
    if (error == EPERM) // not the owner's to give: at least the group, where the user is in it
      error =
          fchown(FFd.Get(), static_cast<uid_t>(-1), info.st_gid) == 0 || errno == EPERM ? 0 : errno;
  }
  if (error == 0 && fchmod(FFd.Get(), exists ? info.st_mode & 07777 : NewFileMode()) != 0)
    error = errno;
  if (error != 0) Discard();
  return error;
}

int TResultsFile::Write(std::string_view bytes) {
  if (!FFd.IsOpen()) return EBADF;
  return WriteAll(FFd.Get(), bytes);
}

int TResultsFile::Truncate(off_t size) {
  if (!FFd.IsOpen() || InPlace()) return EINVAL;
  if (ftruncate(FFd.Get(), size) != 0 || lseek(FFd.Get(), size, SEEK_SET) < 0) return errno;
  return 0;
}

int TResultsFile::Commit() {
  if (!FFd.IsOpen()) return EBADF;
  if (InPlace()) return FFd.Close();
  int error = fsync(FFd.Get()) == 0 ? 0 : errno;
  TTemporaries& temporaries = Temporaries();
  if (error == 0 && FUnnamed) {
    // The whole file gets a hidden name of the marked kind, for the moment
    // until the rename, and is named by the rename as a named one is.
    const std::string fdPath = "/proc/self/fd/" + std::to_string(FFd.Get());
    std::lock_guard lock(temporaries.Lock);
    temporaries.Names.reserve(temporaries.Names.size() + 1);
    error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
      const std::string name = FreshName(FTemp);
      // Through /proc, which any user may; without /proc, by the
      // descriptor itself, which takes a privilege.
      if (linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT && linkat(FFd.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
        FTemp = name;
        FUnnamed = false;
        temporaries.Names.push_back(FTemp);
        error = 0;
      } else {
        error = errno;
      }
    }
  }
  if (const int closed = FFd.Close(); error == 0) error = closed;
  if (error == 0) {
    std::lock_guard lock(temporaries.Lock);
    if (rename(FTemp.c_str(), FTarget.c_str()) != 0) {
      error = errno;
    } else {
      temporaries.Forget(FTemp);
      FTemp.clear();
    }
  }
  if (error != 0) {
    Discard();
    return error;
  }
  // The rename itself lasts only once the folder is on the disk.
  TDescriptor folder(open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.IsOpen() || fsync(folder.Get()) != 0) return errno;
  return folder.Close();
}

void TResultsFile::Discard() noexcept {
  FFd.Close();
  if (FUnnamed) { // it goes with its descriptor
    FUnnamed = false;
    FTemp.clear();
  }
  if (FTemp.empty()) return;
  TTemporaries& temporaries = Temporaries();
  std::lock_guard lock(temporaries.Lock);
  // One more try where the first fails for a passing reason; a temporary
  // left behind is clutter the user has to find.
  if (unlink(FTemp.c_str()) != 0 && errno != ENOENT) unlink(FTemp.c_str());
  temporaries.Forget(FTemp);
  FTemp.clear();
}

void RemoveTemporariesForExit() noexcept {
  TTemporaries& temporaries = Temporaries();
  temporaries.Lock.lock();
  for (const std::string& name : temporaries.Names) unlink(name.c_str());
}
