// Quorvel: English text cut into sentences, in-process.
//
//   #include <quorvel/quorvel.h>
//   quorvel::Segmenter segmenter({.rules = quorvel::Rules::Extended});
//   for (std::string_view s : segmenter.Split("It rained. We stayed home."))
//     std::cout << s << '\n';
//
// The cuts are the command line's and the window's, byte for byte: the
// text is cleaned to decide them, and each sentence is then given as the
// text's own bytes, trimmed (--format plain). A sentence never spans two
// lines of the text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class Rules { Specified, Extended };
enum class Encoding { Utf8, Cp936, SingleByte };

struct Options {
  Rules rules = Rules::Specified;
  Encoding encoding = Encoding::Utf8;
  std::vector<std::string> abbreviations; // entries as abbrev.ini holds them
};

struct Span {
  std::size_t begin = 0, end = 0; // byte offsets into the text given
  friend bool operator==(const Span&, const Span&) = default;
};

class Segmenter {
 public:
  // Nothing is read or written: the abbreviations are the options'.
  explicit Segmenter(Options options = {});
  ~Segmenter();
  Segmenter(Segmenter&&) noexcept;
  Segmenter& operator=(Segmenter&&) noexcept;

  // Reads a list in the abbrev.ini format (one entry a line, CR LF or LF);
  // throws std::system_error with the path and the system's reason.
  static std::vector<std::string> ReadAbbreviations(const std::string& path);

  // The sentences of text in order, trimmed, as --format plain prints them.
  // A UTF-8 byte-order mark at the start is no part of a sentence, and a
  // NUL ends the text. Concurrent calls on one Segmenter are safe.
  std::vector<Span> Spans(std::string_view text) const;
  // The same as views into text.
  std::vector<std::string_view> Split(std::string_view text) const;

  const Options& options() const;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// How results files are written (the command line's options).
struct FileOptions {
  std::string output;       // one results file for all (-o); empty: NAME.seg beside each
  bool lineNumbers = false; // "1.<TAB>" before each sentence
  bool tags = false;        // "<s>…</s>" around each sentence
  unsigned jobs = 1;        // threads
};

// Segments files and writes their results files exactly as the command
// line does; returns their names, in the order of paths (one name when
// output is given). Throws std::runtime_error with the messages the
// command line prints when any input or result fails: a failed input gets
// no results, and no input is ever overwritten.
std::vector<std::string> SegmentFiles(const std::vector<std::string>& paths, const Options& options,
                                      const FileOptions& files = {});

// The library's version, "1.0.11".
const char* Version();

} // namespace quorvel
