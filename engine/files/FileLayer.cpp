#include "files/FileLayer.h"

#include "base/Errors.h"
#include "scan/ByteScan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/statfs.h>
#include <sys/syscall.h>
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
  if (HoldsNul(fileName)) return NameHoldsNul;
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

// How many symbolic links one name may pass through, as the kernel counts
// (and how often a file swapped under a look is looked at again).
constexpr int MaxHops = 40;

// The temporaries results writers hold, each a name in an open folder, so
// that a process ending by a signal can remove them. Making or renaming
// one happens under the lock, so none is ever outside the list while it
// exists under its name; its folder stays open while it is listed.
struct TTemporary {
  int Folder = -1;
  std::string Name;
  bool operator==(const TTemporary&) const = default;
};

struct TTemporaries {
  std::mutex Lock;
  std::vector<TTemporary> Names;

  void Forget(const TTemporary& temporary) {
    const auto found = std::find(Names.begin(), Names.end(), temporary);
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

// A sticky folder that anyone may write to (/tmp): there another user may
// have planted what a name leads to.
bool IsShared(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// Whether a link to follow, or a file to write into, replace or read as a
// list, may be used where it lies: the rule the kernel's
// protected_symlinks, protected_regular and protected_fifos apply. In a
// shared folder a link another user planted could aim this program's
// writes at any file it may write, and a file another user made could
// feed it a list or take its results; there only what belongs to this user
// or to the folder's owner is used.
bool MayUse(const struct stat& file, const struct stat& folder) {
  return !IsShared(folder) || file.st_uid == geteuid() || file.st_uid == folder.st_uid;
}

TDescriptor OpenFolderPath(int at, const char* name, int extra = 0) {
  return TDescriptor(openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extra));
}

// Puts path's components on todo so that the first is taken first (todo's
// back). Empty and "." components are left out, but for a last one, which
// says that the path names a folder ("a/", "a/.", "/").
void PushComponents(std::string_view path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    at = slash + 1;
  }
  if (path == "." || path.ends_with('/') || path.ends_with("/.")) parts.emplace_back(".");
  todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// A link's target, read relative to its folder.
int ReadLinkAt(int folder, const std::string& name, const struct stat& link, std::string& target) {
  target.assign(static_cast<size_t>(link.st_size > 0 ? link.st_size : PATH_MAX), '\0');
  const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
  if (length < 0) return errno;
  target.resize(static_cast<size_t>(length));
  return target.empty() ? ENOENT : 0;
}

// A link the kernel makes in /proc for an open file that has no path (a
// pipe, a socket): «pipe:[1234]». Only the kernel can follow it.
bool IsKernelLink(int folder, std::string_view target) {
  if (target.front() == '/' || target.find(':') == std::string_view::npos) return false;
  struct statfs system {};
  return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The folder that holds name's last component, where no symbolic link
// lies on the way to it: found in one call where the kernel has openat2.
TDescriptor FolderWithoutLinks(const Text& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return OpenFolderPath(AT_FDCWD, ".");
  const std::string_view leaf = std::string_view(name).substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") return {};
  const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  return TDescriptor(
      static_cast<int>(syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how)));
}

} // namespace

int ResolveName(const Text& name, TResolvedName& resolved) {
  if (name.empty()) return ENOENT;
  if (HoldsNul(name)) return NameHoldsNul;
  std::vector<std::string> todo;
  // Most names pass no link: their folder comes in one call, and only
  // the last component is left to look at. Any other walks from the start.
  TDescriptor at = FolderWithoutLinks(name);
  if (at.IsOpen()) {
    todo.push_back(name.substr(name.rfind('/') + 1));
  } else {
    at = OpenFolderPath(AT_FDCWD, name.front() == '/' ? "/" : ".");
    if (!at.IsOpen()) return errno;
    PushComponents(name, todo);
  }
  for (int hops = 0;;) {
    if (todo.empty()) return EISDIR;
    const std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == "." || part == "..") {
      if (part == "..") {
        at = OpenFolderPath(at.Get(), "..");
        if (!at.IsOpen()) return errno;
      }
      if (todo.empty()) return EISDIR;
      continue;
    }
    struct stat info {};
    if (fstatat(at.Get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (!IsMissing(errno) || !todo.empty()) return errno;
      resolved.Folder = std::move(at);
      resolved.Leaf = part;
      resolved.Exists = resolved.KernelLink = false;
      return 0;
    }
    if (S_ISLNK(info.st_mode)) {
      if (++hops > MaxHops) return ELOOP;
      struct stat folder {};
      if (fstat(at.Get(), &folder) != 0) return errno;
      if (!MayUse(info, folder)) return UnsafeLink;
      std::string target;
      if (const int error = ReadLinkAt(at.Get(), part, info, target)) return error;
      if (IsKernelLink(at.Get(), target)) {
        if (!todo.empty()) return ENOTDIR;
        if (fstatat(at.Get(), part.c_str(), &resolved.Info, 0) != 0) return errno;
        resolved.Folder = std::move(at);
        resolved.Leaf = part;
        resolved.Exists = resolved.KernelLink = true;
        return 0;
      }
      if (target.front() == '/') {
        at = OpenFolderPath(AT_FDCWD, "/");
        if (!at.IsOpen()) return errno;
      }
      PushComponents(target, todo);
      continue;
    }
    if (todo.empty()) {
      resolved.Folder = std::move(at);
      resolved.Leaf = part;
      resolved.Info = info;
      resolved.Exists = true;
      resolved.KernelLink = false;
      return 0;
    }
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // O_NOFOLLOW: a folder swapped for a link since the look is looked at
    // again, never passed through.
    TDescriptor next = OpenFolderPath(at.Get(), part.c_str(), O_NOFOLLOW);
    if (!next.IsOpen()) {
      if ((errno == ENOTDIR || errno == ELOOP || errno == ENOENT) && ++hops <= MaxHops) {
        todo.push_back(part);
        continue;
      }
      return errno;
    }
    at = std::move(next);
  }
}

TDescriptor OpenWalked(const Text& name, int& error, struct stat& info) {
  TResolvedName resolved;
  error = ResolveName(name, resolved);
  if (error == 0 && !resolved.Exists) error = ENOENT;
  if (error != 0) return {};
  struct stat folder {};
  if (fstat(resolved.Folder.Get(), &folder) != 0) {
    error = errno;
    return {};
  }
  if (!MayUse(resolved.Info, folder)) {
    error = ForeignFile;
    return {};
  }
  // O_NOFOLLOW: what became a link since the look is not followed.
  TDescriptor fd(
      openat(resolved.Folder.Get(), resolved.Leaf.c_str(),
             O_RDONLY | O_NONBLOCK | O_CLOEXEC | (resolved.KernelLink ? 0 : O_NOFOLLOW)));
  if (!fd.IsOpen() || fstat(fd.Get(), &info) != 0) {
    error = errno;
    return {};
  }
  if (!MayUse(info, folder)) {
    error = ForeignFile;
    return {};
  }
  const int status = fcntl(fd.Get(), F_GETFL);
  if (status < 0 || fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = errno;
    return {};
  }
  return fd;
}

int MakeFolders(const Text& path) {
  std::vector<std::string> parts;
  PushComponents(path, parts);
  std::string prefix = path.starts_with('/') ? "/" : "";
  // Each folder in turn, from the top, each walked as any name is.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (*part == ".") continue;
    prefix += *part;
    for (int attempt = 0;; ++attempt) {
      TResolvedName resolved;
      // A name that ends in a folder («..», «../..») is one that is there:
      // the folders after it are still to be made.
      if (const int error = ResolveName(prefix, resolved)) {
        if (error != EISDIR) return error;
        break;
      }
      if (resolved.Exists) {
        if (!S_ISDIR(resolved.Info.st_mode)) return ENOTDIR;
        break;
      }
      if (mkdirat(resolved.Folder.Get(), resolved.Leaf.c_str(), 0777) == 0) break;
      if (errno != EEXIST || attempt == MaxHops) return errno; // made meanwhile: look again
    }
    prefix += '/';
  }
  return 0;
}

namespace {

// A named temporary's name marks its writer: «.NAME.quorvel-WHO-PID-XXXXXX»,
// WHO the first eight characters of a hash of this machine's id and the
// first eight of this boot's id, PID the process's. A later run in the
// folder can then tell one whose writer is gone. (Names of an earlier
// version carry the boot alone.)
constexpr std::string_view TemporaryMark = ".quorvel-";

// The first eight characters of a file's content, or "".
std::string FirstEight(const char* path) {
  char text[8];
  TDescriptor fd(open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen() || ReadSome(fd.Get(), text, 8) != 8) return {};
  return std::string(text, 8);
}

std::string BootId() {
  static const std::string id = [] {
    const std::string boot = FirstEight("/proc/sys/kernel/random/boot_id");
    return boot.empty() ? std::string("00000000") : boot;
  }();
  return id;
}

// Folders on shared storage are written by many machines, each of which
// may only judge its own temporaries.
std::string MachineId() {
  static const std::string id = [] {
    std::string seed = FirstEight("/etc/machine-id");
    if (seed.empty()) {
      char host[256] = {};
      gethostname(host, sizeof host - 1);
      seed = host;
    }
    uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : seed) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return std::string(text, 8);
  }();
  return id;
}

// «.quorvel-WHO-PID-»: what follows a temporary's name, before its end.
std::string WriterMark() {
  return std::string(TemporaryMark) + MachineId() + BootId() + "-" + std::to_string(getpid()) + "-";
}

// The folder's longest name, in bytes.
size_t NameLimit(int folder) {
  const long limit = fpathconf(folder, _PC_NAME_MAX);
  return static_cast<size_t>(std::max<long>(limit > 0 ? limit : NAME_MAX, 64));
}

// A hidden name for target's temporary in its folder, ending in tail: it
// fits the folder's name limit however long the target's name is.
Text HiddenName(const Text& target, std::string_view tail, size_t limit) {
  const std::string mark = WriterMark() + std::string(tail);
  const size_t keep =
      limit > 1 + mark.size() ? std::min(target.size(), limit - 1 - mark.size()) : 0;
  std::string name;
  name.reserve(1 + keep + mark.size());
  name += '.';
  name.append(target, 0, keep);
  name += mark;
  return name;
}

// Whether the process that wrote a temporary of that name is gone: it ran
// on this machine before this boot, or no process has its id now.
bool WriterIsGone(std::string_view name) {
  const size_t at = name.rfind(TemporaryMark);
  if (name.empty() || name[0] != '.' || at == std::string_view::npos) return false;
  const std::string_view rest = name.substr(at + TemporaryMark.size()); // WHO-PID-XXXXXX
  const size_t dash = rest.find('-'), last = rest.rfind('-');
  if ((dash != 8 && dash != 16) || last <= dash + 1 || rest.size() - last < 7) return false;
  if (dash == 16 && rest.substr(0, 8) != MachineId()) return false; // another machine's
  if (rest.substr(dash - 8, 8) != BootId()) return true;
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
void RemoveStaleTemporaries(int folder) {
  static std::mutex lock;
  static auto* seen =
      new std::set<std::pair<dev_t, ino_t>>; // never destroyed, like the temporaries
  struct stat info {};
  if (fstat(folder, &info) != 0) return;
  {
    std::lock_guard guard(lock);
    if (!seen->emplace(info.st_dev, info.st_ino).second) return;
  }
  TDescriptor readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* listing = readable.IsOpen() ? fdopendir(readable.Get()) : nullptr;
  if (listing == nullptr) return;
  readable.Release(); // the listing owns it now
  const int at = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!WriterIsGone(entry->d_name)) continue;
    struct stat entryInfo {};
    if (fstatat(at, entry->d_name, &entryInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(entryInfo.st_mode) && entryInfo.st_uid == geteuid())
      unlinkat(at, entry->d_name, 0);
  }
  closedir(listing);
}

// A name that does not exist yet, by the pattern, for linking an unnamed
// temporary to: its last six places filled at random.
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

// Errors of fchmod and fchown that say the file system keeps no mode or
// owner of its own (FAT through FUSE, some network shares): the file then
// has what the file system gives, as cp leaves it.
bool KeepsNone(int error) {
  return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

} // namespace

Text MarkedTemporaryName(const Text& target, std::string_view tail) {
  const Text folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const Text base = slash == std::string::npos ? target : target.substr(slash + 1);
  TDescriptor at = OpenFolderPath(AT_FDCWD, folder.c_str());
  const size_t limit = at.IsOpen() ? NameLimit(at.Get()) : NAME_MAX;
  return (slash == std::string::npos ? Text() : target.substr(0, slash + 1)) +
         HiddenName(base, tail, limit);
}

int CreateExclusive(const Text& fileName, std::string_view content) {
  TResolvedName resolved;
  if (const int error = ResolveName(fileName, resolved); error != 0) {
    // A link that may not be followed is left alone; one that leads to a
    // file is that file, there already.
    struct stat there {};
    return error == UnsafeLink && stat(fileName.c_str(), &there) == 0 ? EEXIST : error;
  }
  if (resolved.Exists) return EEXIST;
  // O_EXCL: whatever came into being since the look is left alone.
  TDescriptor fd(openat(resolved.Folder.Get(), resolved.Leaf.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.IsOpen()) return errno;
  int error = WriteAll(fd.Get(), content);
  if (error == 0 && !content.empty() && fsync(fd.Get()) != 0) error = errno;
  if (const int closed = fd.Close(); error == 0) error = closed;
  // The file is ours, made just now: a part of it is worse than none.
  if (error != 0) unlinkat(resolved.Folder.Get(), resolved.Leaf.c_str(), 0);
  return error;
}

int TResultsFile::Open(const Text& name, const std::vector<TFileId>& protectedFiles) {
  Discard();
  for (int attempt = 0;; ++attempt) {
    TResolvedName resolved;
    if (const int error = ResolveName(name, resolved)) return error;
    struct stat folder {};
    if (fstat(resolved.Folder.Get(), &folder) != 0) return errno;
    const struct stat info = resolved.Info;
    if (resolved.Exists) {
      if (std::find(protectedFiles.begin(), protectedFiles.end(), TFileId::Of(info)) !=
          protectedFiles.end())
        return ResultsAreAnInput;
      if (S_ISDIR(info.st_mode)) return EISDIR;
      if (!MayUse(info, folder)) return ForeignFile;
      if (!S_ISREG(info.st_mode) || resolved.KernelLink) {
        // A device or a named pipe cannot be replaced: it is written as it
        // is. One swapped for another file since the look is looked at
        // again.
        const int error = OpenInPlace(resolved);
        if (error != EAGAIN || attempt == MaxHops) return error;
        continue;
      }
      // Results the user made read-only stay as they are, as a plain write
      // would leave them, though a rename could replace them.
      if (faccessat(resolved.Folder.Get(), resolved.Leaf.c_str(), W_OK,
                    AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    }
    FFolder = std::move(resolved.Folder);
    FTarget = std::move(resolved.Leaf);
    const int error = MakeTemporary(resolved.Exists ? &info : nullptr);
    if (error != 0) Discard();
    return error;
  }
}

int TResultsFile::OpenInPlace(const TResolvedName& resolved) {
  // O_NOFOLLOW and the descriptor's own status: what is written into is
  // what was looked at, never a file swapped in for it meanwhile.
  TDescriptor fd(
      openat(resolved.Folder.Get(), resolved.Leaf.c_str(),
             O_WRONLY | O_NONBLOCK | O_CLOEXEC | (resolved.KernelLink ? 0 : O_NOFOLLOW)));
  if (!fd.IsOpen()) return errno == ELOOP && !resolved.KernelLink ? EAGAIN : errno;
  struct stat opened {};
  if (fstat(fd.Get(), &opened) != 0) return errno;
  if (!(TFileId::Of(opened) == TFileId::Of(resolved.Info))) return EAGAIN;
  if (S_ISREG(opened.st_mode)) return ENOENT; // a kernel link to a file with no name left
  const int status = fcntl(fd.Get(), F_GETFL);
  if (status < 0 || fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) return errno;
  FFd = std::move(fd);
  return 0;
}

int TResultsFile::MakeTemporary(const struct stat* replaced) {
  const int folder = FFolder.Get();
  std::string temp = HiddenName(FTarget, "XXXXXX", NameLimit(folder));
  // Unnamed until it is whole: a crash at any moment before Commit leaves
  // no name behind. Where the file system cannot, a hidden temporary that
  // names its writer, so that a later run may remove it.
  if (const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); fd >= 0) {
    FFd = TDescriptor(fd);
    FUnnamed = true;
  } else {
    TTemporaries& temporaries = Temporaries();
    std::lock_guard lock(temporaries.Lock);
    temporaries.Names.reserve(temporaries.Names.size() + 1);
    int named = -1;
    for (int attempt = 0; named < 0 && attempt < 100; ++attempt) {
      const std::string name = FreshName(temp);
      named =
          openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (named >= 0)
        temp = name;
      else if (errno != EEXIST)
        break;
    }
    if (named < 0) return errno;
    FFd = TDescriptor(named);
    temporaries.Names.push_back({folder, temp}); // room was made, so this cannot throw
  }
  FTemp = std::move(temp);
  RemoveStaleTemporaries(folder);

  // The owner first: changing it clears set-id bits that the mode then
  // puts back.
  int error = 0;
  if (replaced && (replaced->st_uid != geteuid() || replaced->st_gid != getegid()) &&
      fchown(FFd.Get(), replaced->st_uid, replaced->st_gid) != 0) {
    error = errno;
    if (error == EPERM) // not the owner's to give: at least the group, where the user is in it
      error = fchown(FFd.Get(), static_cast<uid_t>(-1), replaced->st_gid) == 0 ? 0 : errno;
    if (KeepsNone(error)) error = 0;
  }
  if (error == 0 && fchmod(FFd.Get(), replaced ? replaced->st_mode & 07777 : NewFileMode()) != 0 &&
      !KeepsNone(errno))
    error = errno;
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
  if (InPlace()) {
    FFolder.Close();
    return FFd.Close();
  }
  int error = fsync(FFd.Get()) == 0 ? 0 : errno;
  TTemporaries& temporaries = Temporaries();
  const int folder = FFolder.Get();
  if (error == 0 && FUnnamed) {
    // The whole file gets a hidden name of the marked kind, for the moment
    // until the rename, and is named by the rename as a named one is: a
    // kill in that moment leaves a temporary that a later run removes.
    const std::string fdPath = "/proc/self/fd/" + std::to_string(FFd.Get());
    std::lock_guard lock(temporaries.Lock);
    temporaries.Names.reserve(temporaries.Names.size() + 1);
    error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
      const std::string name = FreshName(FTemp);
      // Through /proc, which any user may; without /proc, by the
      // descriptor itself, which takes a privilege.
      if (linkat(AT_FDCWD, fdPath.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT && linkat(FFd.Get(), "", folder, name.c_str(), AT_EMPTY_PATH) == 0)) {
        FTemp = name;
        FUnnamed = false;
        temporaries.Names.push_back({folder, FTemp});
        error = 0;
      } else {
        error = errno;
      }
    }
  }
  if (const int closed = FFd.Close(); error == 0) error = closed;
  if (error == 0) {
    std::lock_guard lock(temporaries.Lock);
    if (renameat(folder, FTemp.c_str(), folder, FTarget.c_str()) != 0) {
      error = errno;
    } else {
      temporaries.Forget({folder, FTemp});
      FTemp.clear();
    }
  }
  if (error != 0) {
    Discard();
    return error;
  }
  // The rename itself lasts only once the folder is on the disk.
  TDescriptor flushed(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  FFolder.Close();
  if (!flushed.IsOpen() || fsync(flushed.Get()) != 0) return errno;
  return flushed.Close();
}

void TResultsFile::Discard() noexcept {
  FFd.Close();
  if (FUnnamed) { // it goes with its descriptor
    FUnnamed = false;
    FTemp.clear();
  }
  if (!FTemp.empty()) {
    TTemporaries& temporaries = Temporaries();
    std::lock_guard lock(temporaries.Lock);
    // One more try where the first fails for a passing reason; a temporary
    // left behind is clutter the user has to find.
    if (unlinkat(FFolder.Get(), FTemp.c_str(), 0) != 0 && errno != ENOENT)
      unlinkat(FFolder.Get(), FTemp.c_str(), 0);
    temporaries.Forget({FFolder.Get(), FTemp});
    FTemp.clear();
  }
  FFolder.Close(); // only now: the list of temporaries may name it until here
}

void RemoveTemporariesForExit() noexcept {
  TTemporaries& temporaries = Temporaries();
  temporaries.Lock.lock();
  for (const TTemporary& temporary : temporaries.Names)
    unlinkat(temporary.Folder, temporary.Name.c_str(), 0);
}
