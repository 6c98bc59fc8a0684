// A regular file's bytes mapped for reading, so that reading them copies
// nothing.
//
// A mapped file that another program cuts short would end this one with
// SIGBUS at the first touch of a page past its new end. Instead, the pages
// from that one on read as zeros, and the mapping remembers that it was
// cut, so the reader can report the file as shortened and drop what it
// made of it. The handler that does this changes the whole process, so a
// program installs it (RecoverCutFiles) before its first file; without it,
// nothing is mapped and every file is read, which is how a library caller's
// files are read. A SIGBUS at any other address gets the disposition that
// was there before (the fault repeats under it), and one sent by another
// process is raised again under it.
//
// Bytes that another program changes while they are mapped may change
// between two reads of the same byte: whoever reads a mapping must stay
// inside its bounds whatever the bytes are.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

class TMappedFile {
 public:
  TMappedFile() = default;
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  TMappedFile(TMappedFile&& other) noexcept { *this = std::move(other); }
  TMappedFile& operator=(TMappedFile&& other) noexcept;
  ~TMappedFile() { Unmap(); }

  // Installs the SIGBUS handler for the life of the process, once, so that
  // files may be mapped from now on: false when it cannot be installed.
  // Call it before any thread maps a file.
  static bool RecoverCutFiles();

  // Maps the first size bytes of fd, read-only, in place of what was mapped
  // before. False, with nothing mapped, when the file cannot be mapped (a
  // file system without mappings, no address space left, too many mappings
  // at once, or no RecoverCutFiles yet): the caller then reads it instead. A
  // size of 0 maps nothing.
  bool Map(int fd, size_t size);
  void Unmap() noexcept;

  bool IsMapped() const { return FData != nullptr; }
  std::string_view View() const { return {FData, FSize}; }
  // The bytes [from, to) of the view are about to be read: their pages are
  // brought in with one call, not a fault every few pages.
  void Bring(size_t from, size_t to) const;
  // The bytes [from, to) of the view are read: the pages wholly inside
  // them leave this process's memory, so that a large file does not count
  // against it as a whole. They stay in the system's file cache, and
  // reading them again brings them back.
  void Done(size_t from, size_t to) const;
  // Whether a page could not be read because the file had got shorter; from
  // that page on the view reads as zeros.
  bool Cut() const;

 private:
  const char* FData = nullptr;
  size_t FSize = 0;
  int FSlot = -1;
};
