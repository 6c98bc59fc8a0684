// Helpers shared by the tests: byte literals, scratch folders, whole files.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// «A1 AA 41» -> the three bytes; other characters between pairs are ignored.
inline std::string Bytes(const std::string& hex) {
  std::string out;
  auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    i += 2;
  }
  return out;
}

// A fresh folder, removed with everything in it at the end of the test.
class TScratchDir {
 public:
  TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  const std::filesystem::path& Path() const { return FPath; }
  std::string operator/(const std::string& name) const { return (FPath / name).string(); }

 private:
  std::filesystem::path FPath;
};

// The names in a folder, hidden ones too, in order.
inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs with the current directory changed, and changes it back.
class TInDirectory {
 public:
  explicit TInDirectory(const std::filesystem::path& dir) : FOld(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~TInDirectory() { std::filesystem::current_path(FOld); }

 private:
  std::filesystem::path FOld;
};

// Bytes placed right before a page that may not be read, so that a scan
// reading even one byte past their end faults at once.
class TGuardedBytes {
 public:
  TGuardedBytes() {
    FPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    FBase = static_cast<char*>(
        mmap(nullptr, 2 * FPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(FBase + FPage, FPage, PROT_NONE);
  }
  ~TGuardedBytes() { munmap(FBase, 2 * FPage); }
  TGuardedBytes(const TGuardedBytes&) = delete;
  TGuardedBytes& operator=(const TGuardedBytes&) = delete;

  // A view of a copy of bytes that ends where the readable memory ends.
  // Holds up to one page.
  std::string_view Place(std::string_view bytes) {
    char* start = FBase + FPage - bytes.size();
    std::copy(bytes.begin(), bytes.end(), start);
    return {start, bytes.size()};
  }

 private:
  char* FBase;
  size_t FPage;
};
