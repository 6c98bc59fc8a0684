// The engine's typed failures. Each carries the complete text shown to the
// user; file failures also carry the path and the system's errno.
#pragma once

#include <stdexcept>
#include <string>

// A file operation failed; what() is the user's text.
class EFileError : public std::runtime_error {
 public:
  EFileError(const std::string& message, std::string path, int errorCode)
      : std::runtime_error(message), FPath(std::move(path)), FErrorCode(errorCode) {}
  const std::string& Path() const { return FPath; }
  int ErrorCode() const { return FErrorCode; }

 private:
  std::string FPath;
  int FErrorCode;
};

// «Cannot open file "<full path>". <system description>»
class EFOpenError : public EFileError {
 public:
  EFOpenError(const std::string& path, int errorCode);
};

// «Cannot create file "<full path>". <system description>»
class EFCreateError : public EFileError {
 public:
  EFCreateError(const std::string& path, int errorCode);
};

// A write that fell short or a close that failed after writing.
class EWriteError : public EFileError {
 public:
  EWriteError(const std::string& path, int errorCode);
};

// The user's text for the exception being handled: what() of a standard
// exception, with running out of memory said in the system's words
// ("Cannot allocate memory"), and "Unknown error" for anything else. Call
// it only inside a catch block. Never throws; when even this text cannot be
// built it returns an empty string.
std::string CurrentFailureText() noexcept;

// The system's description of errorCode (strerror), without the trailing
// blanks, line breaks and full stops some systems put after it.
std::string SysErrorText(int errorCode);

// path made absolute against the current directory, with "." and ".."
// components and doubled separators resolved by name (no symbolic links are
// followed, and the file need not exist). An empty path stays empty.
std::string FullPath(const std::string& path);
