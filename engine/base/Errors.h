// The engine's typed failures. Each carries the complete text shown to the
// user, with the file name shown safely (ShownName); file failures also
// carry the path as given and the system's errno.
#pragma once

#include "base/Text.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// A file operation failed; what() is the user's text.
class EFileError : public std::runtime_error {
 public:
  EFileError(const Text& message, Text path, int errorCode)
      : std::runtime_error(message), FPath(std::move(path)), FErrorCode(errorCode) {}
  const Text& Path() const { return FPath; }
  int ErrorCode() const { return FErrorCode; }

 private:
  Text FPath;
  int FErrorCode;
};

// «Cannot open file "<full path>". <system description>»
class EFOpenError : public EFileError {
 public:
  EFOpenError(const Text& path, int errorCode);
};

// «Cannot create file "<full path>". <system description>»
class EFCreateError : public EFileError {
 public:
  EFCreateError(const Text& path, int errorCode);
};

// A write that fell short or a close that failed after writing.
class EWriteError : public EFileError {
 public:
  EWriteError(const Text& path, int errorCode);
};

// The user's text for the exception being handled: what() of a standard
// exception, with running out of memory said in the system's words
// ("Cannot allocate memory"), and "Unknown error" for anything else. Call
// it only inside a catch block. Never throws; when even this text cannot be
// built it returns an empty string.
Text CurrentFailureText() noexcept;
// The reason alone: for a file error the system's description of its
// errno («No space left on device»), else CurrentFailureText. Call it only
// inside a catch block. Never throws.
Text FailureReason() noexcept;

// Not an errno: a regular file gave fewer bytes than its size said when it
// was opened, so it got shorter while it was read.
constexpr int FileShrank = 0x7FFF0001;
// Not an errno: the results name leads to an input of the run, which
// results never replace.
constexpr int ResultsAreAnInput = 0x7FFF0002;
// Not an errno: the name is a symbolic link in a sticky folder that anyone
// may write to (/tmp), owned neither by this user nor by the folder's
// owner, which is never followed, to write or to read a list.
constexpr int UnsafeLink = 0x7FFF0003;
// Not an errno: the name is a file in such a shared folder that neither
// this user nor the folder's owner owns, which is never replaced, written
// into or read as a list.
constexpr int ForeignFile = 0x7FFF0004;
// Not an errno: an abbreviation list that is a named pipe, which could keep
// a run waiting for ever.
constexpr int ListIsAPipe = 0x7FFF0005;
// Not an errno: an abbreviation list larger than MaxListBytes, or one that
// never ends (/dev/zero).
constexpr int ListTooLarge = 0x7FFF0006;
// Not an errno: a name that holds a NUL byte, which no file name can; the
// system would take the bytes before it for the name.
constexpr int NameHoldsNul = 0x7FFF0007;

// The most an abbreviation list may hold: far more than any list of words,
// far less than what a mistaken name (a disk image, /dev/zero) would give.
constexpr unsigned long long MaxListBytes = 64ull << 20;

// The errno nearest to one of the codes above, for callers that speak only
// in errnos (Python's OSError, std::errc); an errno stays as it is.
int NearestErrno(int errorCode);

// Whether text holds a NUL byte: a name that does is refused (NameHoldsNul)
// before any file is looked at.
inline bool HoldsNul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

// The system's description of errorCode (strerror), without the trailing
// blanks, line breaks and full stops some systems put after it. FileShrank
// is described in the same manner.
Text SysErrorText(int errorCode);

// The code point of the well-formed UTF-8 character at text[at] and its
// length in bytes; {0, 0} when the bytes there are not one (overlong forms
// and surrogates are not).
std::pair<unsigned, size_t> Utf8At(std::string_view text, size_t at);

// A file name as every message shows it, so that no name can start a line
// of its own, steer a terminal or pass for another name: control bytes
// (00-1F, 7F) are written as \n, \t, \r or \xHH; a backslash as \\; a
// byte that is no character of the locale's codeset (not UTF-8, in a UTF-8
// or C locale) as \xHH; a character that steers a terminal, draws nothing
// or passes for a blank as \uHHHH (\UHHHHHHHH above FFFF): C1 controls
// (U+0080-009F), format characters (U+200B, U+FEFF, the bidirectional
// controls, every other of Unicode's Cf), U+2028 and U+2029, and every
// space but 20 (U+00A0, U+3000, ...); in a single-byte codeset 80-9F, A0
// and AD as \xHH. Every other character stays as it is. The codeset is
// the locale's (LocaleTextMode).
Text ShownName(std::string_view name);

// path made absolute against the current directory, with "." and ".."
// components and doubled separators resolved by name (no symbolic links are
// followed, and the file need not exist). An empty path stays empty.
Text FullPath(const Text& path);
